#include "serialports.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace SerialPorts {

namespace {

// The name QSerialPort gives a device path: the path below "/dev/", or the path itself.
QString portName(const QString &device)
{
    static const QString dev = QStringLiteral("/dev/");
    return device.startsWith(dev) ? device.mid(dev.size()) : device;
}

} // namespace

QList<Port> available()
{
    QList<Port> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.description(), info.manufacturer()});
    // QSerialPortInfo knows only the system's ports: a device it does not list is kept by name.
    const QString extra = qEnvironmentVariable("PELLION_EXTRA_SERIAL_PORTS");
    for (const QString &device : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        ports.append({portName(device), QString(), QString()});
    return ports;
}

QList<bool> openable(const QList<Port> &ports)
{
    QList<bool> opened;
    for (const Port &port : ports) {
        QSerialPort trial;
        trial.setPortName(port.name);
        const bool open = trial.open(QIODevice::ReadWrite);
        if (open)
            trial.close();
        opened.append(open);
    }
    return opened;
}

} // namespace SerialPorts
