/*
 * Draws two animations frame by frame into QImages and pairs each with a palette for a GIF writer.
 * The spinner has twelve frames of fading dots. It reserves palette index 0 for transparency and
 * flattens soft edges onto the page colour. The demo renders 214 frames: ruled millimetre axes
 * grow, then a boat drawn as a list of evenly stepped polylines is traced by a glowing laser dot.
 * drawAnimations builds both in that order.
 */
#include "animations.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace {

const QColor kSpinnerBack(57, 57, 61);
const QColor kDemoBack(66, 66, 70);
const QColor kLaser(255, 60, 36);

QRgb mix(const QColor &a, const QColor &b, double t)
{
    // Linear blend of each channel, rounded. t = 0 gives a and t = 1 gives b. For example, red
    // halfway between 57 and 255 is 156.
    return qRgb(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                int(std::lround(a.green() + (b.green() - a.green()) * t)),
                int(std::lround(a.blue() + (b.blue() - a.blue()) * t)));
}

// Twelve dots on a ring, the bright one stepping round.
Animation spinner()
{
    const int size = 64;
    const int dots = 12;
    Animation animation;
    animation.fileName = QStringLiteral("wait2.gif");
    animation.delayCs = 8;
    // Index 0 is the transparent entry. Entries 1 to 255 ramp with (i - 1) / 254, so index 1 is
    // the spinner background and index 255 is white.
    animation.transparentIndex = 0;
    animation.palette.append(qRgb(0, 0, 0));
    for (int i = 1; i < 256; ++i)
        animation.palette.append(mix(kSpinnerBack, Qt::white, (i - 1) / 254.0));

    for (int frame = 0; frame < dots; ++frame) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int dot = 0; dot < dots; ++dot) {
            // For example, in frame 0, dot 11 gets age (0 - 11 + 12) % 12 = 1, so it trails the
            // leading dot 0 by one step.
            const int age = (frame - dot + dots) % dots; // 0 = the leading dot
            // Dot 0 sits at the top (minus a quarter turn). Screen y points down, so rising dot
            // numbers go clockwise.
            const double angle = dot * 2 * M_PI / dots - M_PI / 2;
            const QPointF centre(size / 2.0 + 22 * std::cos(angle), size / 2.0 + 22 * std::sin(angle));
            // Brightness falls by 0.07 and radius by 0.18 per step of age. The oldest dot, age 11,
            // gets t = 0.23 and radius 2.62.
            p.setBrush(QColor(mix(kSpinnerBack, Qt::white, 1.0 - age * 0.07)));
            p.drawEllipse(centre, 4.6 - age * 0.18, 4.6 - age * 0.18);
        }
        p.end();

        // Half-covered edge pixels are laid on the page colour, the rest is transparent.
        QImage flat(size, size, QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                // A GIF has one transparent index and no partial alpha. Pixels under half coverage
                // become fully clear, and the rest are blended over kSpinnerBack so their edges
                // match that background.
                if (c.alpha() < 128) {
                    flat.setPixel(x, y, qRgba(0, 0, 0, 0));
                } else {
                    const double a = c.alphaF();
                    flat.setPixel(x, y,
                                  qRgb(int(c.red() * a + kSpinnerBack.red() * (1 - a)),
                                       int(c.green() * a + kSpinnerBack.green() * (1 - a)),
                                       int(c.blue() * a + kSpinnerBack.blue() * (1 - a))));
                }
            }
        }
        animation.frames.append(flat);
    }
    return animation;
}

// The engraving demonstration: ruled axes appear, then a sailing boat is
// traced stroke by stroke by a red laser dot.
class Demo
{
public:
    // Frames 0 to 29 grow the axes, tracing runs from frame 36 to frame 199, and frames 200 to 213
    // show the finished figure without the laser.
    static const int kSize = 250;
    static const int kFrames = 214;
    static const int kAxesFrames = 30;
    static const int kTraceStart = 36;
    static const int kTraceEnd = 200; // the last frames hold the finished figure

    Demo() { buildFigure(); }

