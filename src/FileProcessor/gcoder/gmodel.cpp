/*
 * Places a path G-code file on the work area in two passes over the same open file. readExtent
 * finds the bounding box of its moves. filterGcode derives a Placement from that box, the item's
 * size and position, the material's powers and the corner tolerance, and refuses a drawing that
 * would leave the canvas. placeLines then writes every line scaled and shifted into a PieceFile,
 * which is committed only when reading and writing both succeeded and discarded otherwise.
 * m_previous and m_powerState are members, so power switching carries on from the last step of the
 * previous call. loadFile separately reads cut points into a model centred on the origin and
 * scaled so its largest side spans 100, grouped into islands.
 */
#include "gmodel.h"

#include "Common/bytewriter.h"
#include "Common/gnum.h"
#include "Common/materiallaser.h"
#include "Common/picturelimits.h"
#include "Common/piecefile.h"
#include "Common/sceneunits.h"
#include "Common/settingnumber.h"
#include "Common/settings.h"
#include "linesource.h"
#include "movescanner.h"

#include <QDebug>
#include <QFile>
#include <QLoggingCategory>
#include <QRectF>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using MoveScanner::lineMove;
using MoveScanner::lineText;
using MoveScanner::Move;
using MoveScanner::startsWith;

namespace {

// One line per line read or dropped: off unless asked for ("pellion.cut.lines.debug=true").
Q_LOGGING_CATEGORY(lcLines, "pellion.cut.lines", QtInfoMsg)
// One line per point of a loaded model: off unless asked for ("pellion.model.points.debug=true").
Q_LOGGING_CATEGORY(lcPoints, "pellion.model.points", QtInfoMsg)

// Steps up to this length (mm) are cut with the low power; compared in single precision, so a
// step of 0.2 is short.
constexpr float kShortStep = 0.2f;

// A line copied as it was read, as the locale's codec writes it.
class LineCopy
{
public:
    void operator()(ByteWriter &to, const char *begin, const char *end)
    {
        to.append(begin, size_t(end - begin));
    }
    // Wide text is encoded with the locale codec; IgnoreHeader keeps the codec from writing a byte
    // order mark, and m_state is carried from line to line of one copy.
    void operator()(ByteWriter &to, const ushort *begin, const ushort *end)
    {
        const QByteArray bytes =
            m_codec->fromUnicode(reinterpret_cast<const QChar *>(begin), int(end - begin), &m_state);
        to.append(bytes.constData(), size_t(bytes.size()));
    }

private:
    // The codec is taken when the LineCopy is made, once per placeLines call.
    QTextCodec *m_codec = QTextCodec::codecForLocale();
    QTextCodec::ConverterState m_state{QTextCodec::IgnoreHeader};
};

} // namespace

// What one call places: the drawing's extent, its scale, the item's corner in millimetres, the
// corner tolerance and the three lines that switch power.
struct GModel::Placement {
    Extent extent;
    float scale = 0;
    QPointF position;
    float cornerMinX = 0, cornerMinY = 0, cornerMaxX = 0, cornerMaxY = 0;
    QByteArray highLine, lowLine, feedLine;

    // In single precision, as every scaled point.
    QPointF scaled(const Move &m) const
    {
        // Points are taken relative to the extent's minimum corner: with minX 10 and scale 2, x 15
        // becomes 10.
        const float x = (m.x - extent.minX) * scale;
        const float y = (m.y - extent.minY) * scale;
        return QPointF(x, y);
    }
};

// The power state starts High, so the first short step writes the low power line before its cut.
GModel::GModel() : m_factor(0), m_previous(0, 0), boundvalue(0.4f), m_powerState(Power::High)
{
}

// Every line that lineMove reports an axis for widens the extent. A file with no such line keeps
// the initial 99999 and -99999 bounds, so width and height come out negative.
GModel::Extent GModel::readExtent(QFile &in, bool *read)
{
    Extent e;
    *read = LineSource(in, m_lineBuffer).each([&](auto begin, auto end) {
        const auto move = lineMove(begin, end, '1');
        if (!move.axis)
            return;
        if (move.axis == '0')
            qCDebug(lcLines) << lineText(move.x, move.xEnd);
        e.minX = std::min(e.minX, move.at.x);
        e.minY = std::min(e.minY, move.at.y);
        e.maxX = std::max(e.maxX, move.at.x);
        e.maxY = std::max(e.maxY, move.at.y);
    });
    return e;
}

