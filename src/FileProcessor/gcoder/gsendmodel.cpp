#include "gsendmodel.h"

#include <QDebug>

namespace {
const QString kEnd = QStringLiteral("end");
}

GSendModel::GSendModel(QObject *parent) : QObject(parent), m_file(QStringLiteral("test.gcode"))
{
    m_stream.setDevice(&m_file);
}

void GSendModel::SetTargetFile(QString path)
{
    m_commandTotal = 1;
    m_handed = 0;
    m_file.close();
    m_fileName = path;
    m_file.setFileName(path);
    m_stream.setDevice(&m_file);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Can't open the g-code file!" << path;
        return;
    }
    while (!m_stream.atEnd()) {
        const QString line = m_stream.readLine();
        if (line.startsWith(QLatin1Char('G')))
            ++m_commandTotal;
    }
    m_stream.seek(0);
    qDebug() << tr("total comands : %1").arg(m_commandTotal);
}

QString GSendModel::nextCandidate()
{
    return m_stream.readLine() + QLatin1Char('\n');
}

QString GSendModel::endOfFile()
{
    m_lastLine = kEnd;
    m_handed = 0;
    return kEnd;
}

QString GSendModel::readOneLine()
{
    if (!m_file.isOpen())
        return endOfFile();
    QString candidate = nextCandidate();
    for (;;) {
        // The file's last line is never handed out; also not when only comments, empty lines
        // or "M109" lines stood between it and the previous command.
        if (m_stream.atEnd())
            return endOfFile();
        if (candidate.startsWith(QLatin1Char(';')) || candidate == QLatin1String("\n") ||
            candidate.startsWith(QLatin1String("M109"))) {
            candidate = nextCandidate();
            continue;
        }
        const int comment = candidate.lastIndexOf(QLatin1Char(';'));
        if (comment >= 0) {
            m_lastLine = candidate.left(comment) + QLatin1Char('\n');
            return m_lastLine;
        }
        if (candidate.startsWith(QLatin1Char('G')))
            ++m_handed;
        m_lastLine = candidate;
        return m_lastLine;
    }
}

quint64 GSendModel::getPersent() const
{
    return quint64(double(m_handed) * 100.0 / double(m_commandTotal) + 1.0);
}

void GSendModel::reset()
{
    m_lastLine.clear();
    m_handed = 0;
    m_commandTotal = 1;
    m_file.close();
}
