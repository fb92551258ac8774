/*
 * Drives the jog panel ControlForm by its buttons and its arrow and space keys and checks the
 * G-code lines it sends. Home goes out as a lone Sig_ToLaser line, while each jog goes out as one
 * Sig_Jog list of a relative-mode line and its move. lines() merges both spies so either road can
 * be compared with the expected lists below. The last test wires both signals into a StreamRig's
 * streamer and compares the exact bytes the simulator receives.
 */
#include "panelfixture.h"
#include "streamrig.h"
#include "testsupport.h"

#include "UICompment/controlform.h"
#include "UICompment/titlebar.h"

#include <QIcon>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace PanelFixture;
using namespace TestSupport;

namespace {

// Each jog is G91 and then a 10 mm move at F3000. The sign follows the direction, so X- belongs to
// btnXp and the Left key in the data rows.
const QStringList kXMinus = {"G91", "G1 X-10 F3000"};
const QStringList kXPlus = {"G91", "G1 X10 F3000"};
const QStringList kYPlus = {"G91", "G1 Y10 F3000"};
const QStringList kYMinus = {"G91", "G1 Y-10 F3000"};
// A single line, so jogLines expects no Sig_Jog emission for it.
const QStringList kHome = {"G28 X Y"};

// The lines of the spied Sig_ToLaser or Sig_Jog emissions (a jog's lines are one request).
QStringList lines(const QSignalSpy &spy)
{
    // A Sig_Jog argument is a QStringList and is spliced in whole, while a Sig_ToLaser argument
    // adds one entry. Entries keep each spy's emission order.
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << (args.first().type() == QVariant::StringList ? args.first().toStringList()
                                                            : QStringList{args.first().toString()});
    return out;
}

void press(QWidget *w, int key, bool autoRepeat = false)
{
    // The event goes straight to the widget and bypasses the focus, so the form's own key handling
    // sees it. autoRepeat marks it as the repeat of a held key.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(w, &event);
}

} // namespace

class TestControlForm : public QObject
{
    Q_OBJECT
private slots:
    // A frameless window carries its own TitleBar as the first item of a gapless, marginless
    // layout above framePannel. The buttons take focus only by click, which
    // spaceGoesToTheFocusedButton relies on.
    void windowCarriesTheTitleBar()
    {
        ControlForm form;
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        auto *layout = qobject_cast<QVBoxLayout *>(form.layout());
        QVERIFY(layout);
        QCOMPARE(layout->itemAt(0)->widget(), form.findChild<TitleBar *>());
        QCOMPARE(layout->itemAt(1)->widget()->objectName(), QString("framePannel"));
        QCOMPARE(layout->spacing(), 0);
        QCOMPARE(layout->contentsMargins(), QMargins());
        QCOMPARE(form.windowIcon().pixmap(16).toImage(),
                 QIcon(":/Source/icon/logo.png").pixmap(16).toImage());
        QCOMPARE(form.focusPolicy(), Qt::WheelFocus);
        for (const char *name : {"btnYa", "btnXp", "btnHome", "btnXa", "btnYp"})
            QCOMPARE(child(&form, name)->focusPolicy(), Qt::ClickFocus);
    }

    void jogLines_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("X-") << "btnXp" << int(Qt::Key_Left) << kXMinus;
        QTest::newRow("X+") << "btnXa" << int(Qt::Key_Right) << kXPlus;
        QTest::newRow("Y+") << "btnYa" << int(Qt::Key_Up) << kYPlus;
        QTest::newRow("Y-") << "btnYp" << int(Qt::Key_Down) << kYMinus;
        QTest::newRow("home") << "btnHome" << int(Qt::Key_Space) << kHome;
    }
    // Each button and its key send the same lines; a held key repeats them.
    void jogLines()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QStringList, expected);
        ControlForm form;
        form.show();
        QSignalSpy spy(&form, SIGNAL(Sig_ToLaser(QString)));
        QSignalSpy jogs(&form, SIGNAL(Sig_Jog(QStringList)));
        click(&form, button);
        QCOMPARE(lines(spy) + lines(jogs), expected);
        // A jog is one request: its relative-mode line and its move together.
        QCOMPARE(jogs.count(), expected.size() == 2 ? 1 : 0);
        spy.clear();
        jogs.clear();
        press(&form, key);
        // A plain press and an auto-repeat press must each send the lines, so for X+ the result is
        // G91, G1 X10 F3000, G91, G1 X10 F3000.
        press(&form, key, true);
        QCOMPARE(lines(spy) + lines(jogs), expected + expected);
    }

    void otherKeysSendNothing()
    {
        ControlForm form;
        QSignalSpy spy(&form, SIGNAL(Sig_ToLaser(QString)));
        // Only Sig_ToLaser is spied here. Letters, Return, Escape and PageUp must not be sent as
        // lines.
        for (int key : {int(Qt::Key_A), int(Qt::Key_Return), int(Qt::Key_Escape), int(Qt::Key_PageUp)})
            press(&form, key);
        QCOMPARE(spy.count(), 0);
    }

    // A clicked button holds the focus: the space bar presses it instead of homing.
    void spaceGoesToTheFocusedButton()
    {
        ControlForm form;
        form.show();
        // The window must be active for the click to give the button keyboard focus.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *xPlus = child<QPushButton>(&form, "btnXa");
        QTest::mouseClick(xPlus, Qt::LeftButton);
        QTRY_VERIFY(xPlus->hasFocus());
        QSignalSpy spy(&form, SIGNAL(Sig_Jog(QStringList)));
        // The focused button consumes Space as a click, so exactly one X+ jog comes out and no
        // home line.
        QTest::keyClick(xPlus, Qt::Key_Space);
        QCOMPARE(lines(spy), kXPlus);
    }

    // The lines reach the machine as the main window passes them on: through the streamer's
    // single-line road, each with its line end, at once and without waiting for acknowledgements.
    void jogLinesOnTheWire()
    {
        StreamRig rig;
        QVERIFY(rig.connect());
        ControlForm form;
        form.show();
        QVERIFY(connect(&form, SIGNAL(Sig_ToLaser(QString)), &rig.fe, SLOT(slotUIWrite(QString))));
        // The jog list is split here and written line by line, so both roads reach slotUIWrite one
        // line at a time.
        connect(&form, &ControlForm::Sig_Jog, &rig.fe, [&rig](const QStringList &lines) {
            for (const QString &line : lines)
                rig.fe.slotUIWrite(line);
        });
        QVERIFY(rig.sim.command("silent 1"));
        click(&form, "btnXa");
        click(&form, "btnYa");
        press(&form, Qt::Key_Left);
        // The repeat flag changes nothing on the wire: the held Down still sends one G91 and G1
        // Y-10 pair.
        press(&form, Qt::Key_Down, true);
        click(&form, "btnHome");
        // wireIs compares the exact bytes received. Every line ends with a newline, and the order
        // follows the five actions above.
        QVERIFY(rig.wireIs("G91\nG1 X10 F3000\nG91\nG1 Y10 F3000\nG91\nG1 X-10 F3000\n"
                           "G91\nG1 Y-10 F3000\nG28 X Y\n"));
        // The port stayed usable for the whole run.
        QVERIFY(!rig.boxes.shown("Notice", "Serial open failed."));
    }
};

PELLION_TEST_MAIN(TestControlForm)
#include "tst_controlform.moc"
