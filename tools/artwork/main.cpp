// Draws every icon, logo and animation of the application:
//   pellion_artwork <Source folder>
// writes <Source>/icon/*.png, *.jpg and <Source>/gif/*.gif, then reads each
// GIF back and checks every frame against what was drawn.
#include "animations.h"
#include "gifwriter.h"
#include "icons.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // Fails on an open error or a short write. The message names the path, and the caller then
    // exits.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Decodes the GIF and compares each frame with the palette colours written.
bool checkGif(const QByteArray &data, const Animation &animation, GifWriter &writer)
{
    QBuffer buffer;
    buffer.setData(data);
    // Frames are read in order from an in-memory copy of the encoded bytes, so the check sees
    // exactly the bytes that would be written.
    QImageReader reader(&buffer, "gif");
    const QVector<QRgb> palette = writer.palette();
    for (int index = 0; index < animation.frames.size(); ++index) {
        const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
        if (decoded.isNull()) {
            std::fprintf(stderr, "%s: frame %d does not decode\n", qPrintable(animation.fileName), index);
            return false;
        }
        // writer.indexed gives one palette index per pixel, row by row. It is indexed with the
        // decoded width, so the decoded frame must match the drawn size.
        const QVector<uchar> expected = writer.indexed(animation.frames[index]);
        for (int y = 0; y < decoded.height(); ++y) {
            for (int x = 0; x < decoded.width(); ++x) {
                const uchar i = expected[y * decoded.width() + x];
                // The transparent index expects alpha 0 and any colour, while every other index
                // expects its palette entry made opaque. A transparent pixel is therefore judged
                // by alpha alone.
                const QRgb want = i == animation.transparentIndex ? 0u : (palette[i] | 0xff000000u);
                const QRgb got = decoded.pixel(x, y);
                if (qAlpha(want) == 0 ? qAlpha(got) != 0 : got != want) {
                    std::fprintf(stderr, "%s: frame %d differs at %d,%d\n", qPrintable(animation.fileName),
                                 index, x, y);
                    return false;
                }
            }
        }
    }
    // After the last drawn frame the reader should have nothing left; another decodable frame
    // means the file holds extra frames.
    if (reader.read().isNull() == false) {
        std::fprintf(stderr, "%s: more frames than drawn\n", qPrintable(animation.fileName));
        return false;
    }
    return true;
}

// Noise fills the LZW table many times over, so the clear code and every code
// width are exercised before any real file is written.
bool checkEncoderOnNoise()
{
    Animation noise;
    noise.fileName = QStringLiteral("noise");
    for (int i = 0; i < 256; ++i)
        noise.palette.append(qRgb(i, 255 - i, (i * 7) & 0xff));
    quint32 seed = 12345;
    for (int f = 0; f < 2; ++f) {
        QImage frame(160, 120, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                // A linear congruential step from a fixed seed, with bits 16–23 picking the
                // palette index, so the noise is the same on every run. Two 160×120 frames give
                // 38400 pixels.
                seed = seed * 1103515245u + 12345u;
                frame.setPixel(x, y, noise.palette[(seed >> 16) & 0xff]);
            }
        noise.frames.append(frame);
    }
    GifWriter writer(160, 120, noise.palette);
    for (const QImage &frame : noise.frames)
        writer.addFrame(frame, noise.delayCs);
    return checkGif(writer.data(), noise, writer);
}

} // namespace

int main(int argc, char *argv[])
{
    // Created first because QFont, which boldIcon uses, needs a GUI application.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Source folder>\n", argv[0]);
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    if (!source.mkpath(QStringLiteral("icon")) || !source.mkpath(QStringLiteral("gif"))) {
        std::fprintf(stderr, "cannot create the folders under %s\n", argv[1]);
        return 1;
    }

    // Runs before any icon or GIF is written, so an encoder fault stops the tool before any file
    // is touched.
    if (!checkEncoderOnNoise())
        return 1;

    for (const Icon &icon : drawIcons()) {
        const QString path = source.filePath(QStringLiteral("icon/") + icon.fileName);
        const bool jpeg = icon.fileName.endsWith(QLatin1String(".jpg"));
        // JPEG is saved at quality 95; -1 leaves PNG at its default.
        if (!icon.image.save(path, jpeg ? "JPG" : "PNG", jpeg ? 95 : -1)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    for (const Animation &animation : drawAnimations()) {
        // The first frame sets the GIF size, so every animation needs at least one frame.
        const QImage &first = animation.frames.first();
        GifWriter writer(first.width(), first.height(), animation.palette, animation.transparentIndex);
        for (const QImage &frame : animation.frames)
            writer.addFrame(frame, animation.delayCs);
        const QByteArray data = writer.data();
        // Each GIF is verified before it is saved. A mismatch exits with 1, and files already
        // written for earlier animations stay on disk.
        if (!checkGif(data, animation, writer))
            return 1;
        if (!writeFile(source.filePath(QStringLiteral("gif/") + animation.fileName), data))
            return 1;
        std::printf("%s: %d frames, %d bytes\n", qPrintable(animation.fileName), int(animation.frames.size()),
                    int(data.size()));
    }
    return 0;
}
