#include "pellionrun.h"

#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QPixmap>
#include <QScreen>
#include <QtTest>

namespace TestSupport {

PellionRun::PellionRun() : m_env(QProcessEnvironment::systemEnvironment())
{
    QDir().mkpath(app());
    QDir().mkpath(work());
    m_env.insert("QT_QPA_PLATFORM", "xcb");
}

PellionRun::~PellionRun()
{
    stop();
}

bool PellionRun::start(const QString &executable)
{
    const QString copy = appFile("Pellion");
    QFile::remove(copy);
    if (!QFile::copy(executable, copy))
        return false;
    // The phone server of a test run listens on 127.0.0.1 and a port the system picks, unless
    // the test gave it settings of its own, in the working folder or beside the executable.
    if (!QFile::exists(workFile("etc/webapp.ini")) && !QFile::exists(appFile("etc/webapp.ini")) &&
        !(QDir().mkpath(workFile("etc")) &&
          writeFile(workFile("etc/webapp.ini"), "[listener]\nhost=127.0.0.1\nport=0\n")))
        return false;
    m_process.setWorkingDirectory(work());
    m_process.setProcessEnvironment(m_env);
    m_process.start(copy, QStringList());
    return m_process.waitForStarted(10000);
}

QByteArray PellionRun::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // A process that never started has nothing to read.
    return m_process.isOpen() ? m_process.readAllStandardError() : QByteArray();
}

QByteArray PellionRun::xdotool(const QStringList &args)
{
    QProcess tool;
    tool.start("xdotool", args);
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput().trimmed();
}

QStringList PellionRun::visibleWindows(const QString &pattern)
{
    const QByteArray ids = xdotool({"search", "--onlyvisible", "--name", pattern});
    QStringList windows;
    for (const QByteArray &id : ids.split('\n'))
        if (!id.trimmed().isEmpty())
            windows << QString::fromLatin1(id.trimmed());
    return windows;
}

namespace {

// Polls the visible windows whose title matches the pattern until one is not `besides`; it is
// given a moment to finish laying itself out.
QString waitForOther(const QString &pattern, const QString &besides, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QStringList windows = PellionRun::visibleWindows(pattern);
        windows.removeAll(besides);
        if (!windows.isEmpty()) {
            QTest::qWait(500); // let it finish laying itself out
            return windows.first();
        }
        QTest::qWait(200);
    } while (timer.elapsed() < timeoutMs);
    return QString();
}

} // namespace

QString PellionRun::waitForWindow(const QString &pattern, int timeoutMs)
{
    return waitForOther(pattern, QString(), timeoutMs);
}

QString PellionRun::waitForDialog(const QString &owner, int timeoutMs)
{
    return waitForOther(QStringLiteral("."), owner, timeoutMs);
}

bool PellionRun::waitForList(bool open, int timeoutMs)
{
    const auto isOpen = []() {
        // Every window of the application has a class; a list has no title.
        QStringList untitled;
        for (const QByteArray &id : xdotool({"search", "--onlyvisible", "--class", "."}).split('\n'))
            if (!id.trimmed().isEmpty())
                untitled << QString::fromLatin1(id.trimmed());
        for (const QString &titled : visibleWindows())
            untitled.removeAll(titled);
        return !untitled.isEmpty();
    };
    QElapsedTimer timer;
    timer.start();
    while (isOpen() != open) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

void PellionRun::click(const QString &window, int x, int y)
{
    xdotool({"windowraise", window});
    xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y), "click", "1"});
}

void PellionRun::clickSidePanel(const QString &window, const QRect &frame, double from, double to, int units,
                                double across)
{
    const int height = frame.height() - 60;
    const int x = frame.width() - 280 + int(280 * across);
    const int y = 60 + int(height * (from + to) / 2 / units);
    click(window, x, y);
    QTest::qWait(300);
}

QString PellionRun::connectLastPort(const QString &page, const QString &notices)
{
    click(page, 400, 287); // the port list, refreshed and opened by the press
    if (!waitForList())
        return QString();
    key(page, "Escape");
    if (!waitForList(false))
        return QString();
    // Events reach the page in order: the last port is picked before the click.
    key(page, "End");
    click(page, 400, 339); // Connect
    return waitForWindow(notices, 10000);
}

void PellionRun::key(const QString &window, const QString &name)
{
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", name});
}

void PellionRun::type(const QString &text)
{
    xdotool({"type", "--delay", "10", text});
}

QRect PellionRun::geometry(const QString &window)
{
    // "X=..", "Y=..", "WIDTH=..", "HEIGHT=.." lines.
    QMap<QByteArray, int> values;
    for (const QByteArray &line : xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed().toInt());
    }
    if (!values.contains("WIDTH") || !values.contains("HEIGHT"))
        return QRect();
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
}

bool PellionRun::waitForNoWindow(const QString &pattern, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!visibleWindows(pattern).isEmpty()) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        QTest::qWait(200);
    }
    return true;
}

bool PellionRun::grabScreen(const QString &path)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(path);
}

QString PellionRun::loginToGuide()
{
    const QString login = waitForWindow("^登录$");
    if (login.isEmpty())
        return QString();
    key(login, "Return");
    return waitForWindow("^引导页$");
}

QString PellionRun::enterMainWindow()
{
    const QString guide = loginToGuide();
    if (guide.isEmpty())
        return QString();
    return enterFromGuide(guide);
}

QString PellionRun::enterFromGuide(const QString &guide)
{
    // The upper button, centred in the guide page's 800 x 570 form below the title bar.
    click(guide, 400, 274);
    const QString main = waitForWindow("^PellionV");
    if (!main.isEmpty())
        QTest::qWait(500);
    return main;
}

} // namespace TestSupport
