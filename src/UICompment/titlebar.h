#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Title strip of a frameless window: icon, title and the three window
// buttons. The host installs the bar as its event filter; from then on the
// bar mirrors the host's title, icon and maximized state.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(QWidget *parent = nullptr);
    ~TitleBar() override;

    void updateMaximize();

    // Makes host a frameless window with a title bar above content, in a zero-margin vertical
    // layout, the bar installed as the host's event filter. Set the title and icon afterwards:
    // the bar copies them when they change.
    static TitleBar *frame(QWidget *host, QWidget *content);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private slots:
    void onClicked();

private:
    QLabel *m_pIconLabel;
    QLabel *m_pTitleLabel;
    QPushButton *m_pMinimizeButton;
    QPushButton *m_pMaximizeButton;
    QPushButton *m_pCloseButton;
};
