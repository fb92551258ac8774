// The GUI thread's longest gap (benchgui.h) while the main window opens an SVG drawing, saves a
// project, opens one again and takes a phone upload, each beside a reference in the same run:
// QtSvg's own parse and render of the drawing, the project's packing or unpacking done plainly
// on the GUI thread, the same post to a plain sink. The last range of each is the number of busy
// processes run beside (busyload.h).
// Run: QT_QPA_PLATFORM=offscreen ./bench/bench_gaps, or under xvfb-run -a to draw the windows on
// a display as the user sees them.
#include "../tests/support/busyload.h"
#include "Common/appdir.h"
#include "Common/filedialog.h"
#include "Common/handedfiles.h"
#include "Common/messagebox.h"
#include "Server/httpserver/httplistener.h"
#include "Server/requestrouter.h"
#include "Server/uploadtoken.h"
#include "UICompment/gcodeform.h"
#include "UICompment/qcptitle.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "UICompment/uimanager.h"
#include "Zipunzip/zipunzip.h"
#include "benchdrawings.h"
#include "benchfolder.h"
#include "benchgui.h"
#include "benchphoto.h"
#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The windows live for the whole process, as in the application.
UIManager *manager()
{
    static UIManager *windows = [] {
        auto *made = new UIManager(nullptr);
        made->mainWindow()->viewForm()->resize(1000, 800);
        // On a display the main window is shown and draws as it does for the user.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            made->mainWindow()->resize(1280, 1000);
            made->mainWindow()->show();
            QApplication::processEvents();
        }
        return made;
    }();
    return windows;
}

QCPTitle *mainWindow()
{
    return manager()->mainWindow();
}

BD_ViewForm *view()
{
    return mainWindow()->viewForm();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
}

QString drawing(const BenchFolder &folder, int paths)
{
    const QString path = folder.file(QString("drawing%1.svg").arg(paths));
    writeFile(path, paths == 10000 ? smallPaths(paths) : mapDrawing(paths));
    return path;
}

// Open in the main window with the file dialog answered by path, then the canvas drawn.
qint64 openGap(const QString &path)
{
    FileDialog::setHook([path](const FileDialog::Asked &) { return path; });
    const qint64 gap = BenchGui::watch({[] { QMetaObject::invokeMethod(mainWindow(), "on_btnOpen_clicked"); },
                                        [] { BenchGui::drawCanvasWhole(view()); }});
    FileDialog::setHook(FileDialog::Hook());
    if (qEnvironmentVariableIsSet("PELLION_BENCH_EACH"))
        std::fprintf(stderr, "gap %lld ms\n", gap);
    return gap;
}

// The reference of every row: a bare Qt window, repainted at the same moment, with nothing else
// on the GUI thread.
qint64 bareWindowGap()
{
    static QWidget *bare = [] {
        auto *window = new QWidget;
        window->resize(1000, 800);
        window->show();
        return window;
    }();
    return BenchGui::watch({[] { bare->repaint(); }});
}

void recordLoad(benchmark::State &state, qint64 gap)
{
    state.counters["gui_longest_gap_ms"] = double(gap);
    state.counters["bare_window_gap_ms"] = double(bareWindowGap());
    state.counters["load_average"] = BusyLoad::loadAverage();
}

// Opens path in the main window once an iteration, beside range 1's busy processes, and checks
// that it stands on the canvas as one item; the longest gap is recorded.
void openRepeatedly(benchmark::State &state, const QString &path, bool drawing)
{
    BenchGui::watch({[] { BenchGui::drawCanvas(view()); }});
    BusyLoad load(int(state.range(1)));
    qint64 longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, openGap(path));
        if ((drawing ? view()->scene()->svgItems().size() : view()->scene()->picItems().size()) != 1) {
            state.SkipWithError("the file is not on the canvas");
            break;
        }
    }
    recordLoad(state, longest);
}

