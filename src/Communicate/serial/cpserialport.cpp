/*
 * A window for choosing a serial port, opening it for the engraver and exchanging text lines with
 * it. The combo lists the available ports. openPort sets up the port and remembers the name in the
 * stored settings. Received bytes go out through Sig_GetMessage. WritePort sends one line at a
 * time. Write failures and a lost port end the connection through disconnectPort, which emits
 * Sig_Disconnect. A notice is shown at most once until control returns to the event loop.
 */
#include "cpserialport.h"

#include "ui_cpserialport.h"

#include "Common/busynotice.h"
#include "Common/messagebox.h"
#include "Common/serialports.h"
#include "Common/settings.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/titlebar.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QIcon>
#include <QListView>
#include <QTimer>

#include <algorithm>

// The ports are listed once here; each Sig_Popup from the combo lists them again.
CPSerialPort::CPSerialPort(QWidget *parent, const JobView *job)
    : QWidget(parent), ui(new Ui::CPSerialPort), m_port(new QSerialPort(this)), m_job(JobView::orIdle(job))
{
    // errorOccurred is connected queued in openPort, and a queued argument needs its type
    // registered.
    qRegisterMetaType<QSerialPort::SerialPortError>("QSerialPort::SerialPortError");
    ui->setupUi(this);
    TitleBar::frame(this, ui->frame);
    setWindowTitle(tr("SerialPort"));
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));

    ui->portCombo->setStyleSheet(
        QStringLiteral("QComboBox{border:1px solid gray;}QComboBox QAbstractItemView::item{height:25px;}"));
    ui->portCombo->setView(new QListView(ui->portCombo));
    connect(ui->portCombo, SIGNAL(Sig_Popup()), this, SLOT(on_updateUart_clicked()));
    listPorts();
}

CPSerialPort::~CPSerialPort()
{
    delete ui;
}

bool CPSerialPort::portOpen() const
{
    return m_port->isOpen();
}

// Each wait gets what is left of timeoutMs, at least 1 ms: with 500 ms and 480 elapsed, it waits
// at most 20. A failed wait or a closed port ends the loop early.
void CPSerialPort::finishWrites(int timeoutMs)
{
    if (!m_port->isOpen())
        return;
    m_port->flush();
    QElapsedTimer waited;
    waited.start();
    while (m_port->isOpen() && m_port->bytesToWrite() > 0 && waited.elapsed() < timeoutMs)
        if (!m_port->waitForBytesWritten(int(std::max<qint64>(1, timeoutMs - waited.elapsed()))))
            break;
}

// Appends to m_portList without clearing it, so a second listing must clear both the list and the
// combo first.
void CPSerialPort::listPorts()
{
    const QList<SerialPorts::Port> ports = SerialPorts::available();
    SerialPorts::openable(ports);
    for (const SerialPorts::Port &port : ports) {
        qCDebug(lcSerialPorts) << "Name :" << port.name << "Description :" << port.description
                               << "Manufacturer :" << port.manufacturer;
        m_portList.append(port.name);
    }
    ui->portCombo->addItems(m_portList);
}

void CPSerialPort::on_updateUart_clicked()
{
    ui->portCombo->clear();
    m_portList.clear();
    listPorts();
}

bool CPSerialPort::openPort(const QString &name)
{
    m_portName = name;
    m_port->setPortName(name);
    m_port->setBaudRate(QSerialPort::Baud115200, QSerialPort::AllDirections);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port->open(QIODevice::ReadWrite))
        return false;
    Settings::write(Settings::Declared::kSerial, name);
    // disconnectPort drops every connection of m_port, so reopening does not connect these slots
    // twice.
    connect(m_port, SIGNAL(readyRead()), this, SLOT(Slot_ResponseUart()));
    // An unplugged device is handled once control is back in the event loop, outside the
    // port's own notification.
    connect(m_port, SIGNAL(errorOccurred(QSerialPort::SerialPortError)), this,
            SLOT(portError(QSerialPort::SerialPortError)), Qt::QueuedConnection);
    ui->btnConnect->setText(tr("Disconnect"));
    m_connected = true;
    return true;
}

void CPSerialPort::openFailed()
{
    MessageBox::information(this, tr("Notice"), tr("Serial open failed."));
}

void CPSerialPort::on_btnConnect_clicked()
{
    // While a job is busy, the button neither connects nor disconnects.
    if (BusyNotice::refused(m_job->busy(), this, "connect button"))
        return;
    if (m_connected) {
        disconnectPort("disconnected");
        return;
    }
    const QString name = ui->portCombo->currentText();
    if (openPort(name)) {
        qDebug() << name << "connected";
    } else {
        qDebug() << name << "Serial open failed";
        openFailed();
    }
}