    QImage frame(int index) const
    {
        QImage image(kSize, kSize, QImage::Format_RGB32);
        image.fill(kDemoBack);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The shown fraction is (index + 1) / 30, so the axes are complete at frame 29.
        drawAxes(p, qMin(1.0, (index + 1) / double(kAxesFrames)));
        if (index >= kTraceStart) {
            // Frame 36 gives 1/164 of the length and frame 199 gives 164/164, so the figure is
            // whole on the last frame that still shows the laser.
            const double done = qMin(1.0, (index - kTraceStart + 1) / double(kTraceEnd - kTraceStart));
            drawFigure(p, done * m_length, index < kTraceEnd);
        }
        return image;
    }

private:
    // Millimetres (0..6, y up) to pixels.
    static QPointF px(double x, double y) { return QPointF(kOriginX + x * kScale, kOriginY - y * kScale); }

    // Origin (38, 214) with 30 px per mm: 6.3 mm reaches x = 227 and y = 25, inside the 250-pixel
    // frame.
    static constexpr double kOriginX = 38;
    static constexpr double kOriginY = 214;
    static constexpr double kScale = 30; // pixels per millimetre

    void drawAxes(QPainter &p, double shown) const
    {
        const QColor ruler(176, 176, 182);
        // Reach is in millimetres. At 6.3 the axes run a little past the last tick at 6.
        const double reach = 6.3 * shown;
        p.setPen(QPen(ruler, 1.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(px(0, 0), px(reach, 0));
        p.drawLine(px(0, 0), px(0, reach));

        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        p.setFont(font);
        // Ticks every 0.1 mm, stopping at the first one past reach. Whole millimetres get length
        // 7, halves 4.5 and the rest 2.5.
        for (int tick = 0; tick <= 60; ++tick) {
            const double mm = tick / 10.0;
            if (mm > reach)
                break;
            const double length = tick % 10 == 0 ? 7 : (tick % 5 == 0 ? 4.5 : 2.5);
            p.setPen(QPen(ruler, 1));
            p.drawLine(px(mm, 0), px(mm, 0) + QPointF(0, length));
            p.drawLine(px(0, mm), px(0, mm) - QPointF(length, 0));
            if (tick % 10 == 0) {
                const QString label = QString::number(tick / 10);
                const QPointF x = px(mm, 0);
                p.drawText(QRectF(x.x() - 10, x.y() + 8, 20, 14), Qt::AlignCenter, label);
                // The 0 label is drawn on the x axis only, so the two zeros do not overlap at the
                // corner.
                if (tick > 0) {
                    const QPointF y = px(0, mm);
                    p.drawText(QRectF(y.x() - 32, y.y() - 7, 20, 14), Qt::AlignRight | Qt::AlignVCenter,
                               label);
                }
            }
        }
    }

    void addStroke(const QPainterPath &millimetres)
    {
        // Flattened in pixels, so curves stay round at this scale.
        const QTransform toPixels(kScale, 0, 0, -kScale, kOriginX, kOriginY);
        QPolygonF points;
        // All subpaths of one stroke are joined into a single polyline.
        for (const QPolygonF &part : millimetres.toSubpathPolygons(toPixels))
            points += part;
        // Even steps so the dot moves at one speed.
        QPolygonF even;
        even.append(points.first());
        for (int i = 1; i < points.size(); ++i) {
            const QPointF a = points[i - 1];
            const QPointF b = points[i];
            const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            // Each step is at most 0.75 px. A 3 px segment gets 4 steps of 0.75, and a 1 px
            // segment gets 2 steps of 0.5.
            const int steps = qMax(1, int(std::ceil(length / 0.75)));
            for (int s = 1; s <= steps; ++s)
                even.append(a + (b - a) * (double(s) / steps));
        }
        m_strokes.append(even);
        // drawFigure walks points in the same 0.75 unit, so m_length matches what it counts even
        // where real steps are shorter.
        m_length += (even.size() - 1) * 0.75; // close enough for timing
    }

    void buildFigure()
    {
        // The order of the addStroke calls is the order in which the laser traces the strokes.
        QPainterPath hull;
        hull.moveTo(0.6, 1.5);
        hull.lineTo(5.4, 1.5);
        hull.cubicTo(5.0, 1.0, 4.8, 0.7, 4.4, 0.6);
        hull.lineTo(1.6, 0.6);
        hull.cubicTo(1.2, 0.7, 0.9, 1.0, 0.6, 1.5);
        addStroke(hull);

        QPainterPath mast;
        mast.moveTo(3.0, 1.5);
        mast.lineTo(3.0, 5.8);
        addStroke(mast);

        QPainterPath mainsail;
        mainsail.moveTo(3.15, 5.55);
        mainsail.cubicTo(4.2, 4.4, 4.9, 3.0, 5.1, 1.85);
        mainsail.lineTo(3.15, 1.85);
        mainsail.closeSubpath();
        addStroke(mainsail);

        QPainterPath jib;
        jib.moveTo(2.85, 5.0);
        jib.lineTo(2.85, 1.85);
        jib.lineTo(1.15, 1.85);
        jib.cubicTo(1.6, 2.9, 2.2, 4.0, 2.85, 5.0);
        addStroke(jib);

        QPainterPath flag;
        flag.moveTo(3.0, 5.8);
        flag.lineTo(3.75, 5.55);
        flag.lineTo(3.0, 5.3);
        addStroke(flag);

        QPainterPath sun;
        sun.addEllipse(QPointF(1.3, 4.9), 0.55, 0.55);
        addStroke(sun);

        QPainterPath waves;
        waves.moveTo(0.3, 0.3);
        for (int i = 0; i < 7; ++i) {
            const double x = 0.3 + i * 0.8;
            waves.cubicTo(x + 0.2, 0.5, x + 0.4, 0.5, x + 0.4, 0.3);
            waves.cubicTo(x + 0.6, 0.1, x + 0.8, 0.1, x + 0.8, 0.3);
        }
        addStroke(waves);
    }

    void drawFigure(QPainter &p, double length, bool laserOn) const
    {
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPointF tip;
        double left = length;
        for (const QPolygonF &stroke : m_strokes) {
            // With left = 3.0, int(3.0 / 0.75) + 1 = 5 points are drawn, which is the first four
            // steps, capped at the stroke's size.
            const int points = qMin(stroke.size(), int(left / 0.75) + 1);
            if (points >= 2)
                p.drawPolyline(stroke.constData(), points);
            if (points > 0)
                tip = stroke[points - 1];
            // A full stroke's length is subtracted. Once nothing is left, the loop stops and later
            // strokes stay undrawn.
            left -= (stroke.size() - 1) * 0.75;
            if (left <= 0)
                break;
        }
        if (!laserOn)
            return;
        // The glow has radius 7: near-white at the centre, laser red at 0.35, fading to
        // transparent red at the edge.
        QRadialGradient glow(tip, 7);
        glow.setColorAt(0, QColor(255, 240, 230));
        glow.setColorAt(0.35, kLaser);
        glow.setColorAt(1, QColor(kLaser.red(), kLaser.green(), kLaser.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(tip, 7, 7);
    }

    QList<QPolygonF> m_strokes;
    double m_length = 0;
};

Animation demo()
{
    Animation animation;
    animation.fileName = QStringLiteral("M.gif");
    animation.delayCs = 4;
    // Greys from the background to white, then the laser's reds.
    for (int i = 0; i < 208; ++i)
        animation.palette.append(mix(kDemoBack, Qt::white, i / 207.0));
    for (int i = 1; i <= 36; ++i)
        animation.palette.append(mix(kDemoBack, kLaser, i / 36.0));
    for (int i = 1; i <= 12; ++i)
        animation.palette.append(mix(kLaser, QColor(255, 240, 230), i / 12.0));

    // The figure is built once in the constructor and reused for every frame.
    const Demo painter;
    for (int frame = 0; frame < Demo::kFrames; ++frame)
        animation.frames.append(painter.frame(frame));
    return animation;
}

} // namespace

QList<Animation> drawAnimations()
{
    return {spinner(), demo()};
}
