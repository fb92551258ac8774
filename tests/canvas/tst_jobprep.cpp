#include "canvasfixture.h"
#include "testsupport.h"

#include "Common/picturecache.h"
#include "Common/settings.h"
#include "FileProcessor/bitmap2svg/bitmap2svg.h"
#include "FileProcessor/gcoder/gmodel.h"
#include "FileProcessor/svg2gcode/svg2gcodep.h"
#include "UICompment/openroads.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "UICompment/renderarea/pixmapitem.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace CanvasFixture;
using TestSupport::TestDirs;

namespace {

// Black shapes on white, for the tracer.
bool writeShapes(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(width / 5, height / 5, width * 3 / 5, height * 3 / 5, Qt::black);
    painter.end();
    return image.save(path);
}

// The extent, in millimetres, of the coordinates of the G0/G1 moves of a piece.
QRectF extent(const QString &piece, int *moves)
{
    QFile file(piece);
    if (!file.open(QIODevice::ReadOnly))
        return QRectF();
    const QRegularExpression axis("([XY])(-?[0-9.]+)");
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    *moves = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (!line.startsWith("G1") && !line.startsWith("G0"))
            continue;
        auto it = axis.globalMatch(line);
        bool any = false;
        while (it.hasNext()) {
            const auto m = it.next();
            const double v = m.captured(2).toDouble();
            if (m.captured(1) == "X") {
                left = std::min(left, v);
                right = std::max(right, v);
            } else {
                top = std::min(top, v);
                bottom = std::max(bottom, v);
            }
            any = true;
        }
        *moves += any;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

// Cut and engrave jobs prepared on the view page's worker thread through the real generators.
class TestJobPrep : public QObject
{
    Q_OBJECT

    // An SVG drawing, an opened picture and a text picture, each at a place of its own.
    void fillCanvas(BD_ViewForm &view, const TestDirs &dirs)
    {
        QVERIFY(writeShapes(dirs.appFile("24bit.jpg"), 200, 100));
        QVERIFY(writeShapes(dirs.appFile("font1.jpg"), 120, 60));
        QVERIFY(writeSvg(dirs.appFile("drawing.svg"), 400, 200));
        view.slotRect(QRect(0, 0, 200, 100));
        view.slotOpen(dirs.appFile("24bit.jpg"));
        view.scene()->picItems().last()->setPos(130, 80); // position (100, 50)
        view.slotRect(QRect(0, 0, 120, 60));
        view.slotMAddFont(dirs.appFile("font1.jpg"));
        view.scene()->picItems().last()->setPos(330, 230); // position (300, 200)
        // the view takes nothing beside an SVG drawing; the scene itself does
        view.scene()->setRect(QRectF(30, 30, 400, 200));
        view.scene()->loadImage(dirs.appFile("drawing.svg"), false);
    }

private slots:
    void init()
    {
        // cutting parameters of the material and engraving parameters
        m_dirs.reset(new TestDirs);
        Settings::setValue("Pellion.ini", "mode", "unit", "mm");
        Settings::setValue("Config.ini", "laser", "material", "Wood");
        Settings::setValue("material.ini", "Wood", "laserPowerHigh", 80);
        Settings::setValue("material.ini", "Wood", "laserSpeed", 300);
        Settings::setValue("material.ini", "Wood", "laserTravelSpeed", 1500);
        Settings::setValue("material.ini", "Wood", "times", 1);
        Settings::setValue("Config.ini", "laser", "carv_type", 0);
        Settings::setValue("Config.ini", "laser", "p_power", 100);
        Settings::setValue("Config.ini", "laser", "p_power_time", 1);
        Settings::setValue("Config.ini", "laser", "r_per_pixcel", 1);
        Settings::setValue("Config.ini", "laser", "v_per_pixcel", 1);
        QVERIFY(TestSupport::writeFile(m_dirs->appFile("show.gcode"), "old job\n"));
    }
    void cleanup() { m_dirs.reset(); }

    void cut()
    {
        BD_ViewForm view;
        fillCanvas(view, *m_dirs);
        const QStringList list = prepare(view, true);
        QCOMPARE(list, (QStringList{"printsvg_0.gcode", "printpic_0.gcode", "printpic_1.gcode"}));
        QVERIFY(!QFile::exists(m_dirs->appFile("show.gcode")));
        for (const char *gone : {"svg_0.gcode", "pic_0.gcode", "pic_1.gcode", "out.svg"})
            QVERIFY2(!QFile::exists(m_dirs->workFile(gone)), gone);

        // each piece lies inside its item's box, in millimetres
        const QList<QRectF> boxes{QRectF(0, 0, 40, 20), QRectF(10, 5, 20, 10), QRectF(30, 20, 12, 6)};
        for (int i = 0; i < list.size(); ++i) {
            int moves = 0;
            const QRectF e = extent(m_dirs->workFile(list[i]), &moves);
            QVERIFY2(moves > 3, qPrintable(list[i]));
            const QRectF box = boxes[i].adjusted(-0.5, -0.5, 0.5, 0.5);
            QVERIFY2(box.contains(e), qPrintable(QString("%1: %2 %3 %4 %5")
                                                     .arg(list[i])
                                                     .arg(e.left())
                                                     .arg(e.top())
                                                     .arg(e.right())
                                                     .arg(e.bottom())));
        }
        QVERIFY(!view.isPreparing());
    }

    void engrave()
    {
        BD_ViewForm view;
        fillCanvas(view, *m_dirs);
        const QStringList list = prepare(view, false);
        QCOMPARE(list, (QStringList{"printpic_0.gcode", "printpic_1.gcode"}));
        QVERIFY(!QFile::exists(m_dirs->appFile("show.gcode")));
        QVERIFY(!QFile::exists(m_dirs->workFile("pic_0.gcode")));
        const QList<QRectF> boxes{QRectF(10, 5, 20, 10), QRectF(30, 20, 12, 6)};
        for (int i = 0; i < list.size(); ++i) {
            int moves = 0;
            QFile piece(m_dirs->workFile(list[i]));
            QVERIFY(piece.open(QIODevice::ReadOnly));
            QVERIFY(piece.readAll().contains("M4 P"));
            const QRectF e = extent(m_dirs->workFile(list[i]), &moves);
            // the first move of a raster piece parks at X1 Y1
            QVERIFY(moves > 10);
            QVERIFY2(e.right() <= boxes[i].right() + 0.1 && e.bottom() <= boxes[i].bottom() + 0.1,
                     qPrintable(list[i]));
        }
    }

    // An opened photo comes onto the canvas at its item's size and is engraved from what the
    // opening decoded: the same piece as from the working image read again from its file.
    void openedPhotoIsEngravedFromItsWorkingImage()
    {
        QImage photo(1200, 800, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb((x / 5) % 256, (y / 3) % 256, (x * y / 7) % 256));
        QVERIFY(photo.save(m_dirs->workFile("photo.jpg"), "JPG", 90));
        OpenRoads::Opening opening = OpenRoads::prepare(m_dirs->workFile("photo.jpg"));
        QVERIFY(OpenRoads::commit(opening));
        const QString working = m_dirs->appFile("24bit.jpg");
        QCOMPARE(opening.items[0].rect, QRectF(0, 0, 1000, 666));

        BD_ViewForm view;
        view.slotRectF(opening.items[0].rect);
        view.slotOpen(working);
        PixmapItem *pic = view.scene()->picItems().first();
        QCOMPARE(pic->pixmap().size(), QSize(1000, 666));
        QVERIFY(!PictureCache::decoded(working).isNull());
        auto engraved = [&] {
            const QStringList list = prepare(view, false);
            return list.size() == 1 ? TestSupport::readFile(m_dirs->workFile(list[0])) : QByteArray();
        };
        const QByteArray fromOpening = engraved();
        QVERIFY(fromOpening.contains("M4 P"));
        PictureCache::forget(working);
        QCOMPARE(engraved(), fromOpening);

        // rewritten since, the working image is engraved as it is now
        PictureCache::remember(working, TestSupport::readFile(working),
                               PictureCache::decodeAside(TestSupport::readFile(working)));
        QImage grey(1200, 800, QImage::Format_RGB32);
        grey.fill(QColor(90, 90, 90));
        QVERIFY(grey.save(working, "JPG"));
        const QByteArray rewritten = engraved();
        QVERIFY(!rewritten.isEmpty());
        QVERIFY(rewritten != fromOpening);
    }

    void tracedPicturesAreCutAsClosedOutlines()
    {
        // the same picture opened and added at the same place: both outlines are closed by a
        // move back to their start, so the cut leaves no gap
        BD_ViewForm view;
        QVERIFY(writeShapes(m_dirs->appFile("24bit.jpg"), 120, 60));
        view.slotRect(QRect(0, 0, 120, 60));
        view.slotOpen(m_dirs->appFile("24bit.jpg"));
        view.slotMAddFont(m_dirs->appFile("24bit.jpg"));
        const QStringList list = prepare(view, true);
        QCOMPARE(list, (QStringList{"printpic_0.gcode", "printpic_1.gcode"}));
        int opened = 0, added = 0;
        const QRectF openedExtent = extent(m_dirs->workFile(list[0]), &opened);
        const QRectF addedExtent = extent(m_dirs->workFile(list[1]), &added);
        QCOMPARE(addedExtent, openedExtent);
        QCOMPARE(opened, added);

        Svg2GcodeP writer;
        writer.SetCloseLine(false);
        QVERIFY(QFile::copy(m_dirs->appFile("24bit.jpg"), "open.jpg"));
        Bitmap2Svg tracer;
        tracer.SetBintmap("open.jpg");
        tracer.OutPutSvg("open.svg");
        writer.SvgToGcode("open.svg", "pic_9.gcode");
        GModel model;
        model.SetCornerMarks(true);
        model.filterGcode("pic_9.gcode", QPointF(0, 0), QPointF(120, 60), "open_piece.gcode");
        int open = 0;
        extent(m_dirs->workFile("open_piece.gcode"), &open);
        QVERIFY2(opened > open, qPrintable(QString("%1 %2").arg(opened).arg(open)));
    }

    void failedConversionLeavesNoStalePiece()
    {
        BD_ViewForm view;
        fillCanvas(view, *m_dirs);
        QVERIFY(TestSupport::writeFile(m_dirs->workFile("printsvg_0.gcode"), "M4 P250\nG1 X1 Y1 \n"));
        // the canvas keeps a copy of the drawing: the job reads that copy, not the user's file
        QVERIFY(QFile::remove(m_dirs->appFile("drawing.svg")));
        QVERIFY(QFile::remove(view.scene()->svgPaths().first()));
        const QStringList list = prepare(view, true);
        QCOMPARE(list.first(), QString("printsvg_0.gcode"));
        QVERIFY(!QFile::exists(m_dirs->workFile("printsvg_0.gcode")));
    }

    // A picture too large to decode and work beyond the canvas give no piece; the view page hears
    // which and why, and the list still names every piece.
    void refusedPiecesAreReported_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("cut") << true;
        QTest::newRow("engrave") << false;
    }
    void refusedPiecesAreReported()
    {
        QFETCH(bool, cut);
        BD_ViewForm view;
        fillCanvas(view, *m_dirs);
        const QString opened = view.scene()->picPaths().first();
        QVERIFY(TestSupport::writeFile(opened, TestSupport::claimedPng(20000, 20000)));
        view.scene()->picItems().last()->setPos(3950, 230); // the text picture leaves the canvas
        QSignalSpy refused(&view, SIGNAL(Sig_PieceRefused(QString, QString)));
        const QStringList list = prepare(view, cut);
        QCOMPARE(list.size(), cut ? 3 : 2);
        QCOMPARE(refused.count(), 2);
        QCOMPARE(refused[0][0].toString(), QString("printpic_0.gcode"));
        QVERIFY2(refused[0][1].toString().contains("too large"), qPrintable(refused[0][1].toString()));
        QCOMPARE(refused[1][0].toString(), QString("printpic_1.gcode"));
        QVERIFY2(refused[1][1].toString().contains("leaves the canvas"),
                 qPrintable(refused[1][1].toString()));
        QVERIFY(!QFile::exists(m_dirs->workFile("printpic_0.gcode")));
        QVERIFY(!QFile::exists(m_dirs->workFile("printpic_1.gcode")));
        QCOMPARE(QFile::exists(m_dirs->workFile("printsvg_0.gcode")), cut);
    }

    // A picture whose trace finds nothing but its corner marks has nothing to cut: it is
    // refused by name rather than cut as travel moves alone.
    void blankPictureIsRefused()
    {
        BD_ViewForm view;
        fillCanvas(view, *m_dirs);
        QImage white(120, 80, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(view.scene()->picPaths().first(), "PNG"));
        QSignalSpy refused(&view, SIGNAL(Sig_PieceRefused(QString, QString)));
        prepare(view, true);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused[0][0].toString(), QString("printpic_0.gcode"));
        QVERIFY2(refused[0][1].toString().contains("no outline"), qPrintable(refused[0][1].toString()));
        QVERIFY(!QFile::exists(m_dirs->workFile("printpic_0.gcode")));
        QVERIFY(QFile::exists(m_dirs->workFile("printpic_1.gcode")));
    }

