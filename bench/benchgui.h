#pragma once

// The GUI thread's longest gap while the windows do something, as the window manager would see
// it: a 5 ms timer on the GUI thread records the longest time between its ticks.

#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/graph.h"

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

// Runs the event loop for ms, so that what a step left behind (a deferred deletion, a timer)
// is done before the next measure.
inline void settle(int ms)
{
    QEventLoop pause;
    QTimer::singleShot(ms, &pause, &QEventLoop::quit);
    pause.exec();
}

} // namespace BenchGui
