#include "frontend.h"

#include "cpserialport.h"
#include "replyjudge.h"

#include "Common/appdir.h"
#include "Common/gnum.h"
#include "Common/messagebox.h"
#include "Common/settingnumber.h"
#include "Common/settings.h"
#include "FileProcessor/gcoder/gsendmodel.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {
const QString kEnd = QStringLiteral("end");
const QString kLaserOff = QStringLiteral("M4 P0");
const QString kPark = QStringLiteral("G1 F2000 X0 Y0 ");
} // namespace

FrontEnd::FrontEnd(QObject *parent, CPSerialPort *serialPort)
    : QThread(parent), m_serial(serialPort), m_reader(new GSendModel)
{
    connect(this, SIGNAL(Sig_ToArduino(QString)), m_serial, SLOT(WritePort(QString)));
    connect(m_serial, SIGNAL(Sig_GetMessage(QString)), this, SLOT(readArduino(QString)));
    connect(m_serial, SIGNAL(Sig_Disconnect()), this, SLOT(serialDisconnect()));
}

FrontEnd::~FrontEnd()
{
    quit();
    wait();
    delete m_reader;
}

void FrontEnd::run()
{
    exec();
}

void FrontEnd::send(const QString &line)
{
    emit Sig_ToArduino(line);
}

void FrontEnd::setCurrent(const QString &line)
{
    m_current = line;
    m_currentIsFirst = false;
}

void FrontEnd::sendCurrent()
{
    if (m_currentIsFirst)
        m_firstPending = false;
    if (!m_bounding && m_jobActive && m_current.startsWith(QLatin1String("M4 P")))
        m_lastPower = m_current;
    send(m_current);
}

void FrontEnd::readArduino(QString cmd)
{
    // The banner begins what a restarted board says: bytes held from before it never end.
    if (cmd.startsWith(QLatin1String("start")) && !m_pendingReply.isEmpty()) {
        qDebug() << "dropped before the banner" << m_pendingReply;
        m_pendingReply.clear();
    }
    m_pendingReply += cmd;
    if (!m_pendingReply.endsWith(QLatin1Char('\n')) && m_pendingReply.size() < ReplyJudge::kMaxPendingReply)
        return;
    const QString text = m_pendingReply;
    m_pendingReply.clear();
    judge(text);
}

void FrontEnd::judge(const QString &text)
{
    switch (ReplyJudge::judge(text)) {
    case ReplyJudge::Kind::Empty:
        return;
    case ReplyJudge::Kind::Banner:
        banner();
        return;
    case ReplyJudge::Kind::EndStopReport:
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            qDebug() << "One line" << line;
            const int state = ReplyJudge::endStopState(line);
            if (state >= 0)
                emit Sig_EndStopState(state);
        }
        return;
    case ReplyJudge::Kind::Acknowledgement:
    case ReplyJudge::Kind::Other:
        // Every firmware line answers one sent line, also when one read brings several.
        for (const ReplyJudge::Kind answer : ReplyJudge::answers(text)) {
            if (answer == ReplyJudge::Kind::Banner)
                banner();
            else if (answer == ReplyJudge::Kind::Acknowledgement)
                acknowledge();
            else if (!m_stopped)
                sendCurrent();
        }
        return;
    }
}

void FrontEnd::banner()
{
    // The board restarted: a job or preview in flight cannot go on.
    if (m_jobActive || m_bounding || !m_stopped)
        endRestartedJob();
    emit Sig_ConnectFaile(true);
    emit Sig_ConnectFirstFaile(true);
    MessageBox::information(nullptr, tr("Notice"), tr("Serial conected!"));
    m_serial->close();
}

void FrontEnd::acknowledge()
{
    if (m_stopped)
        return;
    if (m_bounding) {
        if (m_boundQueue.isEmpty()) {
            m_bounding = false;
            m_stopped = true;
            return;
        }
        setCurrent(m_boundQueue.dequeue());
        sendCurrent();
        return;
    }
    if (m_firstPending) {
        setCurrent(m_firstLine);
        m_currentIsFirst = true;
        sendCurrent();
        return;
    }
    addToSender();
    sendCurrent();
}

void FrontEnd::addToSender()
{
    qDebug() << "tosend" << m_current;
    do {
        setCurrent(m_reader->readOneLine());
    } while (m_current.startsWith(QLatin1Char(';')));
    if (m_current == kEnd) {
        send(kPark);
        m_stopped = true;
        m_jobActive = false;
        m_firstPending = false;
        m_reader->reset();
        emit Sig_ProcessBar(false, 0);
    }
    if (m_current.startsWith(QLatin1String("G1")))
        emit Sig_ProcessBar(true, m_reader->getPersent());
    emit Sig_FinishPersent(uint(m_reader->getPersent()));
}

void FrontEnd::startStreaming()
{
    m_stopped = false;
    m_jobActive = true;
    m_lastPower.clear();
    addToSender();
    // A file without command lines has already reported its end.
    if (m_current == kEnd)
        return;
    m_firstLine = m_current;
    m_firstPending = true;
    m_currentIsFirst = true;
    send(QStringLiteral("G90"));
    send(QStringLiteral("G0 X0 Y0"));
}

void FrontEnd::slotPrint()
{
    m_reader->reset();
    m_reader->SetTargetFile(AppDir::file(QStringLiteral("show.gcode")));
    startStreaming();
    if (m_jobActive)
        emit Sig_ProcessBar(true, m_reader->getPersent());
}

void FrontEnd::gcodeMode(QString path)
{
    m_reader->SetTargetFile(path);
    startStreaming();
    if (m_jobActive && !path.isEmpty())
        emit Sig_ProcessBar(true, m_reader->getPersent());
}

