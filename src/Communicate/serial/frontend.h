#pragma once

#include <QQueue>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

class CPSerialPort;
class GSendModel;

// The streamer between the windows and the engraver. Every line to the machine goes through
// it; job and preview lines are paced by the firmware's acknowledgements, one line per
// acknowledgement, and any other reply while they run sends the current line again.
// The object lives on the GUI thread; its own thread only runs an idle event loop, and a job
// file is joined on a helper thread so that Start never holds up the windows.
class FrontEnd : public QThread
{
    Q_OBJECT
public:
    // What the streamer does. A job is joined (Combining), started with its first line held
    // back (Starting), streamed or paused; a preview is traced or paused. Replies release
    // lines only while Starting, Streaming or Previewing.
    enum class State { Idle, Combining, Starting, Streaming, Paused, Previewing, PreviewPaused };
    Q_ENUM(State)

    // So many replies in a row that are not acknowledgements stop a job or a preview.
    static constexpr int kMaxRejections = 10;

    FrontEnd(QObject *parent, CPSerialPort *serialPort);
    ~FrontEnd() override;

    State state() const { return m_state; }
    // No reply releases or repeats anything.
    bool stopped() const;
    // The serial-port window was shown or a port connected by name, and not detached since.
    bool engaged() const { return m_link == Link::Engaged; }

protected:
    void run() override;

signals:
    void Sig_ToArduino(QString);
    void Sig_ProcessBar(bool, quint64);
    void Sig_FinishPersent(uint);
    void Sig_ConnectFaile(bool b);
    void Sig_ConnectFirstFaile(bool);
    void Sig_EndStopState(int);
    // A request ("start" for a job, "preview" for the bounding-box preview) that was refused
    // without sending anything. busy: a job or preview runs or is paused, and the caller gives
    // the notice; otherwise the job file could not be made and the streamer gave its own.
    void Sig_Refused(QString request, bool busy);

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
    void serialWriteFailed();
    void slotCombineFile(QStringList fileList);
    void gcodeMode(QString path);
    void slotDrawBounding(QRectF rect);
    void genBounding(QRectF rect);
    void setBounding(QQueue<QString> a, bool bounddraws);
    void resetBounding();

private:
    struct Combine;
    enum class Link { Loose, Engaged, Detached };

    bool jobActive() const;
    bool previewActive() const;
    bool refuseStart();
    bool refuseOverlong(const QString &file, quint64 line);
    void combineFinished(const std::shared_ptr<Combine> &combine);
    void reapCombiner();
    void judge(const QString &text);
    void banner();
    void acknowledge();
    void reject();
    void startStreaming();
    // Stops and forgets the job and the preview.
    void endJob();
    // Ends a job or preview that cannot go on and reports its end.
    void abandonJob(const char *why);
    void send(const QString &line);
    void sendCurrent();
    void attach();

    CPSerialPort *m_serial;
    GSendModel *m_reader;
    State m_state = State::Idle;
    Link m_link = Link::Loose;
    QString m_current;
    int m_times = 1;
    QQueue<QString> m_boundQueue;
    // Replies in a row that were not acknowledgements.
    int m_rejections = 0;
    // Reply bytes that do not end a line yet.
    QString m_pendingReply;
    // The last laser-power line the running job sent, sent again on resume.
    QString m_lastPower;
    // The job file being joined, and the thread that joins it.
    std::shared_ptr<Combine> m_combine;
    QThread *m_combiner = nullptr;
};
