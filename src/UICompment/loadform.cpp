/*
 * Drives the connection page. The combo starts with the stored port, and a popup or an update
 * press refills it with the ports that open. The connect button toggles, through
 * Sig_SerialConnect, between asking the link to open the chosen port and to close it. The link
 * answers through slotConnectFaile (first connection) and slotConnectState (each change).
 * m_connectTimer restores the button label if no answer comes within kConnectWaitMs. m_initState
 * picks the mode: in normal mode a connection closes the page and emits Sig_ShowLoad.
 */
#include "loadform.h"
#include "ui_loadform.h"

#include "Common/busynotice.h"
#include "Common/serialports.h"
#include "Common/settings.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/titlebar.h"

#include <QDebug>
#include <QIcon>
#include <QListView>
#include <QTimer>

namespace {
// How long the button reads "connecting" before it gives up waiting: 3.5 seconds.
const int kConnectWaitMs = 3500;
} // namespace

LoadForm::LoadForm(QWidget *parent, const JobView *job)
    : QWidget(parent), ui(new Ui::LoadForm), m_connectTimer(nullptr), m_job(JobView::orIdle(job))
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameLoad);
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));

    const QString stored = Settings::read(Settings::Declared::kSerial);
    const bool showSerial = Settings::read(Settings::Declared::kShowSerial);
    m_portList.append(stored);
    ui->comboBoxSerial->addItems(m_portList);
    ui->comboBoxSerial->setStyleSheet(
        QStringLiteral("QComboBox{border:1px solid gray;}QComboBox QAbstractItemView::item{height:25px;}"));
    ui->comboBoxSerial->setView(new QListView(ui->comboBoxSerial));
    ui->checkBox->setChecked(showSerial);

    connect(ui->comboBoxSerial, SIGNAL(Sig_Popup()), this, SLOT(on_btnUpdate_clicked()));
    ui->btnNext->hide();
    // The timer has no parent and is deleted in the destructor. It repeats, so each slot that ends
    // the wait stops it.
    m_connectTimer = new QTimer;
    connect(m_connectTimer, SIGNAL(timeout()), this, SLOT(slotTimeOut()));
}

LoadForm::~LoadForm()
{
    delete m_connectTimer;
    delete ui;
}

void LoadForm::setInitState(bool init)
{
    m_initState = init;
}

void LoadForm::hideCheckBox()
{
    ui->checkBox->hide();
    ui->btnNext->show();
}

void LoadForm::languageUpdate()
{
    ui->retranslateUi(this);
    setWindowTitle(tr("Port"));
}

void LoadForm::on_checkBox_toggled(bool checked)
{
    Settings::writeOrTell(Settings::Declared::kShowSerial, checked);
}

void LoadForm::on_btnUpdate_clicked()
{
    m_portList.clear();
    ui->comboBoxSerial->clear();
    const auto ports = SerialPorts::available();
    const QList<bool> opened = SerialPorts::openable(ports);
    // openable returns one flag per port in the same order, so index i matches ports.at(i); ports
    // that cannot be opened are left out.
    for (int i = 0; i < ports.size(); ++i) {
        if (!opened.at(i))
            continue;
        qCDebug(lcSerialPorts) << ports.at(i).name << ports.at(i).description << ports.at(i).manufacturer;
        m_portList.append(ports.at(i).name);
    }
    ui->comboBoxSerial->addItems(m_portList);
}

void LoadForm::on_btnConnect_clicked()
{
    // Every request closes an open port, whatever the button reads.
    if (BusyNotice::refused(m_job->busy(), this, "connect or disconnect"))
        return;
    // The first press records the port; the second emits that same port, which the link treats as
    // a close.
    if (!m_connectPressed) {
        m_pressedPort = ui->comboBoxSerial->currentText();
        emit Sig_SerialConnect(m_pressedPort);
        m_connectPressed = true;
        ui->btnConnect->setText(tr("正在连接.."));
        m_connectTimer->start(kConnectWaitMs);
        return;
    }
    // A timeout resets only the label; m_connectPressed stays true, so the next press takes this
    // branch.
    m_connectPressed = false;
    emit Sig_SerialConnect(m_pressedPort);
    ui->btnConnect->setText(tr("连接串口"));
}

void LoadForm::slotTimeOut()
{
    ui->btnConnect->setText(tr("连接串口"));
    m_connectTimer->stop();
}

void LoadForm::slotConnectFaile(bool m)
{
    // A false report leaves the timer running, so the timeout restores the label.
    if (!m)
        return;
    ui->btnConnect->setText(tr("断开连接"));
    m_connectTimer->stop();
    // Only in normal mode does a connection close the page; in wizard mode the page stays for the
    // next button.
    if (!m_initState) {
        close();
        emit Sig_ShowLoad();
    }
    qDebug() << "Now in load form serial slot";
}

void LoadForm::slotConnectState(bool connected)
{
    // Only a disconnection is handled. Clearing m_connectPressed makes the next press connect
    // again.
    if (connected)
        return;
    m_connectTimer->stop();
    m_connectPressed = false;
    ui->btnConnect->setText(tr("连接"));
}

void LoadForm::on_btnNext_clicked()
{
    // In wizard mode, moving on is refused while the job runs, like the connect button.
    if (BusyNotice::refused(m_job->busy(), this, "on to the end-stop page"))
        return;
    emit Sig_LoadNext();
}
