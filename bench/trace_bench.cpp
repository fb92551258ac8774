// Tracing a 2000 x 2000 picture: potrace with the polygon sampling, and the whole road from the
// picture file to "out.svg".
#include "FileProcessor/bitmap2svg/QPotrace/qxpotrace.h"
#include "FileProcessor/bitmap2svg/bitmap2svg.h"
#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Some hundreds of filled discs and rings of many sizes.
QImage shapesPicture()
{
    // A white 2000 x 2000 canvas that the dark shapes are painted onto.
    QImage image(2000, 2000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A fixed seed for a linear congruential step, so every run draws the same picture.
    // next(range) drops the low 8 bits and returns 0 to range - 1.
    uint32_t seed = 777;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < 400; ++i) {
        const QPointF centre(next(2000), next(2000));
        // Radii run from 4 to 63. Each ellipse is 0.7 times as tall as it is wide.
        const double r = 4 + next(60);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(centre, r, r * 0.7);
        // Every third disc gets a white hole, which turns it into a ring.
        if (i % 3 == 0) {
            painter.setBrush(Qt::white);
            painter.drawEllipse(centre, r * 0.5, r * 0.3);
        }
    }
    painter.end();
    return image;
}

void BM_Trace2000(benchmark::State &state)
{
    // The picture is drawn once, outside the timed loop.
    const QImage picture = shapesPicture();
    int polygons = 0;
    for (auto _ : state) {
        // A fresh QxPotrace in each iteration times a whole trace. The polygon count kept is the
        // last run's.
        QxPotrace potrace;
        potrace.trace(picture);
        polygons = potrace.polygons().size();
    }
    state.counters["polygons"] = polygons;
    state.counters["peak_rss_MB"] = BenchSupport::peakMegabytes();
}
BENCHMARK(BM_Trace2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Bitmap2SvgFile2000(benchmark::State &state)
{
    QTemporaryDir dir;
    // The picture is saved as a JPEG. The working directory is switched because "out.svg" is a
    // relative name, and it is restored after the loop.
    const QString picture = dir.filePath("p.jpg");
    shapesPicture().save(picture);
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Bitmap2Svg tracer(nullptr);
    for (auto _ : state) {
        // Each iteration loads the picture file again, so the load is timed along with the trace
        // and the SVG output.
        tracer.SetBintmap(picture);
        tracer.OutPutSvg("out.svg");
    }
    QDir::setCurrent(old);
    state.counters["peak_rss_MB"] = BenchSupport::peakMegabytes();
}
BENCHMARK(BM_Bitmap2SvgFile2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // the tracer logs every picture at debug level
    return BenchSupport::runWithWidgets(argc, argv);
}
