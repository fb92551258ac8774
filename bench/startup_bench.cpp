// Start-up: from starting the executable until its login window is mapped on the X display,
// with the shared libraries it has loaded by then; beside it, a bare Qt window (this program
// started again with --bare-window) as the reference. Range 1 runs eight busy loops beside, each
// in a process of its own (busyload.h). Each round starts a fresh process from a fresh working
// folder; the executable's own folder keeps the settings it put there at its first start.
// Run: xvfb-run -a ./bench/bench_startup (PELLION_BENCH_EXECUTABLE=<path> for another build)
#include "../tests/support/busyload.h"
#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const char kBareWindow[] = "--bare-window";
QByteArray g_self; // this program's absolute path

// The window's _NET_WM_NAME (UTF-8), empty when it has none.
QByteArray windowName(Display *display, Window window)
{
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    QByteArray text;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        text = QByteArray(reinterpret_cast<const char *>(data), int(items));
        XFree(data);
    }
    return text;
}

// The shared libraries the process has mapped.
int sharedLibraries(pid_t pid)
{
    QFile maps(QString("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int at = line.indexOf('/');
        if (at >= 0 && line.indexOf(".so", at) >= 0)
            files.insert(line.mid(at));
    }
    return files.size();
}

struct Started {
    double ms = -1;
    int libraries = -1;
};

// Starts argv from folder and waits until a top-level window whose name begins with title is
// mapped; then ends the process.
Started startUntilMapped(char *const argv[], const QString &folder, const QByteArray &title)
{
    Started started;
    Display *display = XOpenDisplay(nullptr);
    // a display just started may not take clients yet
    for (int attempt = 0; !display && attempt < 50; ++attempt) {
        usleep(100 * 1000);
        display = XOpenDisplay(nullptr);
    }
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return started;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    const QByteArray old = QDir::currentPath().toLocal8Bit();
    QDir::setCurrent(folder);
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0;
    QDir::setCurrent(QString::fromLocal8Bit(old));
    while (spawned) {
        // a window is mapped, or the process ended
        if (XPending(display) == 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "the process ended before its window was mapped (status %d)\n", status);
                pid = 0;
                break;
            }
            usleep(200);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify)
            continue;
        const QByteArray name = windowName(display, event.xmap.window);
        if (!name.startsWith(title))
            continue;
        started.ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        started.libraries = sharedLibraries(pid);
        break;
    }
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    XCloseDisplay(display);
    return started;
}

void measure(benchmark::State &state, char *const argv[], const QByteArray &title)
{
    BusyLoad load(state.range(0) == 1 ? 8 : 0);
    double libraries = 0;
    for (auto _ : state) {
        QTemporaryDir work;
        const Started started = startUntilMapped(argv, work.path(), title);
        if (started.ms < 0) {
            state.SkipWithError("no window (is there an X display?)");
            return;
        }
        state.SetIterationTime(started.ms / 1000);
        libraries = started.libraries;
    }
    state.counters["shared_libraries"] = libraries;
    state.counters["load_average"] = BusyLoad::loadAverage();
}

// A fresh installation: the executable alone in its folder (the settings are put beside it at
// its start), started from another folder.
void BM_StartupToLogin(benchmark::State &state)
{
    QTemporaryDir app;
    const QString executable = app.filePath("Pellion");
    // PELLION_BENCH_EXECUTABLE names another build to compare with.
    const QString built = qEnvironmentVariableIsSet("PELLION_BENCH_EXECUTABLE")
                              ? qEnvironmentVariable("PELLION_BENCH_EXECUTABLE")
                              : QStringLiteral(PELLION_EXECUTABLE);
    if (!QFile::copy(built, executable)) {
        state.SkipWithError("no Pellion executable");
        return;
    }
    QByteArray path = QFile::encodeName(executable);
    char *argv[] = {path.data(), nullptr};
    // the login window's title in the Chinese translation, which a fresh start shows
    measure(state, argv, "登录");
}
BENCHMARK(BM_StartupToLogin)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StartupBareWindow(benchmark::State &state)
{
    char bare[sizeof kBareWindow];
    std::memcpy(bare, kBareWindow, sizeof kBareWindow);
    char *argv[] = {g_self.data(), bare, nullptr};
    measure(state, argv, "bare");
}
BENCHMARK(BM_StartupBareWindow)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], kBareWindow) == 0) {
        QApplication app(argc, argv);
        QWidget window;
        window.setWindowTitle("bare");
        window.show();
        return app.exec();
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) > 0)
        g_self = self;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
