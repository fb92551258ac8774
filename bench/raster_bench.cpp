// Raster export of 1000 x 1000 pictures: G-code written per second and the peak memory of the run.
// The dithered copy of a 5120 x 2880 photo (the grey road of a fresh installation makes one of
// the whole picture before it is scaled), beside the same rule read and written through the
// non-const QImage::scanLine() at every pixel, as it was.
#include "FileProcessor/bitmap2gcode/rasterpiece.h"
#include "benchphoto.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <sys/resource.h>

namespace {

// The same level at every pixel of a 1000 x 1000 picture.
QImage blackPicture()
{
    QImage image(1000, 1000, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    return image;
}

// Smooth shading with grain and blown-out highlights, like a photograph.
QImage photoPicture()
{
    QImage image(1000, 1000, QImage::Format_RGB32);
    // A fixed seed, so every run builds the same picture.
    uint32_t seed = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const double shade =
                140 + 90 * std::sin(x / 53.0) * std::cos(y / 31.0) + 60 * std::sin((x + y) / 97.0);
            // The top five bits of the seed give 0 to 31, so the grain runs from -16 to 15.
            const int grain = int(seed >> 27) - 16;
            const int level = std::clamp(int(shade) + grain, 0, 255);
            // Every level above 235 becomes 255, e.g. 240 becomes 255, giving the blown-out
            // highlights.
            const int grey = level > 235 ? 255 : level;
            // Green is raised by 10 and blue lowered by 10 within 0..255; grey 5 gives (5, 15, 0),
            // grey 255 gives (255, 255, 245).
            image.setPixel(x, y, qRgb(grey, std::clamp(grey + 10, 0, 255), std::max(grey - 10, 0)));
        }
    return image;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux; it is the peak of the whole process so far, so a later
    // benchmark reports at least the peaks of those run before it.
    return usage.ru_maxrss / 1024.0;
}

void exportPicture(benchmark::State &state, const QImage &picture)
{
    QTemporaryDir dir;
    RasterPiece::Params params;
    params.origin = QPointF(12.3, 4.5);
    params.power = 80;
    params.dwell = 5;
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile file(dir.filePath("printpic_0.gcode"));
        // Truncate keeps only this round's output, so file.size() is the size of one export.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        RasterPiece::write(picture, params, &file);
        file.close();
        // Summed over the rounds so that SetBytesProcessed gives G-code bytes per second.
        bytes += file.size();
        state.counters["gcode_MB"] = file.size() / 1e6;
    }
    state.SetBytesProcessed(bytes);
    state.counters["peak_rss_MB"] = peakMegabytes();
}

void BM_RasterBlack1000(benchmark::State &state)
{
    exportPicture(state, blackPicture());
}
BENCHMARK(BM_RasterBlack1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RasterPhoto1000(benchmark::State &state)
{
    exportPicture(state, photoPicture());
}
BENCHMARK(BM_RasterPhoto1000)->Unit(benchmark::kMillisecond)->UseRealTime();

QImage photo5120()
{
    return cameraPhoto(5120, 2880);
}

void BM_DitherPhoto5120(benchmark::State &state)
{
    const QImage picture = photo5120();
    for (auto _ : state)
        benchmark::DoNotOptimize(RasterPiece::dither(picture).constBits());
}
BENCHMARK(BM_DitherPhoto5120)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The reference: every pixel through scanLine(), which looks for a detach at every call.
QImage ditherThroughScanLine(const QImage &src)
{
    QImage result = src;
    // The copy owns its own pixels before any write, so the source picture is left untouched.
    result.detach();
    const int width = result.width(), height = result.height();
    // Each access goes through the non-const scanLine(), with its detach check at every pixel.
    auto at = [&result](int x, int y) -> QRgb & { return reinterpret_cast<QRgb *>(result.scanLine(y))[x]; };
    auto add = [](QRgb p, int s) {
        return qRgba(std::clamp(qRed(p) + s, 0, 255), std::clamp(qGreen(p) + s, 0, 255),
                     std::clamp(qBlue(p) + s, 0, 255), qAlpha(p));
    };
    // The last two rows and columns are left out and keep their colour.
    for (int y = 0; y <= height - 3; ++y)
        for (int x = 0; x <= width - 3; ++x) {
            const int g = RasterPiece::greyLevel(at(x, y));
            at(x, y) = qRgb(g, g, g);
        }
    static const int atkinson[6][2] = {{1, 0}, {2, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 2}};
    // x from 1 and y, x up to size minus 4 keep every offset, from one left to two right or down,
    // inside the picture.
    for (int y = 0; y <= height - 4; ++y)
        for (int x = 1; x <= width - 4; ++x) {
            const int g = RasterPiece::greyLevel(at(x, y));
            const bool white = g >= 127;
            at(x, y) = white ? qRgba(255, 255, 255, 255) : qRgb(0, 0, 0);
            // The error is split into eighths over the six offsets, truncated toward zero: g = 200
            // turns white with share (200 - 255) / 8 = -6, and g = 100 turns black with share 12.
            const int share = (white ? g - 255 : g) / 8;
            for (const auto &d : atkinson)
                at(x + d[0], y + d[1]) = add(at(x + d[0], y + d[1]), share);
        }
    return result;
}

void BM_DitherPhoto5120ThroughScanLine(benchmark::State &state)
{
    const QImage picture = photo5120();
    bool same = true;
    for (auto _ : state) {
        const QImage result = ditherThroughScanLine(picture);
        // The comparison with RasterPiece::dither is left out of the timing.
        state.PauseTiming();
        same = same && result == RasterPiece::dither(picture);
        state.ResumeTiming();
    }
    if (!same)
        state.SkipWithError("the two dithered copies differ");
}
BENCHMARK(BM_DitherPhoto5120ThroughScanLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
