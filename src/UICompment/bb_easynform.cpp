/*
 * Runs the simple mode's job page. The cut and engrave buttons mark the chosen kind, signal it and
 * store it through JobKind, and are refused while the streamer is busy. The one Start button sends
 * Print in its start look and Stop in its pause look. startMode and m_startGuard follow
 * setButtonIcon, which the owner calls to switch the look, and the guard drops a Start that comes
 * just after the face changed. Until setJobView, m_job is the idle view.
 */
#include "bb_easynform.h"
#include "ui_bb_easynform.h"

#include "Common/busynotice.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/jobkind.h"

#include <QDebug>

#include <QIcon>

BB_EasynForm::BB_EasynForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::BB_EasynForm), startMode(true), m_job(JobView::idle())
{
    ui->setupUi(this);
    // Cutting starts out marked as the chosen kind, before any stored kind is read.
    JobKind::mark(ui->btnSlice, ui->btnDraw);
}

BB_EasynForm::~BB_EasynForm()
{
    delete ui;
}

void BB_EasynForm::setButtonIcon(bool start)
{
    startMode = start;
    // The guard is told every face change, which is what lets mayStart drop a press that lands
    // right after one.
    m_startGuard.faceShown(start);
    ui->btnStart->setIcon(QIcon(start ? ":/Source/icon/print_begin.png" : ":/Source/icon/print_stop.png"));
    ui->btnStart->setText(start ? tr("开始") : tr("暂停"));
}

void BB_EasynForm::setElementEnable(bool enable)
{
    ui->btnDraw->setEnabled(enable);
    ui->btnSlice->setEnabled(enable);
}

void BB_EasynForm::languageUpdate()
{
    ui->retranslateUi(this);
    // The form's text is the Start of an idle job.
    setButtonIcon(startMode);
}

void BB_EasynForm::on_btnPannel_clicked()
{
    emit Sig_BB("showpannel");
}

void BB_EasynForm::on_btnPre_clicked()
{
    emit Sig_BB("pre");
}

void BB_EasynForm::setJobView(const JobView *job)
{
    m_job = JobView::orIdle(job);
}

bool BB_EasynForm::refusedWhileBusy()
{
    return BusyNotice::refused(m_job->busy(), this, "job kind change");
}

void BB_EasynForm::on_btnSlice_clicked()
{
    if (refusedWhileBusy())
        return;
    JobKind::mark(ui->btnSlice, ui->btnDraw);
    emit Sig_Cutting();
    JobKind::store(JobKind::Cut);
}

void BB_EasynForm::on_btnDraw_clicked()
{
    if (refusedWhileBusy())
        return;
    JobKind::mark(ui->btnDraw, ui->btnSlice);
    emit Sig_Carve();
    JobKind::store(JobKind::Carve);
}

void BB_EasynForm::on_btnStart_clicked()
{
    // In the pause look the same button pauses: it sends Stop and never reaches the guard.
    if (!startMode) {
        emit Sig_Stop();
        return;
    }
    // Only Start passes the guard, so a pause press is never dropped.
    if (!m_startGuard.mayStart()) {
        qInfo() << "Start dropped: the button changed its face a moment ago";
        return;
    }
    emit Sig_Print();
}

void BB_EasynForm::on_btnStop_clicked()
{
    emit Sig_Cancle();
}
