#include "msvgitem.h"

#include "prepareditem.h"
#include "tiledpicture.h"

#include <QFutureWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {
// A drawing that is one line still gets a rect this thick (scene units).
constexpr double kMinSide = 1.0;
// The longest side of a drawing's picture, in pixels.
constexpr double kMaxPictureSide = 3000;

// One drawing rendered at a time: a renderer keeps its view box between calls.
QMutex rendering;

// The drawing onto rect (item coordinates) of painter, clipped to clip: the cut region when there
// is one, a drawing that is one line getting the thickness of the rect.
void renderDrawing(QSvgRenderer *renderer, const svg2gcode::CutRegion &region, const QRectF &r,
                   const QRectF &clip, QPainter *painter)
{
    if (!region.isValid()) {
        renderer->render(painter, r);
        return;
    }
    QRectF view = region.user;
    if (view.height() <= 0 && r.width() > 0)
        view.setHeight(view.width() * r.height() / r.width());
    if (view.width() <= 0 && r.height() > 0)
        view.setWidth(view.height() * r.width() / r.height());
    // strokes along the region's edge show whole, as far as the bounding rect reaches
    painter->setClipRect(clip);
    if (region.clipped && !region.outlines.isEmpty()) {
        // the renderer cannot clip: what is cut is shown instead
        painter->translate(r.topLeft());
        painter->scale(view.width() > 0 ? r.width() / view.width() : 1,
                       view.height() > 0 ? r.height() / view.height() : 1);
        painter->translate(-view.topLeft());
        QPen pen(Qt::black, 0);
        pen.setCosmetic(true);
        // (a hairline keeps its one dark pixel)
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(region.outlines);
        return;
    }
    renderer->setViewBox(view);
    renderer->render(painter, r);
}

// The picture of area (item coordinates) at scale, the drawing placed at r.
std::shared_ptr<TiledPicture> picture(std::shared_ptr<QSvgRenderer> renderer, svg2gcode::CutRegion region,
                                      QRectF area, QRectF r, double scale)
{
    const QSize pixels(std::max(1, int(std::ceil(area.width() * scale))),
                       std::max(1, int(std::ceil(area.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nullptr;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pixels.width() / area.width(), pixels.height() / area.height());
        painter.translate(-area.topLeft());
        QMutexLocker lock(&rendering);
        renderDrawing(renderer.get(), region, r, area, &painter);
    }
    return TiledPicture::make(image);
}
} // namespace

mSvgItem::mSvgItem(QGraphicsItem *parent) : HandleItem<QGraphicsSvgItem>(parent)
{
    m_handle.rect = QRectF(0, 0, 400, 400);
    setupItem();
    // The picture draws only what is exposed.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

mSvgItem::mSvgItem(const QString &fileName, QGraphicsItem *parent) : mSvgItem(parent)
{
    setDrawing(PreparedItem::canvasRenderer(fileName), svg2gcode::CutRegion());
}

mSvgItem::~mSvgItem()
{
    TiledPicture::release(std::move(m_picture));
}

void mSvgItem::setDrawing(const std::shared_ptr<QSvgRenderer> &renderer, const svg2gcode::CutRegion &region)
{
    setSharedRenderer(renderer.get());
    m_renderer = renderer;
    m_region = region;
}

QRectF mSvgItem::boundingRect() const
{
    return m_handle.rect.adjusted(-2, -2, 2, 2);
}

QRectF mSvgItem::fitted(const QRectF &placement) const
{
    if (!m_region.isValid())
        return placement;
    const double w = m_region.extent.width(), h = m_region.extent.height();
    const double longer = std::max(placement.width(), placement.height());
    QSizeF size = w >= h ? QSizeF(longer, longer * h / w) : QSizeF(longer * w / h, longer);
    size = size.expandedTo(QSizeF(kMinSide, kMinSide));
    return QRectF(placement.topLeft(), size);
}

QRectF mSvgItem::target() const
{
    return m_region.isValid() ? m_handle.rect : boundingRect();
}

QRectF mSvgItem::area() const
{
    return boundingRect();
}

void mSvgItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (!m_renderer || !m_renderer->isValid())
        return;
    const QRectF r = area();
    // The drawing is drawn from a picture made beside the window, at about the view's scale.
    const QTransform &world = painter->worldTransform();
    double scale = std::hypot(world.m11(), world.m12());
    scale = std::min(scale, kMaxPictureSide / std::max({r.width(), r.height(), 1.0}));
    const double ratio = m_pictureScale > 0 ? scale / m_pictureScale : 0;
    const bool resized = std::abs(m_pictureFor.width() - r.width()) > 0.01 * r.width() ||
                         std::abs(m_pictureFor.height() - r.height()) > 0.01 * r.height();
    // (a drawing that could not be rendered is tried again only at another size or scale)
    if (m_pictureScale <= 0 || resized || ratio > 1.5 || ratio < 0.6)
        renderAside(scale);
    if (m_picture && m_picture->paint(painter, r, option->exposedRect))
        TiledPicture::drawAgainSoon(this, this, &m_drawAgain);
    painter->setPen(ResizeHandle::outlinePen(3));
    painter->drawRect(m_handle.rect);
}

void mSvgItem::renderAside(double scale)
{
    if (m_rendering)
        return;
    m_rendering = true;
    const QRectF r = area();
    using Made = std::shared_ptr<TiledPicture>;
    auto *made = new QFutureWatcher<Made>(this);
    connect(made, &QFutureWatcher<Made>::finished, this, [this, made, r, scale] {
        made->deleteLater();
        m_rendering = false;
        TiledPicture::release(std::move(m_picture));
        m_picture = made->result();
        m_pictureFor = r.size();
        m_pictureScale = scale;
        update();
    });
    // The helper draws outlines of its own: drawing a path fills a cache in its shared data,
    // which no lock guards against this thread's copy.
    svg2gcode::CutRegion region = m_region;
    region.outlines = QPainterPath();
    region.outlines.addPath(m_region.outlines);
    region.outlines.setFillRule(m_region.outlines.fillRule());
    made->setFuture(QtConcurrent::run(&picture, m_renderer, region, r, target(), scale));
}

void mSvgItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (endResize())
        emit Sig_HidePosTag();
    QGraphicsSvgItem::mouseReleaseEvent(event);
}
