#pragma once

#include <QColor>
#include <QEvent>
#include <QGraphicsItem>
#include <QList>
#include <QPointF>
#include <QString>

class BD_ViewForm;
class QGraphicsScene;
class QGraphicsView;
class QImage;
class QStringList;

// Small helpers for the canvas tests: pictures and drawings on disk, pointer events sent
// straight to an item, and the ruler items of a scene.
namespace CanvasFixture {

// A picture of one colour, saved by its suffix unless a format is given.
bool writePicture(const QString &path, int width, int height, const QColor &color,
                  const char *format = nullptr);
// A drawing of a frame around its whole page and a rectangle inside it.
bool writeSvg(const QString &path, int width, int height);

void hover(QGraphicsScene *scene, QGraphicsItem *item, QEvent::Type type, const QPointF &scenePos);
// downPos: where the left button went down (the press point of a drag); scenePos when null.
void mouse(QGraphicsScene *scene, QGraphicsItem *item, QEvent::Type type, const QPointF &scenePos,
           const QPointF &downPos = QPointF());
// Hover into the handle zone at `from`, press, drag to `to`, release.
void dragHandle(QGraphicsScene *scene, QGraphicsItem *item, const QPointF &from, const QPointF &to);

struct Tick {
    double at;  // position along the ruler
    double end; // the free end across it (25 short, 20 long)
};
// Ticks of the horizontal (true) or vertical ruler, ordered along it.
QList<Tick> ticks(QGraphicsScene *scene, bool horizontal);
// Text items of the scene with their positions, excluding hidden ones.
QList<QPair<QPointF, QString>> texts(QGraphicsScene *scene);

// In a picture of a view's viewport, the share of the horizontal (true) or vertical ruler's
// length where the band between `from` and `to` scene units from the canvas edge holds a dark
// pixel: ticks lie between 20 and 30, numbers nearer the edge.
double rulerCoverage(const QImage &shot, const QGraphicsView *view, bool horizontal, double from, double to);

// Asks the view page for the cut (true) or engrave pieces and waits for the list it hands on;
// {"timeout"} when none comes.
QStringList prepare(BD_ViewForm &view, bool cut);

} // namespace CanvasFixture
