#pragma once

#include <QQueue>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QThread>

class CPSerialPort;
class GSendModel;

// The streamer between the windows and the engraver. Every line to the machine goes through
// it; job and preview lines are paced by the firmware's acknowledgements, one line per
// acknowledgement, and any other reply while they run sends the current line again.
// The object lives on the GUI thread; its own thread only runs an idle event loop.
class FrontEnd : public QThread
{
    Q_OBJECT
public:
    FrontEnd(QObject *parent, CPSerialPort *serialPort);
    ~FrontEnd() override;

protected:
    void run() override;

signals:
    void Sig_ToArduino(QString);
    void Sig_ProcessBar(bool, quint64);
    void Sig_FinishPersent(uint);
    void Sig_ConnectFaile(bool b);
    void Sig_ConnectFirstFaile(bool);
    void Sig_EndStopState(int);

public slots:
    void readArduino(QString cmd);
    void addToSender();
    void slotPrint();
    void slotStop();
    void slotRecov();
    void slotCancle();
    void slotUIWrite(QString line);
    void slotConnectPort(QString m);
    void slotSerialConnect(QString m);
    void serialDisconnect();
    void slotCombineFile(QStringList fileList);
    void gcodeMode(QString path);
    void slotDrawBounding(QRectF rect);
    void genBounding(QRectF rect);
    void setBounding(QQueue<QString> a, bool bounddraws);
    void resetBounding();

private:
    void judge(const QString &text);
    void banner();
    void acknowledge();
    void startStreaming();
    // Stops and forgets the job and the preview.
    void endJob();
    void endRestartedJob();
    void send(const QString &line);
    void sendCurrent();
    void setCurrent(const QString &line);
    void attach();

    CPSerialPort *m_serial;
    GSendModel *m_reader;
    QString m_current;
    bool m_stopped = true;
    bool m_engaged = false;
    bool m_bounding = false;
    int m_times = 1;
    QQueue<QString> m_boundQueue;

    // Reply bytes that do not end a line yet.
    QString m_pendingReply;
    // The job's first line, handed out at the start and sent on the first acknowledgement.
    QString m_firstLine;
    bool m_firstPending = false;
    bool m_currentIsFirst = false;
    // From job start to its end or cancel, paused or not.
    bool m_jobActive = false;
    // The last laser-power line the running job sent, sent again on resume.
    QString m_lastPower;
    bool m_detached = false;
};
