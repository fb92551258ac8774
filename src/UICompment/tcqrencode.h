#pragma once

#include <QImage>
#include <QString>

// QR symbols through libqrencode.
class TcQrencode
{
public:
    // The symbol of text (at least version 5, level H, 8-bit) at scale pixels per module, one bit
    // per pixel, without quiet zone; also written to "qr.png" in the application directory.
    // A null image when the text cannot be encoded.
    static QImage encodeImage(const QString &text, int scale);
};
