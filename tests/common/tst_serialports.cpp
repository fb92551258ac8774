/*
 * Checks that SerialPorts::available() appends the devices listed in PELLION_EXTRA_SERIAL_PORTS
 * after the system's own ports, and that SerialPorts::openable() reports, per port, whether it
 * opens. Each test first counts the system's ports, then sets the variable and reads the list
 * again, so that ports.mid(system) holds only the extra devices.
 */
#include "simulatorclient.h"
#include "testsupport.h"

#include "Common/serialports.h"

// The devices named in PELLION_EXTRA_SERIAL_PORTS follow the system's ports, named as the
// pickers show them.
class TestSerialPorts : public QObject
{
    Q_OBJECT
private slots:
    void extraDevices_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("locations");
        QTest::newRow("pseudo-terminal")
            << "/dev/pts/98765" << QStringList{"pts/98765"} << QStringList{"/dev/pts/98765"};
        // Parts are separated by colons, and empty parts are dropped. A path under "/dev/" is
        // named without that prefix, while "/tmp/port" keeps its whole path as its name.
        QTest::newRow("two, empty parts skipped")
            << ":/dev/ttyUSB9::/tmp/port:" << QStringList{"ttyUSB9", "/tmp/port"}
            << QStringList{"/dev/ttyUSB9", "/tmp/port"};
        QTest::newRow("none") << "" << QStringList() << QStringList();
    }

    void extraDevices()
    {
        QFETCH(QString, variable);
        QFETCH(QStringList, names);
        QFETCH(QStringList, locations);
        // Unset before counting, so the baseline holds only the system's ports and the extra ones
        // can be split off by position.
        qunsetenv("PELLION_EXTRA_SERIAL_PORTS");
        const int system = SerialPorts::available().size();
        qputenv("PELLION_EXTRA_SERIAL_PORTS", variable.toUtf8());
        const QList<SerialPorts::Port> ports = SerialPorts::available();
        // Unset again right after reading, so no later test sees the extra devices.
        qunsetenv("PELLION_EXTRA_SERIAL_PORTS");
        QCOMPARE(ports.size(), system + names.size());
        QStringList gotNames, gotLocations;
        for (const SerialPorts::Port &port : ports.mid(system)) {
            gotNames << port.name;
            gotLocations << port.location;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotLocations, locations);
        // A device that does not exist does not open.
        for (bool opened : SerialPorts::openable(ports.mid(system)))
            QVERIFY(!opened);
    }

    // The simulator's pseudo-terminal, which the system does not list, opens by its listed name.
    void simulatorOpens()
    {
        SimulatorClient sim;
        QVERIFY(sim.start());
        QVERIFY(sim.portPath().startsWith("/dev/pts/"));
        const int system = SerialPorts::available().size();
        qputenv("PELLION_EXTRA_SERIAL_PORTS", sim.portPath().toLocal8Bit());
        const QList<SerialPorts::Port> ports = SerialPorts::available();
        qunsetenv("PELLION_EXTRA_SERIAL_PORTS");
        QCOMPARE(ports.size(), system + 1);
        // mid(5) drops "/dev/", which is five characters: "/dev/pts/3" becomes "pts/3".
        QCOMPARE(ports.at(system).name, sim.portPath().mid(5));
        QCOMPARE(SerialPorts::openable(ports.mid(system)), (QList<bool>{true}));
    }
};

PELLION_TEST_MAIN(TestSerialPorts)
#include "tst_serialports.moc"
