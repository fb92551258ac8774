#pragma once

// The GUI thread's longest gap while the windows do something, as the window manager would see
// it: a 5 ms timer on the GUI thread records the longest time between its ticks.

#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/graph.h"
#include "UICompment/renderarea/msvgitem.h"
#include "UICompment/renderarea/pgraphicsscene.h"
#include "UICompment/renderarea/pixmapitem.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace BenchGui {

// Runs the steps inside the event loop, each as an event of its own, while the ticker watches
// the GUI thread; the longest gap in ms. A step may run event loops of its own.
inline qint64 watch(const QList<std::function<void()>> &steps)
{
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    QEventLoop loop;
    int next = 0;
    std::function<void()> run = [&] {
        if (next == steps.size()) {
            loop.quit();
            return;
        }
        steps[next++]();
        QTimer::singleShot(0, &loop, run);
    };
    QTimer::singleShot(0, &loop, run);
    sinceTick.start();
    ticker.start();
    loop.exec();
    longest = std::max(longest, sinceTick.elapsed());
    return longest;
}

// The canvas drawn once, as the window repaints it: through its own viewport when the window is
// on a display.
inline void drawCanvas(BD_ViewForm *view)
{
    auto *graph = view->findChild<Graph *>("graphicsView");
    if (graph->isVisible()) {
        graph->viewport()->repaint();
        return;
    }
    static QImage frame(1000, 800, QImage::Format_ARGB32);
    QPainter painter(&frame);
    graph->render(&painter);
}

inline bool canvasPending(BD_ViewForm *view)
{
    for (const auto *item : view->scene()->picItems())
        if (item->pending())
            return true;
    for (const auto *item : view->scene()->svgItems())
        if (item->pending())
            return true;
    return false;
}

inline void settle(int ms);

// The canvas drawn until every item shows whole: a large picture or a drawing reaches the screen
// after its tiles are made, a few a frame.
inline void drawCanvasWhole(BD_ViewForm *view)
{
    QElapsedTimer waited;
    waited.start();
    do {
        drawCanvas(view);
        settle(1);
    } while (canvasPending(view) && waited.elapsed() < 10000);
    drawCanvas(view);
}

// Runs the event loop for ms, so that what a step left behind (a deferred deletion, a timer)
// is done before the next measure.
inline void settle(int ms)
{
    QEventLoop pause;
    QTimer::singleShot(ms, &pause, &QEventLoop::quit);
    pause.exec();
}

} // namespace BenchGui
