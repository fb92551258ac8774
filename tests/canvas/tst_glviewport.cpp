/*
 * Qt Test suite that shows the canvas view on a real display and checks what it renders through
 * OpenGL. It checks the viewport type and format, the colours of an opened picture in the grabbed
 * framebuffer, and that the rulers keep visible ticks and numbers across zooms and unit switches.
 * A message handler installed for the whole run copies every warning into a shared list, which a
 * test clears just before repainting and reads afterwards. Each test builds its own view and
 * temporary directories, so tests do not depend on each other's state.
 */
#include "canvasfixture.h"
#include "testsupport.h"

#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/graph.h"
#include "UICompment/renderarea/pgraphicsscene.h"

#include <QGLWidget>
#include <QPushButton>

using namespace CanvasFixture;
using TestSupport::TestDirs;

namespace {
// Shared by every test; only the caller clears it.
QStringList warnings;
// Set by initTestCase, which must run before any message reaches collect.
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
    // Every message is passed on, so the usual test output is unchanged.
    previous(type, context, message);
}
} // namespace

// Runs on the X display: the canvas draws through a real OpenGL viewport there.
class TestGLViewport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { previous = qInstallMessageHandler(collect); }
    // Restores the handler saved at start so the collector stops receiving messages.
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
        // sampleBuffers() is true only when the GL format has multisampling.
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
        // The area is 0,0 to 200x100, matching the 200x100 red picture written above.
        view.slotRect(QRect(0, 0, 200, 100));
        view.slotOpen(dirs.appFile("24bit.jpg"));
        Graph *graph = view.findChild<Graph *>("graphicsView");
        graph->centerOn(QPointF(130, 80));
        // Cleared right before the repaint so only warnings from this draw are checked.
        warnings.clear();
        QGLWidget *gl = qobject_cast<QGLWidget *>(graph->viewport());
        QVERIFY(gl);
        gl->repaint();
        const QImage frame = gl->grabFrameBuffer();
        QVERIFY(!frame.isNull());
        const QColor inside = frame.pixelColor(graph->mapFromScene(QPointF(130, 80)));
        // Loose bounds allow for JPEG compression and smoothing; the colour name is printed on
        // failure.
        QVERIFY2(inside.red() > 200 && inside.green() < 60, qPrintable(inside.name()));
        const QColor outside = frame.pixelColor(graph->mapFromScene(QPointF(400, 300)));
        // Scene point (400,300) lies outside the 200x100 picture.
        QCOMPARE(outside, QColor(Qt::white));
        QVERIFY2(!warnings.join('\n').contains("drawBackground"), qPrintable(warnings.join('\n')));
    }

    // The rulers drawn through OpenGL keep their ticks and numbers at every zoom and after a
    // unit switch.
    void rulersKeepTheirMarks_data()
    {
        QTest::addColumn<QString>("unit");
        // For example, -5 means five clicks on btnZoomIn and 2 means two clicks on btnZoomOut.
        QTest::addColumn<int>("zoom"); // presses: below 0 zoom in, above 0 zoom out
        QTest::newRow("mm after inch") << "mm" << 0;
        QTest::newRow("zoom 0.9") << "mm" << -1;
        QTest::newRow("zoom 1.2") << "mm" << 2;
        QTest::newRow("zoom 0.5") << "mm" << -5;
        QTest::newRow("inch, zoom 0.9") << "inch" << -1;
    }
    void rulersKeepTheirMarks()
    {
        QFETCH(QString, unit);
        QFETCH(int, zoom);
        TestDirs dirs;
        // Written before the view is built, so the view starts in inches and the rows then switch
        // units.
        TestSupport::writeFile(dirs.appFile("Pellion.ini"), "[mode]\nunit=inch\n");
        BD_ViewForm view;
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        TestSupport::writeFile(dirs.appFile("Pellion.ini"), "[mode]\nunit=" + unit.toLatin1() + "\n");
        // Switches the view to the row's unit after it was shown in inches.
        view.uintUpdate();
        for (int i = 0; i < qAbs(zoom); ++i)
            view.findChild<QPushButton *>(zoom < 0 ? "btnZoomIn" : "btnZoomOut")->click();
        Graph *graph = view.findChild<Graph *>("graphicsView");
        QGLWidget *gl = qobject_cast<QGLWidget *>(graph->viewport());
        QVERIFY(gl);
        gl->repaint();
        const QImage frame = gl->grabFrameBuffer();
        // Setting DUMP saves each frame to /tmp, named by data tag with spaces turned into
        // underscores.
        if (qEnvironmentVariableIsSet("DUMP"))
            frame.save(QString("/tmp/glruler-%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
        // The ruler sampling below relies on this part of the scene being on screen.
        QVERIFY(frame.rect().contains(graph->mapFromScene(QPointF(30, 30))));
        for (bool horizontal : {true, false}) {
            // Two offset bands are sampled on each ruler; ticks must cover over 2% and numbers
            // over 5%.
            const double ticks = rulerCoverage(frame, graph, horizontal, 20, 29);
            const double numbers = rulerCoverage(frame, graph, horizontal, -10, 19);
            QVERIFY2(ticks > 0.02 && numbers > 0.05, qPrintable(QString("%1 ruler: ticks %2, numbers %3")
                                                                    .arg(horizontal ? "top" : "left")
                                                                    .arg(ticks)
                                                                    .arg(numbers)));
        }
    }
};

PELLION_TEST_MAIN(TestGLViewport)
#include "tst_glviewport.moc"
