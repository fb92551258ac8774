#pragma once

#include <QWidget>

class QMovie;
namespace Ui {
class AE_BeginForm;
}

// The wizard's test job page: hands the streamer the self-test job "firsttest.gcode" of the
// application directory.
class AE_BeginForm : public QWidget
{
    Q_OBJECT

public:
    explicit AE_BeginForm(QWidget *parent = nullptr);
    ~AE_BeginForm() override;

    void languageUpdate();
    void setConnectState(bool connected);

signals:
    void Sig_AE(QString);
    void Sig_PrintTestFile(QStringList);

public slots:
    // Job progress from the streamer: the end of the job enables the start button again.
    void slotProcessBar(bool running, quint64 percent);
    // A refused start never runs: the start button is enabled again.
    void slotRefused(QString request, bool busy);
    // The streamer's state (FrontEnd::Sig_State): Start is usable exactly while it is idle.
    void slotStreamerState(int state);
    // The streamer stopped a job: the page tells of its own test job.
    void slotJobStopped(int why, QString detail, quint64 percent, quint64 lines);

private slots:
    void on_btnPre_clicked();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    Ui::AE_BeginForm *ui;
    QMovie *m_movie;
    bool m_connected = false;
    bool m_streamerIdle = true;
    // The streamer's job is this page's test job, or ended as one a moment ago.
    bool m_ownJob = false;
    bool m_endedOwnJob = false;
};
