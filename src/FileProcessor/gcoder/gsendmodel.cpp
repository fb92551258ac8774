#include "gsendmodel.h"

#include "jobfile.h"

#include <QDebug>
#include <QTextCodec>

#include <algorithm>

namespace {
const QString kEnd = QStringLiteral("end");
constexpr int kBlock = 1 << 16;
// What is kept of a line: one byte more than a firmware takes, enough to tell a line too long.
constexpr int kKept = JobFile::kMaxLineBytes + 1;

} // namespace

GSendModel::GSendModel(QObject *parent) : QObject(parent), m_file(QStringLiteral("test.gcode"))
{
}

void GSendModel::open(const QString &path)
{
    m_commandTotal = 0;
    m_handed = 0;
    m_overlong = 0;
    m_file.close();
    m_block.clear();
    m_blockPos = 0;
    m_fileName = path;
    m_file.setFileName(path);
    m_codec = QTextCodec::codecForLocale();
    if (!m_file.open(QIODevice::ReadOnly)) {
        qDebug() << "Can't open the g-code file!" << path;
        return;
    }
    // A text stream reads a file with a UTF-8 byte order mark as UTF-8, without the mark.
    if (m_file.peek(3) == QByteArray("\xEF\xBB\xBF")) {
        m_file.read(3);
        m_codec = QTextCodec::codecForName("UTF-8");
    }
}

void GSendModel::SetTargetFile(QString path)
{
    const JobFile::Scan scan = JobFile::scanFile(path);
    open(path);
    m_commandTotal = scan.commandLines;
    m_overlong = scan.overlongLine;
    qDebug() << tr("total comands : %1").arg(m_commandTotal);
}

void GSendModel::SetTargetFile(QString path, quint64 commandLines)
{
    open(path);
    m_commandTotal = commandLines;
    qDebug() << tr("total comands : %1").arg(m_commandTotal);
}

bool GSendModel::atEnd()
{
    return m_blockPos >= m_block.size() && m_file.atEnd();
}

// Reads the next line, without its line end and carriage returns; of a longer line only the
// bytes that could be sent are kept.
void GSendModel::nextLine()
{
    m_line.clear();
    m_facts = JobFile::LineFacts();
    for (;;) {
        if (m_blockPos >= m_block.size()) {
            if (!m_file.isOpen() || m_file.atEnd())
                return;
            m_block = m_file.read(kBlock);
            m_blockPos = 0;
            if (m_block.isEmpty())
                return;
        }
        const char c = m_block.at(m_blockPos++);
        if (c == '\n')
            return;
        if (c == '\r')
            continue;
        m_facts.add(c);
        if (m_line.size() < kKept)
            m_line.append(c);
    }
}

QString GSendModel::endOfFile()
{
    m_lastLine = kEnd;
    m_file.close();
    return kEnd;
}

QString GSendModel::readOneLine()
{
    if (!m_file.isOpen())
        return endOfFile();
    for (;;) {
        if (atEnd())
            return endOfFile();
        nextLine();
        // Comments, "M109" lines, and lines of blanks, which the firmware would not answer.
        if (m_facts.skipped())
            continue;
        if (m_facts.overlong()) {
            // No firmware takes it; the job was checked before it started, so the file changed.
            qWarning() << "job line too long, the job ends:" << m_fileName;
            m_file.close();
            return endOfFile();
        }
        m_lastLine = m_codec->toUnicode(m_line.left(int(m_facts.sentLength()))) + QLatin1Char('\n');
        ++m_handed;
        return m_lastLine;
    }
}

quint64 GSendModel::getPersent() const
{
    if (m_commandTotal == 0)
        return 1;
    const quint64 handed = std::min(m_handed, m_commandTotal);
    return std::max<quint64>(1, handed * 100 / m_commandTotal);
}

void GSendModel::reset()
{
    m_lastLine.clear();
    m_handed = 0;
    m_commandTotal = 0;
    m_file.close();
    m_block.clear();
    m_blockPos = 0;
}
