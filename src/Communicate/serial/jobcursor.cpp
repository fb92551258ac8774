#include "jobcursor.h"

#include "FileProcessor/gcoder/gsendmodel.h"

namespace {
const QString kEnd = QStringLiteral("end");
} // namespace

JobCursor::JobCursor(GSendModel *reader) : m_reader(reader)
{
}

void JobCursor::start()
{
    m_sent.clear();
    m_replay.clear();
    m_from = Sent();
    m_rewound = false;
    m_end = false;
    m_lastPower.clear();
    m_lastMove.clear();
    m_relative = false;
    m_lines = 0;
}

bool JobCursor::repeatsMove(const QString &line) const
{
    // In relative mode every move goes somewhere.
    if (m_relative || m_lastMove.isEmpty())
        return false;
    const int g = GCodeMotion::firstG(line);
    if (g != 0 && g != 1)
        return false;
    return GCodeMotion::withoutBlanks(line) == GCodeMotion::withoutBlanks(m_lastMove);
}

bool JobCursor::next(QString *line)
{
    if (!m_replay.empty()) {
        *line = m_replay.front();
        m_replay.pop_front();
        return true;
    }
    if (m_end)
        return false;
    for (;;) {
        const QString read = m_reader->readOneLine();
        if (read.startsWith(QLatin1Char(';')))
            continue;
        if (read == kEnd) {
            m_end = true;
            return false;
        }
        ++m_lines;
        // A move to where the head already is goes nowhere: it is left out.
        if (repeatsMove(read))
            continue;
        m_lastMove = read;
        m_relative = GCodeMotion::relativeAfter(read, m_relative);
        *line = read;
        return true;
    }
}

void JobCursor::sent(quint64 id, const QString &line, const GCodeMotion::Motion &before)
{
    m_sent.push_back({id, line, before, m_lastPower});
    if (int(m_sent.size()) > kKept)
        m_sent.pop_front();
    if (GCodeMotion::isPowerLine(line))
        m_lastPower = line.trimmed();
}

bool JobCursor::rewind(quint64 id)
{
    auto it = m_sent.begin();
    while (it != m_sent.end() && it->id != id)
        ++it;
    if (it == m_sent.end())
        // A line after one already rewound to goes again with it.
        return m_rewound && id > m_from.id;
    m_from = *it;
    // The lines from the refused one on go again, before any still waiting to.
    std::deque<QString> again;
    for (auto j = it; j != m_sent.end(); ++j)
        again.push_back(j->line);
    again.insert(again.end(), m_replay.begin(), m_replay.end());
    m_replay.swap(again);
    m_sent.erase(it, m_sent.end());
    m_lastPower = m_from.powerBefore;
    m_rewound = true;
    return true;
}

bool JobCursor::refusedRelative() const
{
    return GCodeMotion::relativeAfter(m_from.line, m_from.before.relative) || m_from.before.relative;
}

QStringList JobCursor::wayBack()
{
    m_rewound = false;
    QStringList lines = GCodeMotion::travelTo(m_from.before);
    // An arc mode cannot be set alone: the refused line, of bare coordinates in it, goes again
    // with its mode written out.
    const int mode = m_from.before.mode;
    if ((mode == 2 || mode == 3) && !m_replay.empty()) {
        GCodeMotion::Motion own;
        GCodeMotion::lineSeconds(m_replay.front(), own);
        if (own.mode < 0)
            m_replay.front().prepend(QStringLiteral("G%1 ").arg(mode));
    }
    const QString power = powerToRestore(m_replay.empty() ? QString() : m_replay.front());
    if (!power.isEmpty())
        lines << power;
    return lines;
}

QString JobCursor::powerToRestore(const QString &next) const
{
    if (GCodeMotion::leavesLaserOff(m_lastPower) || GCodeMotion::isPowerLine(next))
        return QString();
    return m_lastPower;
}
