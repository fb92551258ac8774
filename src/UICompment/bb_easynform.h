#pragma once

#include "UICompment/startpauseguard.h"

#include <QString>
#include <QWidget>

class JobView;
namespace Ui {
class BB_EasynForm;
}

// Second page of the simple mode: runs the work. It chooses cutting or engraving and starts,
// pauses and stops the job; the main window acts and switches the Start button's look.
class BB_EasynForm : public QWidget
{
    Q_OBJECT

public:
    explicit BB_EasynForm(QWidget *parent = nullptr);
    ~BB_EasynForm() override;

    // Start look (true: pressing Start starts or resumes) or pause look (false).
    void setButtonIcon(bool start);
    void setElementEnable(bool enable);
    // The streamer's job, handed by the window that holds the panel (an idle view before).
    // While the streamer is busy the job kind is that of the Start: Cut and Engrave are
    // refused with the busy notice.
    void setJobView(const JobView *job);
    void languageUpdate();

signals:
    // "showpannel" or "pre".
    void Sig_BB(QString word);
    void Sig_Cutting();
    void Sig_Carve();
    void Sig_Print();
    void Sig_Stop();
    void Sig_Cancle();

private slots:
    void on_btnPannel_clicked();
    void on_btnPre_clicked();
    void on_btnSlice_clicked();
    void on_btnDraw_clicked();
    void on_btnStart_clicked();
    void on_btnStop_clicked();

private:
    Ui::BB_EasynForm *ui;
    bool startMode;
    StartPauseGuard m_startGuard;
    const JobView *m_job;
    bool refusedWhileBusy();
};
