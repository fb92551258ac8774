#include "bitmap2svg.h"

#include "Common/appdir.h"
#include "Common/image32.h"
#include "Common/picturelimits.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

namespace {

// Opaque black squares of 3 x 3 pixels at the top-left and bottom-right corners.
void paintCornerMarks(QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    for (int i = 0; i < h; ++i) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(i));
        for (int j = 0; j < w; ++j)
            if ((i <= 2 && j <= 2) || (i >= h - 3 && j >= w - 3))
                row[j] = qRgba(0, 0, 0, 255);
    }
}

} // namespace

Bitmap2Svg::Bitmap2Svg(QWidget *parent) : QWidget(parent)
{
}

void Bitmap2Svg::SetBintmap(QString path)
{
    // Sized from its header first: a small file can claim a picture far too large to decode.
    QImage image = PictureLimits::loadCapped(path, &m_refusal);
    if (!m_refusal.isEmpty())
        qWarning().noquote() << "picture refused:" << m_refusal;
    qDebug() << QString("format = %1").arg(int(image.format()));
    qDebug() << "w:" << image.width();
    qDebug() << "h:" << image.height();
    if (!image.isNull()) {
        // The marks and the bitmap conversion work on 32-bit pixels.
        image = Image32::toArgbWords(image);
        paintCornerMarks(image);
        if (!image.save(AppDir::file("hg.jpg")))
            qWarning() << "the marked copy cannot be written:" << AppDir::file("hg.jpg");
    }
    m_picture = image;
    if (!m_potrace.trace(m_picture))
        qWarning() << "the picture cannot be traced, its outline stays empty:" << path;
}

bool Bitmap2Svg::hasOutline() const
{
    // A mark is 3 x 3 pixels in its corner; what it touches makes its outline larger.
    const auto isMark = [this](const QRectF &r) {
        const bool small = r.width() <= 4 && r.height() <= 4;
        const bool topLeft = r.left() <= 1 && r.top() <= 1;
        const bool bottomRight = r.right() >= m_picture.width() - 1 && r.bottom() >= m_picture.height() - 1;
        return small && (topLeft || bottomRight);
    };
    for (const QxPotrace::Polygon &polygon : m_potrace.polygons())
        if (!isMark(polygon.boundary.boundingRect()))
            return true;
    return false;
}

void Bitmap2Svg::OutPutSvg(QString fileName)
{
    QSvgGenerator generator;
    generator.setFileName(fileName);
    generator.setSize(QSize(200, 200));
    generator.setViewBox(QRect(0, 0, 200, 200));
    generator.setTitle(tr("Corvane Svg Generate"));
    generator.setDescription(tr("An SVG drawing created by the SVG Generator Provide by corvane."));
    QPainter painter;
    if (!painter.begin(&generator)) {
        qWarning() << "cannot write" << fileName;
        return;
    }
    PaintSvg(painter);
    painter.end();
}

void Bitmap2Svg::PaintSvg(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    QPainterPath path;
    for (const QxPotrace::Polygon &polygon : m_potrace.polygons()) {
        path.addPolygon(polygon.boundary);
        for (const QPolygonF &hole : polygon.holes)
            path.addPolygon(hole);
    }
    painter.drawPath(path);
}

void Bitmap2Svg::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintSvg(painter);
}
