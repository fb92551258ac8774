/*
 * Tests CQComoBox, a combo box that emits Sig_Popup on a mouse press so its owner can refill the
 * list before it opens. RecordingBox logs each showPopup and Owner logs each refill into the same
 * order list, so a test can check that the refill ran first and that the list was still hidden
 * during it. Keyboard and wheel input may move the selection or open the list but must not emit
 * the signal, and a disabled box must emit nothing.
 */
#include "UICompment/cqcomobox.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QWheelEvent>

namespace {

// Records the order of the refresh and the opening of the list.
class RecordingBox : public CQComoBox
{
public:
    // Shared log written by showPopup here and by Owner::refill; tests clear it before each
    // action.
    QStringList order;
    void showPopup() override
    {
        order << QStringLiteral("show");
        // Calls on to the base after logging, so the list really opens.
        CQComoBox::showPopup();
    }
};

// An owner that lists "ports" again on every Sig_Popup.
class Owner : public QObject
{
    Q_OBJECT
public:
    explicit Owner(RecordingBox *box) : m_box(box)
    {
        // String-based SIGNAL/SLOT connect: a misspelt name is reported only at run time, with a
        // warning, not at compile time.
        connect(box, SIGNAL(Sig_Popup()), this, SLOT(refill()));
    }
    // Items the next refill installs; tests replace them before each press.
    QStringList next{QStringLiteral("ttyUSB0")};
    bool popupVisibleDuringRefill = false;

public slots:
    void refill()
    {
        m_box->order << QStringLiteral("popup");
        // Records whether the list was already open when the refill started; the tests expect
        // false.
        popupVisibleDuringRefill = m_box->view()->isVisible();
        // Clearing and then adding to an empty box makes the first new item current, which the
        // test checks through currentText.
        m_box->clear();
        m_box->addItems(next);
    }

private:
    RecordingBox *m_box;
};

} // namespace

class TestCQComoBox : public QObject
{
    Q_OBJECT

private slots:
    void pressRefreshesThenOpens_data();
    void pressRefreshesThenOpens();
    void keyboardAndWheelDoNotRefresh_data();
    void keyboardAndWheelDoNotRefresh();
    void disabledBoxEmitsNothing();
};

void TestCQComoBox::pressRefreshesThenOpens_data()
{
    QTest::addColumn<int>("button");
    // Press point as a fraction of the box width: on the 200 pixel box, 0.2 gives x 40 over the
    // text and 0.95 gives x 190 over the arrow.
    QTest::addColumn<double>("xFraction");
    QTest::newRow("left, text area") << int(Qt::LeftButton) << 0.2;
    QTest::newRow("left, arrow") << int(Qt::LeftButton) << 0.95;
    QTest::newRow("right") << int(Qt::RightButton) << 0.5;
    QTest::newRow("middle") << int(Qt::MiddleButton) << 0.5;
}

void TestCQComoBox::pressRefreshesThenOpens()
{
    QFETCH(int, button);
    QFETCH(double, xFraction);

    QWidget window;
    // setParent hands ownership to the window, which deletes the box when the test returns.
    RecordingBox *box = new RecordingBox;
    box->setParent(&window);
    box->setGeometry(10, 10, 200, 30);
    box->addItems({QStringLiteral("stale0"), QStringLiteral("stale1")});
    // Starting at index 1 shows that the refill, not the old selection, decides the current text.
    box->setCurrentIndex(1);
    Owner owner(box);
    QSignalSpy popups(box, SIGNAL(Sig_Popup()));
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // e.g. for the arrow row: x = int(200 * 0.95) = 190, y = 30 / 2 = 15.
    const QPoint at(int(box->width() * xFraction), box->height() / 2);
    // Two rounds with different lists show that every press refills again; the second list is
    // shorter, so leftover rows would be caught.
    for (int round = 0; round < 2; ++round) {
        owner.next = round == 0 ? QStringList{QStringLiteral("ttyUSB0"), QStringLiteral("ttyACM0")}
                                : QStringList{QStringLiteral("ttyS4")};
        box->order.clear();
        QTest::mousePress(box, Qt::MouseButton(button), Qt::NoModifier, at);

        // One more signal per press, so after round r the count is r + 1.
        QCOMPARE(popups.count(), round + 1);
        // The owner's slot runs directly inside the press, so "popup" must be logged before
        // showPopup logs "show".
        QCOMPARE(box->order, (QStringList{QStringLiteral("popup"), QStringLiteral("show")}));
        QVERIFY(!owner.popupVisibleDuringRefill);
        // Waits rather than checks at once, since the list window may appear only after events are
        // processed.
        QTRY_VERIFY(box->view()->isVisible());
        QCOMPARE(box->view()->model()->rowCount(), owner.next.size());
        for (int row = 0; row < owner.next.size(); ++row)
            QCOMPARE(box->view()->model()->index(row, 0).data().toString(), owner.next.at(row));
        QCOMPARE(box->currentText(), owner.next.first());

        // Closed between rounds, so the next press opens the list afresh instead of acting on one
        // that is already open.
        box->hidePopup();
        QTRY_VERIFY(!box->view()->isVisible());
    }
}

void TestCQComoBox::keyboardAndWheelDoNotRefresh_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("F4") << "F4";
    QTest::newRow("Alt+Down") << "Alt+Down";
    QTest::newRow("Down") << "Down";
    QTest::newRow("wheel") << "wheel";
}

void TestCQComoBox::keyboardAndWheelDoNotRefresh()
{
    QFETCH(QString, input);

    QWidget window;
    RecordingBox *box = new RecordingBox;
    box->setParent(&window);
    box->setGeometry(10, 10, 200, 30);
    box->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    box->setCurrentIndex(1);
    QSignalSpy popups(box, SIGNAL(Sig_Popup()));
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setFocus();

    // F4 and Alt+Down open the list by keyboard; it must show without any Sig_Popup.
    if (input == "F4") {
        QTest::keyClick(box, Qt::Key_F4);
        QTRY_VERIFY(box->view()->isVisible());
    } else if (input == "Alt+Down") {
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(box->view()->isVisible());
    } else if (input == "Down") {
        // Down without Alt only moves the selection from index 1 to 2.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentIndex(), 2);
    } else {
        const QPointF pos(box->width() / 2.0, box->height() / 2.0);
        // One notch down (-120) sent straight to the box moves index 1 to 2 without opening
        // anything.
        QWheelEvent wheel(pos, QPointF(box->mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box, &wheel);
        QCOMPARE(box->currentIndex(), 2);
    }
    QCOMPARE(popups.count(), 0);
    // The list, where it opened, still holds the old items.
    QCOMPARE(box->count(), 3);
    box->hidePopup();
}

void TestCQComoBox::disabledBoxEmitsNothing()
{
    QWidget window;
    RecordingBox *box = new RecordingBox;
    box->setParent(&window);
    box->setGeometry(10, 10, 200, 30);
    box->addItem(QStringLiteral("a"));
    box->setEnabled(false);
    QSignalSpy popups(box, SIGNAL(Sig_Popup()));
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // (20, 15) lies inside the box; after the queue is drained there must be no signal, no
    // showPopup call and no open list.
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    QCoreApplication::processEvents();
    QCOMPARE(popups.count(), 0);
    QVERIFY(box->order.isEmpty());
    QVERIFY(!box->view()->isVisible());
}

PELLION_TEST_MAIN(TestCQComoBox)
#include "tst_cqcomobox.moc"
