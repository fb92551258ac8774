// A small picture and a small SVG drawing through the whole road of a job: the canvas and its
// job preparation worker, the pieces, the combiner's job file and the bytes the engraver
// simulator receives, each compared with its expected file in data/.
// PELLION_UPDATE_GOLDEN=1 writes the expected files anew instead.
#include "canvasfixture.h"
#include "simulatorclient.h"
#include "testsupport.h"

#include "Common/settings.h"
#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "UICompment/renderarea/pixmapitem.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

using namespace TestSupport;
using CanvasFixture::prepare;

namespace {

QString golden(const QString &name)
{
    return sourcePath("tests/jobroad/data/" + name);
}

bool updating()
{
    return qEnvironmentVariableIntValue("PELLION_UPDATE_GOLDEN") == 1;
}

// Compares the bytes with the expected file, or writes them there when updating.
bool matchesGolden(const QByteArray &actual, const QString &name)
{
    if (updating())
        return writeFile(golden(name), actual);
    const QByteArray expected = readFile(golden(name));
    if (actual == expected)
        return true;
    qWarning().noquote() << name << "differs; got:\n" << actual.left(2000);
    return false;
}

// A 60 x 30 picture: a black bar and a grey square on white.
void writePicture(const QString &path)
{
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(5, 5, 30, 8, Qt::black);
    painter.fillRect(40, 10, 12, 12, QColor(100, 100, 100));
    painter.end();
    QVERIFY(image.save(path, "PNG"));
}

// A square and a triangle, 40 by 20 units.
void writeDrawing(const QString &path)
{
    QVERIFY(writeFile(path, "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                            "<rect x='2' y='2' width='16' height='16'/>"
                            "<path d='M22 18 L30 2 L38 18 Z'/></svg>\n"));
}

} // namespace

class TestJobRoad : public QObject
{
    Q_OBJECT
private slots:
    void road_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("cut") << true;
        QTest::newRow("engrave") << false;
    }

    void road()
    {
        QFETCH(bool, cut);
        const QString kind = cut ? "cut" : "engrave";
        TestDirs dirs;
        MessageBoxSpy boxes;
        Settings::setValue(Settings::kPellion, "mode", "unit", "mm");
        Settings::setValue(Settings::kConfig, "laser", "material", "Wood");
        Settings::setValue(Settings::kConfig, "laser", "kPrint", cut ? "Cut" : "Carve");
        Settings::setValue(Settings::kConfig, "laser", "carv_type", 0);
        Settings::setValue(Settings::kConfig, "laser", "p_power", 60);
        Settings::setValue(Settings::kConfig, "laser", "p_power_time", 2);
        Settings::setValue(Settings::kConfig, "laser", "r_per_pixcel", 3);
        Settings::setValue(Settings::kConfig, "laser", "v_per_pixcel", 2);
        Settings::setValue(Settings::kMaterial, "Wood", "laserPowerHigh", 80);
        Settings::setValue(Settings::kMaterial, "Wood", "laserSpeed", 300);
        Settings::setValue(Settings::kMaterial, "Wood", "laserTravelSpeed", 1500);
        Settings::setValue(Settings::kMaterial, "Wood", "times", 1);

        // the canvas: the picture opened at the ruler origin and moved, the drawing beside it
        BD_ViewForm view;
        writePicture(dirs.appFile("24bit.jpg"));
        writeDrawing(dirs.appFile("drawing.svg"));
        view.slotRect(QRect(0, 0, 60, 30));
        view.slotOpen(dirs.appFile("24bit.jpg"));
        view.scene()->picItems().last()->setPos(130, 80);
        view.scene()->setRect(QRectF(30, 30, 400, 200));
        view.scene()->loadImage(dirs.appFile("drawing.svg"), false);

        const QStringList pieces = prepare(view, cut);
        QCOMPARE(pieces, cut ? (QStringList{"printsvg_0.gcode", "printpic_0.gcode"})
                             : QStringList{"printpic_0.gcode"});
        for (const QString &piece : pieces)
            QVERIFY(matchesGolden(readFile(dirs.workFile(piece)), kind + "_" + piece));
        // nothing of the conversion is left in the working folder but the pieces
        QDir work(dirs.work());
        QStringList sorted = pieces;
        sorted.sort();
        QCOMPARE(work.entryList({"*.gcode", "*.svg"}, QDir::Files), sorted);

        // the machine: a serial-port window and the streamer, connected to the simulator, which
        // answers every line; like the main window, the job's end is answered with a cancel
        SimulatorClient sim;
        QVERIFY(sim.start());
        CPSerialPort window;
        FrontEnd fe(nullptr, &window);
        QSignalSpy connection(&fe, SIGNAL(Sig_ConnectFaile(bool)));
        bool ended = false;
        connect(&fe, &FrontEnd::Sig_ProcessBar, &fe, [&](bool running, quint64 percent) {
            if (!running && percent == 0 && !ended) {
                ended = true;
                fe.slotCancle();
            }
        });
        fe.slotSerialConnect(sim.portPath());
        QVERIFY(SimulatorClient::runUntil([&] { return !connection.isEmpty(); }, 5000));
        QVERIFY(connection.first().at(0).toBool());
        sim.settle(50);
        const int before = sim.received().size();

        fe.slotCombineFile(pieces);
        QVERIFY(SimulatorClient::runUntil([&] { return ended; }, 60000));
        QVERIFY(sim.waitFor([](const QByteArray &got) { return got.endsWith("end\n"); }, 5000));
        SimulatorClient::settle(50);
        QVERIFY(matchesGolden(readFile(dirs.appFile("show.gcode")), kind + "_show.gcode"));
        QVERIFY(matchesGolden(sim.received().mid(before), kind + "_wire.txt"));
        // the combiner deletes the pieces that job preparation made
        for (const QString &piece : pieces)
            QVERIFY(!QFile::exists(dirs.workFile(piece)));
    }
};

PELLION_TEST_MAIN(TestJobRoad)
#include "tst_jobroad.moc"
