/*
 * Checks the images in the Qt resource tree under :/Source. Named icons and GIFs must decode at
 * their expected pixel sizes, and PNGs must carry transparency. Every file anywhere in the tree
 * must decode. The two animations must have several frames, loop forever and actually change
 * picture. Each _data function supplies rows that QFETCH reads in the test function of the same
 * name.
 */
#include "testsupport.h"

#include <QDirIterator>
#include <QImageReader>
#include <QMovie>

class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void namedFilesExist_data();
    void namedFilesExist();
    void everyResourceDecodes();
    void animationsLoop_data();
    void animationsLoop();
};

void TestArtwork::namedFilesExist_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size"); // empty: any size
    // Shared size of the 32 by 32 toolbar glyphs, so the table lists it once.
    const QSize toolBar(32, 32);
    const struct {
        const char *name;
        QSize size;
    } icons[] = {
        {"close.png", QSize(15, 15)}, {"min.png", QSize(15, 2)},     {"max.png", QSize(15, 15)},
        {"dele.png", toolBar},        {"dropdown.png", QSize()},     {"feature.png", toolBar},
        {"gcode_clear.png", toolBar}, {"gcode_finish.png", toolBar}, {"gcode_load.png", toolBar},
        {"gcode_ok.png", toolBar},    {"logo.jpg", QSize(128, 128)}, {"logo.png", QSize(128, 128)},
        {"open.png", toolBar},        {"print_begin.png", toolBar},  {"print_cancle.png", toolBar},
        {"print_stop.png", toolBar},  {"qrcode.png", toolBar},       {"save.png", toolBar},
        {"scale_init.png", toolBar},  {"scale_zoomin.png", toolBar}, {"scale_zoomout.png", toolBar},
        {"serial.png", toolBar},      {"text.png", toolBar},         {"text_b.png", toolBar},
    };
    // Each row is named after its file, so a failure names the icon; the path is the prefix plus
    // the name, e.g. ":/Source/icon/open.png".
    for (const auto &icon : icons)
        QTest::newRow(icon.name) << QStringLiteral(":/Source/icon/") + QLatin1String(icon.name) << icon.size;
    QTest::newRow("M.gif") << QStringLiteral(":/Source/gif/M.gif") << QSize(250, 250);
    // wait2.gif gets an invalid QSize, so only its decoding is checked.
    QTest::newRow("wait2.gif") << QStringLiteral(":/Source/gif/wait2.gif") << QSize();
}

void TestArtwork::namedFilesExist()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // Only the first frame is read, and a failure message carries both the path and the reader's
    // error text.
    QImageReader reader(path);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(path + ": " + reader.errorString()));
    // QSize() is invalid, so rows such as dropdown.png and wait2.gif skip the size comparison.
    if (size.isValid())
        QCOMPARE(image.size(), size);
    // Glyphs are drawn on a transparent ground; only the JPEG logo is opaque.
    if (path.endsWith(QLatin1String(".png")))
        QVERIFY(image.hasAlphaChannel());
}

void TestArtwork::everyResourceDecodes()
{
    int files = 0;
    // Walks every file in every subfolder, whatever its extension, so any resource added under
    // :/Source must be a decodable image.
    QDirIterator it(QStringLiteral(":/Source"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QImageReader reader(path);
        QVERIFY2(!reader.read().isNull(), qPrintable(path + ": " + reader.errorString()));
        ++files;
    }
    // The floor catches an empty or misplaced resource tree, which would otherwise pass with zero
    // loops; the named table alone holds 24 icons plus 2 GIFs, 26 files.
    QVERIFY(files >= 26);
}

void TestArtwork::animationsLoop_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("frames"); // 0: any number above one
    QTest::addColumn<int>("delay");  // ms, 0: any
    QTest::newRow("M.gif") << QStringLiteral(":/Source/gif/M.gif") << 214 << 40;
    QTest::newRow("wait2.gif") << QStringLiteral(":/Source/gif/wait2.gif") << 0 << 0;
}

void TestArtwork::animationsLoop()
{
    QFETCH(QString, path);
    QFETCH(int, frames);
    QFETCH(int, delay);

    QMovie movie(path);
    QVERIFY(movie.isValid());
    // At least two frames are required even when the frames column is 0.
    QVERIFY(movie.frameCount() > 1);
    if (frames)
        QCOMPARE(movie.frameCount(), frames);
    QCOMPARE(movie.loopCount(), -1); // for ever

    // The delay is read from the file: QMovie's own figure shrinks while its timer runs.
    if (delay) {
        // A separate reader walks the frames in file order, and after each read nextImageDelay
        // gives the wait in milliseconds before the following frame; for M.gif every one must be
        // 40.
        QImageReader reader(path);
        for (int i = 0; i < movie.frameCount(); ++i) {
            QVERIFY(!reader.read().isNull());
            QCOMPARE(reader.nextImageDelay(), delay);
        }
    }

    // Every frame decodes and the picture changes while it plays.
    QVERIFY(movie.jumpToFrame(0));
    // Every later frame is compared with frame 0, so a GIF whose frames are all identical fails.
    const QImage first = movie.currentImage();
    bool changed = false;
    for (int i = 1; i < movie.frameCount(); ++i) {
        // The failure message is the index of the frame that could not be reached.
        QVERIFY2(movie.jumpToNextFrame(), qPrintable(QString::number(i)));
        changed = changed || movie.currentImage() != first;
    }
    QVERIFY(changed);
}

PELLION_TEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
