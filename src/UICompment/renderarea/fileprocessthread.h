#pragma once

#include "canvasjob.h"

#include <QObject>
#include <QStringList>

class Bitmap2Svg;
class Bitmap2Gcode;
class Svg2GcodeP;
class GModel;

// Turns a copy of the canvas items into the G-code pieces of a cut or engrave job, on the
// worker thread of its view page.
class FileProcessThread : public QObject
{
    Q_OBJECT
public:
    explicit FileProcessThread(QObject *parent = nullptr);
    ~FileProcessThread() override;

public slots:
    void slotCuttingFile(CanvasJob job);
    void slotCarveFile(CanvasJob job);

signals:
    void Sig_CombinePrint(QStringList);
    // An item whose piece was refused (its picture too large to decode, its work beyond the
    // canvas, or its drawing unreadable), with the reason; emitted before the piece list, which
    // still names the missing piece.
    void Sig_PieceRefused(QString piece, QString reason);

private:
    // Emits the first reason a generator gave for the item's piece, if any.
    void reportRefusal(const QString &piece, std::initializer_list<QString> reasons);
    // Path G-code of one drawing, placed at the item's position and size.
    void cutDrawing(const QString &svgFile, const QString &pathGcode, const CanvasJobItem &item,
                    const QString &piece);

    Bitmap2Svg *m_bitmap2Svg;
    Bitmap2Gcode *m_bitmap2Gcode;
    Svg2GcodeP *m_svg2Gcode;
    GModel *m_gModel;
};
