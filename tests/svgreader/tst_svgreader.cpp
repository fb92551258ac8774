/*
 * Tests the SVG reader by parsing small documents built inline and comparing a text rendering of
 * the resulting shapes and paths with expected strings. `document` wraps a body in an svg root,
 * `describe` flattens an `NSVGimage` into "x,y" lists, and `num` rounds coordinates so float noise
 * does not break the comparisons. Each data-driven slot pairs a `_data` table of rows with a check
 * that parses in px at 96 dpi (user units unchanged) or in mm at 0.1 dpi (what the path writer
 * asks for). Every image that parses must be released with `nsvgDelete`, and failing input must
 * come back as a null image.
 */
#include "testsupport.h"

#include "FileProcessor/svg2gcode/svg2gcode.h"
#include "FileProcessor/svg2gcode/svggeometry.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <cmath>

using namespace TestSupport;

namespace {

QString num(double v)
{
    // Rounds to three decimals and prints with up to ten significant digits in 'g' form, so
    // trailing zeros vanish: 38.5355 becomes 38536 / 1000, printed "38.536", and 20.0 prints "20".
    return QString::number(std::round(v * 1000) / 1000, 'g', 10);
}

// "x,y x,y ... [Z]" per path, paths of one shape joined by "; ", shapes by " | ".
// With allPoints false only the end points of the segments are listed.
QString describe(const NSVGimage *image, bool allPoints = false)
{
    // Each path's `pts` holds `npts` points as consecutive x,y floats: a start point, then three
    // points per cubic segment (two controls and an end), which is why even straight lines show
    // control points at thirds in the curve rows.
    QStringList shapes;
    for (const NSVGshape &shape : image->shapes) {
        QStringList paths;
        for (const NSVGpath &path : shape.paths) {
            QStringList pts;
            // Stepping by 3 from 0 visits the start and every segment end: with npts 7 the points
            // at 0, 3 and 6 are listed; stepping by 1 also lists the controls.
            for (int i = 0; i < path.npts; i += allPoints ? 1 : 3)
                pts << num(path.pts[2 * i]) + "," + num(path.pts[2 * i + 1]);
            // A closed path still carries its closing segment as points, so the start is listed
            // again before " Z".
            paths << pts.join(' ') + (path.closed ? " Z" : "");
        }
        shapes << paths.join("; ");
    }
    return shapes.join(" | ");
}

// The root attributes go straight after the namespace, so rows can set width, height, viewBox or
// preserveAspectRatio on the outer svg; an empty set leaves only a harmless space before '>'.
QByteArray document(const QByteArray &body, const QByteArray &rootAttrs = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttrs + ">" + body +
           "</svg>";
}

// Parsed in px at 96 dpi, so that user units come out unchanged.
QString parsePx(const QByteArray &body, bool allPoints = false)
{
    // px at 96 dpi maps one user unit to one output unit, so expected strings can be written in
    // the document's own coordinates.
    NSVGimage *image = nsvgParse(document(body), "px", 96);
    // A failed parse returns a marker string instead of a null image, so the row fails with a
    // readable difference rather than crashing in `describe`.
    if (!image)
        return "<cannot be parsed>";
    const QString text = describe(image, allPoints);
    // The text is taken before the image is freed, so the returned string does not depend on the
    // image.
    nsvgDelete(image);
    return text;
}

} // namespace

