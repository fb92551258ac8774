#pragma once

#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QWidget>

class JobView;
namespace Ui {
class CPSerialPort;
}

// The small frameless window that owns the application's one serial port to the engraver:
// lists the ports, opens and closes one, writes command lines and forwards every burst of
// received bytes as one reply text. While the streamer is busy (a job or preview runs, is paused
// or is prepared) it neither opens nor closes the port on request: closing it would leave the
// laser as the job left it.
class CPSerialPort : public QWidget
{
    Q_OBJECT
public:
    // job: the streamer's job (an idle view without one).
    explicit CPSerialPort(QWidget *parent = nullptr, const JobView *job = nullptr);
    ~CPSerialPort() override;

    // The port is open.
    bool portOpen() const;
    // Waits, up to timeoutMs, until what was written has left the port.
    void finishWrites(int timeoutMs);

signals:
    void Sig_GetMessage(QString);
    void Sig_Disconnect();
    // The open port refused bytes written to it: part of a line may not have gone out.
    void Sig_WriteFailed();

public slots:
    void Slot_ResponseUart();
    void WritePort(QString str);
    void ConnectPort(QString name);
    void slotSerialPortTranslate();
    void languageUpdate();

private slots:
    void on_updateUart_clicked();
    void on_btnConnect_clicked();
    void portError(QSerialPort::SerialPortError error);
    void writeNoticeDone();

private:
    void listPorts();
    bool openPort(const QString &name);
    void disconnectPort(const char *logText);
    void openFailed();
    void writeFailed(const QString &why);
    // One notice for a burst of failed writes, not one stacked box per line.
    void writeNotice(const QString &text);

    Ui::CPSerialPort *ui;
    QSerialPort *m_port;
    QStringList m_portList;
    QString m_portName;
    bool m_connected = false;
    bool m_writeNoticeShown = false;
    const JobView *m_job;
};
