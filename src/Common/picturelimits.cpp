#include "picturelimits.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRectF>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace PictureLimits {

namespace {

// Deflate's largest expansion: a match of 258 bytes coded in two bits.
constexpr qint64 kDeflateRatio = 1032;
// A run-length coded BMP row holds at most 255 pixels in a pair of bytes.
constexpr qint64 kRunPixelsPerByte = 128;
// The kinds read through their own Qt decoder's header (icons, PNM, XPM, XBM) pack no more than
// 8 pixels in a byte; a picture of an icon's size is taken whatever its file.
constexpr qint64 kPlainPixelsPerByte = 8;
constexpr qint64 kIconPixels = 256 * 256;
// LZW codes are at most 12 bits wide and a string at most 4096 pixels long.
constexpr int kLzwWidest = 12;
constexpr qint64 kLzwLongest = 4096;

// What the bytes of a picture declare.
struct Header {
    QByteArray format;
    QSize size;       // invalid when the header does not parse
    QString damage;   // why the bytes cannot be the picture they declare; empty when they can
    qint64 data = -1; // the coded pixel data, when that is what falls short
};

qint64 pixelsOf(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

bool withinCap(qint64 width, qint64 height, qint64 cap)
{
    return width > 0 && height > 0 && width <= cap && height <= cap / width;
}

// Sizes whose coded data are weighed: far beyond any cap, and small enough that the sums stay
// exact.
constexpr qint64 kWeighed = qint64(1) << 32;
bool weighed(qint64 width, qint64 height)
{
    return withinCap(width, height, kWeighed);
}

QString shortData(const QSize &size, qint64 data, qint64 holds)
{
    return QStringLiteral("it declares %1 x %2 pixels, but its %3 bytes of coded data hold at most %4")
        .arg(size.width())
        .arg(size.height())
        .arg(data)
        .arg(holds);
}

quint32 crc32(const uchar *data, qint64 size)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (qint64 i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Start of frame markers: every SOFn but the table and extension markers among them.
bool startOfFrame(uchar marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Marker segments up to the end marker; the entropy-coded data after a start of scan runs to the
// next marker that is neither a stuffed zero nor a restart. Every block of a scan's first pass
// codes its DC value in at least one bit, so the coded data hold at least one bit a unit.
Header jpegHeader(const uchar *d, qint64 n)
{
    Header h{"jpeg", {}, {}};
    qint64 at = 2, coded = 0;
    int widest = 1, tallest = 1;
    bool ended = false;
    while (at < n) {
        if (d[at] != 0xff) {
            h.damage = QStringLiteral("a marker is missing at byte %1").arg(at);
            break;
        }
        while (at < n && d[at] == 0xff)
            ++at;
        if (at >= n)
            break;
        const uchar marker = d[at++];
        if (marker == 0xd9) {
            ended = true;
            break;
        }
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01 || marker == 0xd8)
            continue;
        if (at + 2 > n)
            break;
        const int length = qFromBigEndian<quint16>(d + at);
        if (length < 2) {
            h.damage = QStringLiteral("a segment has the length %1").arg(length);
            break;
        }
        const uchar *segment = d + at + 2;
        const qint64 held = std::min<qint64>(length - 2, n - at - 2);
        if (startOfFrame(marker) && !h.size.isValid() && held >= 6) {
            h.size = QSize(qFromBigEndian<quint16>(segment + 3), qFromBigEndian<quint16>(segment + 1));
            for (qint64 c = 0, count = segment[5]; c < count && 6 + 3 * c + 1 < held; ++c) {
                const uchar sampling = segment[6 + 3 * c + 1];
                widest = std::max(widest, sampling >> 4);
                tallest = std::max(tallest, sampling & 0x0f);
            }
        }
        at += length;
        if (marker != 0xda)
            continue;
        const qint64 from = std::min(at, n);
        while (at + 1 < n && !(d[at] == 0xff && d[at + 1] != 0 && !(d[at + 1] >= 0xd0 && d[at + 1] <= 0xd7)))
            ++at;
        if (at + 1 >= n)
            at = n;
        coded += at - from;
    }
    if (h.damage.isEmpty() && !ended)
        h.damage = QStringLiteral("it ends before its end marker (cut short)");
    if (h.damage.isEmpty() && weighed(h.size.width(), h.size.height())) {
        const qint64 units = (h.size.width() + 8 * widest - 1) / (8 * widest) *
                             ((h.size.height() + 8 * tallest - 1) / (8 * tallest));
        if (coded * 8 < units) {
            h.damage = shortData(h.size, coded, coded * 8 * 64 * widest * tallest);
            h.data = coded;
        }
    }
    return h;
}

// The bytes of a PNG picture's filtered rows, every interlace pass with its own.
qint64 pngRowBytes(qint64 width, qint64 height, int bits, bool interlaced)
{
    const auto rows = [bits](qint64 w, qint64 h) {
        return w > 0 && h > 0 ? h * (1 + (w * bits + 7) / 8) : 0;
    };
    if (!interlaced)
        return rows(width, height);
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static const int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    qint64 sum = 0;
    for (int p = 0; p < 7; ++p)
        sum += rows((width - x0[p] + dx[p] - 1) / dx[p], (height - y0[p] + dy[p] - 1) / dy[p]);
    return sum;
}

// The header chunk gives the size; the chunks' lengths give the compressed pixel data, which
// unpacks to at most kDeflateRatio times its bytes.
Header pngHeader(const uchar *d, qint64 n)
{
    Header h{"png", {}, {}};
    if (n < 33 || qFromBigEndian<quint32>(d + 8) != 13 || memcmp(d + 12, "IHDR", 4) != 0)
        return h;
    const quint32 width = qFromBigEndian<quint32>(d + 16), height = qFromBigEndian<quint32>(d + 20);
    const int depth = d[24], type = d[25];
    const bool interlaced = d[28] == 1;
    const int channels = type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : type == 6 ? 4 : 0;
    const bool depthFits = type == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                           : type == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                                       : (depth == 8 || depth == 16);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX || channels == 0 || !depthFits)
        return h;
    h.size = QSize(int(width), int(height));
    qint64 at = 8, compressed = 0;
    bool ended = false;
    while (at + 12 <= n) {
        const quint32 length = qFromBigEndian<quint32>(d + at);
        if (length > quint32(n - at - 12))
            break;
        const uchar *type = d + at + 4;
        const quint32 stored = qFromBigEndian<quint32>(d + at + 8 + length);
        if (crc32(type, 4 + qint64(length)) != stored) {
            h.damage = QStringLiteral("the checksum of its chunk %1 at byte %2 is wrong")
                           .arg(QString::fromLatin1(reinterpret_cast<const char *>(type), 4))
                           .arg(at);
            return h;
        }
        if (memcmp(type, "IDAT", 4) == 0)
            compressed += length;
        if (memcmp(type, "IEND", 4) == 0) {
            ended = true;
            break;
        }
        at += 12 + qint64(length);
    }
    if (!ended)
        h.damage = QStringLiteral("it ends before its end chunk (cut short)");
    else if (weighed(width, height) &&
             pngRowBytes(width, height, depth * channels, interlaced) > compressed * kDeflateRatio) {
        h.damage = shortData(h.size, compressed, compressed * kDeflateRatio * 8 / (depth * channels));
        h.data = compressed;
    }
    return h;
}

Header bmpHeader(const uchar *d, qint64 n)
{
    Header h{"bmp", {}, {}};
    if (n < 30) {
        h.damage = QStringLiteral("its header is cut short");
        return h;
    }
    const quint32 offset = qFromLittleEndian<quint32>(d + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(d + 14);
    qint64 width = 0, height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(d + 18);
        height = qFromLittleEndian<quint16>(d + 20);
        bits = qFromLittleEndian<quint16>(d + 24);
    } else if (headerSize >= 40 && n >= 34) {
        width = qFromLittleEndian<qint32>(d + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(d + 22)));
        bits = qFromLittleEndian<quint16>(d + 28);
        compression = qFromLittleEndian<quint32>(d + 30);
    } else {
        h.damage = QStringLiteral("its header of %1 bytes is of no known kind").arg(headerSize);
        return h;
    }
    if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX)
        h.size = QSize(int(width), int(height));
    if (offset > n) {
        h.damage = QStringLiteral("its pixels would begin at byte %1, beyond its end").arg(offset);
        return h;
    }
    if (!weighed(width, height))
        return h;
    const qint64 data = n - offset;
    if (compression == 1 || compression == 2) {
        if (width * height > data * kRunPixelsPerByte) {
            h.damage = shortData(h.size, data, data * kRunPixelsPerByte);
            h.data = data;
        }
        return h;
    }
    // Uncompressed and bit-field rows have a fixed length; other codings are left to the decoder.
    if (compression != 0 && compression != 3 && compression != 6)
        return h;
    const qint64 row = (width * bits + 31) / 32 * 4;
    if (bits <= 0 || row > data / height) {
        h.damage =
            QStringLiteral("its %1 x %2 pixels reach beyond its %3 bytes").arg(width).arg(height).arg(n);
        h.data = data;
    }
    return h;
}

