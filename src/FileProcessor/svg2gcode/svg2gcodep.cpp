/*
 * Passes the chosen material's cutting settings and the item's size into the shared settings of
 * the svg2gcode routines, then converts with curves flattened. Settings made through the setters
 * stay in force for later conversions until set again.
 */
#include "svg2gcodep.h"

#include "svg2gcode.h"

#include "Common/gnum.h"
#include "Common/materiallaser.h"
#include "Common/sceneunits.h"

#include <QDebug>
#include <QFile>

#include <algorithm>

Svg2GcodeP::Svg2GcodeP(QWidget *parent) : QWidget(parent)
{
}

void Svg2GcodeP::SvgToGcode(QString inputfile, QString outfile)
{
    const MaterialLaser laser = MaterialLaser::current();
    SetSpeed(float(laser.speed), float(laser.travelSpeed));
    // The laser power in percent, times kPowerPerPercent, as one M4 line; setPrintLaster keeps
    // only its first 39 characters.
    SetLaser("M4 P" + GNum::g(laser.powerHigh * MaterialLaser::kPowerPerPercent) + "\n");
    // Paths go in the file system's local encoding; why nothing was written is read afterwards
    // through refusal().
    svg2gcode::svgToGcode(QFile::encodeName(inputfile).constData(), QFile::encodeName(outfile).constData(),
                          1);
}

QString Svg2GcodeP::refusal() const
{
    return svg2gcode::lastRefusal();
}

void Svg2GcodeP::SetTracedOutlines(bool traced)
{
    svg2gcode::setTracedOutlines(traced ? 1 : 0);
}

void Svg2GcodeP::SetCutSize(QPointF size)
{
    // Only the longer side counts, converted from scene units to millimetres.
    svg2gcode::setCutSide(SceneUnits::toMillimetres(std::max(size.x(), size.y())));
}

void Svg2GcodeP::SetGcoderHeader(QString str)
{
    svg2gcode::setPrintHead(str.toLatin1().constData());
}

void Svg2GcodeP::SetLaser(QString p)
{
    svg2gcode::setPrintLaster(p.toLatin1().constData());
}

void Svg2GcodeP::SetgGcodeWidth(int w)
{
    svg2gcode::setPrintWidth(w);
}

void Svg2GcodeP::SetSpeed(float feed, float travelFeed)
{
    svg2gcode::setPrintSpeed(feed);
    svg2gcode::setTravelSpeed(travelFeed);
}

void Svg2GcodeP::SetCloseLine(bool a)
{
    svg2gcode::setCloseLines(a ? 1 : 0);
    if (a)
        qDebug() << "这是文字！";
}