class TestSvgReader : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives an SVG body and the end-point rendering `describe` should produce for it,
    // with no root attributes.
    void elements_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("path absolute M L H V Z")
            << QByteArray("<path d='M10 20 L30 20 H40 V50 Z'/>") << "10,20 30,20 40,20 40,50 10,20 Z";
        // The same square as the absolute row, written with relative commands, must give identical
        // points.
        QTest::newRow("path relative m l h v z")
            << QByteArray("<path d='m10 20 l20 0 h10 v30 z'/>") << "10,20 30,20 40,20 40,50 10,20 Z";
        // Z adds its closing line even when the last point already equals the start, so "0,0"
        // appears twice before Z.
        QTest::newRow("close on the start still adds the closing line")
            << QByteArray("<path d='M0 0 L10 0 L10 10 L0 0 Z'/>") << "0,0 10,0 10,10 0,0 0,0 Z";
        QTest::newRow("pairs after M are line pieces")
            << QByteArray("<path d='M0 0 10 0 10 10'/>") << "0,0 10,0 10,10";
        QTest::newRow("pairs after m are relative pieces")
            << QByteArray("<path d='m5 5 10 0 0 10'/>") << "5,5 15,5 15,15";
        // Numbers after a command repeat it: "L1 0 2 0" is two lines and "h1 1" is two horizontal
        // steps, 2 to 3 to 4.
        QTest::newRow("repeated command")
            << QByteArray("<path d='M0 0 L1 0 2 0 h1 1 v1'/>") << "0,0 1,0 2,0 3,0 4,0 4,1";
        // the subpaths of one element come last first
        QTest::newRow("second moveto starts a path")
            << QByteArray("<path d='M0 0 L10 0 M20 20 l10 0'/>") << "20,20 30,20; 0,0 10,0";
        QTest::newRow("three subpaths")
            << QByteArray("<path d='M0 0 L1 0 M2 0 L3 0 M4 0 L5 0'/>") << "4,0 5,0; 2,0 3,0; 0,0 1,0";
        QTest::newRow("command after close starts at the start")
            << QByteArray("<path d='M0 0 L10 0 L10 10 Z l5 5'/>") << "0,0 5,5; 0,0 10,0 10,10 0,0 Z";
        QTest::newRow("relative moveto after close")
            << QByteArray("<path d='M10 10 h5 v5 z m1 1 h1'/>") << "11,11 12,11; 10,10 15,10 15,15 10,10 Z";
        // Numbers need no separators: ".5.5" is 0.5 and 0.5, "1e1-2" is 10 and -2, and "l-.5e1,+3"
        // is a relative (-5, 3) from (10, -2), giving 5,1.
        QTest::newRow("compact numbers")
            << QByteArray("<path d='M.5.5L1e1-2l-.5e1,+3'/>") << "0.5,0.5 10,-2 5,1";
        // A moveto with nothing after it, even when followed by Z, yields no path at all, so both
        // elements vanish.
        QTest::newRow("lone moveto gives no path") << QByteArray("<path d='M5 5'/><path d='M1 1 Z'/>") << "";
        QTest::newRow("empty d") << QByteArray("<path d=''/><path/>") << "";
        // A rect runs from its x,y corner along the top, down the right side and back, as a closed
        // path.
        QTest::newRow("rect") << QByteArray("<rect x='10' y='20' width='30' height='40'/>")
                              << "10,20 40,20 40,60 10,60 10,20 Z";
        // With only rx given, ry takes the same 5, and each rounded corner becomes two cubics
        // meeting at 45 degrees: 35 + 5 * 0.7071 gives 38.536, 25 - 5 * 0.7071 gives 21.464.
        QTest::newRow("rounded rect") << QByteArray("<rect x='10' y='20' width='30' height='40' rx='5'/>")
                                      << "15,20 35,20 38.536,21.464 40,25 40,55 38.536,58.536 35,60 15,60 "
                                         "11.464,58.536 10,55 10,25 11.464,21.464 15,20 15,20 Z";
        // ry 8 alone sets rx to 8 as well, then rx is clamped to half the width, 5; the 45-degree
        // points are 5 + 5 * 0.7071 = 8.536 and 8 - 8 * 0.7071 = 2.343.
        QTest::newRow("rounded rect ry only, clamped") << QByteArray("<rect width='10' height='40' ry='8'/>")
                                                       << "5,0 8.536,2.343 10,8 10,32 8.536,37.657 5,40 "
                                                          "1.464,37.657 0,32 0,8 1.464,2.343 5,0 5,0 Z";
        // A zero width, or a missing height, leaves a rect with no area, and no path is made for
        // it.
        QTest::newRow("rect without area")
            << QByteArray("<rect width='0' height='10'/><rect width='5'/>") << "";
        // A circle starts at (cx + r, cy) and is written as eight 45-degree cubics, through 50 +
        // 10 * 0.7071 = 57.071, then closes with a zero-length line back onto its start.
        QTest::newRow("circle")
            << QByteArray("<circle cx='50' cy='50' r='10'/>")
            << "60,50 57.071,57.071 50,60 42.929,57.071 40,50 42.929,42.929 50,40 57.071,42.929 "
               "60,50 60,50 Z";
        QTest::newRow("ellipse") << QByteArray("<ellipse cx='50' cy='50' rx='20' ry='10'/>")
                                 << "70,50 64.142,57.071 50,60 35.858,57.071 30,50 35.858,42.929 50,40 "
                                    "64.142,42.929 70,50 70,50 Z";
        // r 0 and an ellipse lacking ry both give zero radii and draw nothing.
        QTest::newRow("zero radius") << QByteArray("<circle r='0'/><ellipse rx='1'/>") << "";
        QTest::newRow("line") << QByteArray("<line x1='1' y1='2' x2='3' y2='4'/>") << "1,2 3,4";
        QTest::newRow("polyline is open")
            << QByteArray("<polyline points='0,0 10,0 10,10'/>") << "0,0 10,0 10,10";
        QTest::newRow("polygon is closed")
            << QByteArray("<polygon points='0 0,10 0 10 10'/>") << "0,0 10,0 10,10 0,0 Z";
        // Each element becomes its own shape, separated by " | " in the rendering.
        QTest::newRow("one shape per element")
            << QByteArray("<line x2='1'/><line x2='2'/>") << "0,0 1,0 | 0,0 2,0";
        QTest::newRow("translate") << QByteArray("<g transform='translate(10,20)'><path d='M0 0 L1 0'/></g>")
                                   << "10,20 11,20";
        // translate with one number leaves y unchanged.
        QTest::newRow("translate x only")
            << QByteArray("<path transform='translate(10)' d='M0 0 L1 0'/>") << "10,0 11,0";
        // The inner scale applies first: (1,1) becomes (2,2), then the outer translate gives
        // (12,2); the sibling path outside the groups stays untransformed.
        QTest::newRow("nested groups")
            << QByteArray("<g transform='translate(10,0)'><g transform='scale(2)'><path d='M1 1 L2 1'/></g>"
                          "</g><path d='M1 1 L2 1'/>")
            << "12,2 14,2 | 1,1 2,1";
        QTest::newRow("scale x y") << QByteArray("<path transform='scale(2 3)' d='M1 1 L2 2'/>") << "2,3 4,6";
        QTest::newRow("matrix") << QByteArray("<path transform='matrix(1,0,0,1,5,5)' d='M0 0 L1 1'/>")
                                << "5,5 6,6";
        // With y pointing down, rotate(90) takes (10,0) to (0,10).
        QTest::newRow("rotate") << QByteArray("<path transform='rotate(90)' d='M10 0 L20 0'/>")
                                << "0,10 0,20";
        // Rotating about (10,10) takes (20,10), ten to the right of the centre, to (10,20), ten
        // below it.
        QTest::newRow("rotate about a point")
            << QByteArray("<path transform='rotate(90 10 10)' d='M20 10 L30 10'/>") << "10,20 10,30";
        // skewX(45) adds y * tan 45 to x, so (0,10) becomes (10,10).
        QTest::newRow("skewX") << QByteArray("<path transform='skewX(45)' d='M0 10 L0 20'/>")
                               << "10,10 20,20";
        QTest::newRow("skewY") << QByteArray("<path transform='skewY(45)' d='M10 0 L20 0'/>")
                               << "10,10 20,20";
        // Transforms in a list apply right to left: scale(2) first gives (2,2), then translate(10)
        // gives (12,2).
        QTest::newRow("transform list applies right to left")
            << QByteArray("<path transform='translate(10) scale(2)' d='M1 1 L2 1'/>") << "12,2 14,2";
        // display none works as an attribute, inherited from a group, and inside a style attribute
        // with spaces around the colon; only the last line is drawn.
        QTest::newRow("display none")
            << QByteArray("<path display='none' d='M0 0 L1 0'/><g display='none'><line x2='3'/></g>"
                          "<line style='stroke:red; display : none' x2='4'/><line x2='5'/>")
            << "0,0 5,0";
        QTest::newRow("defs are not drawn")
            << QByteArray("<defs><path id='a' d='M0 0 L1 0'/></defs><clipPath><rect width='1' height='1'/>"
                          "</clipPath><line x2='2'/>")
            << "0,0 2,0";
        // The use's x and y translate the referenced path by (5,2).
        QTest::newRow("use draws what it refers to")
            << QByteArray("<defs><path id='p' d='M0 0 L1 0'/></defs><use href='#p' x='5' y='2'/>")
            << "5,2 6,2";
        // The reference resolves even though the defs come later in the document; x is applied
        // inside the use's scale, so (0,0) moves to (1,0) and is then doubled to (2,0).
        QTest::newRow("xlink:href, the use's transform first")
            << QByteArray(
                   "<use xmlns:xlink='http://www.w3.org/1999/xlink' xlink:href='#p' transform='scale(2)' "
                   "x='1'/><defs><path id='p' d='M0 0 L1 0'/></defs>")
            << "2,0 4,0";
        // The symbol's 10-unit view box is stretched onto the use's 20-unit size, a factor of 2:
        // (10,1) becomes (20,2).
        QTest::newRow("symbol onto the use's size")
            << QByteArray("<symbol id='s' viewBox='0 0 10 10'><path d='M0 1 L10 1'/></symbol>"
                          "<use href='#s' width='20' height='20'/>")
            << "0,2 20,2";
        // The view box scales by 2 and is placed at (10,10): (-5,5) maps to (0,20) and (15,5) to
        // (40,20), then both ends are cut to the viewport's x range 10 to 30; the second path maps
        // wholly outside and is dropped.
        QTest::newRow("nested svg placed, scaled and clipped to its viewport")
            << QByteArray("<svg x='10' y='10' width='20' height='20' viewBox='0 0 10 10'>"
                          "<path d='M-5 5 L15 5'/><path d='M50 50 L60 60'/></svg>")
            << "10,20 30,20";
        // The use refers to its own enclosing group, which would recurse without end, so it is
        // skipped and only the group's path is drawn.
        QTest::newRow("use of its own ancestor is not drawn")
            << QByteArray("<g id='a'><path d='M0 0 L1 0'/><use href='#a' x='5'/></g>") << "0,0 1,0";
        QTest::newRow("visibility hidden, a child made visible again")
            << QByteArray("<g visibility='hidden'><path d='M0 0 L1 0'/><path visibility='visible' d='M2 0 L3 "
                          "0'/></g>")
            << "2,0 3,0";
        QTest::newRow("opacity 0, as an attribute and a style")
            << QByteArray("<path opacity='0' d='M0 0 L1 0'/><g style='opacity: 0'><path d='M0 0 L1 0'/></g>"
                          "<path d='M2 0 L3 0'/>")
            << "2,0 3,0";
        // With fill none from the group and no stroke, the first path draws nothing; the second
        // has a stroke and is kept.
        QTest::newRow("neither fill nor stroke; a stroke alone is drawn")
            << QByteArray("<g fill='none'><path d='M0 0 L1 0'/><path style='stroke:#000' d='M2 0 L3 0'/></g>")
            << "2,0 3,0";
        // The horizontal line from 0 to 40 keeps only the part inside x 10 to 30.
        QTest::newRow("clip path: a line cut to the clip's rect")
            << QByteArray("<clipPath id='c'><rect x='10' y='0' width='20' height='50'/></clipPath>"
                          "<path clip-path='url(#c)' d='M0 10 L40 10'/>")
            << "10,10 30,10";
        QTest::newRow("clip path: wholly inside stays closed, wholly outside is gone")
            << QByteArray("<clipPath id='c'><rect width='50' height='50'/></clipPath>"
                          "<g clip-path='url(#c)'><rect x='10' y='10' width='5' height='5'/>"
                          "<rect x='60' y='60' width='5' height='5'/></g>")
            << "10,10 15,10 15,15 10,15 10,10 Z";
        // The rect, starting at (10,10), is cut at x 20 into a piece at its start and a piece at
        // its end; the two are joined through the start into one open path.
        QTest::newRow("clip path: a closed outline cut open, its ends joined through its start")
            << QByteArray("<clipPath id='c'><rect width='20' height='100'/></clipPath>"
                          "<rect clip-path='url(#c)' x='10' y='10' width='20' height='10'/>")
            << "20,20 10,20 10,10 20,10";
        // The clip rect is read in the path's own user space, so it moves with the translate to x
        // 100 to 110.
        QTest::newRow("clip path in the element's user space, its transform included")
            << QByteArray("<clipPath id='c'><rect width='10' height='10'/></clipPath>"
                          "<path transform='translate(100 0)' clip-path='url(#c)' d='M-5 5 L20 5'/>")
            << "100,5 110,5";
        QTest::newRow("clip path through <use>, as drawing programs write it")
            << QByteArray("<defs><rect id='r' width='10' height='10'/></defs><clipPath id='c'><use "
                          "href='#r'/></clipPath><path clip-path='url(#c)' d='M-5 5 L20 5'/>")
            << "0,5 10,5";
        // With object bounding box units, the path's box, 40 wide, scales the clip's 0.5 width to
        // 20, so only the first 20 units of the top edge remain.
        QTest::newRow("clip path of the bounding box")
            << QByteArray("<clipPath id='c' clipPathUnits='objectBoundingBox'><rect width='0.5' height='1'/>"
                          "</clipPath><path clip-path='url(#c)' d='M0 0 L40 0 L40 10'/>")
            << "0,0 20,0";
        // Clip b is itself clipped by a, so the visible band is where x 0 to 30 and x 10 to 60
        // overlap: 10 to 30.
        QTest::newRow("clip path clipped itself: where both show")
            << QByteArray("<clipPath id='a'><rect width='30' height='50'/></clipPath><clipPath id='b' "
                          "clip-path='url(#a)'><rect x='10' width='50' height='50'/></clipPath>"
                          "<path clip-path='url(#b)' d='M0 5 L60 5'/>")
            << "10,5 30,5";
        // The empty clip path removes the clipped path entirely, while the unclipped line after it
        // is still drawn.
        QTest::newRow("clip path that holds nothing hides everything")
            << QByteArray("<clipPath id='c'/><path clip-path='url(#c)' d='M0 5 L60 5'/><line x2='3'/>")
            << "0,0 3,0";
        QTest::newRow("clip path named that is none clips nothing")
            << QByteArray("<path clip-path='url(#nothing)' d='M0 5 L60 5'/>") << "0,5 60,5";
        // Only the circle's top half lies in y 0 to 10; its cubic segments are kept as they are
        // rather than flattened, and the cut leaves an open path that ends on 20,10 twice.
        QTest::newRow("clip path keeps the curve itself")
            << QByteArray("<clipPath id='c'><rect width='100' height='10'/></clipPath>"
                          "<circle clip-path='url(#c)' cx='10' cy='10' r='10'/>")
            << "0,10 2.929,2.929 10,0 17.071,2.929 20,10 20,10";
        // .hide and #gone hide two lines; the element rule gives lines a stroke, so the line in
        // the fill-none group is drawn; the path of class open has neither fill nor stroke and is
        // dropped, while the one that also has a stroke is kept.
        QTest::newRow("style sheet: class, element and id selectors, lists")
            << QByteArray("<style>.hide, #gone {display:none} line {stroke:#000} .open{fill:none}</style>"
                          "<line class='hide' x2='1'/><line id='gone' x2='2'/><g fill='none'><line x2='3'/>"
                          "</g><path class='open' d='M0 0 L4 0'/><path class='other open' style='stroke:red' "
                          "d='M0 0 L5 0'/>")
            << "0,0 3,0 | 0,0 5,0";
        // path.a outranks .a, so the first path stays hidden; the style attribute's opacity 1
        // beats .b for the second path, and the third path takes opacity 0 from .b.
        QTest::newRow("style sheet: the more specific rule and the style attribute win")
            << QByteArray("<style type='text/css'><![CDATA[ /* sheet */ path.a {visibility:hidden} .a "
                          "{visibility:visible} .b {opacity:0} ]]></style><path class='a' d='M0 0 L1 0'/>"
                          "<path class='b' style='opacity:1' d='M0 0 L2 0'/><path class='b' d='M0 0 L3 0'/>")
            << "0,0 2,0";
        // Descendant selectors, @media blocks and pseudo-classes are not applied, so nothing hides
        // the path.
        QTest::newRow("style sheet: selectors it does not read are passed over")
            << QByteArray("<style>g path {display:none} @media print {path {display:none}} path:hover "
                          "{display:none}</style><g><path d='M0 0 L1 0'/></g>")
            << "0,0 1,0";
        // Text is not drawn, but children of an unknown element still are.
        QTest::newRow("unknown elements are passed over")
            << QByteArray("<title>t</title><text x='1'>hello</text><foo><line x2='2'/></foo>") << "0,0 2,0";
    }
    void elements()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // Only segment end points are compared for these rows.
        QCOMPARE(parsePx(body), expected);
    }

    void curves_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // A line is stored as a cubic with controls at a third and two thirds of the way: (30,-60)
        // / 3 gives (10,-20).
        QTest::newRow("line control points at thirds")
            << QByteArray("<path d='M0 0 L30 -60'/>") << "0,0 10,-20 20,-40 30,-60";
        QTest::newRow("C") << QByteArray("<path d='M0 0 C10 0 20 10 20 20'/>") << "0,0 10,0 20,10 20,20";
        QTest::newRow("c") << QByteArray("<path d='M5 5 c10 0 20 10 20 20'/>") << "5,5 15,5 25,15 25,25";
        // The previous second control (10,10) reflected about the current point (10,0) gives
        // (10,-10); the relative s control and end then add (10,0) to their numbers.
        QTest::newRow("S reflects the last control point")
            << QByteArray("<path d='M0 0 C0 10 10 10 10 0 s10 -10 10 0'/>")
            << "0,0 0,10 10,10 10,0 10,-10 20,-10 20,0";
        // With no cubic before it, S takes its first control at the current point, 10,0.
        QTest::newRow("S without C starts at the current point")
            << QByteArray("<path d='M0 0 L10 0 S20 10 20 0'/>") << "0,0 3.333,0 6.667,0 10,0 10,0 20,10 20,0";
        // The quadratic is raised to a cubic with controls two thirds of the way from each end to
        // its control: 0 + 2/3 * 15 = 10 and 2/3 * 30 = 20.
        QTest::newRow("Q") << QByteArray("<path d='M0 0 Q15 30 30 0'/>") << "0,0 10,20 20,20 30,0";
        // T reflects the control (15,30) about (30,0) to (45,-30), which gives cubic controls
        // (40,-20) and (50,-20).
        QTest::newRow("T reflects the last control point")
            << QByteArray("<path d='M0 0 q15 30 30 0 T60 0'/>") << "0,0 10,20 20,20 30,0 40,-20 50,-20 60,0";
        // Any zero radius turns the arc into a straight line, stored with its controls at thirds.
        QTest::newRow("arc with zero radius is a line")
            << QByteArray("<path d='M0 0 A0 5 0 0 1 30 0'/>") << "0,0 10,0 20,0 30,0";
    }
    void curves()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // allPoints true lists control points too, as every row here expects.
        QCOMPARE(parsePx(body, true), expected);
    }

    // Arcs become cubics whose points stay on the circle.
    void arcs_data()
    {
        // center and radius describe the circle every point of the arc must lie on; ends lists the
        // quarter points the arc must pass, first and last included.
        QTest::addColumn<QByteArray>("d");
        QTest::addColumn<QPointF>("center");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QString>("ends");
        // With y pointing down, sweep 1 passes above the chord, through (10,-10).
        QTest::newRow("half, sweep") << QByteArray("M0 0 A10 10 0 0 1 20 0") << QPointF(10, 0) << 10.0
                                     << "0,0 10,-10 20,0";
        QTest::newRow("half, no sweep")
            << QByteArray("M0 0 A10 10 0 0 0 20 0") << QPointF(10, 0) << 10.0 << "0,0 10,10 20,0";
        // A radius of 1 cannot span the 20-unit chord, so it is scaled up to the smallest that
        // does, 10.
        QTest::newRow("radius too small grows")
            << QByteArray("M0 0 A1 1 0 0 1 20 0") << QPointF(10, 0) << 10.0 << "0,0 10,-10 20,0";
        // Flags need no separators: "0120" is read as the flags 0 and 1 followed by the x 20, and
        // the relative end is (20,0).
        QTest::newRow("compact flags, relative")
            << QByteArray("M0 0a10 10 0 0120 0") << QPointF(10, 0) << 10.0 << "0,0 10,-10 20,0";
        // Of the two circles of radius 10 through both ends, the large-arc flag with sweep picks
        // the one centred at (10,0), so the arc goes three quarters round through (10,-10) and
        // (20,0).
        QTest::newRow("large arc") << QByteArray("M0 0 A10 10 0 1 1 10 10") << QPointF(10, 0) << 10.0
                                   << "0,0 10,-10 20,0 10,10";
        QTest::newRow("small arc") << QByteArray("M0 0 A10 10 0 0 1 10 10") << QPointF(0, 10) << 10.0
                                   << "0,0 10,10";
        // Rotating an ellipse whose radii are equal changes nothing, so the half circle still lies
        // on the circle of radius 10.
        QTest::newRow("rotated ellipse of equal radii")
            << QByteArray("M0 0 A10 10 30 0 1 20 0") << QPointF(10, 0) << 10.0 << "0,0 20,0";
    }
    void arcs()
    {
        QFETCH(QByteArray, d);
        QFETCH(QPointF, center);
        QFETCH(double, radius);
        QFETCH(QString, ends);
        NSVGimage *image = nsvgParse(document("<path d='" + d + "'/>"), "px", 96);
        QVERIFY(image);
        // The single path element gives the first shape and its first path.
        const NSVGpath &path = image->shapes.at(0).paths.at(0);
        auto off = [&](double x, double y) {
            return std::fabs(std::hypot(x - center.x(), y - center.y()) - radius);
        };
        // i + 3 < npts ensures the four points i to i + 3, read up to p[7], all exist.
        for (int i = 0; i + 3 < path.npts; i += 3) {
            const float *p = &path.pts[2 * i];
            // For a cubic P0..P3, the point at t = 1/2 is (P0 + 3 P1 + 3 P2 + P3) / 8; checking it
            // and the segment end catches segments whose controls bulge off the circle.
            const double mx = (p[0] + 3 * p[2] + 3 * p[4] + p[6]) / 8; // curve point at t = 1/2
            const double my = (p[1] + 3 * p[3] + 3 * p[5] + p[7]) / 8;
            // 0.01 allows for the float storage and the error of approximating an arc by cubics.
            QVERIFY2(off(mx, my) < 0.01 && off(p[6], p[7]) < 0.01, qPrintable(describe(image, true)));
        }
        // the quarter circle ends, where the arc passes them
        QStringList visited;
        for (int i = 0; i < path.npts; i += 3)
            visited << num(path.pts[2 * i]) + "," + num(path.pts[2 * i + 1]);
        const QStringList expectedEnds = ends.split(' ');
        // The first and last ends must be exact, and the loop below only checks that each quarter
        // point appears somewhere among the segment ends.
        QCOMPARE(visited.first(), expectedEnds.first());
        QCOMPARE(visited.last(), expectedEnds.last());
        for (const QString &e : expectedEnds)
            QVERIFY2(visited.contains(e), qPrintable(visited.join(' ')));
        nsvgDelete(image);
    }

    // Output in millimetres at 0.1 dpi, as the path writer asks for it.
    void units_data()
    {
        // size is the expected image width and height in mm; 0 by 0 is expected when the root
        // gives no size and no view box.
        QTest::addColumn<QByteArray>("rootAttrs");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QSizeF>("size");
        // At 0.1 dpi one user unit is 25.4 / 0.1 = 254 mm, so x2 10 gives 2540 and y2 1 gives 254.
        QTest::newRow("unitless at 0.1 dpi")
            << QByteArray() << QByteArray("<line x2='10' y2='1'/>") << "0,0 2540,254" << QSizeF(0, 0);
        // 200 user units across 100 mm is a factor of 0.5.
        QTest::newRow("mm with view box")
            << QByteArray("width='100mm' height='50mm' viewBox='0 0 200 100'")
            << QByteArray("<line x1='0' y1='0' x2='200' y2='100'/>") << "0,0 100,50" << QSizeF(100, 50);
        // The view box origin (10,10) maps to (0,0), so (110,60) becomes (100,50).
        QTest::newRow("view box offset")
            << QByteArray("width='100mm' height='100mm' viewBox='10 10 100 100'")
            << QByteArray("<line x1='10' y1='10' x2='110' y2='60'/>") << "0,0 100,50" << QSizeF(100, 100);
        QTest::newRow("cm") << QByteArray("width='10cm' height='10cm' viewBox='0 0 100 100'")
                            << QByteArray("<line x2='100'/>") << "0,0 100,0" << QSizeF(100, 100);
        // 2 inches is 50.8 mm spread over 100 units, and the line is the full width.
        QTest::newRow("in") << QByteArray("width='2in' height='2in' viewBox='0 0 100 100'")
                            << QByteArray("<line x2='100'/>") << "0,0 50.8,0" << QSizeF(50.8, 50.8);
        // 72 pt and 6 pc are each one inch, 25.4 mm.
        QTest::newRow("pt") << QByteArray("width='72pt' height='72pt' viewBox='0 0 10 10'")
                            << QByteArray("<line x2='10'/>") << "0,0 25.4,0" << QSizeF(25.4, 25.4);
        QTest::newRow("pc") << QByteArray("width='6pc' height='6pc' viewBox='0 0 10 10'")
                            << QByteArray("<line x2='10'/>") << "0,0 25.4,0" << QSizeF(25.4, 25.4);
        // A root size in px is taken at the output's 0.1 dpi: 2 px is 2 * 254 = 508 mm.
        QTest::newRow("px") << QByteArray("width='2px' height='2px' viewBox='0 0 1 1'")
                            << QByteArray("<line x2='1'/>") << "0,0 508,0" << QSizeF(508, 508);
        // With only a view box, its size in user units sets the image size: 10 * 254 = 2540 and 20
        // * 254 = 5080.
        QTest::newRow("view box without size")
            << QByteArray("viewBox='0 0 10 20'") << QByteArray("<line x2='10'/>") << "0,0 2540,0"
            << QSizeF(2540, 5080);
        // 10 mm over 100 units is 0.1 mm per unit, so the missing height is 200 * 0.1 = 20 mm.
        QTest::newRow("width only keeps the aspect")
            << QByteArray("width='10mm' viewBox='0 0 100 200'") << QByteArray("<line y2='200'/>")
            << "0,0 0,20" << QSizeF(10, 20);
        // at 96 px to the inch, whatever the output's resolution: one px is 254 mm at 0.1 dpi
        QTest::newRow("lengths with units on elements")
            << QByteArray() << QByteArray("<rect x='5mm' y='1cm' width='1in' height='10mm'/>")
            << "4800,9600 29184,9600 29184,19200 4800,19200 4800,9600 Z" << QSizeF(0, 0);
        // Inside a 1:1 view box, 1 in still counts as 96 user units.
        QTest::newRow("lengths with units inside a view box")
            << QByteArray("width='100mm' height='100mm' viewBox='0 0 100 100'")
            << QByteArray("<line x2='10'/><line y1='1' x2='1in' y2='1'/>") << "0,0 10,0 | 0,1 96,1"
            << QSizeF(100, 100);
        // x percentages refer to the view box width (10% of 100 is 10) and y percentages to its
        // height (50% of 50 is 25).
        QTest::newRow("percentages of the view box")
            << QByteArray("width='100mm' height='50mm' viewBox='0 0 100 50'")
            << QByteArray("<line x1='10%' x2='100%' y2='50%'/>") << "10,0 100,25" << QSizeF(100, 50);
        // The default meet scales by the smaller ratio, 1, and centres the 100-unit box in the 200
        // mm width, shifting x by 50.
        QTest::newRow("meet centres the view box")
            << QByteArray("width='200mm' height='100mm' viewBox='0 0 100 100'")
            << QByteArray("<line x2='100' y2='100'/>") << "50,0 150,100" << QSizeF(200, 100);
        QTest::newRow("xMinYMin meet")
            << QByteArray("width='200mm' height='100mm' viewBox='0 0 100 100' preserveAspectRatio='xMinYMin'")
            << QByteArray("<line x2='100' y2='100'/>") << "0,0 100,100" << QSizeF(200, 100);
        // Slice scales by the larger ratio, 2, making the box 200 by 200, and centres it
        // vertically, shifting y by -50: (100,100) becomes (200,150).
        QTest::newRow("slice") << QByteArray("width='200mm' height='100mm' viewBox='0 0 100 100' "
                                             "preserveAspectRatio='xMidYMid slice'")
                               << QByteArray("<line x2='100' y2='100'/>") << "0,-50 200,150"
                               << QSizeF(200, 100);
        // none scales each axis on its own: x by 2, y by 1.
        QTest::newRow("aspect none")
            << QByteArray("width='200mm' height='100mm' viewBox='0 0 100 100' preserveAspectRatio='none'")
            << QByteArray("<line x2='100' y2='100'/>") << "0,0 200,100" << QSizeF(200, 100);
    }
    void units()
    {
        QFETCH(QByteArray, rootAttrs);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QFETCH(QSizeF, size);
        NSVGimage *image = nsvgParse(document(body, rootAttrs), "mm", 0.1f);
        QVERIFY(image);
        // Both the geometry and the reported image size are checked, each through `num` so
        // rounding matches.
        QCOMPARE(describe(image), expected);
        QCOMPARE(num(image->width), num(size.width()));
        QCOMPARE(num(image->height), num(size.height()));
        nsvgDelete(image);
    }

    // What the tracer writes: open subpaths of straight pieces, fill and stroke "none".
    void readsQSvgGenerator()
    {
        TestDirs dirs;
        {
            // The generator and painter are scoped to this block, so painting ends and the file is
            // complete before it is read.
            QSvgGenerator generator;
            generator.setFileName("out.svg");
            generator.setSize(QSize(200, 200));
            generator.setViewBox(QRect(0, 0, 200, 200));
            QPainter painter(&generator);
            // No pen means no stroke, and with the painter's default brush the written paths carry
            // neither fill nor stroke.
            painter.setPen(Qt::NoPen);
            QPainterPath path;
            path.addPolygon(QPolygonF() << QPointF(0, 0) << QPointF(100, 0) << QPointF(100, 50));
            path.addPolygon(QPolygonF() << QPointF(500, 600) << QPointF(1000, 600) << QPointF(1000, 400));
            painter.drawPath(path);
        }
        // neither filled nor stroked: no outline of a drawing, every outline of a trace
        NSVGimage *image = nsvgParseFromFile("out.svg", "mm", 0.1f);
        QVERIFY(image);
        // By default, outlines with neither fill nor stroke are dropped, so nothing is left.
        QVERIFY(image->shapes.empty());
        nsvgDelete(image);
        // SvgOutlines::Traced keeps such outlines, which is what reading a traced image needs.
        image = nsvgParseFromFile("out.svg", "mm", 0.1f, nullptr, SvgOutlines::Traced);
        QVERIFY(image);
        // 200 units across 200 px at 72 dpi: 70.5556 mm
        const double k = 70.5556 / 200;
        // one path element of two subpaths: last first
        QCOMPARE(describe(image), QString("%3,%4 %5,%4 %5,%6; 0,0 %1,0 %1,%2")
                                      .arg(num(100 * k), num(50 * k), num(500 * k), num(600 * k),
                                           num(1000 * k), num(400 * k)));
        nsvgDelete(image);
    }

    // Drawings from public projects: a laser file made by Boxes.py (an excerpt of its hole
    // pattern, in mm, with its label text), and an icon as Adobe Illustrator 19.2 exports it, its
    // clip groups named by the classes of a style sheet.
    void realDrawings()
    {
        // QFile::encodeName gives the 8-bit form of the path the reader opens.
        NSVGimage *boxes = nsvgParseFromFile(
            QFile::encodeName(sourcePath("tests/svgreader/data/boxes-holepattern.svg")).constData(), "mm",
            0.1f);
        QVERIFY(boxes);
        QCOMPARE(int(boxes->shapes.size()), 4); // the frame and three holes
        QCOMPARE(boxes->texts, 1);
        nsvgDelete(boxes);
        // The cut region is computed from the same file, separately from the parse above.
        const svg2gcode::CutRegion region =
            svg2gcode::cutRegion(sourcePath("tests/svgreader/data/boxes-holepattern.svg"));
        // the straight frame is written to a tenth of a unit of the 100 across: 0.1 mm here
        QVERIFY2(
            std::fabs(region.millimetres.width() - 100) < 0.1 &&
                std::fabs(region.millimetres.height() - (116.553 - 87.382)) < 0.1,
            qPrintable(QString("%1 x %2").arg(region.millimetres.width()).arg(region.millimetres.height())));
        QVERIFY(!region.clipped);

        const QString icon = sourcePath("tests/svgreader/data/illustrator-clip-groups.svg");
        NSVGimage *image = nsvgParseFromFile(QFile::encodeName(icon).constData(), "px", 96);
        QVERIFY(image);
        QCOMPARE(int(image->shapes.size()), 13);
        // the lens's rings and the top tick kept left of x 21.3, the phone's parts right of it
        auto within = [&](int shape, double x0, double y0, double x1, double y1) {
            for (const NSVGpath &path : image->shapes.at(size_t(shape)).paths)
                for (int i = 0; i < path.npts; ++i) {
                    const double x = path.pts[size_t(i) * 2], y = path.pts[size_t(i) * 2 + 1];
                    if (x < x0 - 1e-3 || x > x1 + 1e-3 || y < y0 - 1e-3 || y > y1 + 1e-3)
                        return false;
                }
            return !image->shapes.at(size_t(shape)).paths.empty();
        };
        QVERIFY(within(0, 9, 7.2, 21.3, 31.6));
        QVERIFY(within(4, 9, 7.2, 21.3, 31.6));
        for (int shape = 8; shape <= 11; ++shape)
            QVERIFY2(within(shape, 21.3, 6.4, 29.5, 32.5), qPrintable(QString::number(shape)));
        // The lens's first outline was cut open by its clip group, so it is no longer closed.
        QVERIFY(!image->shapes[0].paths[0].closed);
        // The image counts how many outlines its clip paths changed, and the cut region reports
        // that through its clipped flag.
        QVERIFY(image->clipped > 0);
        nsvgDelete(image);
        QVERIFY(svg2gcode::cutRegion(icon).clipped);
    }

    void fromFile()
    {
        TestDirs dirs;
        // A name outside ASCII checks that the file name reaches the reader intact.
        const QString name = QString::fromUtf8("zeichnung-\xc3\xa4\xe5\x9b\xbe.svg");
        QVERIFY(writeFile(name, document("<line x2='1'/>")));
        NSVGimage *image = nsvgParseFromFile(QFile::encodeName(name).constData(), "px", 96);
        QVERIFY(image);
        QCOMPARE(describe(image), QString("0,0 1,0"));
        nsvgDelete(image);
        // A file that does not exist gives a null image rather than an empty one.
        QVERIFY(!nsvgParseFromFile("missing.svg", "mm", 0.1f));
    }

    void failures_data()
    {
        // Each row holds raw bytes that must make the parse fail outright.
        QTest::addColumn<QByteArray>("svg");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not xml") << QByteArray("\x89PNG\r\n\x1a\n");
        // Cutting to 60 bytes leaves the document unterminated.
        QTest::newRow("truncated") << document("<path d='M0 0 L1 1'/>").left(60);
        QTest::newRow("root is no svg") << QByteArray("<html><path d='M0 0 L1 1'/></html>");
        // A second root element after the complete svg is not well-formed XML.
        QTest::newRow("second root") << document("") + "<svg/>";
        QTest::newRow("undeclared entity") << document("<line x2='&big;'/>");
        // An entity that names an outside resource must make the parse fail rather than be read.
        QTest::newRow("external entity")
            << QByteArray("<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
                          "<svg><line x2='1' id='&x;'/></svg>");
        // Each entity from a1 to a9 holds ten references to the one before, so &a9; would expand
        // to 10^9 copies of "lol", about 3 GB; the reader must refuse rather than expand it.
        QByteArray laughs = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a0 'lol'>";
        for (int i = 1; i < 10; ++i)
            laughs += QString("<!ENTITY a%1 '&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;'>")
                          .arg(i)
                          .arg(i - 1)
                          .toLatin1();
        laughs += "]><svg><text>&a9;</text></svg>";
        QTest::newRow("entity expansion") << laughs;
    }
    // A fault in an element keeps what precedes it there (path data, points) or drops that element
    // (lengths, transforms, units we do not know); the rest of the drawing is read.
    void malformedElements_data()
    {
        // body is the faulty element with a valid line appended; rootAttrs lets the last two rows
        // put the fault on the root.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("rootAttrs");
        QTest::addColumn<QString>("expected");
        const QByteArray ok("<line x1='7' x2='8'/>");
        // The valid line from 7 to 8 must always survive as the last shape, preceded by whatever
        // the faulty element kept, or alone when it kept nothing.
        auto row = [&](const char *name, const QByteArray &element, const QString &kept) {
            QTest::newRow(name) << element + ok << QByteArray()
                                << (kept.isEmpty() ? "" : kept + " | ") + "7,0 8,0";
        };
        row("letters in a number", "<path d='M0 0 L1 0 L1 x'/>", "0,0 1,0");
        row("missing coordinate", "<path d='M0 0 L1 0 L1'/>", "0,0 1,0");
        row("unknown command", "<path d='M0 0 L1 1 X1 1'/>", "0,0 1,1");
        row("no moveto first", "<path d='L1 1'/>", "");
        // The numbers after Z are rejected, but the path up to and including its close is kept.
        row("numbers after close", "<path d='M0 0 L1 1 Z 2 2'/>", "0,0 1,1 0,0 Z");
        // A flag may only be 0 or 1, so the arc with a flag of 2 is dropped and the lines before
        // it stay.
        row("arc flag out of range", "<path d='M0 0 L3 0 A1 1 0 2 1 5 5'/>", "0,0 3,0");
        // 1e400 does not fit a double, so the line ending there is lost, but the earlier segment
        // stays.
        row("number out of range", "<path d='M0 0 L1 0 L1e400 0'/>", "0,0 1,0");
        // The lone trailing number is ignored and the three full points still make a closed
        // polygon.
        row("odd points", "<polygon points='0 0 1 0 1 1 2'/>", "0,0 1,0 1,1 0,0 Z");
        // A bad transform on a group drops the group and all its children.
        row("bad transform", "<g transform='rotate(30'><line x2='1'/></g>", "");
        row("unknown transform", "<line transform='spin(1)' x2='1'/>", "");
        row("wrong transform arity", "<line transform='matrix(1 0 0 1)' x2='1'/>", "");
        row("bad length", "<rect width='1x' height='1'/>", "");
        row("unit we do not know", "<rect width='1rem' height='1'/><circle r='2vb'/>", "");
        // 1e30 in user units is rejected as too large, and so is a coordinate that only becomes
        // too large after a scale of 1e300.
        row("enormous coordinate", "<path d='M0 0 L1e30 0'/>", "");
        row("enormous after transform", "<g transform='scale(1e300)'><line x2='1'/></g>", "");
        // A view box of three numbers is ignored, leaving user units as px, so the line is
        // unchanged.
        QTest::newRow("bad view box") << ok << QByteArray("viewBox='0 0 1'") << "7,0 8,0";
        QTest::newRow("root width unknown or below zero")
            << ok << QByteArray("width='3cap' height='-5' viewBox='0 0 10 10'") << "7,0 8,0";
    }
    void malformedElements()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, rootAttrs);
        QFETCH(QString, expected);
        // px at 96 dpi keeps the expected strings in the document's own units.
        NSVGimage *image = nsvgParse(document(body, rootAttrs), "px", 96);
        QVERIFY(image);
        QCOMPARE(describe(image), expected);
        nsvgDelete(image);
    }

    void failures()
    {
        QFETCH(QByteArray, svg);
        // Only a null result counts as success here.
        QVERIFY(!nsvgParse(svg, "mm", 0.1f));
    }
};

PELLION_TEST_MAIN(TestSvgReader)
#include "tst_svgreader.moc"