// The sub-blocks from at: the index after their terminator, their data bytes added to *data.
qint64 gifBlocks(const uchar *d, qint64 n, qint64 at, qint64 *data)
{
    while (at < n && d[at] != 0) {
        if (data)
            *data += std::min<qint64>(d[at], n - at - 1);
        at += 1 + d[at];
    }
    return at + 1;
}

// The most pixels LZW codes in so many bits can give: the k-th code since a clear is at most k
// pixels long, until the table is full.
qint64 lzwPixels(qint64 bits, int minimum)
{
    const int smallest = qBound(1, minimum, kLzwWidest - 1);
    int width = smallest + 1;
    qint64 next = (qint64(1) << smallest) + 2, codes = 0, pixels = 0;
    while (bits >= width) {
        bits -= width;
        ++codes;
        pixels += std::min(codes, kLzwLongest);
        if (codes > 1 && next < kLzwLongest)
            ++next;
        if (next > (qint64(1) << width) && width < kLzwWidest)
            ++width;
        if (next >= kLzwLongest && width == kLzwWidest)
            return pixels + bits / kLzwWidest * kLzwLongest;
    }
    return pixels;
}

// The logical screen (or the first frame's extent where the screen gives no size) is what the
// decoder paints, from the first frame's LZW data.
Header gifHeader(const uchar *d, qint64 n)
{
    Header h{"gif", {}, {}};
    if (n < 13)
        return h;
    const int screenWidth = qFromLittleEndian<quint16>(d + 6),
              screenHeight = qFromLittleEndian<quint16>(d + 8);
    qint64 at = 13 + (d[10] & 0x80 ? 3 << ((d[10] & 7) + 1) : 0);
    while (at < n) {
        const uchar block = d[at++];
        if (block == 0x21) {
            at = gifBlocks(d, n, at + 1, nullptr);
            continue;
        }
        if (block != 0x2c || at + 9 > n)
            break;
        const int left = qFromLittleEndian<quint16>(d + at), top = qFromLittleEndian<quint16>(d + at + 2);
        const int width = qFromLittleEndian<quint16>(d + at + 4),
                  height = qFromLittleEndian<quint16>(d + at + 6);
        const uchar packed = d[at + 8];
        at += 9 + (packed & 0x80 ? 3 << ((packed & 7) + 1) : 0);
        if (at >= n)
            break;
        const int minimum = d[at];
        qint64 data = 0;
        gifBlocks(d, n, at + 1, &data);
        h.size = QSize(screenWidth > 0 ? screenWidth : left + width,
                       screenHeight > 0 ? screenHeight : top + height);
        const qint64 holds = lzwPixels(data * 8, minimum);
        if (weighed(h.size.width(), h.size.height()) && pixelsOf(h.size) > holds) {
            h.damage = shortData(h.size, data, holds);
            h.data = data;
        }
        return h;
    }
    h.damage = QStringLiteral("it holds no picture");
    return h;
}

