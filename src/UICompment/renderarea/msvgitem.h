#pragma once

#include "handleitem.h"

#include "FileProcessor/svg2gcode/svg2gcode.h"

#include <QGraphicsSvgItem>

#include <memory>

class TiledPicture;

// An SVG drawing on the canvas. With a cut region it shows that part of the drawing only, at its
// rect, so that its outline is where the cut runs.
class mSvgItem : public HandleItem<QGraphicsSvgItem>
{
    Q_OBJECT
public:
    explicit mSvgItem(QGraphicsItem *parent = nullptr);
    mSvgItem(const QString &fileName, QGraphicsItem *parent = nullptr);
    ~mSvgItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setCutRegion(const svg2gcode::CutRegion &region) { m_region = region; }
    // A drawing read elsewhere: the item draws through renderer, which it holds while it lives.
    void setDrawing(const std::shared_ptr<QSvgRenderer> &renderer, const svg2gcode::CutRegion &region);
    const svg2gcode::CutRegion &cutRegion() const { return m_region; }
    // Where the drawing goes for a placement rectangle: at its corner, its longer side as long as
    // the placement's and the other following the cut region, as the placement filter scales a
    // drawing to an item; the placement itself without a cut region.
    QRectF fitted(const QRectF &placement) const;
    // True while the drawing's picture is still being made or brought to the screen.
    bool pending() const { return m_rendering || m_drawAgain; }

signals:
    void Sig_PosTag(QPointF, QString);
    void Sig_HidePosTag();
    void Sig_ShowPos(QRectF);

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void emitPosTag(const QPointF &pos, const QString &text) override { emit Sig_PosTag(pos, text); }
    void emitHidePosTag() override { emit Sig_HidePosTag(); }
    void emitShowPos(const QRectF &rect) override { emit Sig_ShowPos(rect); }

private:
    // Where the drawing goes in item coordinates, and what its picture covers (strokes along the
    // edge of the cut region show whole, as far as the bounding rect reaches).
    QRectF target() const;
    QRectF area() const;
    // Renders the picture of area at scale (device pixels a unit) on a helper thread; the item
    // shows its last picture, stretched, or only its outline meanwhile.
    void renderAside(double scale);

    svg2gcode::CutRegion m_region;
    std::shared_ptr<QSvgRenderer> m_renderer;
    std::shared_ptr<TiledPicture> m_picture;
    QSizeF m_pictureFor; // the target size it was rendered for
    double m_pictureScale = 0;
    bool m_rendering = false;
    bool m_drawAgain = false;
};
