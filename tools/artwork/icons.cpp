/*
 * Draws the application's icon and logo bitmaps in code, each with its own helper that starts from
 * a transparent image of fixed size and paints it with QPainter. The Pen subclass turns
 * antialiasing on and sets pen and brush together, so a helper switches between stroke() for
 * outlines and fill() for solid shapes on a single painter. Some glyphs share one parameterised
 * helper: jobIcon and gcodeIcon choose their symbol from an integer kind, magnifierIcon chooses
 * from a sign character, and both logo formats go through paintLogo on a 128-unit canvas.
 * drawIcons, the only exported function, calls each helper once and pairs each image with its
 * output file name.
 */
#include "icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Glyph colours: light on the dark pages, dark on the light G-code window
// and the light port lists.
const QColor kLight(238, 238, 240);
const QColor kDark(72, 72, 78);
// kGreen and kAmber colour only job rings, kRed colours the stop ring and the G-code clear cross,
// and kBlue marks the load and send glyphs.
const QColor kGreen(96, 200, 128);
const QColor kAmber(240, 184, 64);
const QColor kRed(232, 86, 74);
const QColor kBlue(64, 140, 220);

// Every icon starts from this premultiplied ARGB image filled with transparent, so any pixel a
// helper leaves unpainted stays fully see-through in the saved PNG.
QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A QPainter on an image with geometry and text antialiasing on. stroke() and fill() each set pen
// and brush together, so the next shape is either only outlined or only filled and never picks up
// leftover state.
class Pen : public QPainter
{
public:
    explicit Pen(QImage *image) : QPainter(image)
    {
        setRenderHint(QPainter::Antialiasing);
        setRenderHint(QPainter::TextAntialiasing);
    }
    void stroke(const QColor &colour, qreal width)
    {
        setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        setBrush(Qt::NoBrush);
    }
    void fill(const QColor &colour)
    {
        setPen(Qt::NoPen);
        setBrush(colour);
    }
};

// Title-bar buttons: exactly the sizes the bar expects.
QImage minimizeIcon()
{
    // A flat bar needs no painter: fill() replaces the transparent background with opaque kLight
    // over all 15×2 pixels.
    QImage image = blank(15, 2);
    image.fill(kLight);
    return image;
}

QImage maximizeIcon()
{
    QImage image = blank(15, 15);
    Pen p(&image);
    // Antialiasing is off so the integer rectangles stay on whole pixels. The caption fill covers
    // x 1–13, which is the span the 12×12 outline reaches once its 1-pixel pen adds a pixel, so
    // the bar meets the frame edge to edge.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fill(kLight);
    p.drawRect(1, 1, 13, 2); // window caption
    p.stroke(kLight, 1);
    p.drawRect(1, 1, 12, 12);
    return image;
}

QImage closeIcon()
{
    QImage image = blank(15, 15);
    Pen p(&image);
    // Endpoints at .5 put the strokes on pixel centres, and the range 2.5 to 12.5 keeps the
    // 1.6-pixel round caps inside the 15-pixel square.
    p.stroke(kLight, 1.6);
    p.drawLine(QPointF(2.5, 2.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 2.5), QPointF(2.5, 12.5));
    return image;
}

QImage dropdownIcon()
{
    QImage image = blank(12, 8);
    Pen p(&image);
    p.fill(kDark);
    // A triangle from y 1.5 down to its point at (6, 7), centred on the 12-pixel width.
    p.drawPolygon(QPolygonF({QPointF(1, 1.5), QPointF(11, 1.5), QPointF(6, 7)}));
    return image;
}

QImage deleteIcon()
{
    QImage image = blank(32, 32);
    Pen p(&image);
    p.stroke(kLight, 2.2);
    // The lid line comes first, then the handle above it, then the bin as a closed trapezoid
    // narrowing from 15 wide at y 9 to 12 wide at y 27. The three thinner slats sit inside the
    // bin.
    p.drawLine(QPointF(6, 9), QPointF(26, 9));
    p.drawPolyline(QPolygonF({QPointF(12.5, 9), QPointF(13.5, 5.5), QPointF(18.5, 5.5), QPointF(19.5, 9)}));
    p.drawPolygon(QPolygonF({QPointF(8.5, 9), QPointF(23.5, 9), QPointF(22, 27), QPointF(10, 27)}));
    p.stroke(kLight, 1.8);
    for (qreal x : {13.0, 16.0, 19.0})
        p.drawLine(QPointF(x, 13), QPointF(x, 23));
    return image;
}