void GModel::filterGcode(QString gcodeIn, QPointF position, QPointF size, QString gcodeOut)
{
    // Cleared first, so an empty refusal after the call means a piece was written.
    m_refusal.clear();
    QFile in(gcodeIn);
    if (!in.open(QIODevice::ReadOnly)) {
        refuse(QString("%1 cannot be read: %2").arg(gcodeIn, in.errorString()), gcodeOut);
        return;
    }

    Placement p;
    bool read = false;
    p.extent = readExtent(in, &read);
    if (!read) {
        refuse(QString("%1 cannot be read: %2").arg(gcodeIn, in.errorString()), gcodeOut);
        return;
    }
    const float bw = p.extent.width();
    const float bh = p.extent.height();
    qDebug() << QString("_bound x=%1 y=%2").arg(bw).arg(bh);

    const MaterialLaser laser = MaterialLaser::current();
    // The corner tolerance is boundvalue (0.4) times the stored scale setting.
    const float b = boundvalue * Settings::stored(Settings::Declared::kScale).toFloat();
    const int high = SettingNumber::whole(laser.powerHigh);
    int low = SettingNumber::whole(laser.powerLow);
    // Nothing writes a low power: without one, short steps keep the high power instead of
    // cutting with the laser off.
    if (low <= 0)
        low = high;
    constexpr double perPercent = MaterialLaser::kPowerPerPercent;
    // Power values are truncated toward zero by the int conversion.
    p.highLine = QString("M4 P%1\n").arg(int(high * perPercent)).toUtf8();
    p.lowLine = QString("M4 P%1\n").arg(int(low * perPercent)).toUtf8();
    p.feedLine = QString("G1 F%1\n").arg(laser.speed).toUtf8();
    qDebug() << "Mark--type:" << laser.material << "HighPower:" << int(high * perPercent)
             << "LowPower:" << int(low * perPercent);

    // A drawing without extent (all on one point) is placed at the item's corner.
    const float extent = std::max(bw, bh);
    const double itemSide =
        std::max(SceneUnits::toMillimetres(size.x()), SceneUnits::toMillimetres(size.y()));
    p.scale = extent > 0 ? float(itemSide / extent) : 0.0f;
    p.position = SceneUnits::toMillimetres(position);
    p.cornerMinX = p.extent.minX * p.scale + b;
    p.cornerMinY = p.extent.minY * p.scale + b;
    p.cornerMaxX = p.extent.maxX * p.scale - b;
    p.cornerMaxY = p.extent.maxY * p.scale - b;

    // The drawing as placed, in scene units: work beyond the canvas is refused whole.
    const QRectF placed(position,
                        QSizeF(double(bw * p.scale), double(bh * p.scale)) * SceneUnits::kPerMillimetre);
    // A non-finite scale is refused too, with its own message when the canvas check left none.
    if (!PictureLimits::onCanvas(placed, &m_refusal) || !std::isfinite(p.scale)) {
        refuse(m_refusal.isEmpty() ? QString("the drawing has no finite scale") : m_refusal, gcodeOut);
        return;
    }

    PieceFile out(gcodeOut);
    if (!out.open()) {
        refuse(QString("%1 cannot be written: %2").arg(gcodeOut, out.errorString()), gcodeOut);
        return;
    }
    // The first line sets the travel feed for the G0 moves that follow.
    const bool written = placeLines(in, out.device(), QString("G0 F%1 \n").arg(laser.travelSpeed), p);
    // A piece cut short can end with the laser on: leave none rather than that one.
    const QString unwritten = QString("%1 cannot be written: %2").arg(gcodeOut);
    // A read error takes precedence over a write error in the message, since either can make
    // placeLines return false.
    if (!written) {
        if (in.error() != QFileDevice::NoError)
            refuse(QString("%1 cannot be read: %2").arg(gcodeIn, in.errorString()), gcodeOut);
        else
            refuse(unwritten.arg(out.device()->errorString()), gcodeOut);
        out.discard();
    } else if (!out.commit()) {
        refuse(unwritten.arg(out.errorString()), gcodeOut);
    }
}

// Overwrites m_refusal; filterGcode may pass m_refusal itself, which is then kept as it is.
void GModel::refuse(const QString &why, const QString &gcodeOut)
{
    m_refusal = why;
    qWarning().noquote() << "no piece" << gcodeOut << "written:" << m_refusal;
}

