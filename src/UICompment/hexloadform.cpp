/*
 * Runs a firmware flash from a window. The constructor moves a HexLoadBase worker onto its own
 * QThread. A load press checks that the job is idle and that the chosen port opens, then emits
 * Sig_Process; because the worker lives on that thread, its HexLoad runs there and not in the
 * window. The worker answers with Sig_FinishHexLoad or Sig_FailedHexLoad: success stores the port
 * and quits the application, failure frees the controls. m_flashing, set through setFlashing,
 * locks the button and port list during a flash and decides whether hiding the window hands the
 * port back with Sig_Serial_Connect.
 */
#include "hexloadform.h"
#include "ui_hexloadform.h"

#include "Common/busynotice.h"
#include "Common/messagebox.h"
#include "Common/serialports.h"
#include "Common/settings.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/hexloadbase.h"
#include "UICompment/shownmovie.h"
#include "UICompment/titlebar.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHideEvent>
#include <QIcon>
#include <QListView>
#include <QMovie>
#include <QSerialPort>
#include <QThread>

HexLoadForm::HexLoadForm(QWidget *parent, const JobView *job)
    : QWidget(parent), ui(new Ui::HexLoadForm), m_movie(nullptr), m_thread(nullptr), m_worker(nullptr),
      m_job(JobView::orIdle(job))
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frame);
    setWindowTitle(tr("固件更新"));
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.jpg")));

    m_movie = new QMovie(QStringLiteral(":/Source/gif/wait2.gif"));
    // The thread and worker get no parent, since moveToThread refuses an object that has one; the
    // destructor deletes both.
    m_thread = new QThread;
    m_worker = new HexLoadBase;

    ui->label->hide();
    // It plays while a flash runs and the window is shown.
    new ShownMovie(m_movie, ui->label);

    ui->portCombo->setStyleSheet(
        QStringLiteral("QComboBox{border:1px solid gray;}QComboBox QAbstractItemView::item{height:25px;}"));
    ui->portCombo->setView(new QListView(ui->portCombo));
    // Until the first popup refreshes it, the list holds only the stored port, so it is
    // preselected.
    m_portList.append(Settings::read(Settings::Declared::kSerial));
    ui->portCombo->addItems(m_portList);

    connect(ui->portCombo, SIGNAL(Sig_Popup()), this, SLOT(UpdateSerial()));
    connect(this, SIGNAL(Sig_Process(QString, QString)), m_worker, SLOT(HexLoad(QString, QString)));
    connect(m_worker, SIGNAL(Sig_FinishHexLoad()), this, SLOT(slotFinishHexLoad()));
    connect(m_worker, SIGNAL(Sig_FailedHexLoad(QString)), this, SLOT(slotFailedHexLoad(QString)));
    // Quitting waits for the worker thread, so a flash in progress is not cut off by the
    // application ending.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), SIGNAL(aboutToQuit()), this, SLOT(slotAboutToQuit()));
    // The connections above are made before the move; their delivery is decided when a signal is
    // emitted, so Sig_Process still reaches the worker on its new thread.
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

HexLoadForm::~HexLoadForm()
{
    // quit only ends the thread's event loop after the current slot returns, so wait blocks until
    // a running HexLoad finishes; only then is the worker deleted.
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
    delete m_movie;
    delete ui;
}

void HexLoadForm::languageUpdate()
{
    ui->retranslateUi(this);
}

void HexLoadForm::UpdateSerial()
{
    // Every available port is listed here, whether or not it opens.
    m_portList.clear();
    ui->portCombo->clear();
    const auto ports = SerialPorts::available();
    for (const SerialPorts::Port &port : ports) {
        qCDebug(lcSerialPorts) << port.name << port.description << port.manufacturer;
        m_portList.append(port.name);
    }
    SerialPorts::openable(ports);
    ui->portCombo->addItems(m_portList);
    ui->label->hide();
}

void HexLoadForm::setFlashing(bool flashing)
{
    m_flashing = flashing;
    ui->btnLoad->setEnabled(!flashing);
    ui->portCombo->setEnabled(!flashing);
    ui->label->setVisible(flashing);
}

void HexLoadForm::on_btnLoad_clicked()
{
    // Guards against a second press while a flash runs.
    if (m_flashing)
        return;
    // The programmer would take the port from under the job.
    if (BusyNotice::refused(m_job->busy(), this, "firmware update"))
        return;
    m_hexFile = QStringLiteral("Pellion.hex");
    const QString port = ui->portCombo->currentText();
    // A trial open proves the port exists and is free. An empty name is refused before any open.
    // Closing it at once leaves the port for the programmer.
    QSerialPort trial;
    trial.setPortName(port);
    if (port.isEmpty() || !trial.open(QIODevice::ReadWrite)) {
        qDebug() << port << "Serial open failed, may be occupied";
        MessageBox::information(this, tr("Notice"), tr("Serial open failed, may be occupied"));
        return;
    }
    trial.close();
    m_flashPort = port;
    // The controls are locked before the emit, so a repeated click cannot start a second flash.
    setFlashing(true);
    emit Sig_Process(m_hexFile, port);
}

void HexLoadForm::slotFinishHexLoad()
{
    // The port is stored only after a successful flash.
    Settings::write(Settings::Declared::kSerial, m_flashPort);
    MessageBox::information(this, tr("提示"),
                            tr("固件刷新完成！软件将会自动关闭，关闭后请拔出USB，重新连接一次。"));
    ui->label->hide();
    // The controls stay disabled, since the application quits next; that quit raises aboutToQuit,
    // which waits for the thread.
    m_flashing = false;
    QCoreApplication::quit();
}

void HexLoadForm::slotFailedHexLoad(QString reason)
{
    setFlashing(false);
    MessageBox::information(this, tr("Notice"), tr("Firmware update failed: %1").arg(reason));
    // Closed while it ran: the machine link gets its port back now.
    if (isHidden())
        emit Sig_Serial_Connect(QString());
}

void HexLoadForm::slotAboutToQuit()
{
    m_thread->quit();
    m_thread->wait();
}

void HexLoadForm::hideEvent(QHideEvent *event)
{
    // Only hides the program makes, such as close(), count; a spontaneous hide from the window
    // system, like a minimise, does not release the port.
    if (!event->spontaneous() && !m_flashing)
        emit Sig_Serial_Connect(QString());
    QWidget::hideEvent(event);
}
