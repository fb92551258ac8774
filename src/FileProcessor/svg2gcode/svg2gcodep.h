#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>

// Converts an SVG drawing into path G-code with the cutting parameters of the chosen material.
// A widget that is never shown; its work runs on any thread.
class Svg2GcodeP : public QWidget
{
    Q_OBJECT
public:
    explicit Svg2GcodeP(QWidget *parent = nullptr);

public slots:
    void SvgToGcode(QString inputfile, QString outfile);
    void SetGcoderHeader(QString str);
    void SetLaser(QString p);
    void SetgGcodeWidth(int w);
    void SetSpeed(float feed, float travelFeed);
    void SetCloseLine(bool a);

public:
    // Why the last conversion wrote no file; empty when it wrote one.
    QString refusal() const;
    // Traced outlines are cut whatever their paint; a drawing's only where it shows them.
    void SetTracedOutlines(bool traced);
    // The size (scene units) of the item the next conversions are placed at: curves are
    // flattened finely enough there. (0, 0): the drawing's own size.
    void SetCutSize(QPointF size);
};
