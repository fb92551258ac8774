#pragma once

// Path G-code of an SVG drawing: every path becomes a travel move to its start, the laser-on
// text, a chain of short cutting moves along the flattened path and the laser switched off.
// The drawing is scaled to a width of g_width units with the top-left corner of what is written
// at (0, 0).
//
// The routines keep their settings in process-wide state, so only one conversion runs at a
// time: svgToGcode holds a lock throughout, and a second caller waits for the first to finish.
// Progress and errors go to standard output.

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

struct NSVGimage;

namespace svg2gcode {

// 0 when the file was written, -1 when the SVG cannot be parsed or the output cannot be opened
// or written in full (an output cut short is removed).
// doBez 1 flattens the curves; 0 writes every point of the paths but the last as it stands.
int svgToGcode(const char *input, const char *output, int doBez);

// Why the last conversion wrote no file (the drawing cannot be read or parsed, or the output
// cannot be written); empty after a conversion that wrote its file.
QString lastRefusal();

// Where the path G-code of a drawing runs: from the top-left of what it writes (the corner of
// its frame) to the farthest point written, as written (one decimal on the frame of g_width
// units), which is the extent the placement filter measures and scales to an item.
struct CutRegion {
    QRectF user;        // in the user units of the drawing's root element (those of its viewBox)
    QSizeF extent;      // as the placement filter measures it, on the frame of g_width units
    QSizeF millimetres; // the same at the drawing's own size (96 px per inch)
    // What the drawing shows that no outline is cut from: texts and embedded pictures.
    int texts = 0;
    int pictures = 0;
    // Whether a clip cuts the drawing's outlines, which the canvas's renderer cannot show; the
    // canvas then shows these, the outlines that are cut, in the user units of the root element.
    bool clipped = false;
    QPainterPath outlines;
    bool isValid() const { return extent.width() > 0 || extent.height() > 0; }
};
// An empty region for a drawing that writes no paths.
CutRegion cutRegion(const NSVGimage *image);
// The same for a drawing file, read as svgToGcode reads it; empty (with *why) when it cannot be read.
CutRegion cutRegion(const QString &file, QString *why = nullptr);

// Replace the laser-on text (at most 39 characters kept) and the header text (at most 59).
void setPrintLaster(const char *text);
void setPrintHead(const char *text);
void setPrintWidth(int width);
void setPrintSpeed(float feed);
void setTravelSpeed(float feed);
// 1: every path ends with a move back to its start; 0: only closed paths do.
void setCloseLines(int closeLines);
// 1: the drawing is the tracer's, whose outlines carry no paint, and every outline is cut; 0, the
// default: only what the drawing paints is cut.
void setTracedOutlines(int traced);
// The longer side (mm) of the item the path G-code is placed at, so that curves are flattened
// finely enough there; 0, the default: the drawing's own size.
void setCutSide(double millimetres);

// Steps of one conversion.
void calcBounds(const NSVGimage *image);
void calcPaths(const NSVGimage *image);
// One pass of the path ordering: 800 trials per path, drawn from drand48.
void reorder();
// Flattens one cubic into the point buffer (its start point is not added), within tol of the
// curve; level is not used.
void cubicBez(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float tol,
              int level);

// The path at a position of the order, after calcPaths and reorder.
int pathOrder(int position);

// Remnants of the command-line tool: a Park-Miller generator, geometry helpers and an option parser.
extern long seed;
void seedrand(float s);
long rand31();
double drnd31();
// Squared distance from (x, y) to the segment (px, py)-(qx, qy).
float distPtSeg(float x, float y, float px, float py, float qx, float qy);
// qsort comparison of two points (float x, y) by their distance from (0, 0).
int pcomp(const void *p1, const void *p2);
extern int optind;
extern char *optarg;
int getopt(int argc, char *const argv[], const char *options);

} // namespace svg2gcode