// Any other kind, through the header its Qt decoder reads.
Header otherHeader(QIODevice *device, qint64 n)
{
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    Header h{reader.format(), reader.size(), {}};
    if (h.format == "png" || h.format == "jpeg" || h.format == "bmp" || h.format == "gif")
        return Header{};
    const qint64 holds = std::max(n * kPlainPixelsPerByte, kIconPixels);
    if (weighed(h.size.width(), h.size.height()) && pixelsOf(h.size) > holds) {
        h.damage = shortData(h.size, n, holds);
        h.data = n;
    }
    return h;
}

Header headerOf(const uchar *d, qint64 n, QIODevice *device)
{
    if (n >= 2 && d[0] == 0xff && d[1] == 0xd8)
        return jpegHeader(d, n);
    if (n >= 8 && memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0)
        return pngHeader(d, n);
    if (n >= 2 && d[0] == 'B' && d[1] == 'M')
        return bmpHeader(d, n);
    if (n >= 6 && (memcmp(d, "GIF87a", 6) == 0 || memcmp(d, "GIF89a", 6) == 0))
        return gifHeader(d, n);
    return otherHeader(device, n);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("PictureLimits", text);
}

Examined judge(const Header &h, const QString &name, qint64 cap)
{
    Examined e;
    e.format = h.format;
    e.size = h.size;
    const QSize &s = h.size;
    if (!s.isValid() || s.isEmpty()) {
        e.verdict = Verdict::Unreadable;
        e.why = QString("%1 is not a readable picture").arg(name);
        if (!h.damage.isEmpty())
            e.why += ": " + h.damage;
        return e;
    }
    if (!withinCap(s.width(), s.height(), cap)) {
        e.verdict = Verdict::TooLarge;
        e.why = QString("%1 is too large (%2 x %3 pixels, at most %4 pixels)")
                    .arg(name)
                    .arg(s.width())
                    .arg(s.height())
                    .arg(cap);
        e.notice =
            tr("图片声明了 %1 × %2 像素，超过了上限 %3 像素。").arg(s.width()).arg(s.height()).arg(cap);
        return e;
    }
    if (!h.damage.isEmpty()) {
        e.verdict = Verdict::Damaged;
        e.why = QString("%1 is damaged: %2").arg(name, h.damage);
        if (h.data >= 0)
            e.notice = tr("图片声明了 %1 × %2 像素，但它只有 %3 字节的图像数据，容纳不下这么多像素。")
                           .arg(s.width())
                           .arg(s.height())
                           .arg(h.data);
        return e;
    }
    e.verdict = Verdict::Taken;
    e.shown = s;
    return e;
}

