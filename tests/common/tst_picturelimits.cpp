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
