#pragma once

#include "FileProcessor/svg2gcode/svg2gcode.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QSvgRenderer;

// A canvas item's file read once, on whatever thread opened it, so that the scene only places
// and draws: an SVG drawing's renderer (living on the GUI thread) and cut region, or what the
// canvas shows of a picture at its placement size.
struct PreparedItem {
    std::shared_ptr<QSvgRenderer> renderer;
    svg2gcode::CutRegion region;
    QImage shown;
    QSize shownFor;

    bool isDrawing() const { return renderer != nullptr; }
    bool isPicture() const { return !shown.isNull(); }

    // Any thread. Without a renderer (and with *why) when the canvas cannot draw the drawing or
    // the cut cannot read it.
    static PreparedItem drawing(const QString &file, QString *why);
    // The canvas's renderer of a drawing file, which draws it where the cut places it; invalid
    // when the file cannot be drawn.
    static std::shared_ptr<QSvgRenderer> canvasRenderer(const QString &file);
    // The picture decoded for the placement size (smaller where it is larger); null when it
    // cannot be decoded.
    static PreparedItem picture(const QString &file, const QSize &size);
};

// Items an opening read, kept under the names the canvas is given them by. Safe from any thread.
namespace PreparedItems {

// Replaces what was kept for file; the file as it stands now (its size and time) is kept beside.
void remember(const QString &file, const PreparedItem &item);
// What was kept for file, once, when the file has not changed since; an empty item otherwise.
PreparedItem take(const QString &file);
void forget(const QString &file);

} // namespace PreparedItems
