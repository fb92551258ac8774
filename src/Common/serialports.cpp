#include "serialports.h"

#include <QSerialPort>
#include <QSerialPortInfo>

Q_LOGGING_CATEGORY(lcSerialPorts, "pellion.serial.ports", QtInfoMsg)

namespace SerialPorts {

QList<Port> available()
{
    QList<Port> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.systemLocation(), info.description(), info.manufacturer()});
    // QSerialPortInfo knows only the ports the system lists: an extra device is named the way
    // it names a port, its path without "/dev/".
    const QString extra = qEnvironmentVariable("PELLION_EXTRA_SERIAL_PORTS");
    const QString dev = QStringLiteral("/dev/");
    for (const QString &device : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        ports.append(
            {device.startsWith(dev) ? device.mid(dev.size()) : device, device, QString(), QString()});
    return ports;
}

QList<bool> openable(const QList<Port> &ports)
{
    QList<bool> opened;
    for (const Port &port : ports) {
        QSerialPort trial;
        trial.setPortName(port.location);
        const bool open = trial.open(QIODevice::ReadWrite);
        if (open)
            trial.close();
        opened.append(open);
    }
    return opened;
}

} // namespace SerialPorts
