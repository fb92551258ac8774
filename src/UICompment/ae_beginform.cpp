#include "ae_beginform.h"
#include "ui_ae_beginform.h"

#include "Common/appdir.h"
#include "Common/busynotice.h"
#include "Common/messagebox.h"
#include "Common/workfiles.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/jobstate.h"
#include "UICompment/shownmovie.h"
#include "UICompment/titlebar.h"

#include <QDebug>
#include <QFileInfo>
#include <QIcon>
#include <QMovie>

AE_BeginForm::AE_BeginForm(QWidget *parent, const JobView *job)
    : QWidget(parent), ui(new Ui::AE_BeginForm), m_movie(new QMovie(QStringLiteral(":/Source/gif/M.gif"))),
      m_job(JobView::orIdle(job))
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameBegin);
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
    // It plays while the page is shown and goes on from its place at the next visit.
    new ShownMovie(m_movie, ui->labelMovie);
    connect(m_job, SIGNAL(Sig_Changed(int, int)), this, SLOT(slotJobChanged()));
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
    // The streamer's state says when the job is over (slotJobChanged).
    Q_UNUSED(running);
    Q_UNUSED(percent);
}

void AE_BeginForm::slotRefused(QString request, int why, int origin, QString detail, quint64 line)
{
    if (JobLifecycle::Origin(origin) != JobLifecycle::Origin::Wizard)
        return;
    qWarning() << request << "of the test job refused by the streamer:" << JobLifecycle::Refusal(why)
               << detail;
    JobState::showRefusal(this, why, detail, line);
}

void AE_BeginForm::slotJobChanged()
{
    // Until the job has ended a second press would start it over on the same material; while
    // another job runs the machine is not free.
    ui->pushButton_2->setEnabled(!m_job->busy());
}

void AE_BeginForm::slotJobStopped(int why, QString detail, quint64 percent, quint64 lines, int owner)
{
    if (JobLifecycle::Origin(owner) != JobLifecycle::Origin::Wizard)
        return;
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
    if (m_job->busy())
        return;
    emit Sig_PrintTestFile(QStringList{path});
}

void AE_BeginForm::on_btnPre_clicked()
{
    // The laser page's focus beam would burn into the job.
    if (BusyNotice::refused(m_job->busy(), this, "back to the laser page"))
        return;
    emit Sig_AE(QStringLiteral("pre"));
}

void AE_BeginForm::on_pushButton_clicked()
{
    emit Sig_AE(QStringLiteral("next"));
}
