#pragma once

#include <QPushButton>

class QMenu;

// A push button that owns a menu and opens it below itself when clicked.
class QMenuButoon : public QPushButton
{
    Q_OBJECT
public:
    explicit QMenuButoon(QWidget *parent = nullptr);

    // The button's menu; it stays owned by the button.
    QMenu *getMenu() const { return m_menu; }

private slots:
    void popUpMenu();

private:
    QMenu *m_menu;
};
