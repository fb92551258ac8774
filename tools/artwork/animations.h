#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QVector>

struct Animation {
    QString fileName; // under Source/gif
    QList<QImage> frames;
    int delayCs = 4; // per frame, in hundredths of a second
    QVector<QRgb> palette;
    int transparentIndex = -1;
};

// The busy spinner "wait2.gif" and the engraving demonstration "M.gif".
QList<Animation> drawAnimations();
