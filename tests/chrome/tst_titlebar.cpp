/*
 * Tests TitleBar, the bar drawn at the top of the application's frameless windows. Host builds
 * such a window with the bar above a panel in a zero-margin layout, installs the bar as the host's
 * own event filter, and counts the resize, change, close and press events that still reach the
 * host. Buttons and labels are found by object name among the bar's children. The tests cover the
 * bar's fixed layout and its copying of the host's title and icon. They check which host events it
 * swallows and how maximizeProperty and the tool tip follow the window state. They also check that
 * the buttons, double-clicks and presses act on the host.
 */
#include "UICompment/titlebar.h"
#include "testsupport.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace {

// A host window set up the way every frameless window of the application
// hosts its bar; it counts the events the bar is meant to keep from it.
class Host : public QWidget
{
public:
    explicit Host(const QString &earlyTitle = QString())
    {
        // Setting the title here, before the bar exists, lets a test show that the bar only copies
        // titles set later.
        if (!earlyTitle.isEmpty())
            setWindowTitle(earlyTitle);
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        bar = new TitleBar(this);
        // Must follow creating the bar; from here on the bar sees the host's events before the
        // host's own handlers.
        installEventFilter(bar);
        panel = new QFrame(this);
        QVBoxLayout *layout = new QVBoxLayout;
        layout->addWidget(bar);
        layout->addWidget(panel);
        // No spacing or margins, so the panel starts exactly at the bar's height, y 30.
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        setLayout(layout);
    }

    // Returns null when the bar has no button with that object name.
    QPushButton *button(const char *name) const { return bar->findChild<QPushButton *>(name); }
    QLabel *titleLabel() const { return bar->findChild<QLabel *>(QStringLiteral("whiteLabel")); }
    QLabel *iconLabel() const
    {
        // The icon label has no object name, so it is taken as the first label whose name is
        // empty.
        for (QLabel *label : bar->findChildren<QLabel *>())
            if (label->objectName().isEmpty())
                return label;
        return nullptr;
    }
    // Invalid until the bar first sets this dynamic property; the tests then expect "maximize" or
    // "restore".
    QVariant maximizeProperty() const { return button("maximizeButton")->property("maximizeProperty"); }

    TitleBar *bar;
    QFrame *panel;
    // Each counter counts events that reached this host's handlers, so zero means the bar's filter
    // consumed every one.
    int resizeEvents = 0;
    int changeEvents = 0;
    int closeEvents = 0;
    int pressEvents = 0;
    // When set, closeEvent ignores the event and the window stays open.
    bool refuseClose = false;

protected:
    void resizeEvent(QResizeEvent *) override { ++resizeEvents; }
    // Only window state, title and icon changes are counted; the base handler still runs for every
    // event.
    void changeEvent(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WindowStateChange:
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
            ++changeEvents;
            break;
        default:
            break;
        }
        QWidget::changeEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        ++closeEvents;
        if (refuseClose)
            event->ignore();
    }
    // Counts presses that reach the host, including presses a child such as the bar leaves
    // unaccepted.
    void mousePressEvent(QMouseEvent *) override { ++pressEvents; }
};

// A 32 by 32 pixmap of one colour, so the 16 by 16 copy shown in the bar can be checked at its
// centre pixel.
QIcon solidIcon(const QColor &colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

} // namespace

class TestTitleBar : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void mirrorsTitleAndIcon();
    void consumesHostEvents();
    void consumesOnlyFourKinds_data();
    void consumesOnlyFourKinds();
    void maximizeButtonFollowsState();
    void propertyRulesApplyAgain();
    void buttonFollowsApplicationStyle();
    void buttonsActOnHost();
    void closeButtonUsesHostCloseHandling();
    void doubleClickToggles_data();
    void doubleClickToggles();
    void pressDoesNotMoveWindow();
};

