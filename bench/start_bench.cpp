// From Start to the first job line on the pseudo-terminal: the canvas view is asked for the
// engrave files of one picture, its worker makes the piece, the streamer joins the job file and
// starts, and the engraver simulator receives "G90", "G0 X0 Y0" and then the job's first line
// (firstline.h). The longest GUI-thread gap meanwhile is recorded. Every job takes both engrave
// roads (benchroads.h): the road of a fresh installation and the black-and-white one.
// Run: QT_QPA_PLATFORM=offscreen ./bench/bench_start
#include "../tests/support/busyload.h"
#include "Common/appdir.h"
#include "Common/messagebox.h"
#include "Common/picturecache.h"
#include "Common/settings.h"
#include "FileProcessor/bitmap2gcode/ditherahead.h"
#include "FileProcessor/gcoder/jobfile.h"
#include "UICompment/openroads.h"
#include "benchphoto.h"
#include "benchroads.h"
#include "benchsupport.h"
#include "firstline.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// A photo-like picture: smooth shades with some grain, so that the raster rule writes a power
// change at most pixels.
QString photo(const QString &folder, int side)
{
    const QString path = folder + "/24bit.jpg";
    QImage image(side, side, QImage::Format_RGB32);
    quint32 grain = 12345;
    for (int y = 0; y < side; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            grain = grain * 1103515245u + 12345u;
            const int v = std::clamp((x * 255 / side + y * 255 / side) / 2 + int(grain >> 28) - 8, 0, 255);
            row[x] = qRgb(v, v, v);
        }
    }
    image.save(path, "JPG", 95);
    return path;
}

// The folder as application and working directory and the settings of the road for one
// benchmark; false, with the benchmark skipped, when they cannot be placed.
bool setUp(benchmark::State &state, const QTemporaryDir &dir, int road)
{
    AppDir::setOverride(dir.path());
    QDir::setCurrent(dir.path());
    if (!BenchRoads::place(road)) {
        state.SkipWithError("no installed settings");
        return false;
    }
    state.SetLabel(BenchRoads::name(road));
    return true;
}

void BM_StartToFirstLine(benchmark::State &state)
{
    const int side = int(state.range(0));
    QTemporaryDir dir;
    if (!setUp(state, dir, int(state.range(1))))
        return;
    FirstLineRig rig;
    if (!rig.connect()) {
        state.SkipWithError("no simulator");
        return;
    }
    // A grey picture keeps its pixel size on the canvas.
    rig.view().slotRect(QRect(0, 0, side, side));
    rig.view().slotOpen(photo(dir.path(), side));

    rig.measure(state, [&] { rig.view().getCarveFile(); });
    AppDir::setOverride(QString());
}
BENCHMARK(BM_StartToFirstLine)
    ->ArgsProduct({{1000}, {BenchRoads::Installed, BenchRoads::BlackAndWhite}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_StartToFirstLine)
    ->ArgsProduct({{4000}, {BenchRoads::Installed, BenchRoads::BlackAndWhite}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// A colour photo as a camera saves it (JPEG, quality 90).
QString colourPhoto(const QString &folder, int width, int height)
{
    const QString path = folder + "/photo.jpg";
    cameraPhoto(width, height).save(path, "JPG", 90);
    return path;
}

// A photo opened as the main window opens it (fitted to the canvas, its working image decoded
// once), then Start: the wait for the first line on each road; range 3 is the number of busy
// processes run beside.
void BM_PhotoStartToFirstLine(benchmark::State &state)
{
    QTemporaryDir dir;
    if (!setUp(state, dir, int(state.range(2))))
        return;
    FirstLineRig rig;
    if (!rig.connect()) {
        state.SkipWithError("no simulator");
        return;
    }
    OpenRoads::Opening opening =
        OpenRoads::prepare(colourPhoto(dir.path(), int(state.range(0)), int(state.range(1))));
    if (!opening.ok() || !OpenRoads::commit(opening)) {
        state.SkipWithError("the photo does not open");
        return;
    }
    rig.view().slotRectF(opening.items.first().rect);
    rig.view().slotOpen(opening.items.first().file);
    // The user sets up the job meanwhile: what the opening began beside the window is done.
    DitherAhead::take(PictureCache::decoded(opening.items.first().file));
    BusyLoad load(int(state.range(3)));
    rig.measure(state, [&] { rig.view().getCarveFile(); });
    state.counters["load_average"] = BusyLoad::loadAverage();
    AppDir::setOverride(QString());
}
BENCHMARK(BM_PhotoStartToFirstLine)
    ->ArgsProduct({{5120}, {2880}, {BenchRoads::Installed, BenchRoads::BlackAndWhite}, {0, 8}})
    ->ArgsProduct({{4000}, {4000}, {BenchRoads::Installed, BenchRoads::BlackAndWhite}, {0, 8}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The streamer's part alone: joining a piece into the job file and counting its lines.
void BM_JoinPiece(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString piece = dir.path() + "/printpic_0.gcode";
    {
        QFile f(piece);
        f.open(QIODevice::WriteOnly);
        const QByteArray line = "G1 X12.5 Y33.1\nM4 P120 \n";
        QByteArray block;
        while (block.size() < (1 << 20))
            block += line;
        for (qint64 written = 0; written < state.range(0) << 20; written += block.size())
            f.write(block);
    }
    for (auto _ : state) {
        if (!JobFile::join(dir.path() + "/show.gcode", {piece}, 1).ok())
            state.SkipWithError("join failed");
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_JoinPiece)->Arg(38)->Arg(600)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    MessageBox::setHook([](const MessageBox::Shown &) {});
    return BenchSupport::runWindowsQuietly(argc, argv);
}
