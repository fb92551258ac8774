#include "hexloadbase.h"

#include "Common/appdir.h"

#include <QDebug>
#include <QProcess>
#include <QSerialPortInfo>

namespace {
const int kWaitMs = 30000;
const int kStartMs = 5000;
} // namespace

HexLoadBase::HexLoadBase(QObject *parent) : QObject(parent), m_process(new QProcess(this)), m_waitMs(kWaitMs)
{
}

QStringList HexLoadBase::arguments(const QString &appDir, const QString &device, const QString &file)
{
    QStringList args;
    args << QStringLiteral("-C") + appDir + QStringLiteral("/avrdude.linux.conf");
    args << QStringLiteral("-v") << QStringLiteral("-v") << QStringLiteral("-v") << QStringLiteral("-v");
    args << QStringLiteral("-patmega2560") << QStringLiteral("-cwiring");
    args << QStringLiteral("-P") + device;
    args << QStringLiteral("-b115200") << QStringLiteral("-D");
    args << tr("-Uflash:w:%1/%2:i").arg(appDir, file);
    return args;
}

QString HexLoadBase::devicePath(const QString &portName)
{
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
    if (!m_process->waitForFinished(m_waitMs)) {
        qWarning() << "programmer still running after" << m_waitMs << "ms, stopped";
        m_process->kill();
        m_process->waitForFinished(-1);
        emit Sig_FailedHexLoad(tr("The programmer did not finish in time."));
        return;
    }
    if (m_process->exitStatus() != QProcess::NormalExit) {
        qWarning() << "programmer crashed";
        emit Sig_FailedHexLoad(tr("The programmer crashed."));
        return;
    }
    if (m_process->exitCode() != 0) {
        qWarning() << "programmer failed, exit code" << m_process->exitCode();
        emit Sig_FailedHexLoad(tr("The programmer failed (exit code %1).").arg(m_process->exitCode()));
        return;
    }
    emit Sig_FinishHexLoad();
}
