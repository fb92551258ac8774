/*
 * Test helpers that make files and fake input for the canvas. Fixed pictures and drawings are
 * written to disk. Pointer events are built with matching scene and item positions and delivered
 * straight to one item, with no hit testing. The scene's line and text items are read back as
 * ruler ticks and labels. prepare and rulerCoverage look at a whole view page and at a rendered
 * viewport.
 */
#include "canvasfixture.h"

#include <QGraphicsView>
#include <QImage>

#include "UICompment/renderarea/bd_viewform.h"

#include <QSignalSpy>
#include <QStringList>

#include <QFile>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QImage>

#include <algorithm>

namespace CanvasFixture {

bool writePicture(const QString &path, int width, int height, const QColor &color, const char *format)
{
    // RGB32 has no alpha, so the colour is stored as given; a null format lets save() choose by
    // the path's suffix.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path, format);
}

bool writeSvg(const QString &path, int width, int height)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The inner rectangle is inset 10 on each side: a 200 x 100 page gets one at (10, 10) sized
    // 180 x 80.
    file.write(QString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                       "<rect width=\"%1\" height=\"%2\" fill=\"none\" stroke=\"black\"/>"
                       "<rect x=\"10\" y=\"10\" width=\"%3\" height=\"%4\" fill=\"none\" stroke=\"black\"/>"
                       "</svg>\n")
                   .arg(width)
                   .arg(height)
                   .arg(width - 20)
                   .arg(height - 20)
                   .toUtf8());
    return true;
}

void hover(QGraphicsScene *scene, QGraphicsItem *item, QEvent::Type type, const QPointF &scenePos)
{
    QGraphicsSceneHoverEvent event(type);
    event.setScenePos(scenePos);
    // The item-local position is derived from the scene position, so the two always agree.
    event.setPos(item->mapFromScene(scenePos));
    scene->sendEvent(item, &event);
}

void mouse(QGraphicsScene *scene, QGraphicsItem *item, QEvent::Type type, const QPointF &scenePos,
           const QPointF &downPos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    event.setPos(item->mapFromScene(scenePos));
    event.setButton(Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    // A null QPointF is (0, 0), so a press point exactly at the scene origin counts as none.
    event.setButtonDownScenePos(Qt::LeftButton, downPos.isNull() ? scenePos : downPos);
    event.setLastScenePos(scenePos);
    scene->sendEvent(item, &event);
}

void dragHandle(QGraphicsScene *scene, QGraphicsItem *item, const QPointF &from, const QPointF &to)
{
    hover(scene, item, QEvent::GraphicsSceneHoverEnter, from);
    hover(scene, item, QEvent::GraphicsSceneHoverMove, from);
    mouse(scene, item, QEvent::GraphicsSceneMousePress, from);
    mouse(scene, item, QEvent::GraphicsSceneMouseMove, to, from);
    mouse(scene, item, QEvent::GraphicsSceneMouseRelease, to, from);
}

QList<Tick> ticks(QGraphicsScene *scene, bool horizontal)
{
    QList<Tick> result;
    for (QGraphicsItem *item : scene->items()) {
        auto *line = qgraphicsitem_cast<QGraphicsLineItem *>(item);
        if (!line)
            continue;
        const QLineF l = line->line();
        // A horizontal tick is a vertical line from y 30 up toward the edge: (80, 30)-(80, 20)
        // gives Tick{80, 20}. The vertical ruler is the same turned.
        if (horizontal && l.x1() == l.x2() && l.y1() == 30 && l.y2() < 30)
            result.append({l.x1(), l.y2()});
        if (!horizontal && l.y1() == l.y2() && l.x1() == 30 && l.x2() < 30)
            result.append({l.y1(), l.x2()});
    }
    // scene->items() follows stacking order, not position.
    std::sort(result.begin(), result.end(), [](const Tick &a, const Tick &b) { return a.at < b.at; });
    return result;
}

QList<QPair<QPointF, QString>> texts(QGraphicsScene *scene)
{
    QList<QPair<QPointF, QString>> result;
    for (QGraphicsItem *item : scene->items()) {
        auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item);
        if (text && text->isVisible())
            result.append({text->pos(), text->toPlainText()});
    }
    return result;
}

QStringList prepare(BD_ViewForm &view, bool cut)
{
    QSignalSpy pieces(&view, SIGNAL(Sig_CombinePrint(QStringList)));
    if (cut)
        view.getCuttingFile();
    else
        view.getCarveFile();
    if (!pieces.wait(30000))
        return {"timeout"};
    // The first emission's first argument: the list of pieces.
    return pieces.first().first().toStringList();
}

double rulerCoverage(const QImage &shot, const QGraphicsView *view, bool horizontal, double from, double to)
{
    const QPoint a = view->mapFromScene(horizontal ? QPointF(30, from) : QPointF(from, 30));
    const QPoint b = view->mapFromScene(horizontal ? QPointF(4000, to) : QPointF(to, 4000));
    // Across the ruler the band runs from `from` to `to`, along it from scene 30 to 4000, clipped
    // to the picture.
    const QRect area = QRect(a, b).normalized().intersected(shot.rect());
    const int length = horizontal ? area.width() : area.height();
    const int width = horizontal ? area.height() : area.width();
    int dark = 0;
    for (int along = 0; along < length; ++along) {
        bool found = false;
        for (int across = 0; !found && across < width; ++across) {
            const QPoint p = horizontal ? QPoint(area.left() + along, area.top() + across)
                                        : QPoint(area.left() + across, area.top() + along);
            found = qGray(shot.pixel(p)) < 128;
        }
        // A column along the ruler counts once if any pixel across the band is darker than grey
        // 128; 120 dark columns out of 400 give 0.3.
        dark += found;
    }
    return length > 0 ? double(dark) / length : 0.0;
}

} // namespace CanvasFixture
