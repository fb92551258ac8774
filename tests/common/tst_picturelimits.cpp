#include "testsupport.h"

#include "Common/picturelimits.h"

#include <QImage>
#include <QtEndian>

using namespace TestSupport;

namespace {

// A BMP whose header claims width x height 24-bit pixels, followed by only a few bytes of data:
// what a damaged or hostile file looks like.
QByteArray bmpHeader(qint32 width, qint32 height)
{
    QByteArray b(54, '\0');
    auto put32 = [&b](int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); };
    auto put16 = [&b](int at, quint16 v) { qToLittleEndian<quint16>(v, b.data() + at); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54 + 16);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    return b + QByteArray(16, '\0');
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
        QTest::newRow("bomb 20000 x 20000") << bmpHeader(20000, 20000) << false << QSize();
        QTest::newRow("cap exactly") << bmpHeader(4000, 4000) << true << QSize(4000, 4000);
        QTest::newRow("one row over the cap") << bmpHeader(4000, 4001) << false << QSize(4000, 4001);
        QTest::newRow("long strip within the cap") << bmpHeader(200, 30000) << true << QSize(200, 30000);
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