void FrontEnd::endJob()
{
    m_stopped = true;
    m_jobActive = false;
    m_firstPending = false;
    m_lastPower.clear();
    m_reader->reset();
    resetBounding();
}

void FrontEnd::endRestartedJob()
{
    qWarning() << "start banner while a job runs: the job ends";
    endJob();
    emit Sig_ProcessBar(false, 0);
}

void FrontEnd::slotStop()
{
    m_stopped = true;
    send(kLaserOff);
}

void FrontEnd::slotRecov()
{
    m_stopped = false;
    // The pause switched the laser off: a job resumes with its own power.
    if (!m_bounding && !m_lastPower.isEmpty() && m_lastPower != m_current)
        send(m_lastPower);
    sendCurrent();
}

void FrontEnd::slotCancle()
{
    endJob();
    send(kLaserOff);
    send(kPark);
}

void FrontEnd::attach()
{
    if (!m_detached)
        return;
    m_detached = false;
    connect(m_serial, SIGNAL(Sig_GetMessage(QString)), this, SLOT(readArduino(QString)),
            Qt::UniqueConnection);
    connect(m_serial, SIGNAL(Sig_Disconnect()), this, SLOT(serialDisconnect()), Qt::UniqueConnection);
}

void FrontEnd::slotUIWrite(QString line)
{
    if (line != QLatin1String("disconnect")) {
        send(line);
        return;
    }
    QObject::disconnect(m_serial, nullptr, nullptr, nullptr);
    m_detached = true;
    m_engaged = false;
    m_pendingReply.clear();
}

void FrontEnd::slotConnectPort(QString m)
{
    if (m != QLatin1String("show"))
        return;
    attach();
    m_engaged = true;
    m_serial->show();
}

void FrontEnd::slotSerialConnect(QString m)
{
    attach();
    m_serial->ConnectPort(m);
    m_engaged = true;
    qDebug() << "Now in the serial connect slot";
}

void FrontEnd::serialDisconnect()
{
    m_pendingReply.clear();
    emit Sig_ConnectFaile(false);
}

void FrontEnd::slotCombineFile(QStringList fileList)
{
    m_reader->reset();
    QFile job(AppDir::file(QStringLiteral("show.gcode")));
    job.remove();
    if (!job.open(QIODevice::ReadWrite | QIODevice::Text)) {
        // Nothing is started and the pieces stay, so the job can be tried again.
        MessageBox::information(nullptr, QStringLiteral("Notice"), QStringLiteral("Can not show!"));
        return;
    }

    const QString material =
        Settings::value(QStringLiteral("Config.ini"), QStringLiteral("laser"), QStringLiteral("material"))
            .toString();
    const int times = SettingNumber::whole(
        Settings::value(QStringLiteral("material.ini"), material, QStringLiteral("times")));
    qDebug() << tr("material=%2 times=%1").arg(m_times).arg(material);
    const QString kind =
        Settings::value(QStringLiteral("Config.ini"), QStringLiteral("laser"), QStringLiteral("kPrint"))
            .toString();

    const QString selfTest = QStringLiteral("%1%2").arg(AppDir::path(), QStringLiteral("/firsttest.gcode"));
    for (const QString &piece : fileList) {
        if (piece == selfTest)
            m_times = 1;
        else if (kind == QLatin1String("Cut"))
            m_times = times;
        else if (kind == QLatin1String("Carve"))
            m_times = 1;
    }

    QTextStream out(&job);
    for (int pass = 0; pass < m_times; ++pass) {
        for (const QString &piece : fileList) {
            QFile in(piece);
            if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            QTextStream lines(&in);
            while (!lines.atEnd())
                out << lines.readLine() << '\n';
        }
    }
    out << ";end" << '\n';
    out.flush();

    static const QRegularExpression madePiece(QStringLiteral("^print(svg|pic)_[0-9]+\\.gcode$"));
    for (const QString &piece : fileList)
        if (madePiece.match(piece).hasMatch())
            QFile::remove(piece);
    job.close();
    slotPrint();
}

void FrontEnd::slotDrawBounding(QRectF rect)
{
    qDebug() << "Here we get the bounding command";
    if (m_engaged) {
        genBounding(rect);
        m_stopped = false;
    }
    send(kLaserOff);
}

void FrontEnd::genBounding(QRectF rect)
{
    m_bounding = true;
    const double x0 = rect.x() * 0.1;
    const double y0 = rect.y() * 0.1;
    const double x1 = x0 + rect.width() * 0.1;
    const double y1 = y0 + rect.height() * 0.1;
    const auto point = [](const QString &pattern, double x, double y) {
        return pattern.arg(GNum::g(x), GNum::g(y));
    };
    m_boundQueue.enqueue(tr("G90 \n"));
    m_boundQueue.enqueue(tr("M4 P0 \n"));
    for (int circuit = 0; circuit < 2; ++circuit) {
        const QStringList lines{point(tr("G0 X%1 Y%2 F3000\n"), x0, y0),  tr("M4 P30 \n"),
                                point(tr("G1 X%1 Y%2 F3000 \n"), x1, y0), point(tr("G1 X%1 Y%2 \n"), x1, y1),
                                point(tr("G1 X%1 Y%2 \n"), x0, y1),       point(tr("G1 X%1 Y%2 \n"), x0, y0)};
        for (const QString &line : lines) {
            qDebug() << line;
            m_boundQueue.enqueue(line);
        }
    }
    m_boundQueue.enqueue(tr("M4 P0 \n"));
    m_boundQueue.enqueue(tr("G1 F2000 X0 Y0 \n"));
}

void FrontEnd::setBounding(QQueue<QString> a, bool bounddraws)
{
    m_boundQueue = a;
    m_bounding = bounddraws;
}

void FrontEnd::resetBounding()
{
    m_bounding = false;
    m_boundQueue.clear();
}
