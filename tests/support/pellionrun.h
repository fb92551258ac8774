#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

// The real Pellion executable, copied into a temporary application folder ("<tmp>/app") and
// started from a working folder ("<tmp>/work") on the X display, driven with the pointer and
// the keyboard through xdotool. Files the application should find beside it go into app()
// before start().
class PellionRun
{
public:
    PellionRun();
    ~PellionRun();
    PellionRun(const PellionRun &) = delete;
    PellionRun &operator=(const PellionRun &) = delete;

    QString app() const { return m_tmp.path() + "/app"; }
    QString work() const { return m_tmp.path() + "/work"; }
    QString appFile(const QString &name) const { return app() + "/" + name; }
    QString workFile(const QString &name) const { return work() + "/" + name; }

    // An environment variable for the application (QT_QPA_PLATFORM is "xcb").
    void setEnv(const QString &name, const QString &value) { m_env.insert(name, value); }
    // Copies the executable into app() and starts it; false when it does not start. Without an
    // "etc/webapp.ini" in the working folder or in app() it gets one in the working folder whose
    // server listens on 127.0.0.1.
    bool start(const QString &executable);
    QProcess &process() { return m_process; }
    // Ends the application (terminate, then kill) and returns everything it logged.
    QByteArray stop();

    // Runs xdotool with the given arguments; its standard output, trimmed.
    static QByteArray xdotool(const QStringList &args);
    // The ids of the visible windows whose title matches the pattern (a regular expression).
    static QStringList visibleWindows(const QString &pattern = QStringLiteral("."));
    // Waits until a visible window's title matches; its id, or an empty text after the timeout.
    static QString waitForWindow(const QString &pattern, int timeoutMs = 20000);
    // Waits until a visible window other than `owner` is up, as the dialog that a click in the
    // owner opened; its id, or an empty text after the timeout.
    static QString waitForDialog(const QString &owner, int timeoutMs = 20000);
    // Waits until a list is open (a visible window without a title, as the list of a combo box
    // that a press opened), or with `open` false until none is; false after the timeout.
    static bool waitForList(bool open = true, int timeoutMs = 10000);
    // Raises the window and clicks at a point given in the window's coordinates.
    static void click(const QString &window, int x, int y);
    // Focuses the window and presses a key (xdotool key names: "Return", "ctrl+a").
    static void key(const QString &window, const QString &name);
    // Types text into the focused window.
    static void type(const QString &text);
    // The window's place and size on the screen; an empty rectangle when it is not known.
    static QRect geometry(const QString &window);
    // Clicks a button of the main window's side panel: the panels fill the 280 pixels at the
    // window's right edge below the 60-pixel tool bar, their buttons stacked by stretch factors;
    // from the top of the panel, `from` to `to` of `units` stretch units, and across it the
    // fraction `across`. `frame` is the main window's geometry.
    static void clickSidePanel(const QString &window, const QRect &frame, double from, double to, int units,
                               double across = 0.5);
    // On the connection page: the port list refreshed by a press, its last port (the extra ports
    // come after the system's) picked with the keyboard and connected. The id of the notice
    // whose title matches `notices`, or an empty text.
    static QString connectLastPort(const QString &page, const QString &notices);
    // Waits until no visible window's title matches; false after the timeout.
    static bool waitForNoWindow(const QString &pattern, int timeoutMs = 20000);
    // Saves a picture of the whole X display (from this process, which is on the same display),
    // for a failure to show what was on the screen.
    static bool grabScreen(const QString &path);

    // From the login page (no password stored: Return logs in) to the guide page; the guide
    // page's window id, or an empty text.
    QString loginToGuide();
    // On through the guide page's upper button to the main window; its id, or an empty text.
    QString enterMainWindow();
    // From the guide page through its upper button to the main window; its id, or an empty text.
    static QString enterFromGuide(const QString &guide);

private:
    QTemporaryDir m_tmp;
    QProcess m_process;
    QProcessEnvironment m_env;
};

} // namespace TestSupport
