/*
 * Tests the raster engraver that turns a loaded picture into laser G-code, along with its
 * dithering, halftone and buffered-writer helpers. Most tests save a picture, set the laser keys
 * in Config.ini, call LoadImageW and then ExportGcode with a scene position and item size, and
 * compare the written piece byte for byte with hand-built text. The expected G-code follows a
 * serpentine path: row 0 runs left to right and row 1 back. Dark runs open with "G1 F3000" and
 * burn each pixel, and light pixels switch the laser off and move rapidly. A refused piece is not
 * written, and the reason is reported through refusal(), a logged warning or a message box.
 */
#include "testsupport.h"

#include "Common/bytewriter.h"
#include "Common/messagebox.h"
#include "Common/settings.h"
#include "FileProcessor/bitmap2gcode/bitmap2gcode.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QThread>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

using namespace TestSupport;

namespace {

// One character per pixel: '#' black, '.' white, 'g' grey 253 (darkest light is 254: 'h').
QImage picture(const QStringList &rows)
{
    // The width comes from the first row, so every row is expected to be that long.
    QImage image(rows.first().size(), rows.size(), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x].toLatin1();
            const int level = c == '#' ? 0 : c == 'g' ? 253 : c == 'h' ? 254 : 255;
            // Pixels are pure greys, so every weighting of the channels gives the same level.
            image.setPixel(x, y, qRgb(level, level, level));
        }
    return image;
}

// Writes the five laser keys the generator reads: carve type (0 plain and 1 dithered in these
// tests, 2 writes nothing), power, dwell, and the row and column steps. QVariant lets tests store
// missing, fractional or non-numeric values.
void setLaser(int carveType, const QVariant &power, int dwell, const QVariant &rowStep,
              const QVariant &columnStep)
{
    Settings::setValue("Config.ini", "laser", "carv_type", carveType);
    Settings::setValue("Config.ini", "laser", "p_power", power);
    Settings::setValue("Config.ini", "laser", "p_power_time", dwell);
    Settings::setValue("Config.ini", "laser", "r_per_pixcel", rowStep);
    Settings::setValue("Config.ini", "laser", "v_per_pixcel", columnStep);
}

// The generator always loads from a file, so the picture is saved first and the piece is read back
// from the current directory.
QByteArray exportPiece(const QImage &image, QPointF position, QPointF size,
                       const QString &piece = "printpic_0.gcode")
{
    image.save("source.png");
    Bitmap2Gcode generator(nullptr);
    generator.LoadImageW("source.png");
    generator.ExportGcode(position, size, piece);
    return readFile(piece);
}

// Every piece begins with these two lines, before any pixel.
const QByteArray header = "G0 X1 Y1 F6000 \nM4 P0 \n";
// One pixel burnt at full power with a dwell of 5: laser on at 250, wait, laser off.
const QByteArray burn250 = "M4 P250 \nG4 P5 \nM4 P0 \n";

// The 3 x 2 picture at (100, 50): black, white, black over black, black, white.
const QByteArray example = header + "G1 F3000 \nG1 X10 Y5 \n" + burn250 + // (0, 0)
                           "M4 P0 \nG0 X10.1 Y5 F3500 \n" +               // (1, 0) light
                           "G1 F3000 \nG1 X10.2 Y5 \n" + burn250 +        // (2, 0)
                           "M4 P0 \nG0 X10.2 Y5.1 F6000 \n" +             // (2, 1) light
                           "G1 F3000 \nG1 X10.1 Y5.1  \n" + burn250 +     // (1, 1)
                           "G1 X10 Y5.1  \n" + burn250;                   // (0, 1)
// With step 1, neighbouring pixels lie 0.1 apart, and position (100, 50) appears as X10 Y5, a
// tenth of the scene position. Row 1's last two pixels share one dark run, so (0, 1) needs only
// its G1 move and burn.
const QStringList examplePicture = {"#.#", "##."};

// A photo-like picture with colour, grain and shades on both sides of every threshold.
QImage grainyPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed and a linear congruential step give the same picture on every run.
    quint32 seed = 2024;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top six bits of the seed give grain from -32 to 31.
            const int grain = int(seed >> 26) - 32;
            // Averages a left-to-right ramp and a top-to-bottom ramp and adds the grain. Red is
            // lifted by 20 and blue is inverted, so the three channels differ.
            const int shade = (x * 255 / width + y * 255 / height) / 2 + grain;
            image.setPixel(x, y,
                           qRgb(std::clamp(shade + 20, 0, 255), std::clamp(shade, 0, 255),
                                std::clamp(255 - shade, 0, 255)));
        }
    return image;
}

