#include "rasterpiece.h"

#include "Common/bytewriter.h"
#include "Common/gnum.h"
#include "Common/image32.h"
#include "Common/sceneunits.h"

#include <QColorSpace>
#include <QDebug>
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The share of the error that each neighbour takes, by the grey level judged: an eighth of it,
// truncated toward zero.
struct Shares {
    int8_t of[256];
    constexpr Shares() : of()
    {
        for (int g = 0; g < 256; ++g)
            of[g] = int8_t((g >= 127 ? g - 255 : g) / 8);
    }
};
constexpr Shares kShares;

// One row of the diffusion, columns 1 to lastX (at least 1), on greyed rows of one byte a pixel:
// each pixel takes an eighth of the error of (x - 2, y), (x - 1, y), (x - 1, y - 1), (x, y - 1),
// (x + 1, y - 1) and (x, y - 2), in the order they are judged, each share clamped at once.
// Outside the greyed rows lie (lastX + 2, y), colourRight, and row y + 2 when twoBelow is
// nullptr, colourTwoBelow: pixels in their own colours.
void diffuseRow(uint8_t *line, uint8_t *below, uint8_t *twoBelow, QRgb *colourTwoBelow, QRgb &colourRight,
                int lastX)
{
    // Carried from pixel to pixel: (x, y) and (x + 1, y) with the shares of this row so far, and
    // (x - 1, y + 1) and (x, y + 1), which take more of them.
    int here = line[1];
    int next = line[2];
    int belowLeft = below[0];
    int belowHere = below[1];
    for (int x = 1; x <= lastX; ++x) {
        const bool white = here >= 127;
        line[x] = white ? 255 : 0;
        const int share = kShares.of[here];
        here = addClamped(next, share);
        if (x < lastX)
            next = addClamped(line[x + 2], share);
        else
            colourRight = addShare(colourRight, share);
        below[x - 1] = uint8_t(addClamped(belowLeft, share));
        belowLeft = addClamped(belowHere, share);
        belowHere = addClamped(below[x + 1], share);
        if (twoBelow)
            twoBelow[x] = uint8_t(addClamped(twoBelow[x], share));
        else
            colourTwoBelow[x] = addShare(colourTwoBelow[x], share);
    }
    line[lastX + 1] = uint8_t(here);
    below[lastX] = uint8_t(belowLeft);
    below[lastX + 1] = uint8_t(belowHere);
}

// A picture of the same size, format and properties (those a saved copy carries), its pixels
// not yet set.
QImage copyWithoutPixels(const QImage &picture)
{
    QImage copy(picture.size(), picture.format());
    if (copy.isNull())
        return copy;
    copy.setDotsPerMeterX(picture.dotsPerMeterX());
    copy.setDotsPerMeterY(picture.dotsPerMeterY());
    copy.setOffset(picture.offset());
    copy.setDevicePixelRatio(picture.devicePixelRatio());
    copy.setColorSpace(picture.colorSpace());
    const QStringList keys = picture.textKeys();
    for (const QString &key : keys)
        copy.setText(key, picture.text(key));
    return copy;
}

void pause()
{
#ifdef __SSE2__
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// The helpers that grey and write back the rows of a large picture beside the calling thread,
// which judges them: greying and writing back take about a third of the judging.
int ditherHelpers(qint64 pixels)
{
    if (pixels < (qint64(1) << 20))
        return 0;
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 2);
}

// The rows that the grey pass reaches (columns 0 to width - 1 of rows 0 to height - 1), greyed
// into one byte a pixel and written back into result. A greyed pixel keeps red, green and blue
// equal through every clamped share, and its grey level is that value. The calling thread
// judges the rows in order (judge); helpers (help) grey the rows ahead of it and write back the
// rows behind it. Every row is claimed once, by whichever thread is free, so that the judging
// waits only for a row that a helper is in the middle of.
class GreyRows
{
public:
    GreyRows(const QImage &source, QImage &result, int width, int height)
        : m_source(source), m_bits(result.bits()), m_stride(result.bytesPerLine()), m_width(width),
          m_height(height), m_grey(size_t(width) * size_t(height)),
          m_greyDone(new std::atomic<bool>[size_t(height)])
    {
        for (int y = 0; y < height; ++y)
            m_greyDone[size_t(y)].store(false, std::memory_order_relaxed);
    }

