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

    // How long a run may take before it counts as failed and the programmer is stopped.
    void setWaitMs(int ms) { m_waitMs = ms; }

public slots:
    void HexLoad(QString, QString);

signals:
    // The programmer ran and reported success.
    void Sig_FinishHexLoad();
    // The programmer did not start, crashed, failed or ran past its time.
    void Sig_FailedHexLoad(QString);

private:
    QProcess *m_process;
    int m_waitMs;
};
