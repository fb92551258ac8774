#include "jobstate.h"

#include <QRegularExpression>

JobState::Start JobState::start(bool fileLoaded, bool connected) const
{
    if (!fileLoaded || !connected)
        return Start::Refused;
    switch (m_state) {
    case Paused:
        return Start::Resume;
    case Printing:
        return Start::Ignored;
    case Idle:
        break;
    }
    return Start::Begin;
}

void JobState::begin()
{
    m_state = Printing;
}

bool JobState::pause()
{
    if (m_state != Printing)
        return false;
    m_state = Paused;
    return true;
}

void JobState::reset()
{
    // The streamer's cancel and end of a job both send "M4 P0".
    m_state = Idle;
    m_preview = false;
    m_beam = false;
}

bool JobState::isLaserOff(const QString &line)
{
    // "M5", or "M3"/"M4" with a power of zero ("M4 P0", "M4 P0.0").
    static const QRegularExpression off(QStringLiteral("^M5$|^M[34] +P(0+(\\.0*)?|\\.0+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return off.match(line.trimmed()).hasMatch();
}

bool JobState::lineAllowed(const QString &line, bool preparing) const
{
    return !busy(preparing) || isLaserOff(line);
}

void JobState::noteLine(const QString &line)
{
    const QString t = line.trimmed();
    if (isLaserOff(t))
        m_beam = false;
    else if (t.startsWith(QLatin1String("M3"), Qt::CaseInsensitive) ||
             t.startsWith(QLatin1String("M4"), Qt::CaseInsensitive))
        m_beam = true;
}

QStringList JobState::takeUploads()
{
    QStringList uploads;
    uploads.swap(m_uploads);
    return uploads;
}
