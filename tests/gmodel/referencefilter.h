/*
 * Rewrites a G-code drawing so that it lands at a given position and size in millimetres, using
 * regular expressions and one text stream that is read twice. The first pass takes the extent of
 * every cut and travel target. The placed rectangle is then checked against the canvas and the
 * scale checked for being finite, and the output piece is opened only after both checks pass. The
 * second pass rewinds the stream and writes each line: moves are scaled and offset, and power
 * lines are added where the step length changes class. The previous point and the power state are
 * members, so consecutive calls on one object carry them over, and SetCornerMarks decides whether
 * points near the drawing's corners are dropped.
 */
#pragma once

// The placement filter as it was written with regular expressions and a text stream, kept as the
// reference the scanner's output is compared with byte for byte.

#include "Common/gnum.h"
#include "Common/materiallaser.h"
#include "Common/picturelimits.h"
#include "Common/piecefile.h"
#include "Common/sceneunits.h"
#include "Common/settingnumber.h"
#include "Common/settings.h"

#include <QFile>
#include <QRectF>
#include <QRegExp>
#include <QTextStream>

#include <algorithm>
#include <cmath>

class ReferenceFilter
{
public:
    // When set, cut points close to the drawing's low or high corner are left out, and the output
    // after each travel is held until a kept cut shows the run is worth writing.
    void SetCornerMarks(bool drop) { m_dropCorners = drop; }
    // Empty after a call unless the placed drawing left the canvas or had no finite scale; failing
    // to open either file returns without setting it.
    QString refusal() const { return m_refusal; }

    void filterGcode(QString gcodeIn, QPointF position, QPointF size, QString gcodeOut)
    {
        // Cleared first so a refusal from an earlier call never outlives a later one.
        m_refusal.clear();
        QFile in(gcodeIn);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        QTextStream reader(&in);

        Placement p;
        // This pass reads to the end; the stream is rewound before the writing pass.
        p.extent = readExtent(reader);
        const float bw = p.extent.width();
        const float bh = p.extent.height();

        const MaterialLaser laser = MaterialLaser::current();
        // The corner tolerance grows with the stored laser scale: 0.4 at scale 1, 0.8 at scale 2.
        const float b = boundvalue * Settings::value(Settings::kConfig, "laser", "scale").toFloat();
        const int high = SettingNumber::whole(laser.powerHigh);
        int low = SettingNumber::whole(laser.powerLow);
        // A low power of 0 or less falls back to the high one, so short steps keep full power.
        if (low <= 0)
            low = high;
        // Power lines are the whole percentage times 2.4, cut toward zero: 100 gives P240, 50
        // gives P120, 33 gives P79.
        p.highLine = QString("M4 P%1\n").arg(int(high * 2.4));
        p.lowLine = QString("M4 P%1\n").arg(int(low * 2.4));
        p.feedLine = QString("G1 F%1\n").arg(laser.speed);

        const float extent = std::max(bw, bh);
        const double itemSide =
            std::max(SceneUnits::toMillimetres(size.x()), SceneUnits::toMillimetres(size.y()));
        // One factor for both axes, from the item's larger side over the drawing's larger side, so
        // proportions are kept; a drawing with no extent gets 0 and lands on the position.
        p.scale = extent > 0 ? float(itemSide / extent) : 0.0f;
        p.position = SceneUnits::toMillimetres(position);
        // With extent 0..100, scale 1 and tolerance 0.4 the limits are 0.4 and 99.6, so a cut at
        // (0.3, 0.3) is dropped and one at (0.5, 0.5) kept.
        p.cornerMinX = p.extent.minX * p.scale + b;
        p.cornerMinY = p.extent.minY * p.scale + b;
        p.cornerMaxX = p.extent.maxX * p.scale - b;
        p.cornerMaxY = p.extent.maxY * p.scale - b;

        const QRectF placed(position,
                            QSizeF(double(bw * p.scale), double(bh * p.scale)) * SceneUnits::kPerMillimetre);
        // A refused piece never opens the output, so an older file at that path stays as it was.
        if (!PictureLimits::onCanvas(placed, &m_refusal) || !std::isfinite(p.scale)) {
            if (m_refusal.isEmpty())
                m_refusal = "the drawing has no finite scale";
            return;
        }

        PieceFile out(gcodeOut);
        if (!out.open())
            return;
        QTextStream writer(out.device());
        writer << QString("G0 F%1 \n").arg(laser.travelSpeed);
        reader.seek(0);
        placeLines(reader, writer, p);
        writer.flush();
        // A stream error or a failed commit discards the piece instead of leaving part of it.
        if (writer.status() != QTextStream::Ok || !out.commit())
            out.discard();
    }

private:
    struct Extent {
        // Sentinels that the first move replaces; with no moves at all, width and height come out
        // negative.
        float minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;
        float width() const { return maxX - minX; }
        float height() const { return maxY - minY; }
    };
    struct Move {
        float x, y;
    };
    struct Placement {
        Extent extent;
        float scale = 0;
        QPointF position;
        float cornerMinX = 0, cornerMinY = 0, cornerMaxX = 0, cornerMaxY = 0;
        QString highLine, lowLine, feedLine;
        // Measures from the extent's minimum and leaves the position out; the product is taken in
        // single precision.
        QPointF scaled(const Move &m) const
        {
            const float x = (m.x - extent.minX) * scale;
            const float y = (m.y - extent.minY) * scale;
            return QPointF(x, y);
        }
    };

