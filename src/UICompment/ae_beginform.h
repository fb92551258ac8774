#pragma once

#include <QWidget>

class JobView;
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
    // job: the streamer's job (an idle view without one).
    explicit AE_BeginForm(QWidget *parent = nullptr, const JobView *job = nullptr);
    ~AE_BeginForm() override;

    void languageUpdate();
    void setConnectState(bool connected);

signals:
    void Sig_AE(QString);
    void Sig_PrintTestFile(QStringList);

public slots:
    // Job progress from the streamer: the end of the job enables the start button again.
    void slotProcessBar(bool running, quint64 percent);
    // The streamer refused a request (why: a JobLifecycle::Refusal, origin: a JobLifecycle::Origin as
    // int): the page tells of a refused test job.
    void slotRefused(QString request, int why, int origin, QString detail, quint64 line);
    // The streamer stopped a job: the page tells of its own test job (owner: a
    // JobLifecycle::Origin as int).
    void slotJobStopped(int why, QString detail, quint64 percent, quint64 lines, int owner);

private slots:
    void on_btnPre_clicked();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    // Start is usable exactly while the streamer is idle.
    void slotJobChanged();

private:
    Ui::AE_BeginForm *ui;
    QMovie *m_movie;
    bool m_connected = false;
    const JobView *m_job;
};
