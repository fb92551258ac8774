#include "gmodel.h"

#include "Common/gnum.h"
#include "Common/materiallaser.h"
#include "Common/picturelimits.h"
#include "Common/piecefile.h"
#include "Common/sceneunits.h"
#include "Common/settingnumber.h"
#include "Common/settings.h"

#include <QDebug>
#include <QFile>
#include <QRectF>
#include <QRegExp>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

const QString kCutPattern = "G1 [wds]* *X([0-9]*.[0-9]*) *Y([0-9]*.[0-9]*)";
const QString kTravelPattern = "G0 [wds]* *X([0-9]*.[0-9]*) *Y([0-9]*.[0-9]*)";
// Steps up to this length (mm) are cut with the low power; compared in single precision, so a
// step of 0.2 is short.
constexpr float kShortStep = 0.2f;

// A capture that is no number, or none that fits a float, is 0.
float number(const QString &text)
{
    const float v = text.toFloat();
    return std::isfinite(v) ? v : 0.0f;
}

struct Move {
    float x, y;
};

Move captured(const QRegExp &re)
{
    return {number(re.cap(1)), number(re.cap(2))};
}

} // namespace

// What one call places: the drawing's extent, its scale, the item's corner in millimetres, the
// corner tolerance and the three lines that switch power.
struct GModel::Placement {
    Extent extent;
    float scale = 0;
    QPointF position;
    float cornerMinX = 0, cornerMinY = 0, cornerMaxX = 0, cornerMaxY = 0;
    QString highLine, lowLine, feedLine;

    // In single precision, as every scaled point.
    QPointF scaled(const Move &m) const
    {
        const float x = (m.x - extent.minX) * scale;
        const float y = (m.y - extent.minY) * scale;
        return QPointF(x, y);
    }
};

GModel::GModel() : m_factor(0), m_previous(0, 0), boundvalue(0.4f), m_powerState(0)
{
}

GModel::Extent GModel::readExtent(QTextStream &in)
{
    QRegExp cut(kCutPattern);
    QRegExp travel(kTravelPattern);
    Extent e;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        Move m;
        if (cut.indexIn(line) >= 0) {
            m = captured(cut);
        } else if (travel.indexIn(line) >= 0) {
            qDebug() << travel.cap(1);
            m = captured(travel);
        } else {
            continue;
        }
        e.minX = std::min(e.minX, m.x);
        e.minY = std::min(e.minY, m.y);
        e.maxX = std::max(e.maxX, m.x);
        e.maxY = std::max(e.maxY, m.y);
    }
    return e;
}

void GModel::filterGcode(QString gcodeIn, QPointF position, QPointF size, QString gcodeOut)
{
    m_refusal.clear();
    QFile in(gcodeIn);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        refuse(QString("%1 cannot be read: %2").arg(gcodeIn, in.errorString()), gcodeOut);
        return;
    }
    QTextStream reader(&in);

    Placement p;
    p.extent = readExtent(reader);
    const float bw = p.extent.width();
    const float bh = p.extent.height();
    qDebug() << QString("_bound x=%1 y=%2").arg(bw).arg(bh);

    const MaterialLaser laser = MaterialLaser::current();
    const float b = boundvalue * Settings::value(Settings::kConfig, "laser", "scale").toFloat();
    const int high = SettingNumber::whole(laser.powerHigh);
    int low = SettingNumber::whole(laser.powerLow);
    // Nothing writes a low power: without one, short steps keep the high power instead of
    // cutting with the laser off.
    if (low <= 0)
        low = high;
    p.highLine = QString("M4 P%1\n").arg(int(high * 2.4));
    p.lowLine = QString("M4 P%1\n").arg(int(low * 2.4));
    p.feedLine = QString("G1 F%1\n").arg(laser.speed);
    qDebug() << "Mark--type:" << laser.material << "HighPower:" << int(high * 2.4)
             << "LowPower:" << int(low * 2.4);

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
    if (!PictureLimits::onCanvas(placed, &m_refusal) || !std::isfinite(p.scale)) {
        refuse(m_refusal.isEmpty() ? QString("the drawing has no finite scale") : m_refusal, gcodeOut);
        return;
    }

    PieceFile out(gcodeOut);
    if (!out.open()) {
        refuse(QString("%1 cannot be written: %2").arg(gcodeOut, out.errorString()), gcodeOut);
        return;
    }
    QTextStream writer(out.device());
    writer << QString("G0 F%1 \n").arg(laser.travelSpeed);
    reader.seek(0);
    placeLines(reader, writer, p);
    // A piece cut short can end with the laser on: leave none rather than that one.
    writer.flush();
    const QString unwritten = QString("%1 cannot be written: %2").arg(gcodeOut);
    if (writer.status() != QTextStream::Ok) {
        refuse(unwritten.arg(out.device()->errorString()), gcodeOut);
        out.discard();
    } else if (!out.commit()) {
        refuse(unwritten.arg(out.errorString()), gcodeOut);
    }
}

