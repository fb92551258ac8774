// Canvas benchmarks: opening a large picture and a drawing of many paths onto the canvas, and
// preparing an engrave job end to end while timing how long the GUI thread is kept from its
// event loop.
#include "Common/appdir.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/graph.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "benchfolder.h"
#include "benchroads.h"
#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

QString picture1000(const BenchFolder &folder)
{
    const QString path = folder.file("24bit.jpg");
    if (!QFile::exists(path)) {
        QImage image(1000, 1000, QImage::Format_RGB32);
        QPainter painter(&image);
        for (int y = 0; y < 1000; y += 10)
            painter.fillRect(0, y, 1000, 10, QColor(y / 4, 255 - y / 4, (y * 7) % 256));
        painter.end();
        image.save(path);
    }
    return path;
}

QString svg10000(const BenchFolder &folder)
{
    const QString path = folder.file("many.svg");
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">\n");
        for (int i = 0; i < 10000; ++i) {
            const int x = (i % 100) * 10, y = (i / 100) * 10;
            file.write(QString("<path d=\"M%1 %2 L%3 %2 L%3 %4 C%1 %4 %1 %4 %1 %2 Z\" fill=\"none\" "
                               "stroke=\"black\"/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(x + 8)
                           .arg(y + 8)
                           .toUtf8());
        }
        file.write("</svg>\n");
    }
    return path;
}

// Opens the file and draws the canvas once, as the user would see it.
void openAndDraw(benchmark::State &state, const QString &path, const QRect &placement)
{
    BD_ViewForm view;
    view.resize(1000, 800);
    Graph *graph = view.findChild<Graph *>("graphicsView");
    QImage frame(1000, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        view.resetAll();
        view.slotRect(placement);
        view.slotOpen(path);
        QPainter painter(&frame);
        graph->render(&painter);
    }
}

void BM_OpenPicture1000(benchmark::State &state)
{
    BenchFolder folder;
    openAndDraw(state, picture1000(folder), QRect(0, 0, 1000, 1000));
}
BENCHMARK(BM_OpenPicture1000)->Unit(benchmark::kMillisecond);

void BM_OpenSvg10000Paths(benchmark::State &state)
{
    BenchFolder folder;
    openAndDraw(state, svg10000(folder), QRect(30, 30, 1000, 1000));
}
BENCHMARK(BM_OpenSvg10000Paths)->Unit(benchmark::kMillisecond);

// From the request to the piece list on each engrave road (benchroads.h); a 5 ms timer on the
// GUI thread records the longest gap between its ticks.
void BM_PrepareEngrave1000(benchmark::State &state)
{
    BenchFolder folder;
    if (!BenchRoads::place(int(state.range(0)))) {
        state.SkipWithError("no installed settings");
        return;
    }
    state.SetLabel(BenchRoads::name(int(state.range(0))));
    const QString path = picture1000(folder);
    BD_ViewForm view;
    view.slotRect(QRect(0, 0, 1000, 1000));
    view.slotOpen(path);
    qint64 longestGap = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&view, &BD_ViewForm::Sig_CombinePrint, &loop, &QEventLoop::quit);
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        sinceTick.start();
        ticker.start();
        view.getCarveFile();
        loop.exec();
        longestGap = std::max(longestGap, sinceTick.elapsed());
        ticker.stop();
    }
    state.counters["gui_longest_gap_ms"] = double(longestGap);
}
BENCHMARK(BM_PrepareEngrave1000)
    ->Arg(BenchRoads::Installed)
    ->Arg(BenchRoads::BlackAndWhite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runWindowsQuietly(argc, argv);
}
