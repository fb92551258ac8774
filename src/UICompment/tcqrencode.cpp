/*
 * Encodes text as a QR symbol with libqrencode, paints each dark module as a scale-by-scale black
 * square in a one-bit image, and saves the image as a PNG work file.
 */
#include "tcqrencode.h"

#include "Common/appdir.h"
#include "Common/workfiles.h"

#include <QDebug>
#include <qrencode.h>

QImage TcQrencode::encodeImage(const QString &text, int scale)
{
    // The text is passed as UTF-8 in 8-bit mode. Version 5 is only the minimum: the library picks
    // a larger version when the text needs one, and returns null when it cannot fit.
    QRcode *code = QRcode_encodeString(text.toUtf8().constData(), 5, QR_ECLEVEL_H, QR_MODE_8, 1);
    if (!code) {
        qWarning() << "qrencode failed for a text of" << text.size() << "characters";
        return QImage();
    }
    const int width = code->width;
    // For example, a version 5 symbol is 37 modules wide, so at scale 4 the image is 148x148
    // pixels.
    QImage image(width * scale, width * scale, QImage::Format_Mono);
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int row = 0; row < width; ++row) {
        for (int column = 0; column < width; ++column) {
            // Bit 0 of each module byte marks a dark module.
            if (!(code->data[row * width + column] & 1))
                continue;
            for (int y = row * scale; y < (row + 1) * scale; ++y) {
                for (int x = column * scale; x < (column + 1) * scale; ++x)
                    image.setPixel(x, y, 1);
            }
        }
    }
    QRcode_free(code);
    // A failed save is only logged; the image is still returned.
    if (!image.save(AppDir::file(WorkFiles::kQrCode), "PNG"))
        qWarning() << "qr.png could not be written to" << AppDir::path();
    return image;
}