QImage featureIcon()
{
    QImage image = blank(32, 32);
    Pen p(&image);
    p.stroke(kLight, 2.6);
    // Three bars 7 pixels apart, centred on y 16.
    for (qreal y : {9.0, 16.0, 23.0})
        p.drawLine(QPointF(7, y), QPointF(25, y));
    return image;
}

QImage openIcon()
{
    QImage image = blank(32, 32);
    Pen p(&image);
    p.stroke(kLight, 2);
    // The back is an open path with a tab step between x 12 and 15. The front is a filled slanted
    // quadrilateral in the same colour, drawn after it.
    QPainterPath back;
    back.moveTo(4, 25);
    back.lineTo(4, 7);
    back.lineTo(12, 7);
    back.lineTo(15, 10);
    back.lineTo(25, 10);
    back.lineTo(25, 13);
    p.drawPath(back);
    p.fill(kLight);
    p.drawPolygon(QPolygonF({QPointF(4, 26), QPointF(8.5, 14), QPointF(29, 14), QPointF(24.5, 26)}));
    return image;
}

QImage saveIcon()
{
    QImage image = blank(32, 32);
    Pen p(&image);
    p.stroke(kLight, 2);
    // A body outline with the top-right corner cut from (23, 5) to (27, 9), then the shutter
    // outline, its small filled slot and the filled label.
    QPainterPath body;
    body.moveTo(5, 5);
    body.lineTo(23, 5);
    body.lineTo(27, 9);
    body.lineTo(27, 27);
    body.lineTo(5, 27);
    body.closeSubpath();
    p.drawPath(body);
    p.drawRect(QRectF(10, 5, 11, 7));
    p.fill(kLight);
    p.drawRect(QRectF(17, 6.5, 2.5, 4));
    p.drawRoundedRect(QRectF(9, 16, 14, 9), 1.5, 1.5);
    return image;
}

QImage textIcon()
{
    QImage image = blank(32, 32);
    Pen p(&image);
    p.fill(kLight);
    // A T made of three filled bars: an 18-wide top, a 3.5-wide stem centred at x 16 (14.25 +
    // 1.75), and a foot at the bottom.
    p.drawRect(QRectF(7, 6, 18, 3.5));
    p.drawRect(QRectF(14.25, 6, 3.5, 20));
    p.drawRect(QRectF(11, 23.5, 10, 2.5));
    return image;
}

QImage boldIcon()
{
    QImage image = blank(32, 32);
    Pen p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(24);
    QPainterPath glyph;
    // addText puts the baseline at y 0, so the letter lies mostly above the origin. Translating by
    // 16 minus the bounding-box centre places the glyph's middle at (16, 16) whatever metrics the
    // font supplies.
    glyph.addText(0, 0, font, QStringLiteral("B"));
    const QRectF box = glyph.boundingRect();
    p.translate(16 - box.center().x(), 16 - box.center().y());
    p.fill(kLight);
    p.drawPath(glyph);
    return image;
}

QImage qrcodeIcon()
{
    // A 9 x 9 module pattern with three finder squares, 3 px per module.
    static const char *const modules[] = {
        "111.0.111", "1.1...1.1", "111.1.111", "....1.1..", "1.11.1.1.",
        "..1.1..11", "111..1.1.", "1.1.11..1", "111.1.11.",
    };
    QImage image = blank(32, 32);
    Pen p(&image);
    // Each '1' cell becomes an opaque 3×3 square at 3 + 3·index, so the 9 modules span pixels 3 to
    // 29; column 8, for example, starts at x 27. Any other character leaves its cell transparent,
    // and antialiasing is off to keep the squares hard-edged.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fill(kLight);
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column)
            if (modules[row][column] == '1')
                p.drawRect(3 + column * 3, 3 + row * 3, 3, 3);
    return image;
}

QImage serialIcon()
{
    // The USB trident.
    QImage image = blank(32, 32);
    Pen p(&image);
    // The arms join the stem at y 20 and y 17. The filled shapes drawn after them add an arrowhead
    // at the tip, a circle and a square at the arm ends, and a circle at the base.
    p.stroke(kLight, 2);
    p.drawLine(QPointF(16, 7), QPointF(16, 25));
    p.drawPolyline(QPolygonF({QPointF(16, 20), QPointF(9, 15), QPointF(9, 12)}));
    p.drawPolyline(QPolygonF({QPointF(16, 17), QPointF(23, 12), QPointF(23, 10)}));
    p.fill(kLight);
    p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(19.5, 8), QPointF(12.5, 8)}));
    p.drawEllipse(QPointF(9, 10.5), 2.5, 2.5);
    p.drawRect(QRectF(21, 6, 4, 4));
    p.drawEllipse(QPointF(16, 26), 3, 3);
    return image;
}

