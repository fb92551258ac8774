// Opening a 5120 x 2880 photo as the user does: Open in the main window, the file dialog
// answered, until the picture stands on the canvas and is drawn. A 5 ms timer on the GUI thread
// records the longest gap between its ticks meanwhile. Beside it, in the same run: the same
// steps done plainly on the GUI thread (decode, lay over white, write "24bit.jpg", decode it
// again and make the full-size pixmap, as the road did before), and one plain decode.
// Run: QT_QPA_PLATFORM=offscreen ./bench/bench_open
#include "Common/appdir.h"
#include "Common/filedialog.h"
#include "Common/image32.h"
#include "Common/messagebox.h"
#include "Common/picturecache.h"
#include "UICompment/qcptitle.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/graph.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "UICompment/uimanager.h"
#include "benchfolder.h"
#include "benchgui.h"
#include "benchphoto.h"
#include "benchroads.h"
#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

const QSize kPhoto(5120, 2880);

// Saved as a camera would (JPEG, quality 90).
QString photo(const BenchFolder &folder)
{
    const QString path = folder.file("photo.jpg");
    cameraPhoto(kPhoto.width(), kPhoto.height()).save(path, "JPG", 90);
    return path;
}

void BM_OpenPhoto(benchmark::State &state)
{
    BenchFolder folder;
    const QString path = photo(folder);
    MessageBox::setHook([](const MessageBox::Shown &) {});
    FileDialog::setHook([&path](const FileDialog::Asked &) { return path; });
    // The windows live for the whole process, as in the application.
    QCPTitle *main = (new UIManager(nullptr))->mainWindow();
    BD_ViewForm *view = main->viewForm();
    view->resize(1000, 800);
    // The window is built and its canvas drawn before the user clicks Open.
    BenchGui::watch({[&] { BenchGui::drawCanvas(view); }});
    qint64 longest = 0;
    for (auto _ : state) {
        // Open, then the canvas drawn, as the window repaints it after the click.
        longest =
            std::max(longest, BenchGui::watch({[&] { QMetaObject::invokeMethod(main, "on_btnOpen_clicked"); },
                                               [&] { BenchGui::drawCanvas(view); }}));
        if (view->scene()->picItems().size() != 1) {
            state.SkipWithError("the photo is not on the canvas");
            break;
        }
    }
    state.counters["gui_longest_gap_ms"] = double(longest);
    FileDialog::setHook(FileDialog::Hook());
    MessageBox::setHook(MessageBox::Hook());
}
BENCHMARK(BM_OpenPhoto)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// From the engrave request to the piece list of the opened photo; range 0 of 1 forgets what the
// opening decoded, so that the working image is decoded again from its file, as before; range 1
// is the engrave road (benchroads.h).
void BM_EngraveOpenedPhoto(benchmark::State &state)
{
    BenchFolder folder;
    if (!BenchRoads::place(int(state.range(1)))) {
        state.SkipWithError("no installed settings");
        return;
    }
    state.SetLabel(BenchRoads::name(int(state.range(1))));
    const QString path = photo(folder);
    const bool forget = state.range(0) == 1;
    MessageBox::setHook([](const MessageBox::Shown &) {});
    FileDialog::setHook([&path](const FileDialog::Asked &) { return path; });
    QCPTitle *main = (new UIManager(nullptr))->mainWindow();
    BD_ViewForm *view = main->viewForm();
    double jobBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QMetaObject::invokeMethod(main, "on_btnOpen_clicked");
        // The user looks at the canvas before pressing Start.
        QEventLoop pause;
        QTimer::singleShot(1000, &pause, &QEventLoop::quit);
        pause.exec();
        if (forget)
            PictureCache::forget(AppDir::file("24bit.jpg"));
        state.ResumeTiming();
        QEventLoop loop;
        QObject::connect(view, &BD_ViewForm::Sig_CombinePrint, &loop, &QEventLoop::quit);
        view->getCarveFile();
        loop.exec();
        state.PauseTiming();
        jobBytes = double(QFileInfo("printpic_0.gcode").size());
        QFile::remove("printpic_0.gcode");
        state.ResumeTiming();
    }
    state.counters["piece_MB"] = jobBytes / 1e6;
    FileDialog::setHook(FileDialog::Hook());
    MessageBox::setHook(MessageBox::Hook());
}
BENCHMARK(BM_EngraveOpenedPhoto)
    ->ArgsProduct({{0, 1}, {BenchRoads::Installed, BenchRoads::BlackAndWhite}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The road as it was: everything on the GUI thread, the pixmap at the picture's full size.
void BM_OpenPhotoPlainOnGuiThread(benchmark::State &state)
{
    BenchFolder folder;
    const QString path = photo(folder);
    qint64 longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, BenchGui::watch({[&] {
                               const QImage picture(path);
                               Image32::onWhite(picture)
                                   .convertToFormat(QImage::Format_RGB32)
                                   .save(folder.file("24bit.jpg"), "JPG");
                               const QPixmap pixmap = QPixmap::fromImage(QImage(folder.file("24bit.jpg")));
                               benchmark::DoNotOptimize(pixmap.width());
                           }}));
    }
    state.counters["gui_longest_gap_ms"] = double(longest);
}
BENCHMARK(BM_OpenPhotoPlainOnGuiThread)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_DecodePhotoOnce(benchmark::State &state)
{
    BenchFolder folder;
    const QString path = photo(folder);
    for (auto _ : state) {
        const QImage picture(path);
        benchmark::DoNotOptimize(picture.width());
    }
}
BENCHMARK(BM_DecodePhotoOnce)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runWindowsQuietly(argc, argv);
}