void CPSerialPort::ConnectPort(QString name)
{
    if (name.isEmpty())
        return;
    if (BusyNotice::refused(m_job->busy(), this, "connect by name"))
        return;
    // A call while connected closes the port; it does not switch to the given name.
    if (m_connected) {
        disconnectPort("disconnected 2");
        return;
    }
    if (openPort(name)) {
        qDebug() << "connected 2";
    } else {
        openFailed();
        qDebug() << "Serial open failed 2";
    }
}

void CPSerialPort::disconnectPort(const char *logText)
{
    m_connected = false;
    ui->btnConnect->setText(tr("Connect"));
    qDebug() << m_portName << logText;
    // Removes the readyRead and errorOccurred connections before closing, so the closed port sends
    // nothing more here.
    m_port->disconnect();
    m_port->close();
    emit Sig_Disconnect();
}

void CPSerialPort::portError(QSerialPort::SerialPortError error)
{
    // An error queued before the port was closed arrives with m_connected false and is dropped.
    if (!m_connected)
        return;
    if (error == QSerialPort::WriteError) {
        // Reported once per failed attempt; the first report clears what waits.
        if (m_port->error() != QSerialPort::WriteError)
            return;
        const QString why = m_port->errorString();
        // The port would try the same bytes again at once, and fail again.
        m_port->clear(QSerialPort::Output);
        // With the error cleared, a later failed write passes the check above again; until then,
        // repeat reports of this one are ignored.
        m_port->clearError();
        writeFailed(why);
        return;
    }
    // Any other error, such as a timeout, leaves the connection as it is.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    const QString why = m_port->errorString();
    qWarning() << m_portName << "port lost:" << why;
    // Under a job, the job's stop notice tells of the loss.
    const bool idle = !m_job->busy();
    disconnectPort("disconnected");
    if (idle)
        MessageBox::information(
            this, tr("Notice"),
            tr("The serial port was lost (%1): the engraver is no longer connected.").arg(why));
}

void CPSerialPort::Slot_ResponseUart()
{
    // A zero byte is noise, such as a board sends while it resets; what follows it, a start
    // banner or an acknowledgement, still counts.
    QByteArray bytes = m_port->readAll();
    bytes.replace('\0', QByteArray());
    emit Sig_GetMessage(QString::fromUtf8(bytes));
}

void CPSerialPort::WritePort(QString str)
{
    if (!m_connected) {
        writeNotice(tr("Serial open failed."));
        return;
    }
    str.append(QLatin1Char('\n'));
    // Characters outside Latin-1 become '?' here. The line always ends in '\n'.
    const QByteArray bytes = str.toLatin1();
    // What the device does not take at once waits in the port and goes out as the device
    // drains; a part the port does not accept is handed to it again.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 taken = m_port->write(bytes.constData() + done, bytes.size() - done);
        // A write that returns -1 or 0 stops the loop. For a 20-byte line taken 12 bytes at a
        // time, the log reads "took 12 of 20", and writeFailed follows.
        if (taken <= 0)
            break;
        done += taken;
    }
    if (done < bytes.size()) {
        qWarning() << m_portName << "took" << done << "of" << bytes.size() << "bytes of" << str.trimmed();
        writeFailed(m_port->errorString());
    }
}

void CPSerialPort::writeFailed(const QString &why)
{
    qWarning() << m_portName << "write failed:" << why;
    // Sig_WriteFailed is emitted before the notice is shown.
    emit Sig_WriteFailed();
    writeNotice(tr("Writing to the serial port failed (%1): the engraver may have missed part of a line. "
                   "Any running job has been stopped.")
                    .arg(why));
}

void CPSerialPort::writeNotice(const QString &text)
{
    // A second notice asked for before the zero-time timer fires, such as a failed WritePort
    // followed by its queued WriteError, shows nothing.
    if (m_writeNoticeShown)
        return;
    m_writeNoticeShown = true;
    MessageBox::information(this, tr("Notice"), text);
    QTimer::singleShot(0, this, SLOT(writeNoticeDone()));
}

void CPSerialPort::writeNoticeDone()
{
    m_writeNoticeShown = false;
}

void CPSerialPort::slotSerialPortTranslate()
{
    // retranslateUi puts back the form's texts, including the button's Connect label, so the
    // button is set again when the port is open.
    ui->retranslateUi(this);
    // The form's text is the button of a closed port.
    if (m_connected)
        ui->btnConnect->setText(tr("Disconnect"));
}

void CPSerialPort::languageUpdate()
{
    slotSerialPortTranslate();
}
