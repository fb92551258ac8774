// Cut jobs from the request to the piece list, the way the canvas worker prepares them: an SVG of
// 10,000 small paths, a drawing of 3,000 paths that looks like a map, a sheet of playing cards
// (3,000 curved paths, 67 rounded rects), and a traced 4000 x 4000
// photo (beside `potrace -s` on the same bitmap). Also the placement filter's throughput beside a
// plain C scanner that makes the same two passes over the same path G-code, and beside the filter
// as it was written with regular expressions.
// Run: QT_QPA_PLATFORM=offscreen ./bench/bench_cut
// (peak memory is the process's: run one benchmark at a time with --benchmark_filter to read it)
#include "../tests/gmodel/referencefilter.h"
#include "Common/appdir.h"
#include "Common/settings.h"
#include "FileProcessor/bitmap2svg/bitmap2svg.h"
#include "FileProcessor/gcoder/gmodel.h"
#include "FileProcessor/svg2gcode/pathordering.h"
#include "FileProcessor/svg2gcode/svg2gcodep.h"
#include "FileProcessor/svg2gcode/svggeometry.h"
#include "UICompment/renderarea/fileprocessthread.h"
#include "benchdrawings.h"
#include "benchsupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A photo-like picture: shaded shapes with grain and soft edges, dark enough in places that the
// tracer finds many outlines, holes and speckles.
QImage photo(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    Lcg grain{99};
    for (int y = 0; y < side; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double u = double(x) / side, v = double(y) / side;
            const double shade = 128 +
                                 70 * std::sin(u * 23 + std::sin(v * 7) * 3) * std::cos(v * 17 - u * 5) +
                                 40 * std::sin((u + v) * 61) + (grain.next() - 0.5) * 60;
            const int g = std::clamp(int(shade), 0, 255);
            row[x] = qRgb(g, g, g);
        }
    }
    return image;
}

void setMaterial(const QString &folder)
{
    AppDir::setOverride(folder);
    QDir::setCurrent(folder);
    Settings::setValue("Config.ini", "laser", "material", "Wood");
    Settings::setValue("Config.ini", "laser", "scale", 1);
    Settings::setValue("material.ini", "Wood", "laserPowerHigh", 80);
    Settings::setValue("material.ini", "Wood", "laserSpeed", 500);
    Settings::setValue("material.ini", "Wood", "laserTravelSpeed", 2000);
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
}

qint64 pieceBytes(const QStringList &pieces)
{
    qint64 bytes = 0;
    for (const QString &piece : pieces)
        bytes += QFileInfo(piece).size();
    return bytes;
}

// The paths cut: every travel but the one back to the start at the end.
long travels(const QStringList &pieces)
{
    long count = 0;
    for (const QString &piece : pieces) {
        QFile file(piece);
        file.open(QIODevice::ReadOnly);
        while (!file.atEnd())
            count += file.readLine().startsWith("G0 X") ? 1 : 0;
        --count;
    }
    return count;
}

// Request to piece list for one item of a cut job.
void cutJob(benchmark::State &state, const CanvasJob &job)
{
    FileProcessThread worker;
    QStringList pieces;
    QObject::connect(&worker, &FileProcessThread::Sig_CombinePrint,
                     [&](const QStringList &list) { pieces = list; });
    BenchSupport::QuietStdout quiet;
    for (auto _ : state)
        worker.slotCuttingFile(job);
    state.counters["piece_MB"] = double(pieceBytes(pieces)) / 1e6;
    state.counters["paths"] = double(travels(pieces));
    state.counters["peak_rss_MB"] = BenchSupport::peakMegabytes();
    // what the process keeps once the preparation has ended
    state.counters["rss_after_MB"] = BenchSupport::residentMegabytes();
}