// The bytes of a file, mapped where the system allows it.
class FileBytes
{
public:
    explicit FileBytes(QFile &file) : m_file(file)
    {
        const qint64 n = file.size();
        m_data = n > 0 ? file.map(0, n) : nullptr;
        if (m_data) {
            m_size = n;
            return;
        }
        m_copy = file.readAll();
        file.seek(0);
        m_size = m_copy.size();
    }
    ~FileBytes()
    {
        if (m_data)
            m_file.unmap(m_data);
    }
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    const uchar *data() const
    {
        static const uchar none = 0;
        return m_data             ? m_data
               : m_copy.isEmpty() ? &none
                                  : reinterpret_cast<const uchar *>(m_copy.constData());
    }
    qint64 size() const { return m_size; }

private:
    QFile &m_file;
    uchar *m_data = nullptr;
    QByteArray m_copy;
    qint64 m_size = 0;
};

Header readHeader(QFile &file)
{
    const FileBytes bytes(file);
    return headerOf(bytes.data(), bytes.size(), &file);
}

// A taken JPEG is shown as its EXIF orientation turns it; that decoder's own reading of it counts.
Examined examineDevice(const Header &h, QIODevice *device, const QString &name, qint64 cap)
{
    Examined e = judge(h, name, cap);
    if (e.taken() && e.format == "jpeg") {
        device->seek(0);
        QImageReader reader(device, e.format);
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            e.shown.transpose();
    }
    return e;
}

