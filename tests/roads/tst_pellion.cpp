#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace TestSupport;

namespace {

// Runs xdotool, the X input tool, with the given arguments; its standard output.
QByteArray xdotool(const QStringList &args)
{
    QProcess tool;
    tool.start("xdotool", args);
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput().trimmed();
}

} // namespace

// The real Pellion driven as a user drives it, with the pointer and the keyboard on the X
// display: a picture opened from the tool bar's file dialog, saved as a project, the canvas
// deleted and the project opened again.
class TestPellion : public QObject
{
    Q_OBJECT

    QString m_window;

    // Clicks a tool-bar button: they stand in a row from the left, 110 pixels each.
    void clickToolButton(int index)
    {
        xdotool({"windowraise", m_window});
        xdotool({"mousemove", "--window", m_window, QString::number(55 + 110 * index), "30", "click", "1"});
    }

    // Answers the file dialog that the last click opened.
    void answerDialog(const QString &path)
    {
        QTest::qWait(1500);
        xdotool({"type", "--delay", "10", path});
        xdotool({"key", "Return"});
    }

private slots:
    void openSaveReopen()
    {
        QTemporaryDir tmp;
        const QString app = tmp.path() + "/app", work = tmp.path() + "/work";
        QVERIFY(QDir().mkpath(app) && QDir().mkpath(work));
        QVERIFY(QFile::copy(PELLION_EXECUTABLE, app + "/Pellion"));
        QImage picture(60, 40, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 50; ++x)
                picture.setPixel(x, y, qRgba(0, 0, 0, 255));
        QVERIFY(picture.save(work + "/logo.PNG", "PNG"));

        QProcess pellion;
        pellion.setWorkingDirectory(work);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        pellion.setProcessEnvironment(env);
        pellion.start(app + "/Pellion", QStringList());
        QVERIFY(pellion.waitForStarted(10000));
        // The login page comes first: with no stored password Return logs in, and the guide
        // page's upper button (centred in its 800 x 570 form below the title bar) enters the main window.
        QString page;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(page = xdotool({"search", "--onlyvisible", "--name", "^登陆"}).split('\n').value(0)).isEmpty(),
            20000);
        QTest::qWait(500);
        xdotool({"windowfocus", "--sync", page});
        xdotool({"key", "Return"});
        QTRY_VERIFY_WITH_TIMEOUT(
            !(page = xdotool({"search", "--onlyvisible", "--name", "^Form$"}).split('\n').value(0)).isEmpty(),
            20000);
        QTest::qWait(500);
        xdotool({"mousemove", "--window", page, "400", "274", "click", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(
            !(m_window = xdotool({"search", "--onlyvisible", "--name", "^PellionV"}).split('\n').value(0))
                 .isEmpty(),
            20000);
        QTest::qWait(1000);

        clickToolButton(0);
        answerDialog(work + "/logo.PNG");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(app + "/24bit.jpg"), 10000);
        QTest::qWait(500);
        const QImage working(app + "/24bit.jpg");
        QCOMPARE(working.size(), QSize(60, 40));
        QVERIFY(qGray(working.pixel(2, 2)) > 245);
        QVERIFY(qGray(working.pixel(30, 20)) < 10);
        QCOMPARE(QSettings(app + "/Config.ini", QSettings::IniFormat).value("laser/dir").toString(),
                 work + "/logo.PNG");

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

        clickToolButton(2); // Delete
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(app + "/24bit.jpg"), 10000);

        clickToolButton(0);
        answerDialog(work + "/saved.vkp");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(app + "/ds/pic0.jpg"), 10000);
        QCOMPARE(tree(app + "/ds"), (QStringList{"config.ini", "pic0.jpg"}));
        QCOMPARE(readFile(app + "/ds/pic0.jpg"), readFile(app + "/project/pic0.jpg"));
        QCOMPARE(pellion.state(), QProcess::Running);

        pellion.terminate();
        QVERIFY(pellion.waitForFinished(10000));
        const QByteArray log = pellion.readAllStandardError();
        QVERIFY2(!log.contains("No such signal") && !log.contains("No such slot"), log.constData());
    }
};

PELLION_TEST_MAIN(TestPellion)
#include "tst_pellion.moc"
