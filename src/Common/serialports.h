#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>

// One line per port a picker lists: off unless asked for ("pellion.serial.ports.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcSerialPorts)

// The serial ports the port pickers offer.
namespace SerialPorts {

// One port as the pickers list it.
struct Port {
    QString name;     // the text the pickers show and the machine link opens ("ttyUSB0", "pts/3")
    QString location; // the device path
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
