// Raster export of 1000 x 1000 pictures: G-code written per second and the peak memory of the run.
#include "FileProcessor/bitmap2gcode/rasterpiece.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <sys/resource.h>

namespace {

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
    uint32_t seed = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const double shade =
                140 + 90 * std::sin(x / 53.0) * std::cos(y / 31.0) + 60 * std::sin((x + y) / 97.0);
            const int grain = int(seed >> 27) - 16;
            const int level = std::clamp(int(shade) + grain, 0, 255);
            const int grey = level > 235 ? 255 : level;
            image.setPixel(x, y, qRgb(grey, std::clamp(grey + 10, 0, 255), std::max(grey - 10, 0)));
        }
    return image;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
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
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        RasterPiece::write(picture, params, &file);
        file.close();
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

} // namespace

BENCHMARK_MAIN();
