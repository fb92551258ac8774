// A large drawing opened through the main window and cut: the open road, the canvas item's
// paint and the job preparation worker with the path ordering's helpers, several times in one
// process. PELLION_LARGECUT_ROUNDS sets how many (default 3), for loops under the sanitizers.
#include "jobroad.h"
#include "testsupport.h"

#include "Common/settings.h"
#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "UICompment/qcptitle.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/uimanager.h"
#include "startup.h"

#include <QGraphicsView>
#include <QPushButton>
#include <QSignalSpy>

using namespace TestSupport;

namespace {

// 1127 x 369 mm of box panels as a layout for a laser cutter lays them out: two rows of ten
// panels, each an outline with finger joints on all four sides and 28 holes and slots in it;
// 580 paths in all.
QByteArray boxLayout()
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1127mm' height='369mm' "
                     "viewBox='0 0 1127 369'>\n";
    const double w = 110, h = 180, finger = 10, depth = 3;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 10; ++column) {
            const double x0 = column * (w + 3), y0 = row * (h + 9);
            QString d = QString("M%1,%2").arg(x0).arg(y0 + depth);
            // top, right, bottom and left edges, a finger out and a gap in by turns
            auto edge = [&](double fromX, double fromY, double dx, double dy, double nx, double ny, int n) {
                for (int i = 0; i < n; ++i) {
                    const double inset = i % 2 ? 0 : depth;
                    const double ax = fromX + dx * i + nx * inset, ay = fromY + dy * i + ny * inset;
                    d += QString(" L%1,%2 L%3,%4").arg(ax).arg(ay).arg(ax + dx).arg(ay + dy);
                }
            };
            edge(x0, y0, finger, 0, 0, 1, int(w / finger));
            edge(x0 + w, y0, 0, finger, -1, 0, int(h / finger));
            edge(x0 + w, y0 + h, -finger, 0, 0, -1, int(w / finger));
            edge(x0, y0 + h, 0, -finger, 1, 0, int(h / finger));
            svg += QString("<path d='%1 Z' fill='none' stroke='black'/>\n").arg(d).toLatin1();
            for (int i = 0; i < 28; ++i) {
                const double cx = x0 + 20 + (i % 4) * 23, cy = y0 + 18 + (i / 4) * 22;
                if (i % 3 == 0)
                    svg += QString("<rect x='%1' y='%2' width='12' height='4' fill='none' stroke='black'/>\n")
                               .arg(cx - 6)
                               .arg(cy - 2)
                               .toLatin1();
                else
                    svg += QString("<circle cx='%1' cy='%2' r='%3' fill='none' stroke='black'/>\n")
                               .arg(cx)
                               .arg(cy)
                               .arg(2 + i % 5)
                               .toLatin1();
            }
        }
    }
    return svg + "</svg>\n";
}

int travels(const QByteArray &gcode)
{
    int n = 0;
    for (const QByteArray &line : gcode.split('\n'))
        n += line.trimmed().startsWith("G0 ");
    return n;
}

} // namespace

class TestLargeCut : public QObject
{
    Q_OBJECT
private slots:
    void openAndCutAgainAndAgain()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        FileDialogAnswers dialogs;
        Settings::setValue(Settings::kPellion, "mode", "unit", "mm");
        Settings::setValue(Settings::kConfig, "laser", "material", "Wood");
        Settings::setValue(Settings::kConfig, "laser", "kPrint", "Cut");
        Settings::setValue(Settings::kMaterial, "Wood", "laserPowerHigh", 80);
        Settings::setValue(Settings::kMaterial, "Wood", "laserSpeed", 300);
        Settings::setValue(Settings::kMaterial, "Wood", "laserTravelSpeed", 1500);
        Settings::setValue(Settings::kMaterial, "Wood", "times", 1);
        QVERIFY(writeFile(dirs.workFile("boxes.svg"), boxLayout()));

        // the windows as the application wires them; nothing goes to a port
        auto *manager = new UIManager(nullptr);
        auto *serial = new CPSerialPort(nullptr);
        auto *frontEnd = new FrontEnd(nullptr, serial);
        Startup::connectMachine(manager, frontEnd, serial);
        QCPTitle *main = manager->mainWindow();
        main->setMode("expert");
        main->resize(1200, 800);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        BD_ViewForm *view = main->viewForm();
        auto *canvas = view->findChild<QGraphicsView *>();
        QVERIFY(canvas);

        const int rounds = qMax(1, qEnvironmentVariableIntValue("PELLION_LARGECUT_ROUNDS") ?: 3);
        QRectF first;
        for (int round = 0; round < rounds; ++round) {
            dialogs.answer(dirs.workFile("boxes.svg"));
            QTest::mouseClick(main->findChild<QPushButton *>("btnOpen"), Qt::LeftButton);
            QVERIFY2(main->fileLoaded, qPrintable(QString("round %1").arg(round)));
            // the item painted as the view shows it, while the worker makes the pieces
            QSignalSpy pieces(view, SIGNAL(Sig_CombinePrint(QStringList)));
            view->getCuttingFile();
            canvas->viewport()->grab();
            QVERIFY2(pieces.wait(120000), qPrintable(QString("round %1: no pieces").arg(round)));
            QCOMPARE(pieces.first().first().toStringList(), QStringList{"printsvg_0.gcode"});
            const QByteArray gcode = readFile(dirs.workFile("printsvg_0.gcode"));
            // every path is reached by a travel of its own
            QVERIFY2(travels(gcode) >= 580, qPrintable(QString::number(travels(gcode))));
            // the whole layout is cut, in its proportions, the same each round
            const QRectF extent = cutExtent(gcode);
            QVERIFY2(qAbs(extent.width() / extent.height() - 1127.0 / 369) < 0.02,
                     qPrintable(QString("%1 x %2").arg(extent.width()).arg(extent.height())));
            if (round == 0)
                first = extent;
            QCOMPARE(extent, first);
        }
        main->hide();
        QTRY_VERIFY(!view->isPreparing());
    }
};

PELLION_TEST_MAIN(TestLargeCut)
#include "tst_largecut.moc"
