#include "cqcomobox.h"

CQComoBox::CQComoBox(QWidget *parent) : QComboBox(parent)
{
}

void CQComoBox::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    // Connected slots run to their end here, before the list opens.
    emit Sig_Popup();
    showPopup();
}