void TestTitleBar::construction()
{
    Host host;
    QCOMPARE(host.bar->height(), 30);
    QCOMPARE(host.bar->minimumHeight(), 30);
    QCOMPARE(host.bar->maximumHeight(), 30);
    QCOMPARE(host.bar->styleSheet(), QStringLiteral("QPushButton{border:none;}"));

    const struct {
        const char *name;
        const char *toolTip;
        QSize iconSize;
    } buttons[] = {{"minimizeButton", "Minimize", QSize(15, 2)},
                   {"maximizeButton", "Maximize", QSize(15, 15)},
                   {"closeButton", "Close", QSize(15, 15)}};
    for (const auto &expected : buttons) {
        QPushButton *button = host.button(expected.name);
        QVERIFY2(button, expected.name);
        QCOMPARE(button->minimumSize(), QSize(27, 22));
        QCOMPARE(button->maximumSize(), QSize(27, 22));
        QCOMPARE(button->toolTip(), QString::fromLatin1(expected.toolTip));
        QCOMPARE(button->iconSize(), expected.iconSize);
        QVERIFY(!button->icon().isNull());
    }
    // The property is set only when the filter handles its first state or size event, and none has
    // arrived yet.
    QVERIFY(!host.maximizeProperty().isValid());

    QLabel *title = host.titleLabel();
    QVERIFY(title);
    QCOMPARE(title->styleSheet(), QStringLiteral("QLabel{color:white;}"));
    QCOMPARE(title->maximumHeight(), 22);
    QCOMPARE(title->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QLabel *icon = host.iconLabel();
    QVERIFY(icon);
    // Fixed at 16 by 16 with scaled contents, so any window icon is shrunk to fit.
    QCOMPARE(icon->maximumSize(), QSize(16, 16));
    QVERIFY(icon->hasScaledContents());

    // Icon and title at the left, the buttons packed at the right end.
    host.resize(400, 300);
    // Child geometry is settled only once the window is shown, so the position checks follow the
    // exposure wait.
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QPushButton *minimize = host.button("minimizeButton");
    QPushButton *maximize = host.button("maximizeButton");
    QPushButton *close = host.button("closeButton");
    // The icon sits 10 pixels from the bar's left edge.
    QCOMPARE(icon->x(), 10);
    QVERIFY(title->x() > icon->geometry().right());
    QVERIFY(minimize->x() > title->geometry().right());
    QVERIFY(maximize->x() > minimize->geometry().right());
    QVERIFY(close->x() > maximize->geometry().right());
    // The close button ends flush with the bar's right edge: in a 400 pixel bar its right() is
    // 399, width - 1.
    QCOMPARE(close->geometry().right(), host.bar->width() - 1);
    QVERIFY(title->width() > 200); // takes the free width
}

void TestTitleBar::mirrorsTitleAndIcon()
{
    Host early(QStringLiteral("set too early"));
    // The title set in the constructor was never passed on, so the label stays empty.
    QCOMPARE(early.titleLabel()->text(), QString());

    Host host;
    host.setWindowTitle(QStringLiteral("Serial Port"));
    QCOMPARE(host.titleLabel()->text(), QStringLiteral("Serial Port"));
    // Non-Latin text must be copied unchanged.
    host.setWindowTitle(QStringLiteral("串口"));
    QCOMPARE(host.titleLabel()->text(), QStringLiteral("串口"));

    host.setWindowIcon(solidIcon(QColor(200, 10, 10)));
    // The label holds a 16 by 16 pixmap scaled from the 32 by 32 icon; pixel (8, 8) lies inside
    // the one-colour fill.
    QPixmap shown = host.iconLabel()->pixmap(Qt::ReturnByValue);
    QCOMPARE(shown.size(), QSize(16, 16));
    QCOMPARE(shown.toImage().pixelColor(8, 8), QColor(200, 10, 10));

    // A second icon must replace the first, so the bar reacts to every icon change, not only the
    // first one.
    host.setWindowIcon(solidIcon(QColor(10, 10, 200)));
    shown = host.iconLabel()->pixmap(Qt::ReturnByValue);
    QCOMPARE(shown.toImage().pixelColor(8, 8), QColor(10, 10, 200));
}

void TestTitleBar::consumesHostEvents()
{
    Host host;
    host.setWindowTitle(QStringLiteral("t"));
    host.setWindowIcon(solidIcon(Qt::green));
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Resizing, maximizing and restoring all send resize and state change events that the filter
    // must stop before the host's handlers.
    host.resize(500, 320);
    host.showMaximized();
    QTRY_VERIFY(host.isMaximized());
    host.showNormal();
    QTRY_VERIFY(!host.isMaximized());

    // Zero counts cover the whole sequence, including the title and icon changes made before show.
    QCOMPARE(host.resizeEvents, 0);
    QCOMPARE(host.changeEvents, 0);

    // The host's layout still follows its size.
    host.resize(520, 340);
    QTRY_COMPARE(host.bar->width(), 520);
    // The panel fills the space below the 30 pixel bar: 340 - 30 = 310 high.
    QCOMPARE(host.panel->geometry(), QRect(0, 30, 520, 310));
}

void TestTitleBar::consumesOnlyFourKinds_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("consumed");
    QTest::newRow("title") << int(QEvent::WindowTitleChange) << true;
    QTest::newRow("icon") << int(QEvent::WindowIconChange) << true;
    QTest::newRow("state") << int(QEvent::WindowStateChange) << true;
    QTest::newRow("resize") << int(QEvent::Resize) << true;
    QTest::newRow("move") << int(QEvent::Move) << false;
    QTest::newRow("show") << int(QEvent::Show) << false;
    QTest::newRow("close") << int(QEvent::Close) << false;
}