    // Thresholding reaches columns 1 to width - 3 of rows 0 to height - 2.
    void judge()
    {
        const int lastX = m_width - 2;
        for (int y = 0; y < m_height; ++y) {
            for (int k = y; k <= std::min(y + 2, m_height - 1); ++k)
                waitUntil([&] {
                    return m_greyDone[size_t(k)].load(std::memory_order_acquire) || (greyNext(), false);
                });
            if (y + 2 <= m_height && lastX >= 1)
                diffuseRow(greyRow(y), greyRow(y + 1), y + 2 < m_height ? greyRow(y + 2) : nullptr,
                           resultRow(y + 2), resultRow(y)[m_width], lastX);
            m_judged.store(y + 1, std::memory_order_release);
        }
        while (writeBackNext()) {
        }
        waitUntil([&] { return m_writtenBack.load(std::memory_order_acquire) == m_height; });
    }

    void help()
    {
        while (greyNext()) {
        }
        while (m_nextBack.load(std::memory_order_relaxed) < m_height)
            if (!writeBackNext())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

private:
    uint8_t *greyRow(int y) { return m_grey.data() + size_t(y) * size_t(m_width); }
    QRgb *resultRow(int y) { return reinterpret_cast<QRgb *>(m_bits + y * m_stride); }

    bool greyNext()
    {
        const int y = m_nextGrey.fetch_add(1, std::memory_order_relaxed);
        if (y >= m_height)
            return false;
        const QRgb *line = reinterpret_cast<const QRgb *>(m_source.constScanLine(y));
        uint8_t *out = greyRow(y);
        for (int x = 0; x < m_width; ++x)
            out[x] = uint8_t(greyLevel(line[x]));
        m_greyDone[size_t(y)].store(true, std::memory_order_release);
        return true;
    }

    // false when no final row is left to claim now
    bool writeBackNext()
    {
        int y = m_nextBack.load(std::memory_order_relaxed);
        while (y < m_judged.load(std::memory_order_acquire)) {
            if (m_nextBack.compare_exchange_weak(y, y + 1, std::memory_order_relaxed)) {
                QRgb *line = resultRow(y);
                const uint8_t *in = greyRow(y);
                for (int x = 0; x < m_width; ++x)
                    line[x] = qRgb(in[x], in[x], in[x]);
                m_writtenBack.fetch_add(1, std::memory_order_release);
                return true;
            }
        }
        return false;
    }

    template <typename Done> static void waitUntil(const Done &done)
    {
        for (int spin = 0; !done(); ++spin)
            if (spin < 64)
                pause();
            else
                std::this_thread::yield();
    }

    const QImage &m_source;
    // Rows through one pointer taken once: bits() checks for a detach at every call.
    uchar *const m_bits;
    const qsizetype m_stride;
    const int m_width;
    const int m_height;
    std::vector<uint8_t> m_grey;
    std::unique_ptr<std::atomic<bool>[]> m_greyDone;
    std::atomic<int> m_nextGrey{0};
    std::atomic<int> m_judged{0}; // rows 0 to m_judged - 1 are final
    std::atomic<int> m_nextBack{0};
    std::atomic<int> m_writtenBack{0};
};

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
    if (src.isNull() || src.format() == QImage::Format_Mono || src.format() == QImage::Format_MonoLSB ||
        src.format() == QImage::Format_Indexed8)
        return src;
    const QImage source = Image32::toArgbWords(src);
    // The grey pass covers columns 0 to W - 3 of rows 0 to H - 3.
    const int width = source.width();
    const int greyWidth = width - 2;
    const int greyHeight = source.height() - 2;
    if (greyWidth <= 0 || greyHeight <= 0)
        return source;
    QImage result = copyWithoutPixels(source);
    if (result.isNull())
        return result;
    // What the grey pass leaves in its colours: the last two columns and the last two rows.
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        const int first = y < greyHeight ? greyWidth : 0;
        std::copy(from + first, from + width, reinterpret_cast<QRgb *>(result.scanLine(y)) + first);
    }

    GreyRows rows(source, result, greyWidth, greyHeight);
    std::vector<std::thread> helpers;
    try {
        for (int i = ditherHelpers(qint64(greyWidth) * greyHeight); i > 0; --i)
            helpers.emplace_back([&rows] { rows.help(); });
    } catch (const std::system_error &) {
        // fewer helpers, or none: this thread claims the rows they would have taken
    }
    rows.judge();
    for (std::thread &t : helpers)
        t.join();
    return result;
}

QImage halftone(const QImage &src)
{
    QImage result = Image32::toArgbWords(src);
    uchar *const bits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    auto row = [bits, stride](int y) { return reinterpret_cast<QRgb *>(bits + y * stride); };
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
                const QRgb *line = row(by + y);
                for (int x = 0; x < 5; ++x)
                    sum += greyLevel(line[bx + x]);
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
                QRgb *line = row(by + y);
                for (int x = 0; x < 5; ++x)
                    line[bx + x] = (mask[y] >> (4 - x)) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            }
        }
    return result;
}

} // namespace RasterPiece
