#include "simulatorclient.h"
#include "testsupport.h"

#include "Common/serialports.h"

using namespace TestSupport;

// The ports the pickers offer: the system's, then the devices named in the environment.
class TestSerialPorts : public QObject
{
    Q_OBJECT

private slots:
    // A named device that the system does not list keeps its name and opens by it; one that does
    // not exist is offered and does not open.
    void namedDevices()
    {
        SimulatorClient sim;
        QVERIFY(sim.start());
        QVERIFY(sim.portPath().startsWith("/dev/pts/"));
        const int system = SerialPorts::available().size();
        qputenv("PELLION_EXTRA_SERIAL_PORTS", (sim.portPath() + "::/dev/pts/no-such-port").toLocal8Bit());
        const QList<SerialPorts::Port> ports = SerialPorts::available();
        qunsetenv("PELLION_EXTRA_SERIAL_PORTS");
        QCOMPARE(ports.size(), system + 2);
        QCOMPARE(ports.at(system).name, sim.portPath().mid(5));
        QCOMPARE(ports.at(system + 1).name, QString("pts/no-such-port"));
        const QList<bool> opened = SerialPorts::openable(ports.mid(system));
        QCOMPARE(opened, (QList<bool>{true, false}));
    }
};

PELLION_TEST_MAIN(TestSerialPorts)
#include "tst_serialports.moc"