// The decoder that examine chose, and nothing else; turned as the EXIF orientation says.
QImage decodeFrom(QIODevice *device, const Examined &examined, const QSize &within, QString *why,
                  const QString &name)
{
    if (!examined.taken()) {
        if (why)
            *why = examined.why;
        return QImage();
    }
    device->seek(0);
    QImageReader reader(device, examined.format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    if (within.isValid() && !within.isEmpty() &&
        (examined.shown.width() > within.width() || examined.shown.height() > within.height()))
        reader.setScaledSize(
            reader.transformation() & QImageIOHandler::TransformationRotate90 ? within.transposed() : within);
    QImage image = reader.read();
    if (image.isNull() && why)
        *why = QString("%1 could not be decoded: %2").arg(name, reader.errorString());
    return image;
}

bool opened(QFile &file, QString *why)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    if (why)
        *why = QString("%1 cannot be read: %2").arg(file.fileName(), file.errorString());
    return false;
}

// Judges and decodes bytes held in memory.
struct Held {
    QBuffer buffer;
    Examined examined;

    Held(const QByteArray &data, const QString &name, qint64 cap)
    {
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        const auto *d = reinterpret_cast<const uchar *>(data.constData());
        examined = examineDevice(headerOf(d, data.size(), &buffer), &buffer, name, cap);
    }
};

// A header that parses, within the cap, whatever its data.
bool sizedWithinCap(const Examined &e, QSize *size, QString *why)
{
    if (size)
        *size = e.size;
    const bool ok = e.verdict == Verdict::Taken || e.verdict == Verdict::Damaged;
    if (!ok && why)
        *why = e.why;
    return ok;
}

} // namespace

Examined examine(const QString &path, qint64 cap)
{
    QFile file(path);
    Examined e;
    if (!opened(file, &e.why))
        return e;
    return examineDevice(readHeader(file), &file, path, cap);
}

Examined examineData(const QByteArray &data, const QString &name, qint64 cap)
{
    return Held(data, name, cap).examined;
}

bool checkFile(const QString &path, QSize *size, QString *why)
{
    return sizedWithinCap(examine(path), size, why);
}

bool checkData(const QByteArray &data, QSize *size, QString *why)
{
    return sizedWithinCap(examineData(data), size, why);
}

bool intact(const QString &path, QString *why)
{
    QFile file(path);
    if (!opened(file, why))
        return false;
    // Only damage counts here; a file that is no picture of a known kind is left to its decoder.
    const QString damage = readHeader(file).damage;
    if (damage.isEmpty())
        return true;
    if (why)
        *why = QString("%1 is damaged: %2").arg(path, damage);
    return false;
}

QImage decode(const QString &path, const QSize &within, QString *why, qint64 cap)
{
    QFile file(path);
    if (!opened(file, why))
        return QImage();
    const Examined examined = examineDevice(readHeader(file), &file, path, cap);
    return decodeFrom(&file, examined, within, why, path);
}

QImage decodeData(const QByteArray &data, const QSize &within, QString *why)
{
    Held held(data, "the picture", kMaxPixels);
    return decodeFrom(&held.buffer, held.examined, within, why, "the picture");
}

QImage load(const QString &path, QString *why)
{
    return decode(path, QSize(), why);
}

QImage loadCapped(const QString &path, QString *refused)
{
    refused->clear();
    QFile file(path);
    if (!opened(file, nullptr))
        return QImage();
    const Examined examined = examineDevice(readHeader(file), &file, path, kMaxPixels);
    if (examined.verdict == Verdict::TooLarge || examined.verdict == Verdict::Damaged) {
        *refused = examined.why;
        return QImage();
    }
    return decodeFrom(&file, examined, QSize(), nullptr, path);
}

bool onCanvas(const QRectF &placed, QString *why)
{
    // A side below 0 is no work at all. Written so that a corner that is not a number fails the
    // comparisons and is refused.
    const double left = placed.x(), top = placed.y();
    const double right = left + std::max(0.0, placed.width()), bottom = top + std::max(0.0, placed.height());
    const bool inside = left >= 0 && top >= 0 && right <= kCanvasUnits && bottom <= kCanvasUnits;
    if (!inside && why)
        *why = QString("the work at (%1, %2) of %3 x %4 units leaves the canvas of %5 x %5 units")
                   .arg(left)
                   .arg(top)
                   .arg(placed.width())
                   .arg(placed.height())
                   .arg(kCanvasUnits);
    return inside;
}

} // namespace PictureLimits
