#include "rasterpiece.h"

#include "Common/bytewriter.h"
#include "Common/gnum.h"
#include "Common/image32.h"
#include "Common/sceneunits.h"

#include <QDebug>
#include <QIODevice>

#include <algorithm>
#include <vector>

namespace RasterPiece {

namespace {

QByteArray number(double v)
{
    return GNum::g(v).toLatin1();
}

// One "M4 P<power> \n" line per grey level, so the loop formats no number.
std::vector<QByteArray> powerLines(int percent)
{
    const double k = int(std::min(percent, 100) * 2.1) / 255.0;
    std::vector<QByteArray> lines(256);
    for (int grey = 0; grey < 256; ++grey)
        lines[size_t(grey)] = "M4 P" + number((255 - grey) * k + 40) + " \n";
    return lines;
}

int addClamped(int channel, int share)
{
    return std::clamp(channel + share, 0, 255);
}

QRgb addShare(QRgb pixel, int share)
{
    return qRgba(addClamped(qRed(pixel), share), addClamped(qGreen(pixel), share),
                 addClamped(qBlue(pixel), share), qAlpha(pixel));
}

} // namespace

bool write(const QImage &picture, const Params &params, QIODevice *out, bool *complete)
{
    ByteWriter w(out);
    w.appendLiteral("G0 X1 Y1 F6000 \n");
    w.appendLiteral("M4 P0 \n");
    bool laserOn = false;

    const QImage pixels = Image32::toArgbWords(picture);
    const int width = pixels.width();
    const int height = pixels.height();
    if (width <= 0 || height <= 0) {
        const bool flushed = w.flush();
        if (complete)
            *complete = flushed;
        return laserOn;
    }

    const qint64 rowStep = std::max(params.rowStep, 1);
    const qint64 columnStep = std::max(params.columnStep, 1);
    const std::vector<QByteArray> power = powerLines(std::max(params.power, 0));
    const QByteArray dwell = "G4 P" + QByteArray::number(params.dwell) + " \n";

    std::vector<QByteArray> xs(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        xs[size_t(i)] = number(params.origin.x() + i * SceneUnits::kMillimetresPerUnit);

    for (qint64 j = 0; j < height; j += rowStep) {
        const QByteArray y = number(params.origin.y() + int(j) * SceneUnits::kMillimetresPerUnit);
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(int(j)));
        // Forward rows run left to right, reverse rows right to left with their own line endings.
        const bool forward = (j / rowStep) % 2 == 0;
        const qint64 step = forward ? columnStep : -columnStep;
        const char *moveEnd = forward ? " \n" : "  \n";
        const size_t moveEndSize = forward ? 2 : 3;
        const char *travelEnd = forward ? " F3500 \n" : " F6000 \n";
        for (qint64 i = forward ? 0 : width - 1; i >= 0 && i < width; i += step) {
            const QRgb pixel = row[i];
            if (isDark(pixel)) {
                if (!laserOn) {
                    w.appendLiteral("G1 F3000 \n");
                    laserOn = true;
                }
                w.appendLiteral("G1 X");
                w.append(xs[size_t(i)]);
                w.appendLiteral(" Y");
                w.append(y);
                w.append(moveEnd, moveEndSize);
                w.append(power[size_t(greyLevel(pixel))]);
                w.append(dwell);
                w.appendLiteral("M4 P0 \n");
            } else if (laserOn) {
                w.appendLiteral("M4 P0 \n");
                w.appendLiteral("G0 X");
                w.append(xs[size_t(i)]);
                w.appendLiteral(" Y");
                w.append(y);
                w.append(travelEnd, 8);
                laserOn = false;
            }
        }
    }
    const bool flushed = w.flush();
    if (!flushed)
        qWarning() << "raster piece incomplete, the device took" << w.written() << "bytes";
    if (complete)
        *complete = flushed;
    return laserOn;
}

QImage dither(const QImage &src)
{
    QImage result = src;
    if (src.isNull() || src.format() == QImage::Format_Mono || src.format() == QImage::Format_MonoLSB ||
        src.format() == QImage::Format_Indexed8)
        return result;
    result = Image32::toArgbWords(result);
    result.detach();
    const int width = result.width();
    const int height = result.height();
    auto at = [&result](int x, int y) -> QRgb & { return reinterpret_cast<QRgb *>(result.scanLine(y))[x]; };

    for (int y = 0; y <= height - 3; ++y)
        for (int x = 0; x <= width - 3; ++x) {
            const int g = greyLevel(at(x, y));
            at(x, y) = qRgb(g, g, g);
        }

    // The six neighbours that take an eighth of the error each.
    static const int atkinson[6][2] = {{1, 0}, {2, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 2}};
    for (int y = 0; y <= height - 4; ++y)
        for (int x = 1; x <= width - 4; ++x) {
            const int g = greyLevel(at(x, y));
            const bool white = g >= 127;
            at(x, y) = white ? qRgba(255, 255, 255, 255) : qRgb(0, 0, 0);
            const int share = (white ? g - 255 : g) / 8;
            for (const auto &d : atkinson)
                at(x + d[0], y + d[1]) = addShare(at(x + d[0], y + d[1]), share);
        }
    return result;
}

QImage halftone(const QImage &src)
{
    QImage result = Image32::toArgbWords(src);
    result.detach();
    // Each pattern row is a mask of its five pixels, bit 4 the leftmost; a set bit is black.
    static const int patterns[4][5] = {
        {0x00, 0x00, 0x04, 0x00, 0x00}, // one dot
        {0x00, 0x04, 0x0e, 0x04, 0x00}, // plus
        {0x04, 0x0e, 0x1f, 0x0e, 0x04}, // diamond
        {0x0e, 0x1f, 0x1f, 0x1f, 0x0e}, // all but the corners
    };
    static const int allWhite[5] = {0, 0, 0, 0, 0};
    static const int allBlack[5] = {0x1f, 0x1f, 0x1f, 0x1f, 0x1f};

    for (int by = 0; by + 5 <= result.height(); by += 5)
        for (int bx = 0; bx + 5 <= result.width(); bx += 5) {
            int sum = 0;
            for (int y = 0; y < 5; ++y) {
                const QRgb *row = reinterpret_cast<const QRgb *>(result.constScanLine(by + y));
                for (int x = 0; x < 5; ++x)
                    sum += greyLevel(row[bx + x]);
            }
            const int *mask = nullptr;
            if (sum >= 6275 && sum <= 6374)
                mask = allWhite;
            else if (sum >= 4750 && sum <= 6249)
                mask = patterns[0];
            else if (sum >= 3250 && sum <= 4749)
                mask = patterns[1];
            else if (sum >= 1750 && sum <= 3249)
                mask = patterns[2];
            else if (sum >= 250 && sum <= 1749)
                mask = patterns[3];
            else if (sum <= 249)
                mask = allBlack;
            if (!mask)
                continue;
            for (int y = 0; y < 5; ++y) {
                QRgb *row = reinterpret_cast<QRgb *>(result.scanLine(by + y));
                for (int x = 0; x < 5; ++x)
                    row[bx + x] = (mask[y] >> (4 - x)) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            }
        }
    return result;
}

} // namespace RasterPiece