void TestTitleBar::consumesOnlyFourKinds()
{
    QFETCH(int, type);
    QFETCH(bool, consumed);

    // A watched object that is no widget: the four kinds only refresh the
    // maximize button.
    Host host;
    QObject watched;
    watched.installEventFilter(host.bar);
    QEvent event(static_cast<QEvent::Type>(type));
    // sendEvent returns true only because the filter consumed the event; the plain QObject handles
    // none of these kinds itself.
    QCOMPARE(QCoreApplication::sendEvent(&watched, &event), consumed);
    // Even for an object other than the host, each consumed kind refreshes the maximize button,
    // and a host that is not maximized gives "maximize".
    QCOMPARE(host.maximizeProperty().isValid(), consumed);
    if (consumed)
        QCOMPARE(host.maximizeProperty().toString(), QStringLiteral("maximize"));
    // The title label stays empty, since a title event from this object carries no text to copy.
    QCOMPARE(host.titleLabel()->text(), QString());
}

void TestTitleBar::maximizeButtonFollowsState()
{
    Host host;
    QPushButton *maximize = host.button("maximizeButton");
    host.resize(300, 200); // a hidden window gets its resize event when shown
    // While hidden no event has reached the filter, so the property is still unset.
    QVERIFY(!host.maximizeProperty().isValid());

    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(host.maximizeProperty().toString(), QStringLiteral("maximize"));
    QCOMPARE(maximize->toolTip(), QStringLiteral("Maximize"));
    host.showMaximized();
    // The state change arrives asynchronously, hence the retrying compare.
    QTRY_COMPARE(host.maximizeProperty().toString(), QStringLiteral("restore"));
    QCOMPARE(maximize->toolTip(), QStringLiteral("Restore"));

    // Minimizing keeps the maximized flag, and with it the button.
    host.showMinimized();
    QTRY_VERIFY(host.isMinimized());
    QCOMPARE(host.maximizeProperty().toString(), QStringLiteral("restore"));
    QCOMPARE(maximize->toolTip(), QStringLiteral("Restore"));

    host.showNormal();
    QTRY_COMPARE(host.maximizeProperty().toString(), QStringLiteral("maximize"));
    QCOMPARE(maximize->toolTip(), QStringLiteral("Maximize"));
    QCOMPARE(maximize->icon().cacheKey(), host.button("maximizeButton")->icon().cacheKey());
}

void TestTitleBar::propertyRulesApplyAgain()
{
    Host host;
    // Rules keyed on the dynamic property; Qt does not reapply style sheets when a dynamic
    // property changes, so the colours follow only if the button is polished again after each
    // change.
    host.setStyleSheet(QStringLiteral("QPushButton[maximizeProperty=\"restore\"]{color:rgb(10,200,30);}"
                                      "QPushButton[maximizeProperty=\"maximize\"]{color:rgb(200,10,30);}"));
    QPushButton *maximize = host.button("maximizeButton");
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Retried, since the property is first set by events that arrive around show.
    QTRY_COMPARE(maximize->palette().color(QPalette::ButtonText), QColor(200, 10, 30));
    host.showMaximized();
    QTRY_VERIFY(host.isMaximized());
    QCOMPARE(maximize->palette().color(QPalette::ButtonText), QColor(10, 200, 30));
    host.showNormal();
    QTRY_VERIFY(!host.isMaximized());
    QCOMPARE(maximize->palette().color(QPalette::ButtonText), QColor(200, 10, 30));
}

