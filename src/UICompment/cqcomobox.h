#pragma once

#include <QComboBox>

// Combo box that tells its owner before its list opens, so the owner can
// refill the list (port pickers, whose contents go stale).
class CQComoBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CQComoBox(QWidget *parent = nullptr);

signals:
    void Sig_Popup();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
