/*
 * Keeps two queues: urgent lines, which are drained first through hasUrgent() and takeUrgent(),
 * and the rest as Out records whose flags let the job's lines or the parks be dropped where they
 * stand while the others keep their order.
 */
#include "lineoutbox.h"

#include <algorithm>

const QString LineOutbox::kLaserOff = QStringLiteral("M4 P0");
const QString LineOutbox::kPark = QStringLiteral("G1 F2000 X0 Y0 ");

void LineOutbox::laserOff()
{
    // Only the last urgent line is checked: two laser-offs in a row make one, but one behind
    // another urgent line is added again.
    if (!m_urgent.empty() && m_urgent.back().text == kLaserOff)
        return;
    LinePacer::Line line;
    line.text = kLaserOff;
    line.again = true;
    m_urgent.push_back(line);
}

void LineOutbox::urgent(const LinePacer::Line &line, bool first)
{
    if (first)
        m_urgent.push_front(line);
    else
        m_urgent.push_back(line);
}

void LineOutbox::queue(const QString &text, bool ofJob, bool park, bool finish)
{
    Out out;
    out.line.text = text;
    out.line.again = true;
    out.ofJob = ofJob;
    out.park = park;
    out.finish = finish;
    m_out.push_back(out);
}

void LineOutbox::add(const Out &out, bool first)
{
    if (first)
        m_out.push_front(out);
    else
        m_out.push_back(out);
}

LinePacer::Line LineOutbox::takeUrgent()
{
    // The front is read without a check: a caller tests hasUrgent() before this, or front() before
    // take().
    const LinePacer::Line line = m_urgent.front();
    m_urgent.pop_front();
    return line;
}

LineOutbox::Out LineOutbox::take()
{
    const Out out = m_out.front();
    m_out.pop_front();
    return out;
}

void LineOutbox::dropJobLines()
{
    m_out.erase(std::remove_if(m_out.begin(), m_out.end(), [](const Out &o) { return o.ofJob; }),
                m_out.end());
}

void LineOutbox::dropParks()
{
    m_out.erase(std::remove_if(m_out.begin(), m_out.end(), [](const Out &o) { return o.park; }), m_out.end());
}

void LineOutbox::clear()
{
    m_urgent.clear();
    m_out.clear();
}
