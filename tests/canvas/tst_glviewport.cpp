#include "canvasfixture.h"
#include "testsupport.h"

#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/graph.h"
#include "UICompment/renderarea/pgraphicsscene.h"

#include <QGLWidget>

using namespace CanvasFixture;
using TestSupport::TestDirs;

namespace {
QStringList warnings;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
    previous(type, context, message);
}
} // namespace

// Runs on the X display: the canvas draws through a real OpenGL viewport there.
class TestGLViewport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { previous = qInstallMessageHandler(collect); }
    void cleanupTestCase() { qInstallMessageHandler(previous); }

    void viewportIsMultisampledOpenGL()
    {
        BD_ViewForm view;
        Graph *graph = view.findChild<Graph *>("graphicsView");
        // not before the page is shown
        QVERIFY(!graph->isOpenGL());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(graph->isOpenGL());
        QGLWidget *gl = qobject_cast<QGLWidget *>(graph->viewport());
        QVERIFY(gl);
        QVERIFY(gl->isValid());
        QVERIFY(gl->format().sampleBuffers());
        QCOMPARE(graph->viewportUpdateMode(), QGraphicsView::FullViewportUpdate);
    }

    void drawsThePictureWithoutWarnings()
    {
        TestDirs dirs;
        QVERIFY(writePicture(dirs.appFile("24bit.jpg"), 200, 100, Qt::red));
        BD_ViewForm view;
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.slotRect(QRect(0, 0, 200, 100));
        view.slotOpen(dirs.appFile("24bit.jpg"));
        Graph *graph = view.findChild<Graph *>("graphicsView");
        graph->centerOn(QPointF(130, 80));
        warnings.clear();
        QGLWidget *gl = qobject_cast<QGLWidget *>(graph->viewport());
        QVERIFY(gl);
        gl->repaint();
        const QImage frame = gl->grabFrameBuffer();
        QVERIFY(!frame.isNull());
        const QColor inside = frame.pixelColor(graph->mapFromScene(QPointF(130, 80)));
        QVERIFY2(inside.red() > 200 && inside.green() < 60, qPrintable(inside.name()));
        const QColor outside = frame.pixelColor(graph->mapFromScene(QPointF(400, 300)));
        QCOMPARE(outside, QColor(Qt::white));
        QVERIFY2(!warnings.join('\n').contains("drawBackground"), qPrintable(warnings.join('\n')));
    }
};

PELLION_TEST_MAIN(TestGLViewport)
#include "tst_glviewport.moc"
