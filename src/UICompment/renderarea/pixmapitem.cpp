/*
 * A resizable raster canvas item that paints its pixmap stretched into the handle rectangle,
 * inside a dashed outline. Each hover move records the item's width. A release that ends a resize
 * scales the pixmap again to the new rectangle. It scales from the source file when an image type
 * word is set, and from the current pixmap otherwise. It then stores new width over recorded width
 * as the scale setting and asks for the size tag to be hidden.
 */
#include "pixmapitem.h"

#include "Common/picturelimits.h"
#include "Common/settings.h"
#include "Common/settingsaside.h"

#include <QDebug>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>

// One line per hover move over a picture: off unless asked for ("pellion.canvas.hover.debug=true").
Q_LOGGING_CATEGORY(lcHover, "pellion.canvas.hover", QtInfoMsg)

PixmapItem::PixmapItem(QGraphicsItem *parent) : QObject(nullptr), HandleItem<QGraphicsPixmapItem>(parent)
{
    setupItem();
    // On the settings writer's thread; every read gives it at once.
    SettingsAside::writeOrTell(Settings::Declared::kScale, 1);
}

QRectF PixmapItem::boundingRect() const
{
    // Twenty units wider and taller than the handle rectangle, so that the 5-unit square painted
    // past the bottom-right corner and the outline pen stay inside the repainted area.
    const QRectF &r = m_handle.rect;
    return QRectF(r.x(), r.y(), r.width() + 20, r.height() + 20);
}

void PixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF &r = m_handle.rect;
    // Always at the item's size, whatever the size of the picture it holds.
    const QPixmap &picture = pixmap();
    if (!picture.isNull()) {
        const QRect target(int(r.x()), int(r.y()), int(r.width()), int(r.height()));
        // Smoothing is only wanted when the picture is stretched or shrunk; an exact fit needs
        // none.
        if (target.size() != picture.size())
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, picture);
    }
    painter->setPen(ResizeHandle::outlinePen(2));
    painter->drawRect(r);
    painter->drawRect(QRectF(r.x() + r.width(), r.y() + r.height(), 5, 5));
}

void PixmapItem::slotLoadImageType(QString word)
{
    // Any other word leaves imageType as it was; a font item gets "font1" instead of "24bit".
    if (word == "vkp")
        imageType = "vkp";
    else if (word == "24bit")
        imageType = isFont ? "font1" : "24bit";
}

void PixmapItem::rescaleTo(const QPixmap &source)
{
    setPixmap(source.scaled(int(m_handle.rect.width()), int(m_handle.rect.height()), Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation));
}

void PixmapItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF p = event->scenePos();
    // A move at or to the left of the rectangle's x, or at or above its y, is dropped before the
    // handle logic sees it.
    if (p.x() <= m_handle.rect.x() || p.y() <= m_handle.rect.y())
        return;
    HandleItem::mouseMoveEvent(event);
}

void PixmapItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (endResize()) {
        qDebug() << "mouse release checked!";
        // A picture with an image type word is scaled again from its own file.
        if (imageType == "vkp" || imageType == "24bit" || imageType == "font1") {
            rescaleTo(QPixmap::fromImage(PictureLimits::load(m_sourceFile)));
        } else {
            qDebug() << "function run!";
            rescaleTo(pixmap());
        }
        const double width = m_handle.rect.width();
        qDebug() << "now" << width;
        // A width of 300 after a hover-recorded 200 gives 1.5; without a positive recorded width
        // the scale is 1.
        const float scale = m_widthAtHover > 0 ? float(width / m_widthAtHover) : 1.0f;
        SettingsAside::writeOrTell(Settings::Declared::kScale, QVariant::fromValue(scale));
        emit Sig_HidePosTag();
    }
    QGraphicsPixmapItem::mouseReleaseEvent(event);
}

void PixmapItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    HandleItem::hoverEnterEvent(event);
    rescaleTo(pixmap());
}

void PixmapItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // Refreshed on every hover move, so it holds the width from just before a press starts a
    // resize.
    m_widthAtHover = float(m_handle.rect.width());
    qCDebug(lcHover) << "rescale" << m_widthAtHover;
    HandleItem::hoverMoveEvent(event);
}
