// Streaming over a pseudo-terminal to the engraver simulator, which acknowledges at once:
//  - BM_Streamer: lines per second of a job streamed by FrontEnd;
//  - BM_BareSerialLoop: lines per second of a plain QSerialPort loop that writes one line and
//    waits for its reply, the reference the streamer is held against (at least 80 %);
//  - BM_OneGigabyteJob: how much the process grows while a 1 GB job is joined and streamed.
// Run: QT_QPA_PLATFORM=offscreen ./bench/bench_stream

#include "Common/appdir.h"
#include "Common/messagebox.h"
#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "simulatorclient.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>
#include <thread>

namespace {

QByteArray jobLine(int i)
{
    return "G1 X" + QByteArray::number(i % 3000) + " Y" + QByteArray::number(i % 97);
}

bool writeJob(const QString &path, int lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (int i = 1; i <= lines; ++i)
        f.write(jobLine(i) + '\n');
    f.write(";end\n");
    return true;
}

// Resident memory of this process in bytes.
long residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// The streamer on a serial-port window connected to a fresh simulator, cancelling at the
// end of every job like the main window does.
struct Streamer {
    QTemporaryDir dir;
    SimulatorClient sim;
    CPSerialPort window;
    FrontEnd fe{nullptr, &window};

    bool start()
    {
        AppDir::setOverride(dir.path());
        if (!sim.start({"--no-banner"}))
            return false;
        QObject::connect(&fe, &FrontEnd::Sig_ProcessBar, &fe, [this](bool running, quint64 percent) {
            if (!running && percent == 0)
                fe.slotCancle();
        });
        fe.slotSerialConnect(sim.portPath());
        return true;
    }

    // Runs the event loop from the call until the job has reported its end.
    template <typename Start> bool runJob(Start start)
    {
        QEventLoop loop;
        bool ended = false;
        QObject::connect(&fe, &FrontEnd::Sig_ProcessBar, &loop, [&](bool running, quint64 percent) {
            if (!running && percent == 0) {
                ended = true;
                loop.quit();
            }
        });
        QTimer::singleShot(0, &loop, start);
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        loop.exec();
        return ended;
    }
};

void BM_Streamer(benchmark::State &state)
{
    const int lines = int(state.range(0));
    Streamer s;
    if (!s.start() || !writeJob(AppDir::file("show.gcode"), lines)) {
        state.SkipWithError("no simulator");
        return;
    }
    for (auto _ : state) {
        if (!s.runJob([&s]() { s.fe.slotPrint(); })) {
            state.SkipWithError("job did not end");
            return;
        }
    }
    state.counters["lines_per_s"] =
        benchmark::Counter(double(lines) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Streamer)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareSerialLoop(benchmark::State &state)
{
    const int lines = int(state.range(0));
    SimulatorClient sim;
    if (!sim.start({"--no-banner"})) {
        state.SkipWithError("no simulator");
        return;
    }
    QSerialPort port(sim.portPath());
    port.setBaudRate(QSerialPort::Baud115200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        state.SkipWithError("port does not open");
        return;
    }
    for (auto _ : state) {
        for (int i = 1; i <= lines; ++i) {
            port.write(jobLine(i) + "\n\n");
            while (!port.canReadLine()) {
                if (!port.waitForReadyRead(5000)) {
                    state.SkipWithError("no reply");
                    return;
                }
            }
            port.readLine();
        }
    }
    state.counters["lines_per_s"] =
        benchmark::Counter(double(lines) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareSerialLoop)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1 GB: 100,000 moves, each followed by a comment line of about 10 kB that the reader skips.
void BM_OneGigabyteJob(benchmark::State &state)
{
    Streamer s;
    if (!s.start()) {
        state.SkipWithError("no simulator");
        return;
    }
    const QString piece = s.dir.path() + "/big.gcode";
    {
        QFile f(piece);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the job");
            return;
        }
        const QByteArray comment = ";" + QByteArray(9988, 'c') + '\n';
        for (int i = 1; i <= 100000; ++i)
            f.write(jobLine(i) + '\n' + comment);
    }
    const double size = double(QFileInfo(piece).size());

    const long atRest = residentBytes();
    std::atomic<long> peak{atRest};
    std::atomic<bool> sampling{true};
    std::thread sampler([&]() {
        while (sampling) {
            const long now = residentBytes();
            if (now > peak)
                peak = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    bool ended = true;
    for (auto _ : state)
        ended = s.runJob([&s, &piece]() { s.fe.slotCombineFile({piece}); });
    sampling = false;
    sampler.join();
    if (!ended)
        state.SkipWithError("job did not end");
    state.counters["file_MB"] = size / 1e6;
    state.counters["rest_MB"] = double(atRest) / 1e6;
    state.counters["growth_MB"] = double(peak - atRest) / 1e6;
    QFile::remove(piece);
    QFile::remove(AppDir::file("show.gcode"));
}
BENCHMARK(BM_OneGigabyteJob)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The streamer's per-line output is off by its category ("pellion.stream.lines"); its other
    // debug lines (state changes, the port) would only break up the benchmark's table.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    MessageBox::setHook([](const MessageBox::Shown &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
