#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QVector>

// Minimal GIF89a writer: one global palette of up to 256 colours, LZW image
// data, the NETSCAPE2.0 loop extension. Frames are mapped to the nearest
// palette colour. Opaque animations store only the changed rectangle of each
// frame; with a transparent index every frame is stored whole and cleared
// before the next one.
class GifWriter
{
public:
    // palette: at most 256 colours; transparentIndex < 0 for an opaque GIF.
    GifWriter(int width, int height, const QVector<QRgb> &palette, int transparentIndex = -1);

    // delay in hundredths of a second.
    void addFrame(const QImage &frame, int delayCs);

    QByteArray data() const;

    // Palette indices of an image, as written (for checking a decoded frame).
    QVector<uchar> indexed(const QImage &frame);
    QVector<QRgb> palette() const { return m_palette; }

    static QByteArray lzwEncode(const QVector<uchar> &pixels, int minCodeSize);

private:
    uchar nearest(QRgb colour);

    int m_width;
    int m_height;
    QVector<QRgb> m_palette;
    int m_transparent;
    QVector<uchar> m_previous;
    QByteArray m_frames;
    QHash<QRgb, uchar> m_cache;
};
