/*
 * Start-up wiring kept out of main. It joins the window manager's and the streamer's signals,
 * turns termination signals into an orderly quit, and puts the settings files in place. Signals
 * reach the event loop through a pipe: the handler only writes a byte, and a socket notifier on
 * the read end does the work on the main thread.
 */
#include "startup.h"

#include "Common/appdir.h"
#include "Common/failurereport.h"
#include "Common/settings.h"
#include "Common/settingsrepair.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The pipe's read end [0] and write end [1]; -1 until quitOnSignals makes them. The handler and
// the notifier share them.
int signalPipe[2] = {-1, -1};

void onSignal(int number)
{
    // Only what is safe in a signal handler: the event loop reads the byte.
    const char byte = char(number);
    // The pipe is non-blocking, so a full pipe drops the byte instead of hanging the handler; a
    // byte already waiting still wakes the notifier. The three signal numbers used here fit in one
    // char.
    const ssize_t written = ::write(signalPipe[1], &byte, 1);
    (void)written;
}
} // namespace

namespace Startup {

// Old-style SIGNAL and SLOT strings are matched at run time: a misspelt name or argument list only
// gives a warning, and that message never gets through.
void connectMachine(QObject *manager, QObject *frontEnd, QObject *serialPort)
{
    // Piece lists and previews carry the window they come from: the job's owner.
    QObject::connect(manager, SIGNAL(Sig_FrontEndCombine(QStringList, int)), frontEnd,
                     SLOT(slotCombineFrom(QStringList, int)));
    QObject::connect(manager, SIGNAL(Sig_FrontEndCMD(QString)), frontEnd, SLOT(slotUIWrite(QString)));
    QObject::connect(manager, SIGNAL(Sig_SerialConnect(QString)), frontEnd, SLOT(slotSerialConnect(QString)));
    QObject::connect(manager, SIGNAL(Sig_Print()), frontEnd, SLOT(slotPrint()));
    QObject::connect(manager, SIGNAL(Sig_Stop()), frontEnd, SLOT(slotStop()));
    QObject::connect(manager, SIGNAL(Sig_Cancle()), frontEnd, SLOT(slotCancle()));
    QObject::connect(manager, SIGNAL(Sig_Recover()), frontEnd, SLOT(slotRecov()));
    QObject::connect(manager, SIGNAL(Sig_SerialPort(QString)), frontEnd, SLOT(slotConnectPort(QString)));
    QObject::connect(manager, SIGNAL(Sig_Bounding(QRectF, int)), frontEnd,
                     SLOT(slotDrawBoundingFrom(QRectF, int)));
    QObject::connect(manager, SIGNAL(Sig_GCODE_ui(QString)), frontEnd, SLOT(gcodeMode(QString)));
    QObject::connect(manager, SIGNAL(Sig_SerialPortTranslate()), serialPort, SLOT(slotSerialPortTranslate()));
    QObject::connect(frontEnd, SIGNAL(Sig_FinishPersent(uint)), manager, SLOT(slotFinishPersent(uint)));
    QObject::connect(frontEnd, SIGNAL(Sig_ProcessBar(bool, quint64)), manager,
                     SLOT(slotProcessBar(bool, quint64)));
    QObject::connect(frontEnd, SIGNAL(Sig_ConnectFaile(bool)), manager, SLOT(slotConnectFaile(bool)));
    QObject::connect(frontEnd, SIGNAL(Sig_Refused(QString, int, int, QString, quint64)), manager,
                     SLOT(slotRefused(QString, int, int, QString, quint64)));
    QObject::connect(frontEnd, SIGNAL(Sig_ConnectFirstFaile(bool)), manager,
                     SLOT(slotConnectFirstFaile(bool)));
    QObject::connect(frontEnd, SIGNAL(Sig_EndStopState(int)), manager, SLOT(slotEndStopState(int)));
    // The one owner of the job's state, and the windows' one view of it.
    QObject::connect(frontEnd, SIGNAL(Sig_State(int, int)), manager, SLOT(slotStreamerState(int, int)));
    QObject::connect(frontEnd, SIGNAL(Sig_JobStopped(int, QString, quint64, quint64, int)), manager,
                     SLOT(slotJobStopped(int, QString, quint64, quint64, int)));
    QObject::connect(manager, SIGNAL(Sig_FrontEndPrepare(int)), frontEnd, SLOT(slotPrepare(int)));
    QObject::connect(manager, SIGNAL(Sig_FrontEndWithdraw()), frontEnd, SLOT(slotWithdraw()));
    QObject::connect(manager, SIGNAL(Sig_FrontEndQuit()), frontEnd, SLOT(slotQuit()));
}

void quitOnSignals(QObject *frontEnd)
{
    // O_NONBLOCK lets the drain loop below end once the pipe is empty, and O_CLOEXEC keeps both
    // ends out of programs later started by exec.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning() << "no quit on signals: the pipe could not be made";
        return;
    }
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, frontEnd, [frontEnd]() {
        char byte = 0;
        // Reads until the pipe is empty, so several signals that arrive together lead to one quit;
        // byte is left holding the last number read.
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        qWarning() << "signal" << int(byte) << "received: the laser goes off and Pellion quits";
        // Direct, so the streamer's quit runs to its end on this thread before quit() asks the
        // event loop to stop.
        QMetaObject::invokeMethod(frontEnd, "slotQuit", Qt::DirectConnection);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &action, nullptr);
}

void placeSettings()
{
    // Done before the copy loop: a damaged file renamed aside is then absent, so a fresh copy
    // takes its place.
    const QList<SettingsRepair::Kept> kept = SettingsRepair::keepDamagedAside();
    for (const char *name : {Settings::kPellion, Settings::kConfig, Settings::kMaterial}) {
        const QString target = AppDir::file(QLatin1String(name));
        if (QFile::exists(target))
            continue;
        // A copy of a resource is read-only; the settings are written all the time.
        if (!QFile::copy(QStringLiteral(":/settings/") + QLatin1String(name), target) ||
            !QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner))
            qWarning() << "settings file could not be placed:" << target;
    }
    if (kept.isEmpty())
        return;
    SettingsRepair::noteLoss();
    // Told once the windows are up, in the language they show.
    QTimer::singleShot(0, QCoreApplication::instance(), [kept] {
        FailureReport::tell(FailureReport::Weight::Notice,
                            QCoreApplication::translate("SettingsRepair", "注意"),
                            SettingsRepair::notice(kept));
    });
}

} // namespace Startup
