/*
 * Tests OpenRoads, which reads a file chosen for opening or adding and prepares what the canvas
 * will show, away from the working files. roadOf picks the reading path from the file's suffix.
 * prepare sizes and checks the content into an Opening without touching the working image
 * "24bit.jpg" or the "ds" project folder. commit then writes those files, and discard drops a
 * prepared opening. prepareAdd does the same for an added picture. PictureCache hands back what
 * was decoded, but only for the exact file and size that were prepared.
 */
#include "UICompment/openroads.h"

#include "Common/appdir.h"
#include "Common/image32.h"
#include "Common/picturecache.h"
#include "Zipunzip/zipunzip.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSettings>

using namespace TestSupport;
using OpenRoads::Failure;
using OpenRoads::Road;

// QTest columns and QFETCH can only carry Road and Failure once they are registered as metatypes.
Q_DECLARE_METATYPE(OpenRoads::Road)
Q_DECLARE_METATYPE(OpenRoads::Failure)

namespace {

// DXF text made of group code and value pairs: one LINE from the origin to (x, y) in the ENTITIES
// section. The defaults give a 300 x 200 mm drawing.
QString dxfLine(int x = 300, int y = 200)
{
    // Each group is the numeric code on one line and its value on the next, as DXF text needs.
    auto group = [](int code, const QString &value) { return QString("%1\n%2\n").arg(code).arg(value); };
    return group(0, "SECTION") + group(2, "ENTITIES") + group(0, "LINE") + group(8, "0") + group(10, "0") +
           group(20, "0") + group(30, "0") + group(11, QString::number(x)) + group(21, QString::number(y)) +
           group(31, "0") + group(0, "ENDSEC") + group(0, "EOF");
}

// An all-black picture of the given format. A null type lets Qt choose the image format from the
// path's suffix.
bool savePicture(const QString &path, QSize size, QImage::Format format, const char *type = nullptr)
{
    QImage image(size, format);
    image.fill(Qt::black);
    return image.save(path, type);
}

// A project archive from item groups and files.
QString project(const TestDirs &dirs, const QString &name, const QMap<QString, QVariantMap> &groups,
                const QStringList &files, const QMap<QString, QByteArray> &raw = {})
{
    // The project is first built as a plain folder next to the archive, named "<name>.src", and is
    // then zipped to "<name>.vkp".
    const QString folder = dirs.workFile(name + ".src");
    QDir().mkpath(folder);
    {
        // The scope ends the QSettings before zipping, so config.ini is flushed to disk first.
        // Every project gets laser/type 1, and each group's keys are stored as "group/key".
        QSettings config(folder + "/config.ini", QSettings::IniFormat);
        config.setValue("laser/type", 1);
        for (auto g = groups.begin(); g != groups.end(); ++g)
            for (auto k = g.value().begin(); k != g.value().end(); ++k)
                config.setValue(g.key() + "/" + k.key(), k.value());
    }
    // Listed files become 64 x 48 PNGs. Raw entries are written with their exact bytes, which is
    // how damaged pictures get into an archive.
    for (const QString &file : files)
        savePicture(folder + "/" + file, QSize(64, 48), QImage::Format_RGB32, "PNG");
    for (auto r = raw.begin(); r != raw.end(); ++r)
        writeFile(folder + "/" + r.key(), r.value());
    const QString archive = dirs.workFile(name + ".vkp");
    ZipUnzip().zip(folder, archive);
    return archive;
}

// The keys an item group carries in config.ini. bfont is 0 for an opened picture and 1 for an
// added one, as pictureProject shows.
QVariantMap item(const QString &name, int bfont, double x, double y, double w, double h)
{
    return {{"name", name}, {"bfont", bfont}, {"x", x}, {"y", y}, {"width", w}, {"height", h}};
}

} // namespace

