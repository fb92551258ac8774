/*
 * Builds a bottom-up, uncompressed 24-bit bitmap by hand. The 14-byte file header and the 40-byte
 * info header are appended little-endian into one buffer. The pixel rows follow from the last to
 * the first, each padded to a multiple of four bytes. Everything goes through a PieceFile, and the
 * result of its commit decides success.
 */
#include "bmpfile.h"

#include "Common/piecefile.h"

#include <QByteArray>
#include <QIODevice>

#include <limits>

namespace BmpFile {

namespace {

// Low byte first, as every multi-byte field of a bitmap header is stored.
void putWord(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void putDWord(QByteArray &out, quint32 v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char(v >> shift & 0xff));
}

} // namespace

bool write(const cv::Mat &image, const QString &path)
{
    if (image.type() != CV_8UC3 || image.dims != 2 || image.rows < 1 || image.cols < 1)
        return false;
    const qint64 rowBytes = qint64(image.cols) * 3;
    // Rows are padded to whole 32-bit words.
    const qint64 fileStep = (rowBytes + 3) & ~qint64(3);
    const int headerSize = 14 + 40;
    const qint64 fileSize = fileStep * image.rows + headerSize;
    // The header's size field is 32 bits, so a picture whose file would not fit in it is refused
    // before anything is opened.
    if (fileSize > std::numeric_limits<qint32>::max())
        return false;

    QByteArray header;
    header.reserve(headerSize);
    header.append("BM", 2);
    putDWord(header, quint32(fileSize));
    putDWord(header, 0);
    putDWord(header, headerSize);
    putDWord(header, 40); // the info header
    putDWord(header, quint32(image.cols));
    putDWord(header, quint32(image.rows)); // positive: bottom row first
    putWord(header, 1);                    // planes
    putWord(header, 24);                   // bits per pixel
    putDWord(header, 0);                   // uncompressed
    putDWord(header, 0);                   // image size, not given
    putDWord(header, 0);                   // pixels per metre across
    putDWord(header, 0);                   // ... and down
    putDWord(header, 0);                   // colours used
    putDWord(header, 0);                   // important colours

    PieceFile file(path);
    if (!file.open())
        return false;
    QIODevice *out = file.device();
    out->write(header);
    const char padding[3] = {0, 0, 0};
    // The height was written as positive, so readers expect the bottom row first; the pixel bytes
    // are copied as they lie, blue, green, red.
    for (int y = image.rows - 1; y >= 0; --y) {
        out->write(reinterpret_cast<const char *>(image.ptr(y)), rowBytes);
        if (fileStep > rowBytes)
            out->write(padding, fileStep - rowBytes);
    }
    return file.commit();
}

} // namespace BmpFile