// Start, pause and stop: a ring with the symbol inside.
QImage jobIcon(const QColor &ring, int kind)
{
    QImage image = blank(32, 32);
    Pen p(&image);
    // The 12.5 radius plus half the 2-pixel pen reaches 13.5, which leaves a 2.5-pixel margin
    // inside the 32-pixel image.
    p.stroke(ring, 2);
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    p.fill(kLight);
    // kind 0 draws a triangle, 1 draws two bars, and any other value draws a square. drawIcons
    // passes 0, 1 and 2.
    switch (kind) {
    case 0:
        p.drawPolygon(QPolygonF({QPointF(12.5, 9.5), QPointF(23, 16), QPointF(12.5, 22.5)}));
        break;
    case 1:
        p.drawRoundedRect(QRectF(11, 10, 3.5, 12), 1, 1);
        p.drawRoundedRect(QRectF(17.5, 10, 3.5, 12), 1, 1);
        break;
    default:
        p.drawRoundedRect(QRectF(10.5, 10.5, 11, 11), 1.5, 1.5);
        break;
    }
    return image;
}

// Magnifier with an optional sign: 0 none, '+' or '-'.
QImage magnifierIcon(char sign)
{
    QImage image = blank(32, 32);
    Pen p(&image);
    p.stroke(kLight, 2.4);
    const QPointF centre(13.5, 13.5);
    p.drawEllipse(centre, 8.5, 8.5);
    p.stroke(kLight, 4);
    p.drawLine(QPointF(20.5, 20.5), QPointF(27, 27));
    p.stroke(kLight, 2.2);
    // '-' draws only the horizontal bar and '+' adds the vertical one. Any other value, including
    // 0, leaves the lens empty.
    if (sign == '+' || sign == '-')
        p.drawLine(centre - QPointF(4.5, 0), centre + QPointF(4.5, 0));
    if (sign == '+')
        p.drawLine(centre - QPointF(0, 4.5), centre + QPointF(0, 4.5));
    return image;
}

// G-code window buttons: dark page glyph with a coloured mark, for its light panel.
void pageBase(QImage *image)
{
    // Draws the page outline with a folded corner. The painter is local, so it ends when this
    // function returns. gcodeIcon depends on that before it opens its own painter on the same
    // image, because only one painter may be active on a device at a time.
    Pen p(image);
    p.stroke(kDark, 1.8);
    QPainterPath page;
    page.moveTo(7, 4);
    page.lineTo(19, 4);
    page.lineTo(25, 10);
    page.lineTo(25, 28);
    page.lineTo(7, 28);
    page.closeSubpath();
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(19, 4), QPointF(19, 10), QPointF(25, 10)}));
}

QImage gcodeIcon(int kind)
{
    QImage image = blank(32, 32);
    // kind 3 skips the page and draws only the return arrow.
    if (kind != 3)
        pageBase(&image);
    Pen p(&image);
    // Any kind other than 0–2 falls through to the default, so a value above 3 gets both the page
    // and the return arrow.
    switch (kind) {
    case 0: // load: arrow into the page
        p.stroke(kBlue, 2.6);
        p.drawLine(QPointF(16, 12), QPointF(16, 23));
        p.drawPolyline(QPolygonF({QPointF(11.5, 18.5), QPointF(16, 23), QPointF(20.5, 18.5)}));
        break;
    case 1: // clear: a cross
        p.stroke(kRed, 2.6);
        p.drawLine(QPointF(11.5, 14), QPointF(20.5, 23));
        p.drawLine(QPointF(20.5, 14), QPointF(11.5, 23));
        break;
    case 2: // finish: a tick
        p.stroke(QColor(40, 160, 80), 2.8);
        p.drawPolyline(QPolygonF({QPointF(11, 18.5), QPointF(14.5, 22.5), QPointF(21.5, 13)}));
        break;
    default: // send the typed line: return arrow
        p.stroke(kDark, 2.6);
        p.drawPolyline(QPolygonF({QPointF(25, 7), QPointF(25, 18), QPointF(9, 18)}));
        p.stroke(kBlue, 2.6);
        p.drawPolyline(QPolygonF({QPointF(13.5, 13), QPointF(8, 18), QPointF(13.5, 23)}));
        break;
    }
    return image;
}

