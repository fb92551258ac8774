#pragma once

#include "linepacer.h"

#include <deque>

// The lines waiting to go before the job's or the preview's next ones: the laser's switching off
// ahead of all, then the streamer's own lines, lines going again and a window's line queued
// behind them, in order.
class LineOutbox
{
public:
    // A line waiting to go. Own lines go alone (nothing else in flight); a line of the running job
    // (ofJob) only while it runs; a park only once the laser is known to be off. Finish: the
    // job's end follows its going out.
    struct Out {
        LinePacer::Line line;
        bool ofJob = false;
        bool park = false;
        bool finish = false;
    };

    // The line that switches the laser off.
    static const QString kLaserOff;
    // The park: the head back to the origin.
    static const QString kPark;

    // kLaserOff ahead of the rest, sent again when refused; once where it waits already.
    void laserOff();
    // A line ahead of the rest; first: ahead of the other such lines too.
    void urgent(const LinePacer::Line &line, bool first = false);
    // A streamer's own line, sent again when refused.
    void queue(const QString &text, bool ofJob = false, bool park = false, bool finish = false);
    void add(const Out &out, bool first = false);

    bool empty() const { return m_urgent.empty() && m_out.empty(); }
    bool hasUrgent() const { return !m_urgent.empty(); }
    LinePacer::Line takeUrgent();
    // The first of the rest, null when none waits.
    const Out *front() const { return m_out.empty() ? nullptr : &m_out.front(); }
    Out take();

    // The job's lines, or the parks, are given up.
    void dropJobLines();
    void dropParks();
    void clear();

private:
    std::deque<LinePacer::Line> m_urgent;
    std::deque<Out> m_out;
};
