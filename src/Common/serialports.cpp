#include "serialports.h"

#include <QSerialPort>

namespace SerialPorts {

QList<QSerialPortInfo> available()
{
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    const QString extra = qEnvironmentVariable("PELLION_EXTRA_SERIAL_PORTS");
    for (const QString &device : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        ports.append(QSerialPortInfo(device));
    return ports;
}

QList<bool> openable(const QList<QSerialPortInfo> &ports)
{
    QList<bool> opened;
    for (const QSerialPortInfo &info : ports) {
        QSerialPort trial;
        trial.setPort(info);
        const bool open = trial.open(QIODevice::ReadWrite);
        if (open)
            trial.close();
        opened.append(open);
    }
    return opened;
}

} // namespace SerialPorts
