#include "ae_beginform.h"
#include "ui_ae_beginform.h"

#include "Common/appdir.h"
#include "Common/busynotice.h"
#include "Common/messagebox.h"
#include "Common/workfiles.h"
#include "UICompment/jobstate.h"
#include "UICompment/shownmovie.h"
#include "UICompment/titlebar.h"

#include <QDebug>
#include <QFileInfo>
#include <QIcon>
#include <QMovie>

AE_BeginForm::AE_BeginForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::AE_BeginForm), m_movie(new QMovie(QStringLiteral(":/Source/gif/M.gif")))
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameBegin);
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
    // It plays while the page is shown and goes on from its place at the next visit.
    new ShownMovie(m_movie, ui->labelMovie);
}

AE_BeginForm::~AE_BeginForm()
{
    delete ui;
    delete m_movie;
}

void AE_BeginForm::languageUpdate()
{
    ui->retranslateUi(this);
}

void AE_BeginForm::setConnectState(bool connected)
{
    m_connected = connected;
}

void AE_BeginForm::slotProcessBar(bool running, quint64 percent)
{
    // The streamer's state says when the job is over (slotStreamerState).
    Q_UNUSED(running);
    Q_UNUSED(percent);
}

void AE_BeginForm::slotRefused(QString request, bool busy)
{
    Q_UNUSED(request);
    Q_UNUSED(busy);
}

void AE_BeginForm::slotStreamerState(int state)
{
    const bool wasIdle = m_streamerIdle;
    m_streamerIdle = state == 0;
    // Until the job has ended a second press would start it over on the same material; while
    // another job runs the machine is not free.
    ui->pushButton_2->setEnabled(m_streamerIdle);
    if (!m_streamerIdle) {
        m_endedOwnJob = false;
    } else if (!wasIdle) {
        m_endedOwnJob = m_ownJob;
        m_ownJob = false;
    }
}

void AE_BeginForm::slotJobStopped(int why, QString detail, quint64 percent, quint64 lines)
{
    // A refusal in relative mode holds the job paused; every other report comes at its end.
    const bool held = JobState::holdsJob(why);
    if (held ? !m_ownJob : !m_endedOwnJob)
        return;
    if (!held)
        m_endedOwnJob = false;
    MessageBox::information(this, tr("提示"), JobState::stopNotice(why, detail, percent, lines));
}

void AE_BeginForm::on_pushButton_2_clicked()
{
    const QString path = AppDir::file(WorkFiles::kSelfTest);
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        qWarning() << "self-test job missing:" << path;
        MessageBox::information(this, tr("提示"), tr("未找到自检文件 firsttest.gcode！"));
        return;
    }
    if (!m_streamerIdle)
        return;
    emit Sig_PrintTestFile(QStringList{path});
    // The streamer took the job when its state report left idle.
    if (!m_streamerIdle)
        m_ownJob = true;
}

void AE_BeginForm::on_btnPre_clicked()
{
    // The laser page's focus beam would burn into the job.
    if (BusyNotice::refused(!m_streamerIdle, this, "back to the laser page"))
        return;
    emit Sig_AE(QStringLiteral("pre"));
}

void AE_BeginForm::on_pushButton_clicked()
{
    emit Sig_AE(QStringLiteral("next"));
}
