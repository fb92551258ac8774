#pragma once

#include <QObject>
#include <QStringList>

class QProcess;

// Runs the programmer avrdude of the application directory on its own thread: writes a
// firmware image into the engraver's board through a serial port and waits for the end.
class HexLoadBase : public QObject
{
    Q_OBJECT

public:
    explicit HexLoadBase(QObject *parent = nullptr);

    // The programmer's arguments for the image file in appDir, written through device.
    static QStringList arguments(const QString &appDir, const QString &device, const QString &file);
    // The device file of a port: the system location of a reported port, an absolute path as
    // it is, any other name under /dev.
    static QString devicePath(const QString &portName);

    // A run fails, and the programmer is stopped, when it prints nothing for quietMs or runs
    // longer than limitMs in all; a healthy flash prints its progress all along.
    static constexpr int kQuietMs = 60000;
    static constexpr int kLimitMs = 600000;
    void setTimings(int quietMs, int limitMs)
    {
        m_quietMs = quietMs;
        m_limitMs = limitMs;
    }

public slots:
    void HexLoad(QString, QString);

signals:
    // The programmer ran and reported success.
    void Sig_FinishHexLoad();
    // The programmer did not start, crashed, failed, fell silent or ran past its time.
    void Sig_FailedHexLoad(QString);

private:
    // Waits for the programmer's end; false, after stopping it and reporting why, when it falls
    // silent or runs past its limit.
    bool waitForEnd();
    void stop();

    QProcess *m_process;
    int m_quietMs = kQuietMs;
    int m_limitMs = kLimitMs;
    // The end of what the programmer printed, for the log when a run fails.
    QByteArray m_tail;
};