    // On a full disk no piece is written whole: each is refused by name, and none is left.
    void unwritablePiecesAreReported_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("cut") << true;
        QTest::newRow("engrave") << false;
    }
    void unwritablePiecesAreReported()
    {
        QFETCH(bool, cut);
        BD_ViewForm view;
        fillCanvas(view, *m_dirs);
        QSignalSpy refused(&view, SIGNAL(Sig_PieceRefused(QString, QString)));
        QStringList list;
        {
            TestSupport::FileSizeLimit full(100);
            list = prepare(view, cut);
        }
        QCOMPARE(list.size(), cut ? 3 : 2);
        QCOMPARE(refused.count(), list.size());
        for (int i = 0; i < list.size(); ++i) {
            QCOMPARE(refused[i][0].toString(), list[i]);
            // The first step that fails names its own file: the path G-code, the traced
            // drawing or the piece.
            QVERIFY2(refused[i][1].toString().contains(QRegularExpression("cannot be (written|read)")),
                     qPrintable(refused[i][1].toString()));
            QVERIFY2(!QFile::exists(m_dirs->workFile(list[i])), qPrintable(list[i]));
        }
    }

    void emptyCanvasGivesAnEmptyList()
    {
        BD_ViewForm view;
        QCOMPARE(prepare(view, true), QStringList());
        QCOMPARE(prepare(view, false), QStringList());
    }

    void requestsAreAnsweredInTurn()
    {
        BD_ViewForm view;
        fillCanvas(view, *m_dirs);
        QSignalSpy pieces(&view, SIGNAL(Sig_CombinePrint(QStringList)));
        view.getCarveFile();
        view.getCuttingFile();
        QTRY_COMPARE_WITH_TIMEOUT(pieces.count(), 2, 30000);
        QCOMPARE(pieces[0].first().toStringList().size(), 2);
        QCOMPARE(pieces[1].first().toStringList().size(), 3);
        QVERIFY(!view.isPreparing());
    }

private:
    QScopedPointer<TestDirs> m_dirs;
};

PELLION_TEST_MAIN(TestJobPrep)
#include "tst_jobprep.moc"
