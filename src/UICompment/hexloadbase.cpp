/*
 * Flashes firmware by running avrdude from the application directory and blocking its thread until
 * the process ends. HexLoad builds the arguments and device path, starts the process and hands
 * over to waitForEnd, which reads the merged output and enforces a silence limit and an overall
 * limit. Each HexLoad call ends in exactly one of the two signals, chosen by start, timeout, exit
 * status and exit code.
 */
#include "hexloadbase.h"

#include "Common/appdir.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPortInfo>

namespace {
// How long HexLoad waits for the process to start before reporting failure.
const int kStartMs = 5000;
// Only this many of the most recent output bytes are kept in m_tail for the failure log.
const int kTailBytes = 2000;
// A programmer whose output channels are closed is waited for in steps of this many ms.
const int kStepMs = 100;
} // namespace

HexLoadBase::HexLoadBase(QObject *parent) : QObject(parent), m_process(new QProcess(this))
{
    // avrdude prints its progress on the error channel.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
}

QStringList HexLoadBase::arguments(const QString &appDir, const QString &device, const QString &file)
{
    QStringList args;
    args << QStringLiteral("-C") + appDir + QStringLiteral("/avrdude.linux.conf");
    args << QStringLiteral("-v") << QStringLiteral("-v") << QStringLiteral("-v") << QStringLiteral("-v");
    args << QStringLiteral("-patmega2560") << QStringLiteral("-cwiring");
    args << QStringLiteral("-P") + device;
    args << QStringLiteral("-b115200") << QStringLiteral("-D");
    // For appDir "/opt/app" and file "fw.hex" this yields "-Uflash:w:/opt/app/fw.hex:i", writing
    // the Intel hex image to flash.
    args << tr("-Uflash:w:%1/%2:i").arg(appDir, file);
    return args;
}

QString HexLoadBase::devicePath(const QString &portName)
{
    // A port Qt can report gives its system location; otherwise "ttyUSB0" becomes "/dev/ttyUSB0".
    const QSerialPortInfo info(portName);
    if (!info.isNull())
        return info.systemLocation();
    if (portName.startsWith(QLatin1Char('/')))
        return portName;
    return QStringLiteral("/dev/") + portName;
}

void HexLoadBase::HexLoad(QString file, QString port)
{
    const QString dir = AppDir::path();
    const QString program = dir + QStringLiteral("/avrdude");
    m_process->start(program, arguments(dir, devicePath(port), file));
    if (!m_process->waitForStarted(kStartMs)) {
        qWarning() << "programmer did not start:" << program << m_process->errorString();
        emit Sig_FailedHexLoad(tr("The programmer could not be started."));
        return;
    }
    if (!waitForEnd())
        return;
    // Crash is tested first because the exit code is meaningful only after a normal exit.
    if (m_process->exitStatus() != QProcess::NormalExit) {
        qWarning() << "programmer crashed; its last output:" << m_tail;
        emit Sig_FailedHexLoad(tr("The programmer crashed."));
        return;
    }
    if (m_process->exitCode() != 0) {
        qWarning() << "programmer failed, exit code" << m_process->exitCode()
                   << "; its last output:" << m_tail;
        emit Sig_FailedHexLoad(tr("The programmer failed (exit code %1).").arg(m_process->exitCode()));
        return;
    }
    emit Sig_FinishHexLoad();
}

bool HexLoadBase::waitForEnd()
{
    m_tail.clear();
    QElapsedTimer run;
    QElapsedTimer quiet;
    run.start();
    quiet.start();
    while (m_process->state() != QProcess::NotRunning) {
        // Both clocks count down together, and the wait slice is the nearer deadline: after 590 s
        // of running with 5 s of silence, quietLeft is 55000 and runLeft 10000, so the slice is
        // 10000 ms.
        const qint64 quietLeft = m_quietMs - quiet.elapsed();
        const qint64 runLeft = m_limitMs - run.elapsed();
        if (quietLeft <= 0 || runLeft <= 0) {
            const bool silent = quietLeft <= 0;
            if (silent)
                qWarning() << "programmer printed nothing for" << m_quietMs << "ms, stopped";
            else
                qWarning() << "programmer still running after" << m_limitMs << "ms, stopped";
            stop();
            emit Sig_FailedHexLoad(
                silent ? tr("The programmer printed nothing for %1 s.").arg(m_quietMs / 1000.0)
                       : tr("The programmer did not finish in time."));
            return false;
        }
        const int slice = int(qMin(quietLeft, runLeft));
        QElapsedTimer waited;
        waited.start();
        if (m_process->waitForReadyRead(slice)) {
            const QByteArray output = m_process->readAll();
            // Only real output resets the silence clock; the tail keeps the last kTailBytes of it.
            if (!output.isEmpty()) {
                quiet.restart();
                m_tail = (m_tail + output).right(kTailBytes);
            }
            continue;
        }
        // The slice passed or the programmer ended; a programmer with no output channel left
        // makes the wait return at once, and is waited for in steps instead.
        if (m_process->state() != QProcess::NotRunning && waited.elapsed() < slice)
            m_process->waitForFinished(qMin(slice, kStepMs));
    }
    // Output still buffered when the process ended also reaches the tail.
    m_tail = (m_tail + m_process->readAll()).right(kTailBytes);
    return true;
}

void HexLoadBase::stop()
{
    qWarning() << "programmer's last output:" << m_tail;
    m_process->kill();
    // Waiting without a limit ensures the killed process has ended before waitForEnd returns
    // false.
    m_process->waitForFinished(-1);
}
