#include "gmodel.h"

#include "Common/gnum.h"
#include "Common/materiallaser.h"
#include "Common/piecefile.h"
#include "Common/sceneunits.h"
#include "Common/settingnumber.h"
#include "Common/settings.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLineF>
#include <QRegExp>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

const QString kCutPattern = "G1 [wds]* *X([0-9]*.[0-9]*) *Y([0-9]*.[0-9]*)";
const QString kTravelPattern = "G0 [wds]* *X([0-9]*.[0-9]*) *Y([0-9]*.[0-9]*)";
constexpr double kShortStep = 0.2;

// Traced pictures carry corner marks that must not be burnt; their path G-code is "pic_<n>.gcode".
bool isTracedPicture(const QString &gcodeIn)
{
    static const QRegExp name("pic_[0-9]+\\.gcode");
    return name.exactMatch(QFileInfo(gcodeIn).fileName());
}

QPointF captured(const QRegExp &re)
{
    return QPointF(re.cap(1).toFloat(), re.cap(2).toFloat());
}

} // namespace

GModel::GModel() : m_factor(0), m_previous(0, 0), boundvalue(0.4f), m_powerState(0)
{
}

void GModel::filterGcode(QString gcodeIn, QPointF position, QPointF size, QString gcodeOut)
{
    QFile in(gcodeIn);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    PieceFile out(gcodeOut);
    if (!out.open())
        return;

    QRegExp cut(kCutPattern);
    QRegExp travel(kTravelPattern);

    // the extent of every move
    float minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;
    QTextStream reader(&in);
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        QPointF p;
        if (cut.indexIn(line) >= 0) {
            p = captured(cut);
        } else if (travel.indexIn(line) >= 0) {
            qDebug() << travel.cap(1);
            p = captured(travel);
        } else {
            continue;
        }
        minX = std::min(minX, float(p.x()));
        minY = std::min(minY, float(p.y()));
        maxX = std::max(maxX, float(p.x()));
        maxY = std::max(maxY, float(p.y()));
    }
    const float bw = maxX - minX;
    const float bh = maxY - minY;
    qDebug() << QString("_bound x=%1 y=%2").arg(bw).arg(bh);

    const MaterialLaser laser = MaterialLaser::current();
    const QString &material = laser.material;
    const float b = boundvalue * Settings::value(Settings::kConfig, "laser", "scale").toFloat();
    const int high = SettingNumber::whole(laser.powerHigh);
    int low = SettingNumber::whole(laser.powerLow);
    const int speed = laser.speed;
    const int travelSpeed = laser.travelSpeed;
    // Nothing writes a low power: without one, short steps keep the high power instead of
    // cutting with the laser off.
    if (low <= 0)
        low = high;
    const QString highLine = QString("M4 P%1\n").arg(int(high * 2.4));
    const QString lowLine = QString("M4 P%1\n").arg(int(low * 2.4));
    const QString feedLine = QString("G1 F%1\n").arg(speed);
    qDebug() << "Mark--type:" << material << "HighPower:" << int(high * 2.4) << "LowPower:" << int(low * 2.4);

    QTextStream writer(out.device());
    writer << QString("G0 F%1 \n").arg(travelSpeed);

    // A drawing without extent (all on one point) is placed at the item's corner.
    const double extent = std::max(bw, bh);
    const double s =
        extent > 0
            ? std::max(SceneUnits::toMillimetres(size.x()), SceneUnits::toMillimetres(size.y())) / extent
            : 0;
    const QPointF pos = SceneUnits::toMillimetres(position);
    const bool dropCorners = isTracedPicture(gcodeIn);
    const float cornerMinX = float(minX * s) + b, cornerMinY = float(minY * s) + b;
    const float cornerMaxX = float(maxX * s) - b, cornerMaxY = float(maxY * s) - b;
    auto scaled = [&](const QPointF &p) {
        return QPointF(float((p.x() - minX) * s), float((p.y() - minY) * s));
    };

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

    reader.seek(0);
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        qDebug() << "current_str:" << line;
        if (line.startsWith("M4")) {
            if (dropCorners && line.startsWith("M4 P0"))
                endRun();
            write(line + "\n");
        } else if (travel.indexIn(line) >= 0) {
            endRun();
            const QPointF c = scaled(captured(travel)) + pos;
            writer << "G0 X" << GNum::g(c.x()) << " Y" << GNum::g(c.y()) << " \n ";
            if (dropCorners) {
                holding = true;
                runCuts = false;
                runPowerState = m_powerState;
            }
        } else if (cut.indexIn(line) >= 0) {
            const QPointF c = scaled(captured(cut));
            const double d = QLineF(m_previous, c).length();
            m_previous = c;
            if (d > kShortStep && m_powerState == 1) {
                write(feedLine + highLine);
                m_powerState = 0;
            } else if (d <= kShortStep && m_powerState == 0) {
                write(feedLine + lowLine);
                m_powerState = 1;
            }
            if (dropCorners && c.x() <= cornerMinX && c.y() <= cornerMinY) {
                qDebug() << "Ignore Gcode 1";
            } else if (dropCorners && c.x() >= cornerMaxX && c.y() >= cornerMaxY) {
                qDebug() << "Ignore Gcode 2";
            } else {
                runCuts = true;
                write("G1 X" + GNum::g(pos.x() + c.x()) + " Y" + GNum::g(pos.y() + c.y()) + " \n");
            }
        } else {
            write(line + "\n");
        }
    }
    endRun();
    // A piece cut short can end with the laser on: leave none rather than that one.
    writer.flush();
    if (writer.status() != QTextStream::Ok || !out.commit()) {
        qWarning() << "cannot write" << gcodeOut << out.errorString();
        out.discard();
    }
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
