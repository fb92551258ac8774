/*
 * Clicking the button opens its own menu just below its bottom-left corner, in screen coordinates.
 */
#include "qmenubutoon.h"

#include <QMenu>

QMenuButoon::QMenuButoon(QWidget *parent) : QPushButton(parent), m_menu(new QMenu(this))
{
    connect(this, SIGNAL(clicked()), this, SLOT(popUpMenu()));
}

void QMenuButoon::popUpMenu()
{
    m_menu->exec(mapToGlobal(QPoint(0, height())));
}
