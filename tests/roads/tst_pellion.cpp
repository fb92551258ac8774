#include "pellionrun.h"
#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QSettings>

using namespace TestSupport;

// The real Pellion driven as a user drives it, with the pointer and the keyboard on the X
// display: a picture opened from the tool bar's file dialog, saved as a project, a save refused
// once its picture is gone, the canvas deleted and the project opened again.
class TestPellion : public QObject
{
    Q_OBJECT

    PellionRun m_run;
    QString m_window;

    // Clicks a tool-bar button: they stand in a row from the left, 110 pixels each.
    void clickToolButton(int index) { PellionRun::click(m_window, 55 + 110 * index, 30); }

    // Answers the file dialog that the last click opened.
    void answerDialog(const QString &path)
    {
        QVERIFY(!PellionRun::waitForDialog(m_window).isEmpty());
        PellionRun::type(path);
        PellionRun::xdotool({"key", "Return"});
    }

private slots:
    void openSaveReopen()
    {
        const QString app = m_run.app(), work = m_run.work();
        QImage picture(60, 40, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 50; ++x)
                picture.setPixel(x, y, qRgba(0, 0, 0, 255));
        QVERIFY(picture.save(work + "/logo.PNG", "PNG"));

        QVERIFY(m_run.start(PELLION_EXECUTABLE));
        m_window = m_run.enterMainWindow();
        QVERIFY(!m_window.isEmpty());

        clickToolButton(0);
        answerDialog(work + "/logo.PNG");
        // the working image comes into place whole, by a rename
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(app + "/24bit.jpg"), 10000);
        const QImage working(app + "/24bit.jpg");
        QCOMPARE(working.size(), QSize(60, 40));
        QVERIFY(qGray(working.pixel(2, 2)) > 245);
        QVERIFY(qGray(working.pixel(30, 20)) < 10);
        QTRY_COMPARE_WITH_TIMEOUT(
            QSettings(app + "/Config.ini", QSettings::IniFormat).value("laser/dir").toString(),
            work + "/logo.PNG", 10000);

        clickToolButton(1);
        answerDialog(work + "/saved.vkp");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(work + "/saved.vkp"), 10000);
        QTest::qWait(500);
        QStringList staged = tree(app + "/project");
        QCOMPARE(staged, (QStringList{"config.ini", "pic0.jpg"}));
        QSettings project(app + "/project/config.ini", QSettings::IniFormat);
        QCOMPARE(project.childGroups(), (QStringList{"laser", "pic0"}));
        QCOMPARE(project.value("pic0/name").toString(), QString("pic0.jpg"));
        QCOMPARE(project.value("pic0/width").toDouble(), 60.0);
        const QByteArray savedProject = readFile(work + "/saved.vkp");
        const QByteArray savedPicture = readFile(app + "/project/pic0.jpg");

        // The canvas picture's file is gone: the save says so, asks for no name and keeps the
        // project saved before.
        QVERIFY(QFile::remove(app + "/24bit.jpg"));
        clickToolButton(1);
        const QString notice = PellionRun::waitForWindow("^提示$", 10000);
        QVERIFY(!notice.isEmpty());
        PellionRun::key(notice, "Return");
        QVERIFY(PellionRun::waitForNoWindow("^提示$"));
        QVERIFY(PellionRun::visibleWindows("保存工程").isEmpty());
        QCOMPARE(readFile(work + "/saved.vkp"), savedProject);

        clickToolButton(2); // Delete
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(app + "/24bit.jpg"), 10000);

        clickToolButton(0);
        answerDialog(work + "/saved.vkp");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(app + "/ds/pic0.jpg"), 10000);
        QCOMPARE(tree(app + "/ds"), (QStringList{"config.ini", "pic0.jpg"}));
        QCOMPARE(readFile(app + "/ds/pic0.jpg"), savedPicture);
        QCOMPARE(m_run.process().state(), QProcess::Running);

        const QByteArray log = m_run.stop();
        QVERIFY2(!log.contains("No such signal") && !log.contains("No such slot"), log.constData());
        QVERIFY2(log.contains("project not saved: it could not be staged"), log.constData());
    }
};

PELLION_TEST_MAIN(TestPellion)
#include "tst_pellion.moc"
