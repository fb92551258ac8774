/*
 * Writes an animated GIF89a in memory. Each added frame is mapped to palette indices through a
 * cached nearest-colour search, cut to its changed rectangle when the GIF is opaque, LZW-encoded
 * into 255-byte sub-blocks and appended to m_frames. data() then prepends the header, the
 * 256-entry global palette and the loop extension, and adds the trailer. This means data() can be
 * called after any number of addFrame calls.
 */
#include "gifwriter.h"

#include <climits>
#include <unordered_map>

namespace {

void putWord(QByteArray &out, int value)
{
    // Little-endian 16-bit field. Values above 65535 lose their high bits.
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Packs variable-width codes least significant bit first.
class BitPacker
{
public:
    void put(int code, int bits)
    {
        // After each put, fewer than 8 bits stay pending. For example, put(256, 9) on an empty
        // packer emits byte 0x00 and keeps 1 bit.
        m_acc |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.append(char(m_acc & 0xff));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish()
    {
        // The last partial byte is padded with zero bits.
        if (m_count > 0)
            m_bytes.append(char(m_acc & 0xff));
        m_acc = 0;
        m_count = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_count = 0;
};

} // namespace

GifWriter::GifWriter(int width, int height, const QVector<QRgb> &palette, int transparentIndex)
    : m_width(width), m_height(height), m_palette(palette), m_transparent(transparentIndex)
{
    Q_ASSERT(!palette.isEmpty() && palette.size() <= 256);
    // Short palettes are padded with black because the header always declares 256 entries.
    while (m_palette.size() < 256)
        m_palette.append(qRgb(0, 0, 0));
}

uchar GifWriter::nearest(QRgb colour)
{
    // Alpha is looked at only when a transparent index exists. Then any pixel under half opacity
    // becomes that index.
    if (m_transparent >= 0 && qAlpha(colour) < 128)
        return uchar(m_transparent);
    // Alpha is forced to opaque, so colours that differ only in alpha share one cache entry.
    colour |= 0xff000000u;
    auto it = m_cache.constFind(colour);
    if (it != m_cache.constEnd())
        return it.value();

    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < m_palette.size(); ++i) {
        if (i == m_transparent)
            continue;
        const int dr = qRed(colour) - qRed(m_palette[i]);
        const int dg = qGreen(colour) - qGreen(m_palette[i]);
        const int db = qBlue(colour) - qBlue(m_palette[i]);
        // Weighted squared distance with green counting most. The transparent entry is skipped, so
        // no visible pixel maps to it.
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    m_cache.insert(colour, uchar(best));
    return uchar(best);
}

QVector<uchar> GifWriter::indexed(const QImage &frame)
{
    const QImage image = frame.convertToFormat(QImage::Format_ARGB32);
    // Only the top-left m_width by m_height area of the frame is read.
    QVector<uchar> pixels(m_width * m_height);
    for (int y = 0; y < m_height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < m_width; ++x)
            pixels[y * m_width + x] = nearest(line[x]);
    }
    return pixels;
}

QByteArray GifWriter::lzwEncode(const QVector<uchar> &pixels, int minCodeSize)
{
    // With minCodeSize 8, clear is 256, end is 257, new codes start at 258 and codes begin 9 bits
    // wide.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int next = endCode + 1;
    int bits = minCodeSize + 1;
    std::unordered_map<quint32, int> table;
    BitPacker packer;

    auto output = [&](int code) {
        packer.put(code, bits);
        // The width grows right after writing a code once next reaches 1 << bits. For example,
        // next = 512 makes the following codes 10 bits. Width is capped at 12.
        if (next >= (1 << bits) && bits < 12)
            ++bits;
    };

    output(clearCode);
    if (pixels.isEmpty()) {
        output(endCode);
        return packer.finish();
    }

    int current = pixels[0];
    for (int i = 1; i < pixels.size(); ++i) {
        const int pixel = pixels[i];
        // The key packs the current code (at most 12 bits) above the next pixel byte, so each
        // prefix-and-pixel pair gets its own key.
        const quint32 key = (quint32(current) << 8) | quint32(pixel);
        const auto found = table.find(key);
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        output(current);
        current = pixel;
        // At code 4095 the 12-bit table is full. A clear code is written and the table restarts
        // instead of growing.
        if (next >= 4095) {
            output(clearCode);
            table.clear();
            next = endCode + 1;
            bits = minCodeSize + 1;
        } else {
            table.emplace(key, next++);
        }
    }
    output(current);
    output(endCode);
    return packer.finish();
}

void GifWriter::addFrame(const QImage &frame, int delayCs)
{
    const QVector<uchar> pixels = indexed(frame);

    // Changed rectangle against the previous frame (opaque GIFs only).
    int left = 0, top = 0, right = m_width - 1, bottom = m_height - 1;
    // The rectangle is used only without transparency. With disposal 2 each frame is cleared, so a
    // transparent frame must be stored whole.
    if (m_transparent < 0 && !m_previous.isEmpty()) {
        left = m_width;
        top = m_height;
        right = -1;
        bottom = -1;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (pixels[y * m_width + x] != m_previous[y * m_width + x]) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                    top = qMin(top, y);
                    bottom = qMax(bottom, y);
                }
            }
        }
        if (right < 0) { // unchanged: one pixel keeps the frame's delay
            left = right = 0;
            top = bottom = 0;
        }
    }
    m_previous = pixels;

    const int w = right - left + 1;
    const int h = bottom - top + 1;
    QVector<uchar> block;
    block.reserve(w * h);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            block.append(pixels[y * m_width + x]);

    // Graphic control extension.
    m_frames.append("\x21\xf9\x04", 3);
    // Disposal 2 clears to background after the frame, and disposal 1 leaves it in place. Bit 0
    // flags the transparent index.
    const int disposal = m_transparent >= 0 ? 2 : 1;
    m_frames.append(char((disposal << 2) | (m_transparent >= 0 ? 1 : 0)));
    putWord(m_frames, delayCs);
    m_frames.append(char(m_transparent >= 0 ? m_transparent : 0));
    m_frames.append('\0');

    // Image descriptor, no local palette.
    m_frames.append('\x2c');
    putWord(m_frames, left);
    putWord(m_frames, top);
    putWord(m_frames, w);
    putWord(m_frames, h);
    m_frames.append('\0');

    // LZW minimum code size 8 suits 256 palette indices.
    m_frames.append('\x08');
    const QByteArray lzw = lzwEncode(block, 8);
    // Data goes out in length-prefixed sub-blocks of at most 255 bytes, and a zero-length block
    // ends the image.
    for (int i = 0; i < lzw.size(); i += 255) {
        const int n = qMin(255, lzw.size() - i);
        m_frames.append(char(n));
        m_frames.append(lzw.constData() + i, n);
    }
    m_frames.append('\0');
}

QByteArray GifWriter::data() const
{
    QByteArray out("GIF89a");
    putWord(out, m_width);
    putWord(out, m_height);
    out.append('\xf7'); // global table, 8 bits of colour resolution, 256 entries
    // Background colour index, followed by a zero pixel aspect byte.
    out.append(char(m_transparent >= 0 ? m_transparent : 0));
    out.append('\0');
    for (QRgb colour : m_palette) {
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    // Loop for ever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    // Frames follow in the order of the addFrame calls, then the 0x3b trailer closes the file.
    out.append(m_frames);
    out.append('\x3b');
    return out;
}
