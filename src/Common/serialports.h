#pragma once

#include <QList>
#include <QString>

// The serial ports the port pickers offer.
namespace SerialPorts {

struct Port {
    QString name; // as the pickers show it and QSerialPort::setPortName takes it: "ttyUSB0", "pts/3"
    QString description;
    QString manufacturer;
};

// The system's serial ports, followed by the devices named in the environment variable
// PELLION_EXTRA_SERIAL_PORTS (paths separated by ':'), which lets a test offer a pseudo-terminal
// that the system does not list as a serial port.
QList<Port> available();

// Tries to open each port once and closes it again; true for the ports that opened.
QList<bool> openable(const QList<Port> &ports);

} // namespace SerialPorts
