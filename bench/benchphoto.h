#pragma once

#include <QImage>

#include <algorithm>

// A colour photo: smooth shades across and down with some grain, as a camera gives them.
inline QImage cameraPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 grain = 12345;
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            grain = grain * 1103515245u + 12345u;
            const int g = int(grain >> 28) - 8;
            row[x] = qRgb(std::clamp(x * 255 / width + g, 0, 255), std::clamp(y * 255 / height + g, 0, 255),
                          std::clamp((x + y) % 256 + g, 0, 255));
        }
    }
    return image;
}
