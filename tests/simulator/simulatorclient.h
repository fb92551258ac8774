#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Runs the engraver simulator (engraver_sim) as a separate process for one test and gives
// access to the bytes it received over the pseudo-terminal.
class SimulatorClient
{
public:
    SimulatorClient() = default;
    ~SimulatorClient();
    SimulatorClient(const SimulatorClient &) = delete;
    SimulatorClient &operator=(const SimulatorClient &) = delete;

    // Starts the simulator with the given options; false when it does not report its port.
    bool start(const QStringList &options = QStringList());
    // The path of the pseudo-terminal end the application opens.
    QString portPath() const { return m_port; }

    // A command on the simulator's standard input; waits for its "ok".
    bool command(const QString &line);
    // Makes the simulator write these bytes to the application in one write.
    bool send(const QByteArray &bytes);
    // Waits until the simulator has exited (after "vanish" or --vanish-after).
    bool waitForExit(int timeoutMs = 5000);

    // Every byte received so far, and the received non-empty lines without their line ends.
    QByteArray received() const;
    QList<QByteArray> receivedLines() const;
    // Runs the event loop until the condition holds on the received bytes, or the timeout.
    bool waitFor(const std::function<bool(const QByteArray &)> &condition, int timeoutMs = 5000) const;
    bool waitForReceived(const QByteArray &tail, int timeoutMs = 5000) const;
    // Runs the event loop for a while, so that anything still in flight arrives.
    static void settle(int ms = 50);
    // Runs the event loop until the condition holds (checked every few milliseconds) or the
    // timeout has passed; returns the condition.
    static bool runUntil(const std::function<bool()> &condition, int timeoutMs);

private:
    QProcess m_process;
    QTemporaryDir m_dir;
    QString m_port;
    QString m_logPath;
};