// Tests OpenRoads on its own, without the main window, each test in its own TestDirs.
class TestOpenRoads : public QObject
{
    Q_OBJECT

private slots:
    // The suffix decides the road in any letter case. A missing or unknown suffix falls back to
    // Picture, and "/a.d/b" shows that a dot in a folder name is not taken as a suffix.
    void roads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Road>("road");
        QTest::newRow("svg") << "/a/b.svg" << Road::Svg;
        QTest::newRow("SVG") << "/a/b.SVG" << Road::Svg;
        QTest::newRow("dxf") << "b.Dxf" << Road::Dxf;
        QTest::newRow("vkp") << "b.VKP" << Road::Project;
        QTest::newRow("PNG in capitals") << "b.PNG" << Road::Png;
        QTest::newRow("jpeg") << "b.jpeg" << Road::Picture;
        QTest::newRow("no suffix") << "/a.d/b" << Road::Picture;
    }
    void roads()
    {
        QFETCH(QString, path);
        QFETCH(Road, road);
        QCOMPARE(OpenRoads::roadOf(path), road);
    }

    // cappedSize brings the longer side down to 1000 and scales the other by the same factor,
    // truncating. For example, 800 x 1200 gives 666 x 1000 because 800 * 1000 / 1200 = 666.7.
    // fitCanvas leaves sizes up to 4000 alone, so 200 x 30000 becomes 26 x 4000.
    void sizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("capped");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("1200 x 800") << QSize(1200, 800) << QSize(1000, 666) << QSize(1200, 800);
        QTest::newRow("800 x 1200") << QSize(800, 1200) << QSize(666, 1000) << QSize(800, 1200);
        QTest::newRow("1000 x 999") << QSize(1000, 999) << QSize(1000, 998) << QSize(1000, 999);
        QTest::newRow("999 x 999") << QSize(999, 999) << QSize(999, 999) << QSize(999, 999);
        QTest::newRow("200 x 30000") << QSize(200, 30000) << QSize(6, 1000) << QSize(26, 4000);
        QTest::newRow("4000 x 4000") << QSize(4000, 4000) << QSize(1000, 1000) << QSize(4000, 4000);
        QTest::newRow("90000 x 1") << QSize(90000, 1) << QSize(1000, 0) << QSize(4000, 1);
    }
    void sizes()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, capped);
        QFETCH(QSize, fitted);
        QCOMPARE(OpenRoads::cappedSize(size), capped);
        QCOMPARE(OpenRoads::fitCanvas(size), fitted);
    }

    // Each picture road sizes the picture; nothing is written before commit.
    void pictures_data()
    {
        // The expected rect is the capped size. For instance, 1920 x 1080 shows as 1000 x 562
        // since 1080 * 1000 / 1920 = 562.5, whatever the pixel format.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("colour JPEG") << "a.jpg" << QSize(1200, 800) << int(QImage::Format_RGB32)
                                     << QRect(0, 0, 1000, 666);
        // Every colour format is capped alike.
        QTest::newRow("indexed PNG") << "a.png" << QSize(1920, 1080) << int(QImage::Format_Indexed8)
                                     << QRect(0, 0, 1000, 562);
        QTest::newRow("truecolour PNG")
            << "a.png" << QSize(1920, 1080) << int(QImage::Format_RGB32) << QRect(0, 0, 1000, 562);
        QTest::newRow("grey JPEG") << "a.jpg" << QSize(1920, 1080) << int(QImage::Format_Grayscale8)
                                   << QRect(0, 0, 1000, 562);
        // 200 x 30000 shrinks to 6 x 1000, and the width truncates from 6.67.
        QTest::newRow("tall black-and-white BMP")
            << "a.bmp" << QSize(200, 30000) << int(QImage::Format_Mono) << QRect(0, 0, 6, 1000);
        // 300 x 200 is under the cap, so it stays as it is.
        QTest::newRow("PNG in capitals")
            << "a.PNG" << QSize(300, 200) << int(QImage::Format_ARGB32) << QRect(0, 0, 300, 200);
    }
    void pictures()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(int, format);
        QFETCH(QRect, rect);
        TestDirs dirs;
        QImage image(size, QImage::Format(format));
        if (image.format() == QImage::Format_Indexed8) {
            image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            image.fill(0);
        } else {
            image.fill(Qt::black);
        }
        // JPEG is named explicitly only for ".jpg". The other suffixes let Qt infer the format.
        QVERIFY(
            image.save(dirs.workFile(name), QFileInfo(name).suffix().toUpper() == "JPG" ? "JPG" : nullptr));
        // "old" marks the working image, so the test can show that prepare leaves it unwritten.
        QVERIFY(writeFile(dirs.appFile("24bit.jpg"), "old"));

        OpenRoads::Opening opening = OpenRoads::prepare(dirs.workFile(name));
        QVERIFY2(opening.ok(), qPrintable(opening.why));
        QCOMPARE(opening.items.size(), 1);
        QCOMPARE(opening.items[0].rect, rect);
        QCOMPARE(opening.items[0].file, dirs.appFile("24bit.jpg"));
        QVERIFY(!opening.items[0].added);
        // Picture roads report rasterOk 1 and imageType "24bit". Drawings report 0 and an empty
        // type, as the svg test checks.
        QCOMPARE(opening.rasterOk, 1);
        QCOMPARE(opening.imageType, QString("24bit"));
        QCOMPARE(readFile(dirs.appFile("24bit.jpg")), QByteArray("old"));
        QVERIFY(OpenRoads::commit(opening));
        // The working image is written at the picture's full size, not at the capped rect the
        // canvas shows.
        QCOMPARE(QImage(dirs.appFile("24bit.jpg")).size(), size);
    }

    // The working image holds the bytes it always held; what the canvas and the engraving take
    // from the opening is the working image as written, decoded.
    void workingImageAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("colour JPEG, shown smaller") << "p.jpg" << QSize(1500, 900) << QRect(0, 0, 1000, 600);
        QTest::newRow("PNG with alpha, shown smaller")
            << "p.png" << QSize(900, 1200) << QRect(0, 0, 750, 1000);
        QTest::newRow("small BMP, shown as it is") << "p.bmp" << QSize(300, 200) << QRect(0, 0, 300, 200);
    }
    void workingImageAsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QRect, rect);
        TestDirs dirs;
        // Alpha varies from 128 to 255, so laying the picture over white really changes the pixels
        // being compared.
        QImage picture(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, 128 + (x + y) % 128));
        QVERIFY(picture.save(dirs.workFile(name)));

        OpenRoads::Opening opening = OpenRoads::prepare(dirs.workFile(name));
        QVERIFY2(opening.ok(), qPrintable(opening.why));
        QCOMPARE(opening.items[0].rect, rect);
        QVERIFY(OpenRoads::commit(opening));

        // the picture decoded, laid over white, 32-bit RGB, saved as JPEG
        QByteArray plain;
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        // The expected working-image bytes come from the test's own decode, flatten, convert and
        // JPEG-save chain, so both must match byte for byte.
        QVERIFY(Image32::onWhite(QImage(dirs.workFile(name)))
                    .convertToFormat(QImage::Format_RGB32)
                    .save(&buffer, "JPG"));
        const QString working = dirs.appFile("24bit.jpg");
        QCOMPARE(readFile(working), plain);

        // decoded must equal a fresh decode of the working file.
        QCOMPARE(PictureCache::decoded(working), QImage(working));
        QImageReader reader(working);
        // A scaled read is only asked for when the shown rect is smaller than the picture,
        // matching the "shown as it is" BMP row.
        if (rect.size() != size)
            reader.setScaledSize(rect.size());
        QCOMPARE(PictureCache::shown(working, rect.size()), reader.read());
        // A size other than the prepared one is not held, so shown returns a null image instead of
        // rescaling.
        QVERIFY(PictureCache::shown(working, rect.size() / 2).isNull());

        // another picture under the same name is not taken for it
        QImage other(size, QImage::Format_RGB32);
        // The name stays but the bytes change, so both cache lookups must now come back null
        // rather than serve the earlier picture.
        other.fill(Qt::red);
        QVERIFY(other.save(working, "JPG"));
        QVERIFY(PictureCache::decoded(working).isNull());
        QVERIFY(PictureCache::shown(working, rect.size()).isNull());
    }

    // The left half is opaque black and the right half fully transparent. After commit, the
    // working JPEG has no alpha, the transparent side reads near white and the black side stays
    // dark.
    void transparentBecomesWhite()
    {
        TestDirs dirs;
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(0, 0, 20, 20, Qt::black);
        QVERIFY(image.save(dirs.workFile("t.png")));
        OpenRoads::Opening opening = OpenRoads::prepare(dirs.workFile("t.png"));
        QVERIFY(OpenRoads::commit(opening));
        const QImage working(dirs.appFile("24bit.jpg"));
        QVERIFY(!working.hasAlphaChannel());
        QVERIFY(qGray(working.pixel(35, 10)) > 245);
        QVERIFY(qGray(working.pixel(5, 10)) < 10);
    }

    // A file that cannot be opened leaves the working files as they were.
    void refused_data()
    {
        // Each row pairs bad content with the Failure that prepare must report.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("broken JPEG") << "a.jpg" << QByteArray("\xff\xd8 not really") << Failure::Unreadable;
        QTest::newRow("broken PNG") << "a.png" << QByteArray("\x89PNG\r\n\x1a\n") << Failure::Unreadable;
        QTest::newRow("broken SVG") << "a.svg" << QByteArray("<svg><g>") << Failure::Unreadable;
        QTest::newRow("DXF with nothing to draw")
            << "a.dxf" << QByteArray("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n") << Failure::NoOutline;
        QTest::newRow("DXF of ellipses only")
            << "e.dxf"
            << QByteArray(
                   "0\nSECTION\n2\nENTITIES\n0\nELLIPSE\n10\n5\n20\n5\n11\n3\n21\n0\n40\n0.5\n0\nENDSEC\n")
            << Failure::NoOutline;
        QTest::newRow("no project") << "a.vkp" << QByteArray("PK but no zip") << Failure::Unreadable;
        // The content is empty because refused() zips an empty folder for this name: a real
        // archive with no config.ini.
        QTest::newRow("project without config.ini") << "b.vkp" << QByteArray() << Failure::Unreadable;
        // The content is empty because refused() generates a 5000 x 4000 picture here instead.
        QTest::newRow("too large") << "big.png" << QByteArray() << Failure::TooLarge;
        // damagedPicture supplies the bytes for these three rows; each must come back as Damaged,
        // not Unreadable.
        QTest::newRow("JPEG cut short") << "cut.jpg" << damagedPicture("cut jpeg") << Failure::Damaged;
        QTest::newRow("BMP with a broken header")
            << "h.bmp" << damagedPicture("bmp header") << Failure::Damaged;
        QTest::newRow("PNG with a wrong checksum")
            << "c.png" << damagedPicture("png checksum") << Failure::Damaged;
    }
    void refused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(Failure, failure);
        TestDirs dirs;
        const QString path = dirs.workFile(name);
        // Two names are special-cased. Every other row writes its bytes straight to the file.
        if (name == "b.vkp") {
            QDir().mkpath(dirs.workFile("empty"));
            QVERIFY(ZipUnzip().zip(dirs.workFile("empty"), path));
        } else if (name == "big.png") {
            QVERIFY(savePicture(path, QSize(5000, 4000), QImage::Format_Mono));
        } else {
            QVERIFY(writeFile(path, content));
        }
        // The working image and an open project's "ds" folder are seeded, so the checks after
        // prepare can show a refusal rewrites neither.
        QVERIFY(writeFile(dirs.appFile("24bit.jpg"), "old"));
        QDir().mkpath(dirs.appFile("ds"));
        QVERIFY(writeFile(dirs.appFile("ds/pic0.jpg"), "open project"));

        OpenRoads::Opening opening = OpenRoads::prepare(path);
        QCOMPARE(opening.failure, failure);
        QVERIFY(!opening.why.isEmpty());
        QCOMPARE(readFile(dirs.appFile("24bit.jpg")), QByteArray("old"));
        QCOMPARE(readFile(dirs.appFile("ds/pic0.jpg")), QByteArray("open project"));
        // A refused project must also leave no unpacking folder behind.
        QVERIFY(!QFile::exists(dirs.appFile("ds.unpacked")));
        // A DXF holding only ellipses lists what it could not draw, with counts.
        if (name == "e.dxf")
            QCOMPARE(opening.notDrawn, (QList<QPair<QString, int>>{{"ELLIPSE", 1}}));
    }

    void svg()
    {
        TestDirs dirs;
        const QString path = dirs.workFile("d.svg");
        QVERIFY(writeFile(path, "<svg xmlns='http://www.w3.org/2000/svg' width='500mm' height='300mm' "
                                "viewBox='0 0 500 300'><rect width='10' height='10'/></svg>"));
        OpenRoads::Opening opening = OpenRoads::prepare(path);
        QVERIFY(opening.ok());
        QCOMPARE(opening.items.size(), 1);
        // the item is where the cut runs: the 10 mm square, not the 500 x 300 mm page
        QCOMPARE(opening.items[0].rect, QRectF(30, 30, 100, 100));
        // An invalid scaledFrom means the drawing was not shrunk, so no notice names its own size.
        QVERIFY(!opening.scaledFrom.isValid());
        // An SVG item points at the source file itself. No working image is involved, and commit
        // writes none.
        QCOMPARE(opening.items[0].file, path);
        QCOMPARE(opening.rasterOk, 0);
        QVERIFY(opening.imageType.isEmpty());
        QVERIFY(OpenRoads::commit(opening));
        QVERIFY(!QFile::exists(dirs.appFile("24bit.jpg")));
    }

    // A drawing opens at its own size, as far as its cut runs (one unit is 0.1 mm), and is
    // scaled down to the canvas when it is larger.
    void svgSizes_data()
    {
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSizeF>("scaledFrom");
        QTest::addColumn<int>("texts");
        QTest::addColumn<int>("pictures");
        // A rect filling the page makes the cut extent equal the page, so the size depends only on
        // how the root units resolve.
        const QByteArray full("<rect width='100%' height='100%'/>");
        QTest::newRow("mm with a view box") << QByteArray("width='120mm' height='40mm' viewBox='0 0 12 4'")
                                            << full << QSize(1200, 400) << QSizeF() << 0 << 0;
        // At 96 px to the inch, 96 px is 25.4 mm, i.e. 254 units, and 48 px is 127.
        QTest::newRow("px at 96 to the inch")
            << QByteArray("width='96' height='48px'") << QByteArray("<rect width='96' height='48'/>")
            << QSize(254, 127) << QSizeF() << 0 << 0;
        // 2 in is 508 units. The missing height follows the view box ratio of 20:10, giving 254.
        QTest::newRow("in, the height from the view box")
            << QByteArray("width='2in' viewBox='0 0 20 10'") << full << QSize(508, 254) << QSizeF() << 0 << 0;
        // 72 pt and 6 pc are each one inch, so both sides are 254.
        QTest::newRow("pt and pc") << QByteArray("width='72pt' height='6pc' viewBox='0 0 1 1'") << full
                                   << QSize(254, 254) << QSizeF() << 0 << 0;
        // 10 cm across 100 view-box units makes one unit 1 mm. The 50 x 25 rect gives 500 x 250
        // wherever it sits on the page.
        QTest::newRow("cm, part of the page") << QByteArray("width='10cm' height='5cm' viewBox='0 0 100 50'")
                                              << QByteArray("<rect x='10' y='10' width='50' height='25'/>")
                                              << QSize(500, 250) << QSizeF() << 0 << 0;
        QTest::newRow("no view box, lengths in mm")
            << QByteArray("width='100mm' height='100mm'")
            << QByteArray("<rect x='5mm' width='50mm' height='20mm'/>") << QSize(500, 200) << QSizeF() << 0
            << 0;
        // With only a view box, its units are taken as px: 48 px is half an inch, 127 units.
        QTest::newRow("view box only: px")
            << QByteArray("viewBox='0 0 48 48'") << full << QSize(127, 127) << QSizeF() << 0 << 0;
        // A root unit that cannot be read, or a negative length, falls back to the view box as px.
        QTest::newRow("unknown root unit: the view box")
            << QByteArray("width='3rem' height='-2' viewBox='0 0 48 48'") << full << QSize(127, 127)
            << QSizeF() << 0 << 0;
        // Both full-size frames are invisible to the cut, so only the inner 48 px square counts:
        // 127 units.
        QTest::newRow("transparent frame of an icon is not cut")
            << QByteArray("width='72' height='72'")
            << QByteArray(
                   "<rect width='72' height='72' opacity='0'/><rect width='72' height='72' fill='none'/>"
                   "<rect x='12' y='12' width='48' height='48'/>")
            << QSize(127, 127) << QSizeF() << 0 << 0;
        // 1 m x 50 cm is 10000 x 5000 units, which is shrunk to 4000 x 2000. scaledFrom keeps the
        // own size in mm.
        QTest::newRow("larger than the work area")
            << QByteArray("width='1m' height='50cm' viewBox='0 0 100 50'") << full << QSize(4000, 2000)
            << QSizeF(1000, 500) << 0 << 0;
        // Nested text counts, but text with display none does not: two texts and one picture.
        QTest::newRow("texts and pictures are counted")
            << QByteArray("width='10mm' height='10mm' viewBox='0 0 10 10'")
            << QByteArray("<text>A</text><g><text>B</text></g><image href='a.png' width='1' height='1'/>"
                          "<text display='none'>C</text>") +
                   full
            << QSize(100, 100) << QSizeF() << 2 << 1;
    }
    void svgSizes()
    {
        QFETCH(QByteArray, root);
        QFETCH(QByteArray, body);
        QFETCH(QSize, size);
        QFETCH(QSizeF, scaledFrom);
        QFETCH(int, texts);
        QFETCH(int, pictures);
        TestDirs dirs;
        const QString path = dirs.workFile("d.svg");
        QVERIFY(writeFile(path, "<svg xmlns='http://www.w3.org/2000/svg' " + root + ">" + body + "</svg>"));
        const OpenRoads::Opening opening = OpenRoads::prepare(path);
        QVERIFY2(opening.ok(), qPrintable(opening.why));
        // Every SVG item is expected at (30, 30), with the size coming from the row.
        QCOMPARE(opening.items.value(0).rect, QRectF(QPointF(30, 30), size));
        // to the tenth of a millimetre that the notice names
        QCOMPARE(qRound(opening.scaledFrom.width() * 10), qRound(scaledFrom.width() * 10));
        QCOMPARE(qRound(opening.scaledFrom.height() * 10), qRound(scaledFrom.height() * 10));
        QCOMPARE(opening.texts, texts);
        QCOMPARE(opening.pictures, pictures);
    }

    // A drawing of text alone has nothing to cut. It is still refused with NoOutline, and its text
    // count is kept for the notice.
    void svgOfTextOnlyIsRefusedWithItsCount()
    {
        TestDirs dirs;
        const QString path = dirs.workFile("d.svg");
        QVERIFY(writeFile(
            path, "<svg xmlns='http://www.w3.org/2000/svg' width='10mm' height='10mm'><text>A</text></svg>"));
        const OpenRoads::Opening opening = OpenRoads::prepare(path);
        QCOMPARE(opening.failure, Failure::NoOutline);
        QCOMPARE(opening.texts, 1);
    }

    void dxf()
    {
        TestDirs dirs;
        const QString path = dirs.workFile("d.dxf");
        QVERIFY(writeFile(path, dxfLine().toUtf8()));
        // A stale bitmap at the DXF raster's path proves that prepare draws it anew.
        QVERIFY(writeFile(dirs.workFile("saveDXF.bmp"), "stale"));
        OpenRoads::Opening opening = OpenRoads::prepare(path);
        QVERIFY2(opening.ok(), qPrintable(opening.why));
        const QImage drawn(dirs.workFile("saveDXF.bmp"));
        QVERIFY(!drawn.isNull());
        // at its own size, a pixel to the scene unit: 300 x 200 mm and the margin of a tenth
        QCOMPARE(drawn.size(), QSize(3600, 2400));
        QCOMPARE(opening.items[0].rect, QRectF(0, 0, 3600, 2400));
        QVERIFY(!opening.scaledFrom.isValid());
        QCOMPARE(opening.items[0].file, dirs.appFile("24bit.jpg"));
        QCOMPARE(opening.rasterOk, 1);
        QCOMPARE(opening.imageType, QString("24bit"));
        QVERIFY(OpenRoads::commit(opening));
        QCOMPARE(QImage(dirs.appFile("24bit.jpg")).size(), drawn.size());

        // discard is called after commit here, releasing what the opening still holds.
        OpenRoads::discard(opening);
    }

    // The canvas gets the drawing at its own size up to the work area, its margin narrowed to fit;
    // only a larger one comes smaller, with its own size told.
    void dxfUpToTheWorkArea_data()
    {
        // The drawing is in mm, placed is in scene units, and told is the own size reported when
        // shrunk.
        QTest::addColumn<QSize>("drawing"); // mm
        QTest::addColumn<QSize>("placed");
        QTest::addColumn<QSize>("told");
        // 3800 units plus a full margin would exceed 4000, so the margin narrows and the width
        // lands exactly on 4000.
        QTest::newRow("380 mm") << QSize(380, 100) << QSize(4000, 1200) << QSize();
        QTest::newRow("390 mm tall") << QSize(100, 390) << QSize(1200, 4000) << QSize();
        // 420 mm is wider than the work area, so it is shrunk and its size is told.
        QTest::newRow("420 mm") << QSize(420, 100) << QSize(4000, 1141) << QSize(420, 100);
        QTest::newRow("1000 mm") << QSize(1000, 500) << QSize(4000, 2398) << QSize(1000, 500);
    }
    void dxfUpToTheWorkArea()
    {
        QFETCH(QSize, drawing);
        QFETCH(QSize, placed);
        QFETCH(QSize, told);
        TestDirs dirs;
        const QString path = dirs.workFile("d.dxf");
        QVERIFY(writeFile(path, dxfLine(drawing.width(), drawing.height()).toUtf8()));
        OpenRoads::Opening opening = OpenRoads::prepare(path);
        QVERIFY2(opening.ok(), qPrintable(opening.why));
        QCOMPARE(opening.items[0].rect, QRectF(QPointF(0, 0), placed));
        QCOMPARE(opening.scaledFrom.toSize(), told);
        QVERIFY(opening.notDrawn.isEmpty());
        OpenRoads::discard(opening);
    }

    // Item groups become placements in name order; a group whose "bfont" is neither 0 nor 1 is
    // skipped, and one whose name leaves "ds", whose place is no number or whose file is missing
    // or damaged is skipped and named.
    void pictureProject()
    {
        // Groups cover each skip rule: pic2's bfont of 2, a name leaving "ds" (pic3 to pic5), an
        // infinite x (pic6), a missing file (pic8) and a damaged one (pic9). pic7's oversized
        // placement is kept but shrunk.
        TestDirs dirs;
        const QString archive = project(dirs, "p",
                                        {{"pic0", item("pic0.png", 0, 130.5, 30, 640, 480)},
                                         {"pic1", item("pic1.png", 1, 42.5, 37, 200, 100)},
                                         {"pic2", item("pic1.png", 2, 30, 30, 10, 10)},
                                         {"pic3", item("../evil.png", 1, 30, 30, 10, 10)},
                                         {"pic4", item("/etc/passwd", 1, 30, 30, 10, 10)},
                                         {"pic5", item("sub/pic1.png", 1, 30, 30, 10, 10)},
                                         {"pic6", item("pic1.png", 1, qInf(), 30, 10, 10)},
                                         {"pic7", item("pic1.png", 1, 30, 30, 90000, 45000)},
                                         {"pic8", item("gone.png", 1, 30, 30, 10, 10)},
                                         {"pic9", item("cut.jpg", 1, 30, 30, 10, 10)}},
                                        {"pic0.png", "pic1.png"}, {{"cut.jpg", damagedPicture("cut jpeg")}});
        // An earlier project's file in "ds" must survive prepare and disappear only at commit.
        QDir().mkpath(dirs.appFile("ds"));
        QVERIFY(writeFile(dirs.appFile("ds/old.jpg"), "earlier project"));

        OpenRoads::Opening opening = OpenRoads::prepare(archive);
        QVERIFY2(opening.ok(), qPrintable(opening.why));
        QCOMPARE(opening.items.size(), 3);
        // at its exact place, fractions kept
        QCOMPARE(opening.items[0].rect, QRectF(100.5, 0, 640, 480));
        QCOMPARE(opening.items[0].file, dirs.appFile("ds/pic0.png"));
        QVERIFY(!opening.items[0].added);
        QCOMPARE(opening.items[1].rect, QRectF(12.5, 7, 200, 100));
        QVERIFY(opening.items[1].added);
        // pic7's 90000 x 45000 is fitted to 4000 x 2000.
        QCOMPARE(opening.items[2].rect, QRect(0, 0, 4000, 2000));
        // The unread list follows group order. pic2 is skipped without being named, and pic6
        // appears under its file "pic1.png".
        QCOMPARE(opening.unread, (QStringList{"../evil.png", "/etc/passwd", "sub/pic1.png", "pic1.png",
                                              "gone.png", "cut.jpg"}));
        QCOMPARE(opening.rasterOk, 1);
        QCOMPARE(opening.imageType, QString("vkp"));
        QVERIFY(opening.readParameters);
        QCOMPARE(readFile(dirs.appFile("ds/old.jpg")), QByteArray("earlier project"));

        // Commit replaces "ds" with the archive's contents: old.jpg is gone, and the damaged
        // cut.jpg is copied even though it was not placed.
        QVERIFY(OpenRoads::commit(opening));
        QStringList ds = QDir(dirs.appFile("ds")).entryList(QDir::Files);
        ds.sort();
        QCOMPARE(ds, (QStringList{"config.ini", "cut.jpg", "pic0.png", "pic1.png"}));
        QVERIFY(!QFile::exists(dirs.appFile("ds.unpacked")));
    }

    // A project none of whose items can be read is refused and names them; "ds" stays.
    void projectOfUnreadableItems()
    {
        // The first name leaves "ds" and the second is damaged, so no item is left to place.
        TestDirs dirs;
        const QString archive = project(dirs, "u",
                                        {{"pic0", item("../../Config.ini", 0, 30, 30, 10, 10)},
                                         {"pic1", item("cut.jpg", 1, 30, 30, 10, 10)}},
                                        {}, {{"cut.jpg", damagedPicture("cut jpeg")}});
        QDir().mkpath(dirs.appFile("ds"));
        QVERIFY(writeFile(dirs.appFile("ds/old.jpg"), "earlier project"));
        OpenRoads::Opening opening = OpenRoads::prepare(archive);
        QCOMPARE(opening.failure, Failure::Unreadable);
        QCOMPARE(opening.unread, (QStringList{"../../Config.ini", "cut.jpg"}));
        QVERIFY(opening.items.isEmpty());
        QCOMPARE(readFile(dirs.appFile("ds/old.jpg")), QByteArray("earlier project"));
        QVERIFY(!QFile::exists(dirs.appFile("ds.unpacked")));
    }

    // An SVG project written by hand with laser/type 0.
    void svgProject()
    {
        TestDirs dirs;
        const QString folder = dirs.workFile("s");
        QDir().mkpath(folder);
        QVERIFY(writeFile(folder + "/svg0.svg",
                          "<svg xmlns='http://www.w3.org/2000/svg' width='5' height='3'/>"));
        {
            QSettings config(folder + "/config.ini", QSettings::IniFormat);
            config.setValue("laser/type", 0);
            const QVariantMap svg = item("svg0.svg", 0, 0, 0, 500, 300);
            for (auto k = svg.begin(); k != svg.end(); ++k)
                config.setValue("svg0/" + k.key(), k.value());
        }
        QVERIFY(ZipUnzip().zip(folder, dirs.workFile("s.vkp")));
        OpenRoads::Opening opening = OpenRoads::prepare(dirs.workFile("s.vkp"));
        QCOMPARE(opening.items.size(), 1);
        // Unlike a picture project's items, the SVG item keeps its stored (0, 0) and is placed at
        // (30, 30), the same as an opened drawing.
        QCOMPARE(opening.items[0].rect, QRect(30, 30, 500, 300));
        QCOMPARE(opening.rasterOk, 0);
        OpenRoads::discard(opening);
        // discard must also remove the unpacking folder.
        QVERIFY(!QFile::exists(dirs.appFile("ds.unpacked")));
    }

    // A photo is placed and shown as its EXIF orientation turns it, opened, added or as a
    // project's item: a camera's 4032 x 3024 photo turned a quarter stands 750 x 1000.
    void photosPlacedUpright_data()
    {
        // stored is the size in the file, placed the size after the EXIF turn.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("placed");
        // Orientations 5 to 8 swap the sides, so 40 x 30 stands as 30 x 40.
        for (int orientation = 1; orientation <= 8; ++orientation)
            QTest::newRow(qPrintable(QString("orientation %1").arg(orientation)))
                << orientation << QSize(40, 30) << (orientation >= 5 ? QSize(30, 40) : QSize(40, 30));
        // Turned, 4032 x 3024 stands as 3024 x 4032. Capping the height to 1000 gives a width of
        // 3024 * 1000 / 4032 = 750.
        QTest::newRow("camera photo turned a quarter") << 6 << QSize(4032, 3024) << QSize(750, 1000);
    }
    void photosPlacedUpright()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, stored);
        QFETCH(QSize, placed);
        TestDirs dirs;
        const QByteArray photo = orientedPhoto(orientation, stored);
        const QString path = dirs.workFile("photo.jpg");
        QVERIFY(writeFile(path, photo));
        QString why;

        OpenRoads::Opening opening = OpenRoads::prepare(path);
        QVERIFY2(opening.ok(), qPrintable(opening.why));
        QCOMPARE(opening.items[0].rect, QRectF(QPointF(0, 0), placed));
        QCOMPARE(opening.shown.size(), placed);
        QVERIFY2(showsUpright(opening.shown, orientation, &why), qPrintable(why));
        QVERIFY(OpenRoads::commit(opening));
        // The working image, which the raster and the tracing read, stands upright.
        QVERIFY2(showsUpright(QImage(dirs.appFile("24bit.jpg")), orientation, &why), qPrintable(why));

        // An added photo must get the same upright placement and preview as an opened one.
        const OpenRoads::Addition added = OpenRoads::prepareAdd(path);
        QVERIFY2(added.ok(), qPrintable(added.why));
        QCOMPARE(added.rect, QRect(QPoint(0, 0), placed));
        QCOMPARE(added.prepared.shown.size(), placed);
        QVERIFY2(showsUpright(added.prepared.shown, orientation, &why), qPrintable(why));

        // A project keeps the photo's own bytes.
        const QString archive =
            project(dirs, "photo", {{"pic0", item("pic0.jpg", 1, 30, 30, placed.width(), placed.height())}},
                    {}, {{"pic0.jpg", photo}});
        OpenRoads::Opening reopened = OpenRoads::prepare(archive);
        QVERIFY2(reopened.ok(), qPrintable(reopened.why));
        QCOMPARE(reopened.prepared.size(), 1);
        const QImage item = reopened.prepared[0].second.shown;
        QCOMPARE(item.size(), placed);
        QVERIFY2(showsUpright(item, orientation, &why), qPrintable(why));
        OpenRoads::discard(reopened);
    }

    // A picture that cannot be written as the working image for want of room says so, and
    // leaves the working image as it was.
    void fullDiskRefusesTheOpening()
    {
        TestDirs dirs;
        QVERIFY(writeFile(dirs.workFile("photo.jpg"), pictureBytes("JPG")));
        QVERIFY(writeFile(dirs.appFile("24bit.jpg"), "old"));
        OpenRoads::Opening opening;
        {
            // The FileSizeLimit lives only for the prepare call, so the checks after the block run
            // without it.
            FileSizeLimit full(64);
            opening = OpenRoads::prepare(dirs.workFile("photo.jpg"));
        }
        QVERIFY2(opening.failure == Failure::NoRoom, qPrintable(opening.why));
        QCOMPARE(readFile(dirs.appFile("24bit.jpg")), QByteArray("old"));
        // No partial file may be left in the app folder: only the seeded working image remains.
        QCOMPARE(QDir(dirs.app()).entryList(QDir::Files), QStringList{"24bit.jpg"});
    }

    void addedPictures()
    {
        TestDirs dirs;
        // A grey 1500 x 500 picture is placed at 1000 x 333 and copied to "24bit.png" at full size
        // with 32-bit depth.
        QImage grey(1500, 500, QImage::Format_Grayscale8);
        grey.fill(128);
        QVERIFY(grey.save(dirs.workFile("g.jpg")));
        OpenRoads::Addition added = OpenRoads::prepareAdd(dirs.workFile("g.jpg"));
        QVERIFY(added.ok());
        QCOMPARE(added.rect, QRect(0, 0, 1000, 333));
        const QImage copy(dirs.appFile("24bit.png"));
        QCOMPARE(copy.size(), QSize(1500, 500));
        QVERIFY(copy.depth() == 32);

        // The copy is removed first, so its absence afterwards shows that the colour PNG added
        // next is not copied.
        QFile::remove(dirs.appFile("24bit.png"));
        QVERIFY(savePicture(dirs.workFile("c.png"), QSize(300, 200), QImage::Format_RGB32));
        QCOMPARE(OpenRoads::prepareAdd(dirs.workFile("c.png")).rect, QRect(0, 0, 300, 200));
        QVERIFY(!QFile::exists(dirs.appFile("24bit.png")));

        // Adding refuses an oversized picture and unreadable bytes with the same Failures as
        // opening.
        QVERIFY(savePicture(dirs.workFile("huge.png"), QSize(5000, 4000), QImage::Format_Mono));
        QCOMPARE(OpenRoads::prepareAdd(dirs.workFile("huge.png")).failure, Failure::TooLarge);
        QVERIFY(writeFile(dirs.workFile("bad.jpg"), "nothing"));
        QCOMPARE(OpenRoads::prepareAdd(dirs.workFile("bad.jpg")).failure, Failure::Unreadable);
    }

    // take returns the held paths in the order held and empties the queue, so a second take is
    // empty.
    void heldUploads()
    {
        OpenRoads::HeldUploads held;
        held.hold("/a/upload.jpg");
        held.hold("/a/upload.png");
        QCOMPARE(held.take(), QStringList({"/a/upload.jpg", "/a/upload.png"}));
        QVERIFY(held.take().isEmpty());
    }
};

PELLION_TEST_MAIN(TestOpenRoads)
#include "tst_openroads.moc"
