#pragma once

#include <QGraphicsView>

// The canvas view of the view page.
class Graph : public QGraphicsView
{
    Q_OBJECT
public:
    explicit Graph(QWidget *parent = nullptr);

    void setDrag(QGraphicsView::DragMode mode);

    // Draws through a multisampled OpenGL viewport when a valid GL context can be had, and
    // through the plain raster viewport otherwise. True for OpenGL.
    bool useOpenGLViewport();
    bool isOpenGL() const { return m_openGL; }

private:
    bool m_openGL = false;
};
