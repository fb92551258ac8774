/*
 * Checks PictureLimits and PictureCache against pictures that are too large, damaged or built to
 * claim more than they hold, and against whole ones. A file is judged from its bytes. The header
 * gives the declared size, which is held against a cap on the pixel count that the rows place at
 * 4000 × 4000, and the coded data must be able to fill that size. Pictures refused this way decode
 * to null images through every entry point, with a reason that names the path. Pictures that pass
 * decode at their header's size, turned as their EXIF orientation says.
 */
#include "testsupport.h"

#include "Common/picturecache.h"
#include "Common/picturelimits.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

using namespace TestSupport;
using PictureLimits::Verdict;

// Lets Verdict values be used in QTest data columns.
Q_DECLARE_METATYPE(PictureLimits::Verdict)

namespace {

// Encodes image in memory in the named format and returns the bytes that a file of that kind would
// hold.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture of one colour, white unless another is given, which encodes to very few bytes for its
// size.
QImage flat(const QSize &size, QImage::Format format, QRgb colour = qRgb(255, 255, 255))
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

} // namespace

class TestPictureLimits : public QObject
{
    Q_OBJECT
private slots:
    void sizedFromTheHeader_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QSize>("size");
        // 20000 × 20000 is 400,000,000 pixels, far over the cap; no size is given, so what is seen
        // is not compared.
        QTest::newRow("bomb 20000 x 20000") << claimedBmp(20000, 20000) << false << QSize();
        QTest::newRow("cap exactly") << claimedBmp(4000, 4000) << true << QSize(4000, 4000);
        // 4000 × 4001 is 4000 pixels over the 16,000,000 of the cap, so it is refused, yet seen
        // still reports the declared size.
        QTest::newRow("one row over the cap") << claimedBmp(4000, 4001) << false << QSize(4000, 4001);
        // 200 × 30000 is 6,000,000 pixels: a side longer than 4000 is accepted, so the cap is on
        // the count and not on each side.
        QTest::newRow("long strip within the cap") << claimedBmp(200, 30000) << true << QSize(200, 30000);
        QTest::newRow("not a picture") << QByteArray("GIF? no, just text") << false << QSize();
        QTest::newRow("empty") << QByteArray() << false << QSize();
    }

    void sizedFromTheHeader()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, allowed);
        QFETCH(QSize, size);
        TestDirs dirs;
        const QString path = dirs.workFile("picture.bmp");
        QVERIFY(writeFile(path, data));

        QSize seen;
        QString why;
        QCOMPARE(PictureLimits::checkFile(path, &seen, &why), allowed);
        // why is filled exactly when the file is refused.
        QCOMPARE(why.isEmpty(), allowed);
        if (size.isValid())
            QCOMPARE(seen, size);
        // checkData judges the same bytes without a file and must agree with checkFile.
        QCOMPARE(PictureLimits::checkData(data), allowed);
        if (!allowed)
            QVERIFY(PictureLimits::load(path).isNull());
    }

    // A damaged file is refused before its decoder makes up the missing pixels; whole files of
    // every kind, also with bytes after their end, are taken.
    void damagedFilesRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("whole");
        QTest::newRow("JPEG") << pictureBytes("JPG") << "a.jpg" << true;
        QTest::newRow("progressive JPEG") << pictureBytes("JPG", QSize(320, 240), true) << "a.jpg" << true;
        QTest::newRow("JPEG with bytes after its end") << pictureBytes("JPG") + "trailer"
                                                       << "a.jpg" << true;
        QTest::newRow("PNG") << pictureBytes("PNG") << "a.png" << true;
        QTest::newRow("BMP") << pictureBytes("BMP") << "a.bmp" << true;
        QTest::newRow("JPEG cut short") << damagedPicture("cut jpeg") << "a.jpg" << false;
        QTest::newRow("progressive JPEG cut short")
            << pictureBytes("JPG", QSize(320, 240), true).left(3000) << "a.jpg" << false;
        QTest::newRow("PNG with a wrong checksum") << damagedPicture("png checksum") << "a.png" << false;
        QTest::newRow("PNG cut short") << damagedPicture("cut png") << "a.png" << false;
        QTest::newRow("BMP whose header claims more rows")
            << damagedPicture("bmp header") << "a.bmp" << false;
        // The pixel rows of a BMP follow its header, so dropping the last 500 bytes leaves the
        // pixel data short of what the header declares.
        QTest::newRow("BMP cut short") << pictureBytes("BMP").chopped(500) << "a.bmp" << false;
        // Named for what they hold, not for their suffix.
        QTest::newRow("JPEG cut short, named .png") << damagedPicture("cut jpeg") << "a.png" << false;
    }
    void damagedFilesRefused()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        QFETCH(bool, whole);
        TestDirs dirs;
        const QString path = dirs.workFile(name);
        QVERIFY(writeFile(path, data));
        QString why;
        QCOMPARE(PictureLimits::intact(path, &why), whole);
        QCOMPARE(why.isEmpty(), whole);
        if (!whole)
            QVERIFY2(why.contains(path) && why.contains("damaged"), qPrintable(why));
        // load refuses exactly the files that intact() refuses.
        QCOMPARE(PictureLimits::load(path).isNull(), !whole);
    }

    // Tiny files that declare huge pictures are judged from their bytes: over the cap they are
    // too large, within it their coded data cannot hold what they declare. Nothing is decoded
    // (their time and memory are measured by bench_pictures).
    void hostileHeadersRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Verdict>("verdict");
        for (const HostilePicture &hostile : hostilePictures()) {
            // Each hostile file stays under 400 bytes, so a refusal cannot come from the file
            // being large.
            QVERIFY2(hostile.bytes.size() < 400, qPrintable(hostile.name));
            QTest::newRow(qPrintable(hostile.name))
                << hostile.bytes << (hostile.overCap ? Verdict::TooLarge : Verdict::Damaged);
        }
    }
    void hostileHeadersRefused()
    {
        QFETCH(QByteArray, data);
        QFETCH(Verdict, verdict);
        TestDirs dirs;
        // Named as a photo whatever it holds: the bytes decide.
        const QString path = dirs.workFile("photo.jpg");
        QVERIFY(writeFile(path, data));
        const PictureLimits::Examined examined = PictureLimits::examine(path);
        QCOMPARE(examined.verdict, verdict);
        QCOMPARE(PictureLimits::examineData(data).verdict, verdict);
        // The notice says what the header declares.
        const QString declared = QString("%1 × %2").arg(examined.size.width()).arg(examined.size.height());
        QVERIFY2(examined.notice.startsWith("图片声明了 " + declared + " 像素"), qPrintable(examined.notice));
        QVERIFY2(examined.why.contains(path), qPrintable(examined.why));
        QString why;
        // decode, decodeData, decodeForCanvas and loadCapped all refuse, and those that report a
        // reason give the same one that examine gave.
        QVERIFY(PictureLimits::decode(path, QSize(), &why).isNull());
        QCOMPARE(why, examined.why);
        QVERIFY(PictureLimits::decodeData(data).isNull());
        QVERIFY(PictureCache::decodeForCanvas(path, QSize(100, 100)).isNull());
        QString refused;
        QVERIFY(PictureLimits::loadCapped(path, &refused).isNull());
        QCOMPARE(refused, examined.why);
    }

    // Whole pictures, flat ones of the largest size included (they pack the most pixels into
    // the fewest bytes), are taken at the size their decoder reads.
    void wholePicturesTaken_data()
    {
        QTest::addColumn<QByteArray>("data");
        // 4000 × 4000 is 16,000,000 pixels, exactly the cap.
        const QSize largest(4000, 4000);
        QTest::newRow("PNG") << pictureBytes("PNG");
        QTest::newRow("flat 1-bit PNG of 4000 x 4000") << encoded(flat(largest, QImage::Format_Mono), "PNG");
        QTest::newRow("flat 16-bit PNG") << encoded(flat(QSize(300, 200), QImage::Format_RGBA64), "PNG");
        QTest::newRow("JPEG") << pictureBytes("JPG");
        QTest::newRow("progressive JPEG") << pictureBytes("JPG", QSize(320, 240), true);
        QTest::newRow("flat JPEG of 4000 x 4000") << encoded(flat(largest, QImage::Format_RGB32), "JPG");
        QTest::newRow("flat grey JPEG of 4000 x 4000")
            << encoded(flat(largest, QImage::Format_Grayscale8, qRgb(0, 0, 0)), "JPG");
        QTest::newRow("BMP") << pictureBytes("BMP");
        QTest::newRow("1-bit BMP") << encoded(flat(QSize(333, 77), QImage::Format_Mono), "BMP");
        QTest::newRow("GIF of 1 x 1") << claimedGif(1, 1, 1, 1);
        QTest::newRow("flat PBM of 4000 x 4000") << encoded(flat(largest, QImage::Format_Mono), "PBM");
        QTest::newRow("XPM") << encoded(flat(QSize(64, 48), QImage::Format_RGB32), "XPM");
    }
    void wholePicturesTaken()
    {
        QFETCH(QByteArray, data);
        const PictureLimits::Examined examined = PictureLimits::examineData(data);
        QVERIFY2(examined.taken(), qPrintable(examined.why));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The size examined must equal what Qt's reader reports, and these pictures must show
        // unturned, so shown equals size.
        QCOMPARE(examined.size, reader.size());
        QCOMPARE(examined.shown, examined.size);
        QCOMPARE(PictureLimits::decodeData(data).size(), examined.size);
    }

    // A photo is shown as its EXIF orientation turns it, by every decoding: full size, for the
    // canvas at a reduced size, for the raster and the tracing.
    void turnedAsTheOrientationSays_data()
    {
        QTest::addColumn<int>("orientation");
        for (int orientation = 1; orientation <= 8; ++orientation)
            QTest::newRow(qPrintable(QString("orientation %1").arg(orientation))) << orientation;
    }
    void turnedAsTheOrientationSays()
    {
        QFETCH(int, orientation);
        TestDirs dirs;
        const QByteArray photo = orientedPhoto(orientation);
        const QString path = dirs.workFile("photo.jpg");
        QVERIFY(writeFile(path, photo));
        // EXIF orientations 5 to 8 swap width and height, so the 40 × 30 photo shows as 30 × 40.
        const QSize shown = orientation >= 5 ? QSize(30, 40) : QSize(40, 30);

        const PictureLimits::Examined examined = PictureLimits::examine(path);
        QVERIFY(examined.taken());
        // size stays as coded; only shown is turned.
        QCOMPARE(examined.size, QSize(40, 30));
        QCOMPARE(examined.shown, shown);
        QString why;
        const QImage full = PictureLimits::decode(path);
        QCOMPARE(full.size(), shown);
        QVERIFY2(showsUpright(full, orientation, &why), qPrintable(why));
        QVERIFY2(showsUpright(PictureLimits::decodeData(photo), orientation, &why), qPrintable(why));
        QString refused;
        QVERIFY2(showsUpright(PictureLimits::loadCapped(path, &refused), orientation, &why), qPrintable(why));
        // For the canvas at half its size, as shown.
        const QImage half = PictureCache::decodeForCanvas(path, shown / 2);
        QCOMPARE(half.size(), shown / 2);
        QVERIFY2(showsUpright(half, orientation, &why), qPrintable(why));
        // decodeForCanvas also takes the bytes themselves and gives the same size.
        QCOMPARE(PictureCache::decodeForCanvas(photo, shown / 2).size(), shown / 2);
    }

    void loadsAPictureWithinTheCap()
    {
        TestDirs dirs;
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dirs.workFile("small.png");
        QVERIFY(image.save(path));
        QString why;
        // 30 × 20 is 600 pixels, far within the cap, so load returns the picture and leaves why
        // empty.
        const QImage loaded = PictureLimits::load(path, &why);
        QCOMPARE(loaded.size(), QSize(30, 20));
        QVERIFY(why.isEmpty());
    }
};

PELLION_TEST_MAIN(TestPictureLimits)
#include "tst_picturelimits.moc"
