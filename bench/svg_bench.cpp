// SVG drawing to path G-code: a drawing of 10,000 paths (a grid of small circles, rounded
// rectangles and curves), converted the way job preparation converts an SVG item.
#include "Common/appdir.h"
#include "Common/settings.h"
#include "FileProcessor/svg2gcode/svg2gcodep.h"
#include "benchsupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds the SVG text: shape i sits in a 10-unit cell of a 100-column grid and i % 3 picks circle,
// rounded rectangle or curve. For example, i = 205 gives x = 50, y = 20 and case 1, a rectangle at
// (51, 22).
QByteArray drawing(int paths)
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000'>\n";
    for (int i = 0; i < paths; ++i) {
        // With 10,000 paths the rows run from y = 0 to 990, so every shape stays on the 1000 x
        // 1000 canvas.
        const int x = (i % 100) * 10, y = (i / 100) * 10;
        switch (i % 3) {
        case 0:
            svg += QString("<circle cx='%1' cy='%2' r='4'/>\n").arg(x + 5).arg(y + 5).toLatin1();
            break;
        case 1:
            svg += QString("<rect x='%1' y='%2' width='8' height='6' rx='2'/>\n")
                       .arg(x + 1)
                       .arg(y + 2)
                       .toLatin1();
            break;
        default:
            svg +=
                QString("<path d='M%1 %2 c2 -6 6 -6 8 0 s-4 6 -8 0z'/>\n").arg(x + 1).arg(y + 5).toLatin1();
            break;
        }
    }
    return svg + "</svg>\n";
}

// The setup before the timed loop writes settings and the drawing into a temporary folder. The
// timed part is then the conversion alone.
void BM_SvgToGcode(benchmark::State &state)
{
    QTemporaryDir dir;
    // Points AppDir at the temporary folder before any Settings write, so the material values
    // below land there and not in the real application directory.
    AppDir::setOverride(dir.path());
    // The writer's material is found through this chain: Config.ini [laser] material names the
    // group "Wood" read from material.ini.
    Settings::setValue("Config.ini", "laser", "material", "Wood");
    Settings::setValue("material.ini", "Wood", "laserPowerHigh", 80);
    Settings::setValue("material.ini", "Wood", "laserSpeed", 500);
    Settings::setValue("material.ini", "Wood", "laserTravelSpeed", 2000);
    const QString in = dir.filePath("drawing.svg"), out = dir.filePath("svg_0.gcode");
    QFile file(in);
    file.open(QIODevice::WriteOnly);
    file.write(drawing(int(state.range(0))));
    file.close();

    // One writer serves every iteration. Each run converts the same input and overwrites the same
    // output file.
    Svg2GcodeP writer;
    writer.SetCloseLine(false);
    for (auto _ : state) {
        // A QuietStdout is made for each conversion and ends with it.
        BenchSupport::QuietStdout quiet;
        writer.SvgToGcode(in, out);
    }
    // Reports the size of the last output file in megabytes of 1e6 bytes.
    state.counters["gcode_MB"] = double(QFileInfo(out).size()) / 1e6;
    // An empty path restores the executable's directory for whatever runs next.
    AppDir::setOverride(QString());
}
// The argument 10000 reaches drawing() through state.range(0). The run is fixed at three
// iterations.
BENCHMARK(BM_SvgToGcode)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is made, so the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