    static float number(const QString &text)
    {
        const float v = text.toFloat();
        // A parse that is not finite becomes 0, so it never reaches the output as nan or inf.
        return std::isfinite(v) ? v : 0.0f;
    }
    static Move captured(const QRegExp &re) { return {number(re.cap(1)), number(re.cap(2))}; }

    // Only the move's target counts; the cut pattern is tried first and matches anywhere in a
    // line, so a line holding both moves counts by its G1 part.
    static Extent readExtent(QTextStream &in)
    {
        QRegExp cut(kCut);
        QRegExp travel(kTravel);
        Extent e;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            Move m;
            if (cut.indexIn(line) >= 0)
                m = captured(cut);
            else if (travel.indexIn(line) >= 0)
                m = captured(travel);
            else
                continue;
            e.minX = std::min(e.minX, m.x);
            e.minY = std::min(e.minY, m.y);
            e.maxX = std::max(e.maxX, m.x);
            e.maxY = std::max(e.maxY, m.y);
        }
        return e;
    }

    // Branch order matters because indexIn finds a pattern anywhere: an M4 line passes through
    // unchanged even with a move in it, and a line holding both moves is treated as a travel.
    void placeLines(QTextStream &reader, QTextStream &writer, const Placement &p)
    {
        QRegExp cut(kCut);
        QRegExp travel(kTravel);
        const bool dropCorners = m_dropCorners;
        QString run;
        bool holding = false;
        bool runCuts = false;
        // Power state at the start of the held run, restored if the run is thrown away, since the
        // power lines it held were never written.
        int runPowerState = m_powerState;
        // A held run is written only if it holds at least one kept cut; otherwise it is dropped
        // together with its power lines.
        auto endRun = [&]() {
            if (holding && runCuts)
                writer << run;
            else if (holding)
                m_powerState = runPowerState;
            run.clear();
            holding = false;
        };
        auto write = [&](const QString &text) {
            if (holding)
                run += text;
            else
                writer << text;
        };
        while (!reader.atEnd()) {
            const QString line = reader.readLine();
            if (line.startsWith("M4")) {
                // With corner marks, an off line first closes the run, so the off line itself is
                // always written.
                if (dropCorners && line.startsWith("M4 P0"))
                    endRun();
                write(line + "\n");
            } else if (travel.indexIn(line) >= 0) {
                endRun();
                const QPointF c = p.scaled(captured(travel)) + p.position;
                // The travel is written directly, never held, and its text ends with a space after
                // the line feed.
                writer << "G0 X" << GNum::g(c.x()) << " Y" << GNum::g(c.y()) << " \n ";
                // Each travel starts a new held run from the power state as it stands.
                if (dropCorners) {
                    holding = true;
                    runCuts = false;
                    runPowerState = m_powerState;
                }
            } else if (cut.indexIn(line) >= 0) {
                // Steps are measured between scaled points without the offset, which is added only
                // when writing.
                const QPointF c = p.scaled(captured(cut));
                const float dx = float(c.x() - m_previous.x());
                const float dy = float(c.y() - m_previous.y());
                const float d = std::sqrt(dx * dx + dy * dy);
                // The previous point advances even for dropped corner points, and it carries over
                // to the next call from its start at the origin.
                m_previous = c;
                // Power changes only when the step class changes: a step over 0.2 while low writes
                // the high line, and a step of 0.2 or less while high writes the low line; state 0
                // counts as high.
                if (d > 0.2f && m_powerState == 1) {
                    write(p.feedLine + p.highLine);
                    m_powerState = 0;
                } else if (d <= 0.2f && m_powerState == 0) {
                    write(p.feedLine + p.lowLine);
                    m_powerState = 1;
                }
                // A point is dropped only when both coordinates are near the same corner.
                if (dropCorners && c.x() <= p.cornerMinX && c.y() <= p.cornerMinY) {
                } else if (dropCorners && c.x() >= p.cornerMaxX && c.y() >= p.cornerMaxY) {
                } else {
                    runCuts = true;
                    write("G1 X" + GNum::g(p.position.x() + c.x()) + " Y" + GNum::g(p.position.y() + c.y()) +
                          " \n");
                }
            } else {
                write(line + "\n");
            }
        }
        endRun();
    }

    static constexpr const char *kCut = "G1 [wds]* *X([0-9]*.[0-9]*) *Y([0-9]*.[0-9]*)";
    static constexpr const char *kTravel = "G0 [wds]* *X([0-9]*.[0-9]*) *Y([0-9]*.[0-9]*)";

    // This point and the power state persist between calls on the same object.
    QPointF m_previous{0, 0};
    float boundvalue = 0.4f;
    int m_powerState = 0;
    bool m_dropCorners = false;
    QString m_refusal;
};