void BM_CutSvg(benchmark::State &state)
{
    QTemporaryDir dir;
    setMaterial(dir.path());
    const int paths = int(state.range(0));
    const QString svg = dir.filePath("drawing.svg");
    writeFile(svg, paths == 10000 ? smallPaths(paths) : mapDrawing(paths));
    CanvasJob job;
    job.svgItems.append({svg, QRectF(30, 30, 2000, 1500), QPointF(0, 0), false});
    cutJob(state, job);
}
BENCHMARK(BM_CutSvg)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sheet of playing cards, as the canvas opens it: scaled down to the work area's 400 mm.
void BM_CutCardSheet(benchmark::State &state)
{
    QTemporaryDir dir;
    setMaterial(dir.path());
    const QString svg = dir.filePath("cards.svg");
    const QByteArray sheet = cardSheet();
    writeFile(svg, sheet);
    CanvasJob job;
    job.svgItems.append({svg, QRectF(30, 30, 4000, 4000 * 2710.0 / 4706), QPointF(0, 0), false});
    state.counters["svg_KB"] = sheet.size() / 1e3;
    cutJob(state, job);
}
BENCHMARK(BM_CutCardSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bitmap potrace -s is given: the tracer's threshold (blue at most 128 is dark) and its
// corner marks, as a PBM.
QByteArray pbm(const QImage &picture)
{
    const int w = picture.width(), h = picture.height();
    QByteArray out = QString("P4\n%1 %2\n").arg(w).arg(h).toLatin1();
    const int rowBytes = (w + 7) / 8;
    QByteArray row(rowBytes, 0);
    for (int y = 0; y < h; ++y) {
        row.fill(0);
        const QRgb *pixels = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const bool mark = (y <= 2 && x <= 2) || (y >= h - 3 && x >= w - 3);
            if (mark || qBlue(pixels[x]) <= 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out += row;
    }
    return out;
}

void BM_CutTracedPhoto(benchmark::State &state)
{
    QTemporaryDir dir;
    setMaterial(dir.path());
    const int side = int(state.range(0));
    const QImage picture = photo(side);
    const QString file = dir.filePath("24bit.jpg");
    picture.save(file, "JPG", 95);
    // potrace on the bitmap the tracer makes of the decoded file
    writeFile(dir.filePath("traced.pbm"), pbm(QImage(file).convertToFormat(QImage::Format_RGB32)));
    QElapsedTimer potraceTime;
    potraceTime.start();
    const int potrace =
        QProcess::execute("potrace", {"-s", "-o", dir.filePath("potrace.svg"), dir.filePath("traced.pbm")});
    const double potraceMs = double(potraceTime.elapsed());
    CanvasJob job;
    job.picItems.append({file, QRectF(0, 0, side / 4.0, side / 4.0), QPointF(30, 30), false});
    cutJob(state, job);
    state.counters["potrace_s_ms"] = potrace == 0 ? potraceMs : -1;
    state.counters["potrace_peak_rss_MB"] = BenchSupport::peakMegabytes(RUSAGE_CHILDREN);
}
BENCHMARK(BM_CutTracedPhoto)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same cut step by step, each step's time a counter: tracing (decoding, marks, potrace and
// the polygons), the SVG text, reading it back, the conversion (reading, ordering, writing) and
// the filter. The reading, and afterwards the ordering, are timed once more on their own: both
// are inside the conversion's time.
void BM_TracedPhotoSteps(benchmark::State &state)
{
    QTemporaryDir dir;
    setMaterial(dir.path());
    const int side = int(state.range(0));
    const QString file = dir.filePath("24bit.jpg");
    photo(side).save(file, "JPG", 95);
    Bitmap2Svg tracer;
    Svg2GcodeP writer;
    GModel filter;
    BenchSupport::QuietStdout quiet;
    QElapsedTimer step;
    auto lap = [&step](const char *name, benchmark::State &s) {
        s.counters[name] = double(step.nsecsElapsed()) / 1e6;
        step.restart();
    };
    for (auto _ : state) {
        step.start();
        tracer.SetBintmap(file);
        lap("trace_ms", state);
        tracer.OutPutSvg(dir.filePath("out.svg"));
        lap("svg_text_ms", state);
        nsvgDelete(nsvgParseFromFile(QFile::encodeName(dir.filePath("out.svg")).constData(), "mm", 0.1f,
                                     nullptr, SvgOutlines::Traced));
        lap("read_ms", state);
        writer.SetCloseLine(true);
        writer.SetTracedOutlines(true);
        writer.SvgToGcode(dir.filePath("out.svg"), dir.filePath("pic_0.gcode"));
        lap("convert_ms", state);
        filter.SetCornerMarks(true);
        filter.filterGcode(dir.filePath("pic_0.gcode"), QPointF(0, 0), QPointF(side / 4.0, side / 4.0),
                           dir.filePath("printpic_0.gcode"));
        lap("filter_ms", state);
    }
    // the ordering's share of the conversion: its 30 passes over the same start points, once more
    NSVGimage *image = nsvgParseFromFile(QFile::encodeName(dir.filePath("out.svg")).constData(), "mm", 0.1f,
                                         nullptr, SvgOutlines::Traced);
    std::vector<int> order;
    std::vector<float> starts;
    for (const NSVGshape &shape : image->shapes)
        for (const NSVGpath &path : shape.paths) {
            order.push_back(int(order.size()));
            starts.push_back(path.pts[0]);
            starts.push_back(path.pts[1]);
        }
    nsvgDelete(image);
    PathOrdering ordering;
    step.restart();
    ordering.pass(order, starts);
    lap("order_first_pass_ms", state);
    for (int pass = 1; pass < 30; ++pass)
        ordering.pass(order, starts);
    lap("order_other_passes_ms", state);
    // the piece's checksum (48 bits of its MD5), to compare it between builds
    QFile piece(dir.filePath("printpic_0.gcode"));
    piece.open(QIODevice::ReadOnly);
    const QByteArray bytes = piece.readAll();
    const QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    state.counters["piece_md5_48"] = double(qFromBigEndian<quint64>(md5.constData()) >> 16);
    state.counters["piece_MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_TracedPhotoSteps)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Path G-code of the 10,000 paths, made once for the filter benchmarks.
const QString &pathGcode()
{
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        setMaterial(dir.path());
        writeFile(dir.filePath("drawing.svg"), smallPaths(10000));
        BenchSupport::QuietStdout quiet;
        Svg2GcodeP writer;
        writer.SetCloseLine(false);
        writer.SvgToGcode(dir.filePath("drawing.svg"), dir.filePath("svg_0.gcode"));
        file = dir.filePath("svg_0.gcode");
    }
    return file;
}

// The filter, and (ReferenceFilter) the filter as it was written before, with regular
// expressions and a text stream.
template <typename Filter> void filterBench(benchmark::State &state)
{
    const QString in = pathGcode();
    const QString out = QFileInfo(in).dir().filePath("printsvg_0.gcode");
    Filter model;
    for (auto _ : state)
        model.filterGcode(in, QPointF(0, 0), QPointF(2000, 1500), out);
    state.SetBytesProcessed(state.iterations() * QFileInfo(in).size());
    state.counters["out_MB"] = double(QFileInfo(out).size()) / 1e6;
}
void BM_Filter(benchmark::State &state)
{
    filterBench<GModel>(state);
}
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_FilterWithRegularExpressions(benchmark::State &state)
{
    filterBench<ReferenceFilter>(state);
}
BENCHMARK(BM_FilterWithRegularExpressions)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two passes written plainly: the extent from every move's X and Y, then every line again
// with the moves rescaled and printed with "%g", through stdio.
void BM_PlainScanner(benchmark::State &state)
{
    const QByteArray in = QFile::encodeName(pathGcode());
    const QByteArray out = in + ".plain";
    for (auto _ : state) {
        FILE *f = std::fopen(in.constData(), "r");
        FILE *o = std::fopen(out.constData(), "w");
        char line[4096];
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        while (std::fgets(line, sizeof line, f)) {
            const char *x = line[0] == 'G' ? std::strchr(line, 'X') : nullptr;
            const char *y = x ? std::strchr(x, 'Y') : nullptr;
            if (!y)
                continue;
            const float vx = std::strtof(x + 1, nullptr), vy = std::strtof(y + 1, nullptr);
            minX = std::min(minX, vx), maxX = std::max(maxX, vx);
            minY = std::min(minY, vy), maxY = std::max(maxY, vy);
        }
        const float s = 200.0f / std::max(maxX - minX, maxY - minY);
        std::rewind(f);
        while (std::fgets(line, sizeof line, f)) {
            const char *x = line[0] == 'G' ? std::strchr(line, 'X') : nullptr;
            const char *y = x ? std::strchr(x, 'Y') : nullptr;
            if (!y) {
                std::fputs(line, o);
                continue;
            }
            std::fprintf(o, "G%c X%g Y%g \n", line[1], double((std::strtof(x + 1, nullptr) - minX) * s),
                         double((std::strtof(y + 1, nullptr) - minY) * s));
        }
        std::fclose(f);
        std::fclose(o);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(pathGcode()).size());
}
BENCHMARK(BM_PlainScanner)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    const int result = BenchSupport::runWithWidgets(argc, argv);
    AppDir::setOverride(QString());
    return result;
}

// Start to the first line on the wire for the 3,000-path drawing: the canvas view asked for the
// cut files, its worker, the streamer's join and start, and the engraver simulator on a
// pseudo-terminal (built where the simulator is).
#ifdef PELLION_BENCH_SIMULATOR
#include "UICompment/openroads.h"
#include "firstline.h"

namespace {

void BM_CutStartToFirstLine(benchmark::State &state)
{
    QTemporaryDir dir;
    setMaterial(dir.path());
    Settings::setValue("Config.ini", "laser", "kPrint", "Cut");
    Settings::setValue("material.ini", "Wood", "times", 1);
    const QString svg = dir.filePath("drawing.svg");
    writeFile(svg, mapDrawing(int(state.range(0))));
    FirstLineRig rig;
    if (!rig.connect()) {
        state.SkipWithError("no simulator");
        return;
    }
    // Placed as the main window places an opened drawing.
    const OpenRoads::Opening opening = OpenRoads::prepare(svg);
    if (!opening.ok()) {
        state.SkipWithError("the drawing does not open");
        return;
    }
    rig.view().slotRectF(opening.items.first().rect);
    rig.view().slotOpen(svg);
    BenchSupport::QuietStdout quiet;
    rig.measure(state, [&] { rig.view().getCuttingFile(); });
}
BENCHMARK(BM_CutStartToFirstLine)->Arg(3000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
#endif
