/*
 * Builds the preview's lines as text, hands them out one at a time, and remembers the last power
 * line taken so that a pause can put the beam back.
 */
#include "previewqueue.h"

#include "gcodemotion.h"

#include "Common/gnum.h"
#include "Common/sceneunits.h"

void PreviewQueue::fill(const QRectF &rect)
{
    // The corners are in millimetres, the far one being the origin corner plus the rectangle's
    // size.
    constexpr double mm = SceneUnits::kMillimetresPerUnit;
    const double x0 = rect.x() * mm;
    const double y0 = rect.y() * mm;
    const double x1 = x0 + rect.width() * mm;
    const double y1 = y0 + rect.height() * mm;
    const auto point = [](const QString &pattern, double x, double y) {
        return pattern.arg(GNum::printfG(x), GNum::printfG(y));
    };
    m_lines.enqueue(tr("G90 \n"));
    m_lines.enqueue(tr("M4 P0 \n"));
    for (int circuit = 0; circuit < 2; ++circuit) {
        m_lines << point(tr("G0 X%1 Y%2 F3000\n"), x0, y0) << tr("M4 P30 \n")
                << point(tr("G1 X%1 Y%2 F3000 \n"), x1, y0) << point(tr("G1 X%1 Y%2 \n"), x1, y1)
                << point(tr("G1 X%1 Y%2 \n"), x0, y1) << point(tr("G1 X%1 Y%2 \n"), x0, y0);
    }
    m_lines.enqueue(tr("M4 P0 \n"));
    m_lines.enqueue(tr("G1 F2000 X0 Y0 \n"));
}

QString PreviewQueue::take()
{
    const QString line = m_lines.dequeue();
    if (GCodeMotion::isPowerLine(line))
        m_power = line;
    return line;
}

void PreviewQueue::restorePower()
{
    // Nothing is prepended when the last power left the laser off, when no line is left, or when
    // the next line sets its own power, so no power line goes twice.
    if (!GCodeMotion::leavesLaserOff(m_power) && !m_lines.isEmpty() &&
        !GCodeMotion::isPowerLine(m_lines.head()))
        m_lines.prepend(m_power);
}