void GModel::refuse(const QString &why, const QString &gcodeOut)
{
    m_refusal = why;
    qWarning().noquote() << "no piece" << gcodeOut << "written:" << m_refusal;
}

void GModel::placeLines(QTextStream &reader, QTextStream &writer, const Placement &p)
{
    QRegExp cut(kCutPattern);
    QRegExp travel(kTravelPattern);
    const bool dropCorners = m_dropCorners;

    // A traced picture's corner marks are runs whose every cut is dropped: such a run's laser
    // lines are held back and dropped with it, so the laser never fires on the spot there.
    QString run;
    bool holding = false;
    bool runCuts = false;
    int runPowerState = m_powerState;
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
        qDebug() << "current_str:" << line;
        if (line.startsWith("M4")) {
            if (dropCorners && line.startsWith("M4 P0"))
                endRun();
            write(line + "\n");
        } else if (travel.indexIn(line) >= 0) {
            endRun();
            const QPointF c = p.scaled(captured(travel)) + p.position;
            writer << "G0 X" << GNum::g(c.x()) << " Y" << GNum::g(c.y()) << " \n ";
            if (dropCorners) {
                holding = true;
                runCuts = false;
                runPowerState = m_powerState;
            }
        } else if (cut.indexIn(line) >= 0) {
            const QPointF c = p.scaled(captured(cut));
            const float dx = float(c.x() - m_previous.x());
            const float dy = float(c.y() - m_previous.y());
            const float d = std::sqrt(dx * dx + dy * dy);
            m_previous = c;
            if (d > kShortStep && m_powerState == 1) {
                write(p.feedLine + p.highLine);
                m_powerState = 0;
            } else if (d <= kShortStep && m_powerState == 0) {
                write(p.feedLine + p.lowLine);
                m_powerState = 1;
            }
            if (dropCorners && c.x() <= p.cornerMinX && c.y() <= p.cornerMinY) {
                qDebug() << "Ignore Gcode 1";
            } else if (dropCorners && c.x() >= p.cornerMaxX && c.y() >= p.cornerMaxY) {
                qDebug() << "Ignore Gcode 2";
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

void GModel::loadFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QRegExp cut("G1[Ss]* *X([0-9.]*[0-9]*) *Y([0-9.]*[0-9]*)");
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
        if (cut.indexIn(line) >= 0) {
            const QVector3D p(cut.cap(1).toFloat(), cut.cap(2).toFloat(), 0);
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
    m_extent = hi - lo;
    m_minimum = lo;
    m_factor = 100 / std::max({m_extent.x(), m_extent.y(), m_extent.z()});
    const QVector3D centre = m_minimum + m_extent / 2;
    for (QVector3D &p : m_points) {
        p = (p - centre) * m_factor;
        qDebug() << QString("X=%1").arg(p.x());
    }
}

void GModel::resetData()
{
    m_islands.clear();
}
