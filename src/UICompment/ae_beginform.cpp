#include "ae_beginform.h"
#include "ui_ae_beginform.h"

#include "Common/appdir.h"
#include "Common/messagebox.h"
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
    // A lost machine ends nothing by itself; the job cannot go on, so it may be started again.
    if (!connected)
        ui->pushButton_2->setEnabled(true);
}

void AE_BeginForm::slotProcessBar(bool running, quint64 percent)
{
    Q_UNUSED(percent);
    if (!running)
        ui->pushButton_2->setEnabled(true);
}

void AE_BeginForm::slotRefused(QString request, bool busy)
{
    Q_UNUSED(busy);
    if (request == QLatin1String("start"))
        ui->pushButton_2->setEnabled(true);
}

void AE_BeginForm::on_pushButton_2_clicked()
{
    const QString path = QStringLiteral("%1%2").arg(AppDir::path(), QStringLiteral("/firsttest.gcode"));
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        qWarning() << "self-test job missing:" << path;
        MessageBox::information(this, tr("提示"), tr("未找到自检文件 firsttest.gcode！"));
        return;
    }
    // Until the job has ended a second press would start it over on the same material.
    if (m_connected)
        ui->pushButton_2->setEnabled(false);
    emit Sig_PrintTestFile(QStringList{path});
}

void AE_BeginForm::on_btnPre_clicked()
{
    emit Sig_AE(QStringLiteral("pre"));
}

void AE_BeginForm::on_pushButton_clicked()
{
    emit Sig_AE(QStringLiteral("next"));
}
