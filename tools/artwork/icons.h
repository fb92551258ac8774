#pragma once

#include <QImage>
#include <QList>
#include <QString>

struct Icon {
    QString fileName; // under Source/icon
    QImage image;
};

// Every icon and logo of the application, drawn afresh.
QList<Icon> drawIcons();
