#pragma once

// SVG geometry reader: the outlines of a drawing as chains of cubic Bezier segments.
//
// A path holds its start point and then three points (two control points and an end point)
// per segment, as x, y pairs; a straight piece is a cubic whose control points lie on the line.
// Every path has at least one segment. `closed` is set when the path data closed the outline
// itself (Z, or a rect, circle, ellipse or polygon); a closed path always ends with its closing
// line, even one of no length. The subpaths of one element come last first, the elements in
// document order.
//
// Coordinates come out in the units asked for: a length in mm comes out in mm, a unitless or px
// length is converted at the given dots per inch.
//
// Only what is drawn is read: <use> draws what it refers to, a nested <svg> or a used <symbol>
// clips to its viewport, a clip path clips what refers to it (the pieces inside keep their
// curves); an element not displayed, hidden, fully transparent or painted with neither fill nor
// stroke gives no outline. These come from attributes, style attributes and <style> sheets.
// Circles, ellipses, arcs and rounded corners come as cubics of at most 45 degrees each. An element with a
// fault keeps what preceded the fault (path data, point lists), or is left out (a length, a transform), and
// the rest is read.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

struct NSVGpath {
    std::vector<float> pts; // x0, y0, then (cx1, cy1, cx2, cy2, x, y) per segment
    int npts = 0;           // number of points, pts.size() / 2
    char closed = 0;
};

// One drawing element (path, rect, circle, ...) with its subpaths.
struct NSVGshape {
    std::vector<NSVGpath> paths;
};

struct NSVGimage {
    float width = 0; // of the drawing, in output units
    float height = 0;
    // How the user units of the root element (those of its viewBox) map to output units:
    // output = user * scale + offset, per axis.
    double userScale[2] = {1, 1};
    double userOffset[2] = {0, 0};
    // The drawing's own size in millimetres (96 px per inch), 0 where it gives none, and the
    // millimetres of one user unit of its root element.
    double mmWidth = 0;
    double mmHeight = 0;
    double mmPerUser[2] = {25.4 / 96, 25.4 / 96};
    // What the drawing shows but the outlines leave out: texts and embedded pictures; and the
    // elements that could not be read in full (what preceded the fault in them is kept).
    int texts = 0;
    int pictures = 0;
    int malformed = 0;
    // Outlines that a clip (a clip path or a nested viewport) cut or left out.
    int clipped = 0;
    std::vector<NSVGshape> shapes;

    // Millimetres of one output unit at the drawing's own size (the larger of the two axes').
    double mmPerOutput() const
    {
        const double x = userScale[0] != 0 ? mmPerUser[0] / userScale[0] : 0;
        const double y = userScale[1] != 0 ? mmPerUser[1] / userScale[1] : 0;
        return std::max(std::fabs(x), std::fabs(y));
    }
};

// Which outlines are read: those the drawing paints (fills or strokes), or every outline, paint
// or none, for the outlines the tracer writes, which carry no paint.
enum class SvgOutlines { Painted, Traced };

// Units: "px", "pt", "pc", "mm", "cm" or "in". Returns nullptr when the file cannot be read or
// cannot be parsed, with the reason in *why when given; the caller frees the result with nsvgDelete.
NSVGimage *nsvgParseFromFile(const char *filename, const char *units, float dpi, QString *why = nullptr,
                             SvgOutlines outlines = SvgOutlines::Painted);
NSVGimage *nsvgParse(const QByteArray &document, const char *units, float dpi, QString *why = nullptr,
                     SvgOutlines outlines = SvgOutlines::Painted);
void nsvgDelete(NSVGimage *image);

// The document as the canvas's renderer needs it to show what is cut: lengths that place or size
// an element and carry a unit written in px, and what the style sheets give each element written
// into its own style. Empty when the document needs neither, or cannot be read.
QByteArray nsvgForCanvas(const QByteArray &document);
