/*
 * Graph picks its viewport at run time. useOpenGLViewport first probes the platform with a
 * throwaway context made current on an offscreen surface, and only then builds a multisampled
 * QGLWidget, keeping the raster viewport when either step fails. A request made before the first
 * show runs from showEvent. Resize and show both scroll back to the scene's top-left corner, so
 * the rulers stay in view.
 */
#include "graph.h"

#include <QDebug>
#include <QGLWidget>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QScrollBar>

namespace {
// The offscreen platform and a display without GL give no context; a QGLWidget would crash there.
bool contextAvailable()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || !QGLFormat::hasOpenGL())
        return false;
    QOpenGLContext context;
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // The probe only counts when the context can be made current; creating it is not enough.
    return surface.isValid() && context.makeCurrent(&surface);
}
} // namespace

Graph::Graph(QWidget *parent) : QGraphicsView(parent)
{
}

void Graph::showOrigin()
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void Graph::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    showOrigin();
}

void Graph::showEvent(QShowEvent *event)
{
    if (m_openGLWhenShown) {
        // The flag is cleared before the call, so later shows never build a second viewport.
        m_openGLWhenShown = false;
        useOpenGLViewport();
    }
    QGraphicsView::showEvent(event);
    showOrigin();
}

void Graph::setDrag(QGraphicsView::DragMode mode)
{
    setDragMode(mode);
}

bool Graph::useOpenGLViewport()
{
    m_openGL = false;
    if (contextAvailable()) {
        QGLWidget *gl = new QGLWidget(QGLFormat(QGL::SampleBuffers));
        if (gl->isValid()) {
            setViewport(gl);
            m_openGL = true;
            return true;
        }
        // A widget that failed validation is never handed to the view, so it is deleted here.
        delete gl;
    }
    qWarning() << "Graph viewport: no OpenGL context, drawing without OpenGL";
    return false;
}