// The dithering rule pixel by pixel, as plainly as it reads.
QImage ditheredPlainly(const QImage &src)
{
    // Other formats are converted first; alpha is kept only if the source has it.
    QImage image = src.convertToFormat(src.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    // The weights 11, 16 and 5 sum to 32, so the shift divides by 32. Pure red (255, 0, 0) gives
    // 2805 >> 5 = 87.
    auto grey = [](QRgb p) { return (11 * qRed(p) + 16 * qGreen(p) + 5 * qBlue(p)) >> 5; };
    // The grey pass stops two pixels short of the right and bottom edges. On a 5 x 4 picture it
    // covers x 0 to 2 and y 0 to 1, and those pixels become opaque greys.
    for (int y = 0; y <= h - 3; ++y)
        for (int x = 0; x <= w - 3; ++x)
            image.setPixel(x, y,
                           qRgb(grey(image.pixel(x, y)), grey(image.pixel(x, y)), grey(image.pixel(x, y))));
    // The threshold pass covers x 1 to w-4 and y 0 to h-4, so every neighbour it feeds stays
    // inside the picture. On 5 x 4 only (1, 0) qualifies, and pictures narrower than 5 or shorter
    // than 4 are never thresholded.
    for (int y = 0; y <= h - 4; ++y)
        for (int x = 1; x <= w - 4; ++x) {
            const int g = grey(image.pixel(x, y));
            image.setPixel(x, y, g >= 127 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            // Each of the six neighbours gets an eighth of the error, truncated toward zero. Grey
            // 100 turns black and hands +12 to each neighbour; grey 200 turns white and hands
            // (200-255)/8 = -6.
            const int share = (g >= 127 ? g - 255 : g) / 8;
            for (const QPoint d :
                 {QPoint(1, 0), QPoint(2, 0), QPoint(-1, 1), QPoint(0, 1), QPoint(1, 1), QPoint(0, 2)}) {
                // Neighbours are read as they stand, so one outside the grey pass keeps its
                // colour. Each of its channels shifts by the share and is clamped to 0..255, and
                // alpha is kept.
                const QRgb p = image.pixel(x + d.x(), y + d.y());
                image.setPixel(x + d.x(), y + d.y(),
                               qRgba(std::clamp(qRed(p) + share, 0, 255),
                                     std::clamp(qGreen(p) + share, 0, 255),
                                     std::clamp(qBlue(p) + share, 0, 255), qAlpha(p)));
            }
        }
    return image;
}

QByteArray sha256(const QByteArray &bytes)
{
    // Hex text, so expected digests can be written as string literals.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

class TestBitmap2Gcode : public QObject
{
    Q_OBJECT
private slots:
    void workedExample_data()
    {
        // The position is in scene units whatever the rulers show.
        QTest::addColumn<QVariant>("unit");
        QTest::addColumn<QPointF>("size");
        QTest::newRow("mm") << QVariant("mm") << QPointF(3, 2);
        QTest::newRow("inch") << QVariant("inch") << QPointF(3, 2);
        // A missing or unknown unit gives the same piece as mm or inch.
        QTest::newRow("unit missing") << QVariant() << QPointF(3, 2);
        QTest::newRow("unit other") << QVariant("cm") << QPointF(3, 2);
        // Fractional item sizes are truncated, so 3.9 x 2.99 gives the 3 x 2 piece.
        QTest::newRow("size fractions cut off") << QVariant("mm") << QPointF(3.9, 2.99);
    }
    void workedExample()
    {
        QFETCH(QVariant, unit);
        QFETCH(QPointF, size);
        TestDirs dirs;
        if (unit.isValid())
            Settings::setValue("Pellion.ini", "mode", "unit", unit);
        setLaser(0, 100, 5, 1, 1);
        QCOMPARE(exportPiece(picture(examplePicture), QPointF(100, 50), size), example);
    }

    void rasterRules_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QVariant>("power");
        QTest::addColumn<QVariant>("rowStep");
        QTest::addColumn<QVariant>("columnStep");
        QTest::addColumn<QByteArray>("expected");

        // Four black pixels in one run: a single "G1 F3000", then a move and a burn per pixel,
        // with the second row going back from X0.1 to X0.
        const QByteArray all4 = "G1 F3000 \nG1 X0 Y0 \n" + burn250 + "G1 X0.1 Y0 \n" + burn250 +
                                "G1 X0.1 Y0.1  \n" + burn250 + "G1 X0 Y0.1  \n" + burn250;
        // Light pixels before any dark one write nothing, so an all-white picture gives the header
        // alone.
        QTest::newRow("all white") << QStringList{"..", ".."} << QVariant(100) << QVariant(1) << QVariant(1)
                                   << header;
        QTest::newRow("all black, one run")
            << QStringList{"##", "##"} << QVariant(100) << QVariant(1) << QVariant(1) << header + all4;
        QTest::newRow("run crosses the row end")
            << QStringList{".#", ".#"} << QVariant(100) << QVariant(1) << QVariant(1)
            << header + "G1 F3000 \nG1 X0.1 Y0 \n" + burn250 + "G1 X0.1 Y0.1  \n" + burn250 +
                   "M4 P0 \nG0 X0 Y0.1 F6000 \n";
        // Grey 253 is burnt at a reduced level, 41.6471 against 250 for black, and the 254 pixel
        // counts as light.
        QTest::newRow("grey 253 burnt, 254 not")
            << QStringList{"gh"} << QVariant(100) << QVariant(1) << QVariant(1)
            << header + "G1 F3000 \nG1 X0 Y0 \nM4 P41.6471 \nG4 P5 \nM4 P0 \nM4 P0 \nG0 X0.1 Y0 F3500 \n";
        // Even power 0 writes P40 for black, so the expected levels run from 40 at power 0,
        // through 145 at 50, to 250 at 100.
        QTest::newRow("power 0") << QStringList{"#"} << QVariant(0) << QVariant(1) << QVariant(1)
                                 << header + "G1 F3000 \nG1 X0 Y0 \nM4 P40 \nG4 P5 \nM4 P0 \n";
        QTest::newRow("power below 0 counts as 0")
            << QStringList{"#"} << QVariant(-20) << QVariant(1) << QVariant(1)
            << header + "G1 F3000 \nG1 X0 Y0 \nM4 P40 \nG4 P5 \nM4 P0 \n";
        // Powers outside 0..100 are clamped before the level is worked out.
        QTest::newRow("power above 100 counts as 100")
            << QStringList{"#"} << QVariant(150) << QVariant(1) << QVariant(1)
            << header + "G1 F3000 \nG1 X0 Y0 \n" + burn250;
        QTest::newRow("power 50") << QStringList{"#"} << QVariant(50) << QVariant(1) << QVariant(1)
                                  << header + "G1 F3000 \nG1 X0 Y0 \nM4 P145 \nG4 P5 \nM4 P0 \n";
        // A numeric string keeps only its whole part, so "50.9" behaves like 50.
        QTest::newRow("power with a fraction: its whole part")
            << QStringList{"#"} << QVariant("50.9") << QVariant(1) << QVariant(1)
            << header + "G1 F3000 \nG1 X0 Y0 \nM4 P145 \nG4 P5 \nM4 P0 \n";
        // A value that is not a number behaves like power 0.
        QTest::newRow("power not a number")
            << QStringList{"#"} << QVariant("lots") << QVariant(1) << QVariant(1)
            << header + "G1 F3000 \nG1 X0 Y0 \nM4 P40 \nG4 P5 \nM4 P0 \n";
        QTest::newRow("steps missing count as 1")
            << QStringList{"##", "##"} << QVariant(100) << QVariant() << QVariant() << header + all4;
        // Steps below 1, like missing ones, give the one-pixel step.
        QTest::newRow("steps below 1 count as 1")
            << QStringList{"##", "##"} << QVariant(100) << QVariant(-3) << QVariant(0) << header + all4;
        // A step of 2 on a 3 x 3 picture visits only columns 0 and 2 of rows 0 and 2, which lie
        // 0.2 apart.
        QTest::newRow("steps of 2") << QStringList{"###", "###", "###"} << QVariant(100) << QVariant(2)
                                    << QVariant(2)
                                    << header + "G1 F3000 \nG1 X0 Y0 \n" + burn250 + "G1 X0.2 Y0 \n" +
                                           burn250 + "G1 X0.2 Y0.2  \n" + burn250 + "G1 X0 Y0.2  \n" +
                                           burn250;
        // "2.5" and "2.0" are both read as 2.
        QTest::newRow("steps with a fraction: their whole part")
            << QStringList{"###", "###", "###"} << QVariant(100) << QVariant("2.5") << QVariant("2.0")
            << header + "G1 F3000 \nG1 X0 Y0 \n" + burn250 + "G1 X0.2 Y0 \n" + burn250 + "G1 X0.2 Y0.2  \n" +
                   burn250 + "G1 X0 Y0.2  \n" + burn250;
        // The reverse row begins at its last column, 3 (X0.3), burns it, and ends with a light
        // move to X0.
        QTest::newRow("reverse row starts at the last column")
            << QStringList{"....", "...#"} << QVariant(100) << QVariant(1) << QVariant(3)
            << header + "G1 F3000 \nG1 X0.3 Y0.1  \n" + burn250 + "M4 P0 \nG0 X0 Y0.1 F6000 \n";
    }
    void rasterRules()
    {
        QFETCH(QStringList, rows);
        QFETCH(QVariant, power);
        QFETCH(QVariant, rowStep);
        QFETCH(QVariant, columnStep);
        QFETCH(QByteArray, expected);
        TestDirs dirs;
        setLaser(0, power, 5, rowStep, columnStep);
        const QImage image = picture(rows);
        // Item size equals picture size, so nothing is scaled and coordinates start at X0 Y0.
        QCOMPARE(exportPiece(image, QPointF(0, 0), QPointF(image.width(), image.height())), expected);
    }

    void headerOnlyWithoutPixels_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QPointF>("size");
        // Either the picture cannot be read, or the item is less than one pixel wide or tall; each
        // case writes the header and nothing more.
        QTest::newRow("unreadable picture") << "missing.png" << QPointF(3, 2);
        QTest::newRow("width below one pixel") << "source.png" << QPointF(0.9, 2);
        QTest::newRow("height below one pixel") << "source.png" << QPointF(3, 0);
        QTest::newRow("negative size") << "source.png" << QPointF(-3, -2);
    }
    void headerOnlyWithoutPixels()
    {
        QFETCH(QString, source);
        QFETCH(QPointF, size);
        TestDirs dirs;
        setLaser(0, 100, 5, 1, 1);
        picture(examplePicture).save("source.png");
        Bitmap2Gcode generator(nullptr);
        // Loads the unreadable name in the first row, and the saved example otherwise.
        generator.LoadImageW(source);
        generator.ExportGcode(QPointF(100, 50), size, "printpic_0.gcode");
        QCOMPARE(readFile("printpic_0.gcode"), header);
    }

    void scalesSmoothlyToTheItemSize()
    {
        TestDirs dirs;
        setLaser(0, 100, 5, 1, 1);
        // Two pixels stretched over four columns: the middle ones are blends, both burnt.
        const QByteArray piece = exportPiece(picture({"#."}), QPointF(0, 0), QPointF(4, 1));
        // Only the ends are pinned, since the blended middle values depend on the smoothing.
        // Column 1 must be burnt and the last column, 3, must be light.
        QVERIFY(piece.startsWith(header + "G1 F3000 \nG1 X0 Y0 \n" + burn250));
        QVERIFY(piece.contains("G1 X0.1 Y0 \n"));
        QVERIFY(piece.endsWith("G0 X0.3 Y0 F3500 \n"));
    }

    void transparentPixelsEngraveAsWhite()
    {
        TestDirs dirs;
        setLaser(0, 100, 5, 1, 1);
        // The light pixels become transparent black, yet the piece must still equal the example,
        // where they were opaque white.
        QImage image = picture(examplePicture).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (examplePicture[y][x] == '.')
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
        QCOMPARE(exportPiece(image, QPointF(100, 50), QPointF(3, 2)), example);
    }

    void exportsInARowStartAlike()
    {
        TestDirs dirs;
        setLaser(0, 100, 5, 1, 1);
        picture(examplePicture).save("source.png");
        Bitmap2Gcode generator(nullptr);
        generator.LoadImageW("source.png");
        // The example ends inside a dark run; the next piece must still open its own.
        generator.ExportGcode(QPointF(100, 50), QPointF(3, 2), "printpic_0.gcode");
        generator.ExportGcode(QPointF(100, 50), QPointF(3, 2), "printpic_1.gcode");
        // Both pieces equal the example, so no run or laser state carries over from one export to
        // the next.
        QCOMPARE(readFile("printpic_0.gcode"), example);
        QCOMPARE(readFile("printpic_1.gcode"), example);
    }

    void pieceCutShortIsRemoved()
    {
        TestDirs dirs;
        setLaser(0, 100, 5, 1, 1);
        picture(examplePicture).save("source.png");
        // An older piece with the same name must not survive a failed write.
        QVERIFY(writeFile("printpic_0.gcode", "older piece"));
        Bitmap2Gcode generator(nullptr);
        generator.LoadImageW("source.png");
        {
            // The piece lands on a full disk after its header.
            FileSizeLimit full(30);
            generator.ExportGcode(QPointF(100, 50), QPointF(3, 2), "printpic_0.gcode");
        }
        // The job is not started without it: the refusal names the piece.
        QVERIFY2(generator.refusal().startsWith("printpic_0.gcode cannot be written: "),
                 qPrintable(generator.refusal()));
        // The partly written piece is removed rather than left behind, and the older piece is gone
        // with it.
        QVERIFY(!QFile::exists("printpic_0.gcode"));
        // No leftover file whose name begins with the piece's name remains.
        QCOMPARE(QDir().entryList(QStringList{"printpic_0.gcode*"}), QStringList());
    }

    void unknownCarveTypeWritesNoPiece()
    {
        TestDirs dirs;
        // Carve type 2 is neither plain nor dithered.
        setLaser(2, 100, 5, 1, 1);
        QVERIFY(writeFile("printpic_0.gcode", "old"));
        exportPiece(picture(examplePicture), QPointF(100, 50), QPointF(3, 2));
        // An unknown type leaves an existing piece untouched and creates no new one.
        QCOMPARE(readFile("printpic_0.gcode"), QByteArray("old"));
        exportPiece(picture(examplePicture), QPointF(100, 50), QPointF(3, 2), "printpic_1.gcode");
        QVERIFY(!QFile::exists("printpic_1.gcode"));
    }

    void ditheredCarveBurnsTheDitheredCopy()
    {
        TestDirs dirs;
        // Grey 200 is burnt as it is, but dithering turns the one diffused pixel (1, 0) white.
        QImage grey(5, 4, QImage::Format_RGB32);
        grey.fill(qRgb(200, 200, 200));
        setLaser(0, 100, 5, 1, 1);
        // In plain mode (1, 0) is burnt, and no "dear.png" copy is written.
        QVERIFY(exportPiece(grey, QPointF(0, 0), QPointF(5, 4)).contains("G1 X0.1 Y0 \n"));
        QVERIFY(!QFile::exists(dirs.appFile("dear.png")));
        // Carve type 1 dithers first and saves the dithered copy as "dear.png" in the application
        // directory.
        setLaser(1, 100, 5, 1, 1);
        const QByteArray piece = exportPiece(grey, QPointF(0, 0), QPointF(5, 4));
        QVERIFY(piece.startsWith(header + "G1 F3000 \nG1 X0 Y0 \n"));
        // (1, 0) is now light; (2, 0), which the threshold pass never reaches, is burnt again.
        QVERIFY(piece.contains("M4 P0 \nG0 X0.1 Y0 F3500 \nG1 F3000 \nG1 X0.2 Y0 \n"));
        const QImage saved(dirs.appFile("dear.png"));
        // The saved copy shows the pixel the threshold pass turned white.
        QCOMPARE(saved.pixel(1, 0), qRgb(255, 255, 255));
    }

    void unwritablePieceIsReportedOnTheGuiThread()
    {
        TestDirs dirs;
        setLaser(0, 100, 5, 1, 1);
        picture(examplePicture).save("source.png");
        QList<MessageBox::Shown> boxes;
        bool onGuiThread = false;
        // The hook records each box instead of showing it, together with the thread that delivered
        // it.
        MessageBox::setHook([&](const MessageBox::Shown &box) {
            boxes.append(box);
            onGuiThread = QThread::currentThread() == qApp->thread();
        });
        Bitmap2Gcode generator(nullptr);
        // The export runs on a plain thread with no event loop, so the box has to reach the GUI
        // thread some other way.
        std::thread worker([&generator] {
            generator.LoadImageW("source.png");
            generator.ExportGcode(QPointF(0, 0), QPointF(3, 2), "no/such/folder/printpic_0.gcode");
        });
        worker.join();
        QVERIFY2(generator.refusal().startsWith("no/such/folder/printpic_0.gcode cannot be written: "),
                 qPrintable(generator.refusal()));
        // The box arrives later through the GUI thread's events, so the check keeps processing
        // them for up to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 5000);
        guardNotices();
        QVERIFY(onGuiThread);
        // A critical box with no parent widget and fixed Chinese title and text.
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].title, QString("提示"));
        QCOMPARE(boxes[0].text, QString("无法创建文件"));
        QVERIFY(!boxes[0].hasParent);
    }

    void byteWriterKeepsOrderAndSeesFailures()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // A block of 8 bytes. Appends too big for what is left, or for the whole block, must
            // still come out whole and in order.
            ByteWriter w(&buffer, 8);
            w.appendLiteral("G1 ");
            w.append(QByteArray("X12.5 Y3 \n")); // larger than what is left
            w.append(QByteArray(20, 'a'));       // larger than the whole buffer
            w.appendLiteral("end");
        }
        // Compared only once the writer has left its scope, when all its bytes have reached the
        // buffer.
        QCOMPARE(buffer.data(), "G1 X12.5 Y3 \n" + QByteArray(20, 'a') + "end");

        // Text formatted in place, beyond the block too, and lines held back in memory until
        // they are known to be written.
        QBuffer placed;
        placed.open(QIODevice::WriteOnly);
        {
            std::vector<char> kept;
            ByteWriter w(&placed, kept, 8);
            // held has no device, so its bytes only collect in memory until they are appended to
            // w.
            ByteWriter held(nullptr);
            held.appendLiteral("held ");
            held.append(QByteArray(30, 'h'));
            w.appendLiteral("G0 ");
            // room(12) hands out space for 12 bytes although the block is 8, and used() marks
            // where the written text ends.
            char *at = w.room(12);
            std::memcpy(at, "X1 Y2 \nG1 X3", 12);
            w.used(at + 12);
            w.append(held);
            // Clearing held after the append does not take back what w already holds. The new 7
            // bytes never reach the buffer.
            held.clear();
            held.appendLiteral("dropped");
            QCOMPARE(held.size(), size_t(7));
        }
        QCOMPARE(placed.data(), "G0 X1 Y2 \nG1 X3held " + QByteArray(30, 'h'));

        // Every write to /dev/full fails; where that device is missing, this part is skipped.
        QFile full("/dev/full");
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full");
        ByteWriter w(&full, 4);
        w.append(QByteArray(64, 'x'));
        // 64 bytes through a 4-byte block fail when written, and both flush and ok report it.
        QVERIFY(!w.flush());
        QVERIFY(!w.ok());
    }

    void ditheringDiffusesClampedShares_data()
    {
        // A 5 x 4 picture diffuses from (1, 0) only; (2, 0) lies in the grey pass, (3, 0) outside it.
        QTest::addColumn<int>("level");
        QTest::addColumn<QRgb>("at20");
        QTest::addColumn<QRgb>("at30");
        QTest::addColumn<QRgb>("thresholded");
        QTest::addColumn<QRgb>("expected20");
        QTest::addColumn<QRgb>("expected30");
        QTest::addColumn<int>("neighbour");
        // Grey 100 turns black and hands on +12. (2, 0), greyed to 250, is capped at 255; (3, 0),
        // never greyed, becomes (255, 22, 140) channel by channel.
        QTest::newRow("dark: share +12, capped at 255")
            << 100 << qRgb(250, 250, 250) << qRgb(250, 10, 128) << qRgb(0, 0, 0) << qRgb(255, 255, 255)
            << qRgb(255, 22, 140) << 112;
        // Grey 200 turns white and hands on (200-255)/8 = -6. (2, 0) at grey 3 is floored at 0,
        // and (3, 0) becomes (0, 94, 244).
        QTest::newRow("light: share -6, floored at 0")
            << 200 << qRgb(3, 3, 3) << qRgb(3, 100, 250) << qRgba(255, 255, 255, 255) << qRgb(0, 0, 0)
            << qRgb(0, 94, 244) << 194;
    }
    void ditheringDiffusesClampedShares()
    {
        QFETCH(int, level);
        QFETCH(QRgb, at20);
        QFETCH(QRgb, at30);
        QFETCH(QRgb, thresholded);
        QFETCH(QRgb, expected20);
        QFETCH(QRgb, expected30);
        QFETCH(int, neighbour);
        TestDirs dirs;
        QImage src(5, 4, QImage::Format_RGB32);
        src.fill(qRgb(level, level, level));
        src.setPixel(2, 0, at20);
        src.setPixel(3, 0, at30);
        Bitmap2Gcode generator(nullptr);
        // The second argument is 0 in every dithering test here.
        const QImage out = generator.GrayScalePicture(src, 0);
        QCOMPARE(out.pixel(1, 0), thresholded);
        QCOMPARE(out.pixel(2, 0), expected20);
        QCOMPARE(out.pixel(3, 0), expected30);
        // These neighbours lie inside the grey pass, so each is the source level plus the share.
        for (const QPoint p : {QPoint(0, 1), QPoint(1, 1), QPoint(2, 1), QPoint(1, 2)})
            QCOMPARE(out.pixel(p), qRgb(neighbour, neighbour, neighbour));
        // Pixels that no share reaches keep the source level, either greyed to the same value or
        // outside both passes.
        for (const QPoint p : {QPoint(0, 0), QPoint(4, 0), QPoint(3, 1), QPoint(0, 2), QPoint(1, 3)})
            QCOMPARE(out.pixel(p), qRgb(level, level, level));
        // Dithering writes "dear.png" as a side effect.
        QVERIFY(QFile::exists(dirs.appFile("dear.png")));
    }

    void ditheringGreysAndKeepsTheEdges()
    {
        TestDirs dirs;
        QImage src(6, 6, QImage::Format_ARGB32);
        // On 6 x 6 the grey pass covers columns 0 to 3 and rows 0 to 3, and the threshold pass
        // covers columns 1 and 2 of rows 0 to 2.
        src.fill(qRgba(255, 0, 0, 128));
        Bitmap2Gcode generator(nullptr);
        const QImage out = generator.GrayScalePicture(src, 0);
        // Red is grey 87. Column 0 is greyed but never thresholded, the diffused area (columns 1
        // and 2, rows 0 to 2) is black or white, and what the grey pass missed keeps its colour.
        QCOMPARE(out.pixel(0, 0), qRgb(87, 87, 87));
        for (int y = 0; y <= 2; ++y)
            for (int x = 1; x <= 2; ++x)
                QVERIFY(out.pixel(x, y) == qRgb(0, 0, 0) || out.pixel(x, y) == qRgb(255, 255, 255));
        // Column 5 is outside both passes and keeps its colour and its alpha.
        QCOMPARE(out.pixel(5, 0), qRgba(255, 0, 0, 128));
        QCOMPARE(out.pixel(5, 5), qRgba(255, 0, 0, 128));
    }

    void ditheringLeavesIndexedPicturesAlone_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("mono") << int(QImage::Format_Mono);
        QTest::newRow("mono lsb") << int(QImage::Format_MonoLSB);
        QTest::newRow("indexed 8") << int(QImage::Format_Indexed8);
    }
    void ditheringLeavesIndexedPicturesAlone()
    {
        QFETCH(int, format);
        TestDirs dirs;
        QImage src(8, 8, QImage::Format_RGB32);
        src.fill(qRgb(90, 90, 90));
        src.setPixel(3, 3, qRgb(255, 255, 255));
        // Indexed pictures of one or eight bits per pixel come back unchanged, though the debug
        // copy is still written.
        src = src.convertToFormat(QImage::Format(format), Qt::ThresholdDither);
        Bitmap2Gcode generator(nullptr);
        const QImage out = generator.GrayScalePicture(src, 0);
        QCOMPARE(out, src);
        QVERIFY(QFile::exists(dirs.appFile("dear.png")));
    }

    void ditheringFollowsTheRuleAtEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alpha");
        // Sizes include pictures too small for either pass (1 x 1, 3 x 3), the smallest with a
        // threshold pass (5 x 4), and pictures long in one direction only.
        for (const QSize size : {QSize(1, 1), QSize(3, 3), QSize(4, 4), QSize(5, 4), QSize(5, 3), QSize(4, 9),
                                 QSize(6, 5), QSize(7, 7), QSize(31, 17), QSize(64, 3), QSize(3, 64)})
            QTest::addRow("%dx%d", size.width(), size.height()) << size << false;
        QTest::newRow("31x17 with alpha") << QSize(31, 17) << true;
        // large enough for the helper threads
        QTest::newRow("1100x1000") << QSize(1100, 1000) << false;
    }
    void ditheringFollowsTheRuleAtEverySize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        TestDirs dirs;
        QImage src = grainyPhoto(size.width(), size.height());
        if (alpha) {
            src = src.convertToFormat(QImage::Format_ARGB32);
            for (int x = 0; x < size.width(); ++x)
                src.setPixel(x, size.height() - 1, qRgba(250, 10, 3, x * 8));
        }
        Bitmap2Gcode generator(nullptr);
        // Whatever the size, and however the work is split, the result must equal the plain rule
        // pixel for pixel.
        QCOMPARE(generator.GrayScalePicture(src, 0), ditheredPlainly(src));
    }

    // The bytes of the pieces and of the debug copies, as the generator has always written them.
    void bytesOfAGrainyPhoto_data()
    {
        QTest::addColumn<int>("carveType");
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<QByteArray>("copy");
        // Plain carving writes no debug copy, so its copy digest is empty and not checked.
        QTest::newRow("plain") << 0
                               << QByteArray(
                                      "0ec8a2f7ec248ded6ea7e6bc3d123c8e6e6de88f0ae05541ee05d1cf544fcbd6")
                               << QByteArray();
        QTest::newRow("dithered")
            << 1 << QByteArray("84bd71d1f890fcca11c64097bf60bd53e57e1252e1afacebff1cf3b33c5dae76")
            << QByteArray("763219e83b1737d185118280cd3132b2b2e345917a66d8a394cd2264696c8804");
    }
    void bytesOfAGrainyPhoto()
    {
        QFETCH(int, carveType);
        QFETCH(QByteArray, piece);
        QFETCH(QByteArray, copy);
        TestDirs dirs;
        setLaser(carveType, 80, 6, 1, 1);
        Settings::setValue("Pellion.ini", "mode", "unit", "mm");
        // The item size, 211 x 97, differs from the 263 x 141 picture, so the scaling is part of
        // what the digest pins down.
        const QByteArray written = exportPiece(grainyPhoto(263, 141), QPointF(40, 25), QPointF(211, 97));
        QCOMPARE(sha256(written), piece);
        if (!copy.isEmpty())
            QCOMPARE(sha256(readFile(dirs.appFile("dear.png"))), copy);
    }

    void bytesOfTheHalftone()
    {
        TestDirs dirs;
        Bitmap2Gcode generator(nullptr);
        // The halftone copy is written as "hi.png".
        generator.Image2Halftone(grainyPhoto(263, 141));
        QCOMPARE(sha256(readFile(dirs.appFile("hi.png"))),
                 QByteArray("4a30f8ae10510d31ab068c84d43fa102ce98463f515974192a6fdb0c4b109a45"));
    }

    void halftoneBlocks_data()
    {
        // Each row of a pattern: '#' black, '.' white; empty: the block stays as it is.
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("pattern");
        // Each 5 x 5 block sums to 25 times the level, so level 200 gives 5000. Each row's name
        // gives that sum and the pattern expected for it.
        QTest::newRow("sum 6375 unchanged") << 255 << QStringList();
        // Sums near white behave unevenly: 6375 and 6250 leave the block alone, while 6350 and
        // 6275 turn it all white.
        QTest::newRow("sum 6350 white") << 254 << QStringList{".....", ".....", ".....", ".....", "....."};
        QTest::newRow("sum 6275 white") << 251 << QStringList{".....", ".....", ".....", ".....", "....."};
        QTest::newRow("sum 6250 unchanged") << 250 << QStringList();
        QTest::newRow("sum 5000 dot") << 200 << QStringList{".....", ".....", "..#..", ".....", "....."};
        QTest::newRow("sum 3750 plus") << 150 << QStringList{".....", "..#..", ".###.", "..#..", "....."};
        QTest::newRow("sum 2500 diamond") << 100 << QStringList{"..#..", ".###.", "#####", ".###.", "..#.."};
        QTest::newRow("sum 750 corners") << 30 << QStringList{".###.", "#####", "#####", "#####", ".###."};
        QTest::newRow("sum 125 black") << 5 << QStringList{"#####", "#####", "#####", "#####", "#####"};
    }
    void halftoneBlocks()
    {
        QFETCH(int, level);
        QFETCH(QStringList, pattern);
        TestDirs dirs;
        // Two whole blocks and an incomplete column and row that stay as they are.
        QImage src(11, 6, QImage::Format_RGB32);
        src.fill(qRgb(level, level, level));
        Bitmap2Gcode generator(nullptr);
        const QImage out = generator.Image2Halftone(src);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) {
                QRgb expected = qRgb(level, level, level);
                // The two blocks cover columns 0 to 9 and rows 0 to 4 and repeat the pattern every
                // five columns; column 10 and row 5 keep the source level.
                if (x < 10 && y < 5 && !pattern.isEmpty())
                    expected = pattern[y][x % 5] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                QCOMPARE(out.pixel(x, y), expected);
            }
        QVERIFY(QFile::exists(dirs.appFile("hi.png")));
    }

    // Sized from the header: a 20000 x 20000 picture in a file of a few bytes is never decoded.
    void pictureBombIsRefused()
    {
        TestDirs dirs;
        setLaser(0, 100, 5, 1, 1);
        // claimedPng writes a small file whose header claims 20000 x 20000 pixels.
        QVERIFY(writeFile("bomb.png", claimedPng(20000, 20000)));
        QVERIFY(writeFile("printpic_0.gcode", "older piece"));
        Bitmap2Gcode generator(nullptr);
        // The refusal is logged as a warning, which ignoreMessage turns into an expected message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("picture refused: bomb.png is too large"));
        generator.LoadImageW("bomb.png");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no piece printpic_1.gcode written"));
        generator.ExportGcode(QPointF(0, 0), QPointF(100, 100), "printpic_1.gcode");
        QVERIFY(!QFile::exists("printpic_1.gcode"));
        // The refusal names the claimed dimensions.
        QVERIFY(generator.refusal().contains("20000 x 20000"));
        // the next picture is taken again
        picture(examplePicture).save("source.png");
        // A later good picture clears the refusal and exports as usual.
        generator.LoadImageW("source.png");
        generator.ExportGcode(QPointF(100, 50), QPointF(3, 2), "printpic_1.gcode");
        QCOMPARE(readFile("printpic_1.gcode"), example);
        QVERIFY(generator.refusal().isEmpty());
    }

    // A photo is engraved as its EXIF orientation turns it: line for line as its pixels turned
    // upright by hand (the same coded pixels without the orientation, turned a quarter).
    void photoEngravedUpright()
    {
        TestDirs dirs;
        setLaser(0, 100, 5, 1, 1);
        QVERIFY(writeFile("photo.jpg", orientedPhoto(6)));
        const QImage stored = QImage::fromData(orientedPhoto(1));
        QVERIFY(stored.transformed(QTransform().rotate(90)).save("upright.png"));
        QVERIFY(stored.save("stored.png"));
        Bitmap2Gcode generator(nullptr);
        // One generator loads each picture in turn, so each load must replace the one before.
        const auto engraved = [&generator](const QString &picture) {
            generator.LoadImageW(picture);
            generator.ExportGcode(QPointF(100, 50), QPointF(30, 40), "printpic_0.gcode");
            return readFile("printpic_0.gcode");
        };
        const QByteArray photo = engraved("photo.jpg");
        QVERIFY(!photo.isEmpty());
        QCOMPARE(photo, engraved("upright.png"));
        // Without its turn the stored picture gives a different piece, so the equality above is
        // not trivial.
        QVERIFY(photo != engraved("stored.png"));
    }

    void workBeyondTheCanvasIsRefused_data()
    {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPointF>("size");
        QTest::addColumn<bool>("written");
        // The limits are exact. 3800 + 200 and 3700 + 300 both reach 4000 and are written, while
        // 3801 + 200 or 3971 + 30 reach 4001 and are refused.
        QTest::newRow("a strip 3 m long") << QPointF(0, 0) << QPointF(200, 30000) << false;
        QTest::newRow("up to the far corner") << QPointF(3800, 3700) << QPointF(200, 300) << true;
        QTest::newRow("one unit beyond the right") << QPointF(3801, 0) << QPointF(200, 30) << false;
        QTest::newRow("one unit beyond the bottom") << QPointF(0, 3971) << QPointF(200, 30) << false;
        // A negative position is refused as well.
        QTest::newRow("left of the ruler origin") << QPointF(-1, 0) << QPointF(200, 30) << false;
        // Overflow to infinity and NaN are refused like any position off the canvas.
        QTest::newRow("not finite") << QPointF(1e300 * 1e10, 0) << QPointF(200, 30) << false;
        QTest::newRow("not a number") << QPointF(qQNaN(), 0) << QPointF(200, 30) << false;
    }
    void workBeyondTheCanvasIsRefused()
    {
        QFETCH(QPointF, position);
        QFETCH(QPointF, size);
        QFETCH(bool, written);
        TestDirs dirs;
        setLaser(0, 100, 5, 1, 1);
        QImage strip(200, 300, QImage::Format_RGB32);
        // Dark grey fills the strip, so a written piece has pixels to burn.
        strip.fill(Qt::darkGray);
        QVERIFY(strip.save("strip.bmp"));
        Bitmap2Gcode generator(nullptr);
        generator.LoadImageW("strip.bmp");
        if (!written)
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression("no piece printpic_0.gcode written: .*leaves the canvas"));
        generator.ExportGcode(position, size, "printpic_0.gcode");
        QCOMPARE(QFile::exists("printpic_0.gcode"), written);
        // A piece is written exactly when refusal() is empty.
        QCOMPARE(generator.refusal().isEmpty(), written);
        if (written)
            QVERIFY(!readFile("printpic_0.gcode").contains("nan"));
    }
};

PELLION_TEST_MAIN(TestBitmap2Gcode)
#include "tst_bitmap2gcode.moc"
