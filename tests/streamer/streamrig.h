#pragma once

#include "Common/settings.h"
#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "simulatorclient.h"
#include "testsupport.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

// Runs the event loop while the job file is being joined.
inline bool waitForStart(const FrontEnd &fe, int timeoutMs = 20000)
{
    return SimulatorClient::runUntil([&fe]() { return fe.state() != JobLifecycle::State::Combining; },
                                     timeoutMs);
}

// The streamer's clock held by a test: no timer runs, and time passes by step() alone.
struct SteppedClock {
    FrontEnd &fe;
    qint64 now = 0;

    explicit SteppedClock(FrontEnd &streamer) : fe(streamer)
    {
        fe.setClock([this]() { return now; });
    }
    // The time passes, and the streamer sees what it brings.
    void step(qint64 ms)
    {
        now += ms;
        fe.tick();
    }
};

// What every job sends before its lines, and a small job of three moves.
const QByteArray kStart = "G90\nG0 X0 Y0\n";
const QByteArray kThreeMoves = "G1 X1\nG1 X2\nG1 X3\n";
// What follows the streamer's own laser off at a job's end: the park, the main window's cancel
// (laser off, park) and "end".
const QByteArray kEndOfJob = "G1 F2000 X0 Y0 \nM4 P0\nG1 F2000 X0 Y0 \nend\n";

// Squares burnt at changing powers, each reached by a travel with the beam off; with relative,
// every second one is drawn in relative steps, its last corner by bare coordinates.
inline QByteArray squaresJob(int squares, bool relative)
{
    QByteArray job = "G21\nM4 P200\n";
    for (int i = 0; i < squares; ++i) {
        const QByteArray x0 = QByteArray::number(i % 9 * 7), y0 = QByteArray::number(i / 9 * 7);
        // Each square cuts at a feed of its own, so that one run at another's feed shows.
        const QByteArray feed = " F" + QByteArray::number(3000 + i % 3 * 1500);
        job += "M4 P0\nG0 X" + x0 + " Y" + y0 + " F6000\nM4 P" + QByteArray::number(100 + i % 5 * 20) + "\n";
        if (relative && i % 2 == 1) {
            job += "G91\nG1 X5 Y0" + feed + "\nG1 X0 Y5\nX-5 Y0\nG1 X0 Y-5\nG90\n";
        } else {
            const QByteArray x1 = QByteArray::number(i % 9 * 7 + 5), y1 = QByteArray::number(i / 9 * 7 + 5);
            job += "G1 X" + x1 + " Y" + y0 + feed + "\nG01 X" + x1 + " Y" + y1 + "\nX" + x0 + " Y" + y1 +
                   "\nG1 X" + x0 + " Y" + y0 + "\n";
        }
    }
    return job + "M5\n";
}

// The streamer on a real serial-port window, talking to the engraver simulator over a
// pseudo-terminal, in temporary application and working folders. Like the main window, it
// cancels when the streamer reports the end of a job.
struct StreamRig {
    TestSupport::TestDirs dirs;
    TestSupport::MessageBoxSpy boxes;
    SimulatorClient sim;
    CPSerialPort window;
    FrontEnd fe{nullptr, &window};
    QSignalSpy progress{&fe, SIGNAL(Sig_ProcessBar(bool, quint64))};
    QSignalSpy connection{&fe, SIGNAL(Sig_ConnectFaile(bool))};
    QSignalSpy texts{&window, SIGNAL(Sig_GetMessage(QString))};
    QSignalSpy lines{&fe, SIGNAL(Sig_ToArduino(QString))};

    StreamRig()
    {
        QObject::connect(&fe, &FrontEnd::Sig_ProcessBar, &fe, [this](bool running, quint64 percent) {
            if (!running && percent == 0)
                fe.slotCancle();
        });
    }

    // Starts the simulator, connects its port by name and waits for the start banner; the
    // simulator's log is cleared afterwards.
    bool connect(const QStringList &options = QStringList())
    {
        if (!sim.start(options))
            return false;
        fe.slotSerialConnect(sim.portPath());
        if (options.contains("--no-banner"))
            return true;
        SimulatorClient::runUntil([this]() { return !connection.isEmpty(); }, 2000);
        return !connection.isEmpty() && connection.first().at(0).toBool();
    }

    // Makes the simulator write the bytes in one write and waits until the window has read them.
    bool reply(const QByteArray &bytes)
    {
        const int before = texts.count();
        if (!sim.send(bytes))
            return false;
        return SimulatorClient::runUntil([this, before]() { return texts.count() > before; }, 2000);
    }

    // Writes one piece and hands it to the combiner as a job of the given kind.
    // A piece named made is passed by its bare name, as job preparation names its pieces;
    // otherwise by its full path, as a chosen file.
    void startJob(const QByteArray &content, const QString &kind = QStringLiteral("Carve"),
                  const QString &made = QString())
    {
        const QString name = made.isEmpty() ? QStringLiteral("piece.gcode") : made;
        TestSupport::writeFile(dirs.workFile(name), content);
        const QString piece = made.isEmpty() ? dirs.workFile(name) : made;
        Settings::setValue("Config.ini", "laser", "kPrint", kind);
        fe.slotCombineFile({piece});
        waitForStart(fe);
    }

    // Runs the event loop until the streamer reports the end of the job.
    bool waitForJobEnd(int timeoutMs)
    {
        bool ended = false;
        QEventLoop loop;
        QObject::connect(&fe, &FrontEnd::Sig_ProcessBar, &loop, [&](bool running, quint64 percent) {
            if (!running && percent == 0) {
                ended = true;
                loop.quit();
            }
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        return ended;
    }

    // Waits until the simulator has received every line the streamer sent (each with the line
    // end the serial-port window adds).
    bool delivered()
    {
        int bytes = 0;
        for (const QList<QVariant> &args : lines)
            bytes += args.at(0).toString().toLatin1().size() + 1;
        return sim.waitFor([bytes](const QByteArray &got) { return got.size() >= bytes; }, 3000);
    }

    // Waits until the simulator has received exactly these bytes and nothing more arrives.
    bool wireIs(const QByteArray &expected)
    {
        if (sim.waitFor([&expected](const QByteArray &got) { return got.size() >= expected.size(); }, 3000))
            SimulatorClient::settle(30);
        if (sim.received() == expected)
            return true;
        qWarning() << "the simulator received" << sim.received();
        return false;
    }
};