// The application's mark: a laser head over a plate, its beam ending in a
// spark. Bold shapes, so it still reads as a 16-pixel window icon.
void paintLogo(QPainter &p, const QRectF &area)
{
    // save and restore bound the transform, pen and brush changes, so the caller's painter comes
    // back unchanged. All coordinates are in a 128×128 design space scaled into area: the scale is
    // 1 for the 128-pixel logos and would be 0.125 for a 16-pixel area.
    p.save();
    p.translate(area.topLeft());
    p.scale(area.width() / 128.0, area.height() / 128.0);

    QLinearGradient tile(0, 0, 0, 128);
    tile.setColorAt(0, QColor(255, 132, 64));
    tile.setColorAt(1, QColor(214, 58, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 26, 26);

    // Gantry rail and head.
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(QRectF(14, 20, 100, 12), 6, 6);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(42, 14), QPointF(86, 14), QPointF(80, 46), QPointF(72, 58),
                             QPointF(56, 58), QPointF(48, 46)}));

    // Beam with a white core.
    p.setBrush(QColor(255, 236, 200));
    // The beam runs down to y 92 and the plate drawn next starts at y 90, so the plate covers the
    // beam's lower end.
    p.drawPolygon(QPolygonF({QPointF(58, 58), QPointF(70, 58), QPointF(67, 92), QPointF(61, 92)}));

    // Plate and the line the beam has burnt into it.
    p.setBrush(QColor(64, 40, 30));
    p.drawRoundedRect(QRectF(16, 90, 96, 20), 5, 5);
    // This is the only stroked shape. The pen goes back to NoPen before the spark so the glow
    // ellipse gets no outline.
    p.setPen(QPen(QColor(255, 200, 120), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(26, 100), QPointF(58, 100));

    // Spark.
    QRadialGradient glow(QPointF(64, 96), 18);
    // The glow fades to alpha 0 at radius 18, so the ellipse has no visible edge and the spark
    // blends into the plate and beam beneath it.
    glow.setColorAt(0, Qt::white);
    glow.setColorAt(0.35, QColor(255, 230, 150));
    glow.setColorAt(1, QColor(255, 160, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(64, 96), 18, 18);
    p.restore();
}

QImage logoPng()
{
    // The transparent background keeps the tile's rounded corners see-through.
    QImage image = blank(128, 128);
    Pen p(&image);
    paintLogo(p, QRectF(0, 0, 128, 128));
    return image;
}

QImage logoJpg()
{
    // RGB32 has no alpha, so the image is first filled with a solid dark grey, which shows outside
    // the rounded tile.
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(QColor(57, 57, 61));
    Pen p(&image);
    paintLogo(p, QRectF(0, 0, 128, 128));
    return image;
}

} // namespace

QList<Icon> drawIcons()
{
    // Each helper runs once, in list order. main writes each name as a file under icon/ and
    // chooses JPEG or PNG from the extension.
    return {
        {QStringLiteral("min.png"), minimizeIcon()},
        {QStringLiteral("max.png"), maximizeIcon()},
        {QStringLiteral("close.png"), closeIcon()},
        {QStringLiteral("dropdown.png"), dropdownIcon()},
        {QStringLiteral("dele.png"), deleteIcon()},
        {QStringLiteral("feature.png"), featureIcon()},
        {QStringLiteral("open.png"), openIcon()},
        {QStringLiteral("save.png"), saveIcon()},
        {QStringLiteral("text.png"), textIcon()},
        {QStringLiteral("text_b.png"), boldIcon()},
        {QStringLiteral("qrcode.png"), qrcodeIcon()},
        {QStringLiteral("serial.png"), serialIcon()},
        {QStringLiteral("print_begin.png"), jobIcon(kGreen, 0)},
        {QStringLiteral("print_stop.png"), jobIcon(kAmber, 1)},
        {QStringLiteral("print_cancle.png"), jobIcon(kRed, 2)},
        {QStringLiteral("scale_zoomout.png"), magnifierIcon(0)},
        {QStringLiteral("scale_init.png"), magnifierIcon('+')},
        {QStringLiteral("scale_zoomin.png"), magnifierIcon('-')},
        {QStringLiteral("gcode_load.png"), gcodeIcon(0)},
        {QStringLiteral("gcode_clear.png"), gcodeIcon(1)},
        {QStringLiteral("gcode_finish.png"), gcodeIcon(2)},
        {QStringLiteral("gcode_ok.png"), gcodeIcon(3)},
        {QStringLiteral("logo.png"), logoPng()},
        {QStringLiteral("logo.jpg"), logoJpg()},
    };
}
