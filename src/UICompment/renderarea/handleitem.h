/*
 * HandleItem adds the pointer behaviour shared by canvas items on top of any Qt graphics item
 * base. Its geometry lives in the ResizeHandle's rect, which shape and the item-rect accessors
 * read. A press records the scene point and hover events let the handle choose the cursor. While
 * the handle is armed on handle 4, mouse moves resize through dragStep instead of dragging. A
 * derived release handler calls endResize to disarm it. Derived classes call setupItem from their
 * constructor and implement the three emit hooks so the signals come from the concrete QObject.
 */
#pragma once

#include "resizehandle.h"

#include <QGraphicsItem>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>

// The pointer handling both canvas items share: dragging, the bottom-right resize handle with
// the ratio locked, the hover size tag and the double-click towards the size editor. The item
// classes emit the signals through the three hooks.
template <class Base> class HandleItem : public Base
{
public:
    using Base::Base;

    QRectF itemRect() const { return m_handle.rect; }
    void setItemRect(const QRectF &rect)
    {
        // prepareGeometryChange must come before the rect changes, because shape and the derived
        // boundingRect read this rect; without it the scene index keeps the old bounds.
        this->prepareGeometryChange();
        m_handle.rect = rect;
    }
    double ratio() const { return m_handle.ratio(); }
    void setRatio(double ratio) { m_handle.setRatio(ratio); }

    // Top-left and width from r; the height follows the ratio.
    void ResetRect(QRectF r)
    {
        this->prepareGeometryChange();
        m_handle.resetRect(r);
        this->update();
    }

    QPainterPath shape() const override
    {
        QPainterPath path;
        path.addRect(m_handle.rect);
        return path;
    }

protected:
    virtual void emitPosTag(const QPointF &pos, const QString &text) = 0;
    virtual void emitHidePosTag() = 0;
    virtual void emitShowPos(const QRectF &rect) = 0;

    void setupItem()
    {
        this->setZValue(0);
        this->setAcceptDrops(true);
        this->setAcceptHoverEvents(true);
        this->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    }

    // True when the release ends a resize.
    bool endResize()
    {
        // A release with no armed resize returns false, so the caller emits nothing extra.
        if (!m_handle.armed)
            return false;
        m_handle.armed = false;
        return true;
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        // Only the left button records the press point; the base handler still runs for every
        // button, so selecting and moving keep working.
        if (event->button() == Qt::LeftButton)
            m_handle.pressPoint = event->scenePos();
        Base::mousePressEvent(event);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        const QPointF p = event->scenePos();
        m_handle.movePoint = p;
        // With no armed resize the move goes to the base class, which drags the item because
        // setupItem made it movable.
        if (!m_handle.armed) {
            this->update();
            Base::mouseMoveEvent(event);
        } else if (m_handle.handle == 4) {
            this->prepareGeometryChange();
            const QPointF shift = m_handle.dragStep(p);
            this->update();
            emitPosTag(p, m_handle.sizeText());
            // The item position moves by whatever shift dragStep returns, so a resize can also
            // move the item.
            this->setPos(this->pos() + shift);
        }
    }

    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override
    {
        emitShowPos(m_handle.rect);
        Base::mouseDoubleClickEvent(event);
    }

    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override
    {
        m_handle.hoverEnter(event->scenePos(), this->pos());
        this->setCursor(m_handle.cursor);
        this->update();
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override
    {
        // The size tag appears only when hoverMove reports true, but the cursor is refreshed on
        // every move.
        if (m_handle.hoverMove(event->scenePos(), this->pos()))
            emitPosTag(event->scenePos(), m_handle.sizeText());
        this->setCursor(m_handle.cursor);
        this->update();
    }

    void hoverLeaveEvent(QGraphicsSceneHoverEvent *) override
    {
        m_handle.hoverLeave();
        this->setCursor(m_handle.cursor);
        // Leaving the item always hides the size tag, whether or not it was shown.
        emitHidePosTag();
    }

    // The rect starts empty; derived constructors set the real one.
    ResizeHandle m_handle{QRectF()};
};