// range 0: paths (10,000 small ones or a 3,000-path map), range 1: busy processes
void BM_OpenSvgGap(benchmark::State &state)
{
    BenchFolder folder;
    MessageBox::setHook([](const MessageBox::Shown &) {});
    openRepeatedly(state, drawing(folder, int(state.range(0))), true);
    QMetaObject::invokeMethod(mainWindow(), "on_btnDelet_clicked");
    MessageBox::setHook(MessageBox::Hook());
}
BENCHMARK(BM_OpenSvgGap)
    ->ArgsProduct({{10000, 3000}, {0, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// The reference of the canvas rows: the empty canvas drawn once, rulers only.
void BM_EmptyCanvasGap(benchmark::State &state)
{
    QMetaObject::invokeMethod(mainWindow(), "on_btnDelet_clicked");
    BenchGui::watch({[] { BenchGui::drawCanvas(view()); }});
    qint64 longest = 0;
    for (auto _ : state)
        longest = std::max(longest, BenchGui::watch({[] { BenchGui::drawCanvas(view()); }}));
    recordLoad(state, longest);
}
BENCHMARK(BM_EmptyCanvasGap)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A large DXF floor plan (range 0: rooms a side), opened as the main window opens it.
void BM_OpenDxfGap(benchmark::State &state)
{
    BenchFolder folder;
    MessageBox::setHook([](const MessageBox::Shown &) {});
    const QString path = folder.file("plan.dxf");
    writeFile(path, floorPlan(int(state.range(0))));
    openRepeatedly(state, path, false);
    // What a frame of the canvas holding the plan takes, once it shows whole.
    qint64 frame = 0;
    for (int i = 0; i < 5; ++i)
        frame = std::max(frame, BenchGui::watch({[] { BenchGui::drawCanvas(view()); }}));
    state.counters["redraw_gap_ms"] = double(frame);
    state.counters["dxf_MB"] = QFileInfo(path).size() / 1e6;
    QMetaObject::invokeMethod(mainWindow(), "on_btnDelet_clicked");
    MessageBox::setHook(MessageBox::Hook());
}
BENCHMARK(BM_OpenDxfGap)
    ->ArgsProduct({{40}, {0, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// The G-code window loading a 100 MB job file until its first lines stand in the view, drawn.
void BM_GcodeWindowGap(benchmark::State &state)
{
    BenchFolder folder;
    const QString path = folder.file("big.gcode");
    {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        QByteArray block;
        for (int i = 0; block.size() < (1 << 20); ++i)
            block += "G1 X" + QByteArray::number(i % 1000 * 0.1, 'f', 1) + " Y" +
                     QByteArray::number(i / 1000 * 0.1, 'f', 1) + "\nM4 P" +
                     QByteArray::number(40 + i % 200) + " \nG4 P6 \nM4 P0 \n";
        for (int i = 0; i < 100; ++i)
            out.write(block);
    }
    GcodeForm *window = mainWindow()->findChild<GcodeForm *>();
    if (!window)
        for (QWidget *top : QApplication::topLevelWidgets())
            if ((window = qobject_cast<GcodeForm *>(top)))
                break;
    if (!window) {
        state.SkipWithError("no G-code window");
        return;
    }
    window->show();
    auto *text = window->findChild<QPlainTextEdit *>("textBrowser");
    auto draw = [window] {
        static QImage frame(window->size(), QImage::Format_ARGB32);
        QPainter painter(&frame);
        window->render(&painter);
    };
    BusyLoad load(int(state.range(0)));
    qint64 longest = 0;
    for (auto _ : state) {
        QMetaObject::invokeMethod(window, "on_btnClear_clicked");
        FileDialog::setHook([path](const FileDialog::Asked &) { return path; });
        longest = std::max(
            longest, BenchGui::watch({[window] { QMetaObject::invokeMethod(window, "on_btnLoad_clicked"); },
                                      [&] {
                                          // until the view shows the first lines
                                          QElapsedTimer waited;
                                          waited.start();
                                          while (text->document()->blockCount() < GcodeForm::kMaxShownLines &&
                                                 waited.elapsed() < 10000)
                                              BenchGui::settle(1);
                                      },
                                      draw}));
        FileDialog::setHook(FileDialog::Hook());
        if (text->document()->blockCount() < GcodeForm::kMaxShownLines) {
            state.SkipWithError("the file is not shown");
            break;
        }
    }
    recordLoad(state, longest);
    state.counters["file_MB"] = QFileInfo(path).size() / 1e6;
    QMetaObject::invokeMethod(window, "on_btnClear_clicked");
    window->hide();
}
BENCHMARK(BM_GcodeWindowGap)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The reference: QtSvg parses the drawing and renders it once at the canvas's size, on the GUI
// thread.
void BM_QtSvgParseRender(benchmark::State &state)
{
    BenchFolder folder;
    const QString path = drawing(folder, int(state.range(0)));
    BusyLoad load(int(state.range(1)));
    QImage frame(1000, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        QSvgRenderer renderer(path);
        QPainter painter(&frame);
        renderer.render(&painter, QRectF(30, 30, 1000, 750));
    }
    state.counters["load_average"] = BusyLoad::loadAverage();
}
BENCHMARK(BM_QtSvgParseRender)
    ->ArgsProduct({{10000, 3000}, {0, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// A phone upload as the upload handler stores it, handed to the canvas.
QString storedUpload(const BenchFolder &folder, int serial, const QSize &size)
{
    const QString path = folder.file(QString("upload_%1.jpg").arg(serial));
    cameraPhoto(size.width(), size.height()).save(path, "JPG", 90);
    HandedFiles::give(path);
    return path;
}

// Range 0 of the project benchmarks: 0 a 5120 x 2880 photo and two uploads, 1 four small
// pictures (a 600 x 400 photo and three 300 x 200 uploads).
void fillCanvas(const BenchFolder &folder, int project)
{
    const QSize photo = project == 0 ? QSize(5120, 2880) : QSize(600, 400);
    const QSize upload = project == 0 ? QSize(1000, 750) : QSize(300, 200);
    const QString opened = folder.file("photo.jpg");
    cameraPhoto(photo.width(), photo.height()).save(opened, "JPG", 90);
    openGap(opened);
    for (int i = 1; i <= (project == 0 ? 2 : 3); ++i)
        mainWindow()->slotAddFont(storedUpload(folder, i, upload));
}

void saveAs(const QString &archive)
{
    FileDialog::setHook([archive](const FileDialog::Asked &) { return archive; });
    QMetaObject::invokeMethod(mainWindow(), "on_btnSave_clicked");
    FileDialog::setHook(FileDialog::Hook());
}

void BM_SaveProjectGap(benchmark::State &state)
{
    BenchFolder folder;
    MessageBox::setHook([](const MessageBox::Shown &) {});
    fillCanvas(folder, int(state.range(0)));
    BusyLoad load(int(state.range(1)));
    qint64 longest = 0, plain = 0;
    for (auto _ : state) {
        const QString archive = folder.file("saved.vkp");
        QFile::remove(archive);
        longest = std::max(longest, BenchGui::watch({[&] { saveAs(archive); }}));
        if (!QFileInfo(archive).isFile()) {
            state.SkipWithError("no project written");
            break;
        }
        state.PauseTiming();
        // The reference: the staged folder packed on the GUI thread.
        plain = std::max(plain, BenchGui::watch({[&] {
                             ZipUnzip().zip(AppDir::file("project"), folder.file("plain.vkp"));
                         }}));
        state.counters["project_MB"] = QFileInfo(archive).size() / 1e6;
        state.ResumeTiming();
    }
    recordLoad(state, longest);
    state.counters["plain_pack_gap_ms"] = double(plain);
    QMetaObject::invokeMethod(mainWindow(), "on_btnDelet_clicked");
    MessageBox::setHook(MessageBox::Hook());
}
BENCHMARK(BM_SaveProjectGap)
    ->ArgsProduct({{0, 1}, {0, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_ReopenProjectGap(benchmark::State &state)
{
    BenchFolder folder;
    MessageBox::setHook([](const MessageBox::Shown &) {});
    fillCanvas(folder, int(state.range(0)));
    const QString archive = folder.file("saved.vkp");
    saveAs(archive);
    BusyLoad load(int(state.range(1)));
    qint64 longest = 0, plain = 0;
    for (auto _ : state) {
        longest = std::max(longest, openGap(archive));
        if (view()->scene()->picItems().size() != (state.range(0) == 0 ? 3 : 4)) {
            state.SkipWithError("the project is not on the canvas");
            break;
        }
        state.PauseTiming();
        // The reference: the archive unpacked on the GUI thread.
        const QString unpacked = folder.file("plain");
        plain = std::max(plain, BenchGui::watch({[&] { ZipUnzip().unzip(archive, unpacked); }}));
        QDir(unpacked).removeRecursively();
        state.ResumeTiming();
    }
    recordLoad(state, longest);
    state.counters["plain_unpack_gap_ms"] = double(plain);
    QMetaObject::invokeMethod(mainWindow(), "on_btnDelet_clicked");
    MessageBox::setHook(MessageBox::Hook());
}
BENCHMARK(BM_ReopenProjectGap)
    ->ArgsProduct({{0, 1}, {0, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// A camera photo of about 10 MB, as a phone sends it.
QString phonePhoto(const BenchFolder &folder)
{
    const QString path = folder.file("phone.jpg");
    cameraPhoto(5472, 3648).save(path, "JPG", 97);
    return path;
}

// curl posts the photo as the upload page does; the time to the reply in ms, -1 on failure.
// The event loop runs meanwhile.
double post(const QString &photo, const QString &url)
{
    QProcess curl;
    curl.start("curl", {"-s", "-o", "/dev/null", "-H", "Expect:", "-w", "%{http_code} %{time_total}", "-F",
                        "imgfile=@" + photo + ";filename=phone.jpg", url});
    QEventLoop loop;
    QObject::connect(&curl, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    if (curl.state() != QProcess::NotRunning)
        loop.exec();
    const QByteArray said = curl.readAllStandardOutput();
    const QList<QByteArray> out = said.split(' ');
    if (out.size() != 2 || out[0] != "200") {
        std::fprintf(stderr, "the post to %s: %s\n", qPrintable(url), said.constData());
        return -1;
    }
    return out[1].toDouble() * 1000;
}

// The upload server as start-up builds it from the installed settings, but on 127.0.0.1 and a
// port the system picks, its uploads going to the main window.
QString installedIni(const QString &ini)
{
    QFile::remove(ini);
    QFile::copy(PELLION_WEBAPP_INI, ini);
    QFile::setPermissions(ini, QFile::permissions(ini) | QFile::WriteOwner);
    return ini;
}

struct UploadServer {
    QSettings settings;
    RequestRouter router;
    HttpListener *listener;
    explicit UploadServer(const QString &ini) : settings(installedIni(ini), QSettings::IniFormat)
    {
        settings.beginGroup("listener");
        settings.setValue("host", "127.0.0.1");
        settings.setValue("port", 0);
        listener = new HttpListener(&settings, &router);
        settings.endGroup();
        QObject::connect(&router, SIGNAL(Sig_ServerLoad(QString)), manager(), SLOT(slotServerLoad(QString)));
    }
    ~UploadServer() { delete listener; }
    QString url() const
    {
        return QString("http://127.0.0.1:%1/dd?t=%2")
            .arg(listener->serverPort())
            .arg(QString::fromLatin1(UploadToken::value()));
    }
};

void BM_UploadGap(benchmark::State &state)
{
    BenchFolder folder;
    MessageBox::setHook([](const MessageBox::Shown &) {});
    QMetaObject::invokeMethod(mainWindow(), "on_btnDelet_clicked");
    const QString photo = phonePhoto(folder);
    UploadServer server(folder.file("webapp.ini"));
    BusyLoad load(int(state.range(0)));
    qint64 longest = 0;
    double reply = 0;
    for (auto _ : state) {
        const int before = view()->scene()->picItems().size();
        longest =
            std::max(longest, BenchGui::watch({[&] { reply = std::max(reply, post(photo, server.url())); },
                                               [&] {
                                                   // until the upload stands on the canvas
                                                   QElapsedTimer waited;
                                                   waited.start();
                                                   while (view()->scene()->picItems().size() == before &&
                                                          waited.elapsed() < 5000)
                                                       BenchGui::settle(1);
                                               },
                                               [] { BenchGui::drawCanvasWhole(view()); }}));
        if (reply < 0 || view()->scene()->picItems().size() == before) {
            state.SkipWithError("the upload is not on the canvas");
            break;
        }
    }
    recordLoad(state, longest);
    state.counters["reply_ms"] = reply;
    state.counters["photo_MB"] = QFileInfo(photo).size() / 1e6;
    QMetaObject::invokeMethod(mainWindow(), "on_btnDelet_clicked");
    MessageBox::setHook(MessageBox::Hook());
}
BENCHMARK(BM_UploadGap)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The reference: a sink on its own thread that reads the whole post and answers 200 at once.
class PlainSink
{
public:
    PlainSink()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(m_socket, 4);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PlainSink()
    {
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_thread.join();
    }
    QString url() const { return QString("http://127.0.0.1:%1/dd").arg(m_port); }

private:
    void serve()
    {
        for (;;) {
            const int client = accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            QByteArray request;
            char buffer[65536];
            qint64 expected = -1;
            for (;;) {
                const ssize_t got = read(client, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                request.append(buffer, int(got));
                const int end = request.indexOf("\r\n\r\n");
                if (expected < 0 && end >= 0) {
                    const int at = request.toLower().indexOf("content-length:");
                    expected =
                        end + 4 +
                        (at < 0 ? 0
                                : request.mid(at + 15, end - at - 15).split('\r')[0].trimmed().toLongLong());
                }
                if (expected >= 0 && request.size() >= expected)
                    break;
            }
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            if (write(client, reply, sizeof reply - 1) < 0)
                qWarning("the sink could not answer");
            close(client);
        }
    }

    int m_socket = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

void BM_UploadPlainSink(benchmark::State &state)
{
    BenchFolder folder;
    const QString photo = phonePhoto(folder);
    PlainSink sink;
    BusyLoad load(int(state.range(0)));
    double reply = 0;
    for (auto _ : state)
        reply = std::max(reply, post(photo, sink.url()));
    state.counters["reply_ms"] = reply;
    state.counters["load_average"] = BusyLoad::loadAverage();
}
BENCHMARK(BM_UploadPlainSink)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runWindowsQuietly(argc, argv);
}
