#include "testsupport.h"

#include "Common/picturelimits.h"

#include <QImage>

using namespace TestSupport;

class TestPictureLimits : public QObject
{
    Q_OBJECT
private slots:
    void sizedFromTheHeader_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QSize>("size");
        QTest::newRow("bomb 20000 x 20000") << claimedBmp(20000, 20000) << false << QSize();
        QTest::newRow("cap exactly") << claimedBmp(4000, 4000) << true << QSize(4000, 4000);
        QTest::newRow("one row over the cap") << claimedBmp(4000, 4001) << false << QSize(4000, 4001);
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
        QCOMPARE(why.isEmpty(), allowed);
        if (size.isValid())
            QCOMPARE(seen, size);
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
        QCOMPARE(PictureLimits::load(path).isNull(), !whole);
    }

    void loadsAPictureWithinTheCap()
    {
        TestDirs dirs;
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dirs.workFile("small.png");
        QVERIFY(image.save(path));
        QString why;
        const QImage loaded = PictureLimits::load(path, &why);
        QCOMPARE(loaded.size(), QSize(30, 20));
        QVERIFY(why.isEmpty());
    }
};

PELLION_TEST_MAIN(TestPictureLimits)
#include "tst_picturelimits.moc"
