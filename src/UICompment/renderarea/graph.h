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
    // The same when the view is first shown: a GL context loads the whole graphics driver, which
    // a window that is not shown yet does not need.
    void useOpenGLViewportWhenShown() { m_openGLWhenShown = true; }
    bool isOpenGL() const { return m_openGL; }
    // Scrolls to the scene's top-left corner, where the rulers begin.
    void showOrigin();

protected:
    // The rulers stay in view whatever size the view takes, and when it is shown again (the
    // base view centres itself then).
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_openGL = false;
    bool m_openGLWhenShown = false;
};
