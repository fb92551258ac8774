/*
 * Runs the simulator as a child process for a test and talks to it over its standard streams.
 * start launches it with a log file in a temporary folder and reads the port path from its first
 * output line. command and send write lines to its standard input and wait for an answer, and
 * received reads the log back. Every wait goes through runUntil, which spins a real event loop so
 * that the application's serial port keeps working while a test waits. start must come first,
 * since it sets both the log path and the port.
 */
#include "simulatorclient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

SimulatorClient::~SimulatorClient()
{
    // Closing standard input first lets the simulator exit by itself; it is killed only if it has
    // not exited after two seconds.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

bool SimulatorClient::start(const QStringList &options)
{
    m_logPath = m_dir.path() + "/received.log";
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(ENGRAVER_SIM_PATH), QStringList{"--log", m_logPath} + options);
    if (!m_process.waitForStarted(5000))
        return false;
    QElapsedTimer timer;
    timer.start();
    // The port path is the first whole line of output, so a partial line keeps the loop waiting
    // until either five-second limit runs out.
    while (!m_process.canReadLine()) {
        if (timer.elapsed() > 5000 || !m_process.waitForReadyRead(5000))
            return false;
    }
    m_port = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_port.isEmpty();
}

bool SimulatorClient::command(const QString &line)
{
    if (m_process.state() != QProcess::Running)
        return false;
    m_process.write(line.toLatin1() + "\n");
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        while (m_process.canReadLine()) {
            const QByteArray answer = m_process.readLine().trimmed();
            // Any other lines read here are dropped. "vanished" also counts as an answer.
            if (answer == "ok" || answer == "vanished")
                return true;
        }
        // Short waits keep the five-second deadline checked even when nothing arrives.
        m_process.waitForReadyRead(100);
    }
    return false;
}

bool SimulatorClient::send(const QByteArray &bytes)
{
    QByteArray escaped;
    // Escapes the bytes so that they fit on one command line: "oMG\n" goes out as the text send
    // oMG followed by a backslash and an n.
    for (char c : bytes) {
        switch (c) {
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        case '\0':
            escaped += "\\0";
            break;
        default:
            escaped += c;
            break;
        }
    }
    // Latin-1 maps each byte to one character and back, so command's toLatin1 restores the same
    // bytes.
    return command(QString::fromLatin1("send " + escaped));
}

bool SimulatorClient::waitForExit(int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    return m_process.waitForFinished(timeoutMs);
}

QByteArray SimulatorClient::received() const
{
    QFile f(m_logPath);
    // Before start, or before the simulator has written its log, there is no file, and the result
    // is empty.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QList<QByteArray> SimulatorClient::receivedLines() const
{
    QList<QByteArray> lines;
    // Empty pieces from doubled or trailing line ends are dropped, so "a\n\nb\n" gives a and b.
    for (const QByteArray &line : received().split('\n'))
        if (!line.isEmpty())
            lines.append(line);
    return lines;
}

bool SimulatorClient::waitFor(const std::function<bool(const QByteArray &)> &condition, int timeoutMs) const
{
    return runUntil([this, &condition]() { return condition(received()); }, timeoutMs);
}

bool SimulatorClient::waitForReceived(const QByteArray &tail, int timeoutMs) const
{
    return waitFor([&tail](const QByteArray &bytes) { return bytes.endsWith(tail); }, timeoutMs);
}

void SimulatorClient::settle(int ms)
{
    runUntil([]() { return false; }, ms);
}

bool SimulatorClient::runUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // A condition that already holds returns at once without a loop, so even a zero timeout
    // reports it.
    if (condition())
        return true;
    // A real event loop: QTest::qWait sleeps between its rounds, which would pace a job.
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer timer;
    timer.start();
    bool met = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
        met = condition();
        if (met || timer.elapsed() >= timeoutMs)
            loop.quit();
    });
    // The condition and the timeout are checked only on each 2 ms tick, so a wait can overrun by
    // one tick. settle's condition is always false, so it runs until its timeout.
    poll.start(2);
    loop.exec();
    return met;
}