// Corner runs, when dropping corners is on: after each G0, the lines that follow go to the run
// buffer instead of the piece. endRun appends the run only if at least one G1 in it was kept.
// Otherwise the run is dropped, and the power state is restored to its value at the run's start,
// since the power lines the run held were never written.
bool GModel::placeLines(QFile &in, QIODevice *device, const QString &firstLine, const Placement &p)
{
    ByteWriter writer(device, m_pieceBuffer);
    writer.append(firstLine.toUtf8());
    const bool dropCorners = m_dropCorners;
    const bool logLines = lcLines().isDebugEnabled();
    LineCopy copy;

    // A traced picture's corner marks are runs whose every cut is dropped: such a run's laser
    // lines are held back and dropped with it, so the laser never fires on the spot there.
    ByteWriter run(nullptr, m_runBuffer);
    bool holding = false;
    bool runCuts = false;
    Power runPowerState = m_powerState;
    auto endRun = [&]() {
        if (holding && runCuts)
            writer.append(run);
        else if (holding)
            m_powerState = runPowerState;
        run.clear();
        holding = false;
    };
    // "G<axis> X<x> Y<y>" and the line's end.
    auto point = [](ByteWriter &to, char axis, double x, double y, const char *end, size_t endLength) {
        char *at = to.room(2 * GNum::G_MAX + 16);
        std::memcpy(at, "G0 X", 4);
        at[1] = axis;
        at = GNum::g(x, at + 4);
        *at++ = ' ';
        *at++ = 'Y';
        at = GNum::g(y, at);
        std::memcpy(at, end, endLength);
        to.used(at + endLength);
    };

    const bool read = LineSource(in, m_lineBuffer).each([&](auto begin, auto end) {
        if (logLines)
            qCDebug(lcLines) << "current_str:" << lineText(begin, end);
        // Chosen once per line: while a run is held, every output of this line goes to the run.
        ByteWriter &to = holding ? run : writer;
        if (startsWith(begin, end, "M4")) {
            // A zero-power line ends any held run and is written straight to the piece, so it is
            // never dropped with a run.
            if (dropCorners && startsWith(begin, end, "M4 P0")) {
                endRun();
                copy(writer, begin, end);
                writer.append("\n", 1);
            } else {
                copy(to, begin, end);
                to.append("\n", 1);
            }
            return;
        }
        const auto move = lineMove(begin, end, '0');
        if (move.axis == '0') {
            endRun();
            // The G0 target ends the previous run and, with corners dropped, opens a new one; its
            // power state is remembered for a possible rollback.
            const QPointF c = p.scaled(move.at) + p.position;
            point(writer, '0', c.x(), c.y(), " \n ", 3);
            if (dropCorners) {
                holding = true;
                runCuts = false;
                runPowerState = m_powerState;
            }
        } else if (move.axis == '1') {
            const QPointF c = p.scaled(move.at);
            // The step is measured from the last G1 point, which is kept across calls and across
            // G0 lines. The first cut after a G0 is therefore measured from the previous cut, not
            // from the G0 target. Example: previous (0,0), c (0.1,0.1) gives d ≈ 0.141 ≤ 0.2, so a
            // High state switches to Low.
            const float dx = float(c.x() - m_previous.x());
            const float dy = float(c.y() - m_previous.y());
            const float d = std::sqrt(dx * dx + dy * dy);
            m_previous = c;
            // Power and feed lines go to the current target, so inside a held run they are dropped
            // along with it.
            if (d > kShortStep && m_powerState == Power::Low) {
                to.append(p.feedLine);
                to.append(p.highLine);
                m_powerState = Power::High;
            } else if (d <= kShortStep && m_powerState == Power::High) {
                to.append(p.feedLine);
                to.append(p.lowLine);
                m_powerState = Power::Low;
            }
            // A point inside the lower tolerance corner, or inside the upper one, is left out. Any
            // other point marks the run as cutting.
            if (dropCorners && c.x() <= p.cornerMinX && c.y() <= p.cornerMinY) {
                qCDebug(lcLines) << "Ignore Gcode 1";
            } else if (dropCorners && c.x() >= p.cornerMaxX && c.y() >= p.cornerMaxY) {
                qCDebug(lcLines) << "Ignore Gcode 2";
            } else {
                runCuts = true;
                point(to, '1', p.position.x() + c.x(), p.position.y() + c.y(), " \n", 2);
            }
        } else {
            copy(to, begin, end);
            to.append("\n", 1);
        }
    });
    // Closes a run still held at the end of the file.
    endRun();
    // Flushed before the read result is checked, so the written part reaches the device either
    // way.
    return writer.flush() && read;
}

// Lines matching the G1 pattern add a point to m_points and to the current island. "G1 F" and M4
// lines keep the island open, and any other line closes it. Islands of one point are dropped.
// Example: x from 0 to 50 and y from 0 to 20 give factor 100 / 50 = 2 and centre (25,10), so the
// point (50,20) becomes (50,20).
void GModel::loadFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QRegularExpression cut("G1[Ss]* *X([0-9.]*[0-9]*) *Y([0-9.]*[0-9]*)");
    QVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    partIsland island;
    auto endIsland = [&]() {
        if (island.size() > 1)
            m_islands.append(island);
        island.clear();
    };
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        const QRegularExpressionMatch match = cut.match(line);
        if (match.hasMatch()) {
            const QVector3D p(match.capturedRef(1).toFloat(), match.capturedRef(2).toFloat(), 0);
            m_points.append(p);
            island.append(p);
            for (int axis = 0; axis < 3; ++axis) {
                lo[axis] = std::min(lo[axis], p[axis]);
                hi[axis] = std::max(hi[axis], p[axis]);
            }
        } else if (line.startsWith("G1 F") || line.startsWith("M4")) {
            continue; // inside a run, passed over
        } else {
            endIsland();
        }
    }
    endIsland();
    // Every matched point has z 0, so the z extent stays 0 and only x and y decide the factor.
    m_extent = hi - lo;
    m_minimum = lo;
    m_factor = 100 / std::max({m_extent.x(), m_extent.y(), m_extent.z()});
    const QVector3D centre = m_minimum + m_extent / 2;
    for (QVector3D &p : m_points) {
        p = (p - centre) * m_factor;
        qCDebug(lcPoints) << QString("X=%1").arg(p.x());
    }
}

// Only the islands are cleared; m_points and the extent stay.
void GModel::resetData()
{
    m_islands.clear();
}