void TestTitleBar::buttonFollowsApplicationStyle()
{
    Host host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.showMaximized();
    QTRY_VERIFY(host.isMaximized());

    // A desktop may switch the application's style at run time; the
    // maximize button must not stay behind on the old, deleted one.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    // After the switch both buttons must report the same style object.
    QCOMPARE(host.button("maximizeButton")->style(), host.button("minimizeButton")->style());
    // Grabbing paints the whole window, so the buttons are drawn with the new style.
    QVERIFY(!host.grab().isNull());
    // Switching again while maximized and then restoring covers a state change that follows a
    // style switch.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    host.showNormal();
    QTRY_VERIFY(!host.isMaximized());
    QCOMPARE(host.button("maximizeButton")->style(), host.button("minimizeButton")->style());
    QVERIFY(!host.grab().isNull());
}

void TestTitleBar::buttonsActOnHost()
{
    Host host;
    host.resize(300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // One button toggles both ways: the first click maximizes and the second restores.
    QTest::mouseClick(host.button("maximizeButton"), Qt::LeftButton);
    QTRY_VERIFY(host.isMaximized());
    QTest::mouseClick(host.button("maximizeButton"), Qt::LeftButton);
    QTRY_VERIFY(!host.isMaximized());
    QVERIFY(!host.isMinimized());

    QTest::mouseClick(host.button("minimizeButton"), Qt::LeftButton);
    QTRY_VERIFY(host.isMinimized());
    // A minimized window still counts as visible in Qt.
    QVERIFY(host.isVisible());
}

void TestTitleBar::closeButtonUsesHostCloseHandling()
{
    Host host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // The close button goes through the host's closeEvent, so a refusal is counted and keeps the
    // window open.
    host.refuseClose = true;
    QTest::mouseClick(host.button("closeButton"), Qt::LeftButton);
    QCOMPARE(host.closeEvents, 1);
    QVERIFY(host.isVisible());

    host.refuseClose = false;
    QTest::mouseClick(host.button("closeButton"), Qt::LeftButton);
    QCOMPARE(host.closeEvents, 2);
    QVERIFY(!host.isVisible());

    // A host deleted on close goes away like any other.
    QPointer<Host> doomed = new Host;
    doomed->setAttribute(Qt::WA_DeleteOnClose);
    doomed->show();
    QVERIFY(QTest::qWaitForWindowExposed(doomed));
    QTest::mouseClick(doomed->button("closeButton"), Qt::LeftButton);
    // WA_DeleteOnClose deletes through deleteLater, so the QPointer turns null only once the event
    // loop has run.
    QTRY_VERIFY(doomed.isNull());
}

void TestTitleBar::doubleClickToggles_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("title") << "title";
    QTest::newRow("icon") << "icon";
    QTest::newRow("bar") << "bar";
}

void TestTitleBar::doubleClickToggles()
{
    QFETCH(QString, where);
    Host host;
    host.setWindowTitle(QStringLiteral("double"));
    host.resize(300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QWidget *target = host.bar;
    QPoint pos(host.bar->width() / 2, 15);
    if (where == "title") {
        target = host.titleLabel();
        // Near the label's left edge, halfway down.
        pos = QPoint(5, target->height() / 2);
    } else if (where == "icon") {
        target = host.iconLabel();
        pos = QPoint(8, 8);
    } else {
        pos = QPoint(3, 15); // inside the left margin, over the bar itself
    }

    // The same target and point must toggle the state both ways, with the property following each
    // time.
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, pos);
    QTRY_VERIFY(host.isMaximized());
    QCOMPARE(host.maximizeProperty().toString(), QStringLiteral("restore"));
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, pos);
    QTRY_VERIFY(!host.isMaximized());
    QCOMPARE(host.maximizeProperty().toString(), QStringLiteral("maximize"));
}

void TestTitleBar::pressDoesNotMoveWindow()
{
    Host host;
    host.resize(300, 200);
    host.move(100, 100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QPoint before = host.pos();

    // Five moves of (20, 10) with the left button held carry the pointer from (60, 15) to (160,
    // 65), where it is released.
    const QPoint start(60, 15);
    QTest::mousePress(host.bar, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 5; ++step) {
        const QPoint p = start + QPoint(step * 20, step * 10);
        QMouseEvent drag(QEvent::MouseMove, p, host.bar->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(host.bar, &drag);
    }
    QTest::mouseRelease(host.bar, Qt::LeftButton, Qt::NoModifier, start + QPoint(100, 50));
    // Drains queued events, so any move the drag had scheduled would already show in pos().
    QCoreApplication::processEvents();

    QCOMPARE(host.pos(), before);
    QCOMPARE(host.pressEvents, 0); // the press ends at the bar
}

PELLION_TEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
