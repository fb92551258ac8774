/*
 * Drives the two step panels through their buttons and checks what they emit, how they are laid
 * out, and how the start button and the job-kind buttons keep their state. Clicks go through the
 * fixture's click() by object name. SignalLog records every emitted signal in order, so the tests
 * compare whole emission lists. The start test swaps StartPauseGuard's clock for its own duration
 * and restores it with a scope guard. The job-kind test reads back the "kPrint" setting that a
 * click writes.
 */
#include "panelfixture.h"
#include "testsupport.h"

#include "Common/settings.h"
#include "UICompment/ba_easyform.h"
#include "UICompment/bb_easynform.h"
#include "UICompment/startpauseguard.h"

#include <QIcon>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace PanelFixture;
using namespace TestSupport;

namespace {

// Style sheet of the job-kind button that is currently chosen; kOther belongs to the one that is
// not.
const QString kChosen = "QPushButton{background-color:rgb(107,106,110);}";
const QString kOther = "QPushButton{background-color:rgb(87,86,90);}";

// QIcon has no equality of content, so both icons are rendered at 32 pixels and compared as
// images.
bool sameIcon(const QIcon &icon, const QString &file)
{
    return icon.pixmap(32).toImage() == QIcon(file).pixmap(32).toImage();
}

// Invalid until a job-kind button has been clicked.
QVariant kPrint()
{
    return Settings::value("Config.ini", "laser", "kPrint");
}

} // namespace

class TestSimplePanels : public QObject
{
    Q_OBJECT
private slots:
    void buttonsReportTheirWords_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("emitted");
        // Expected entries are signal names, with the argument in brackets where the signal
        // carries one, as in "Sig_BA(showpannel)".
        QTest::newRow("BA pannel") << "BA"
                                   << "btnPannel" << QStringList{"Sig_BA(showpannel)"};
        QTest::newRow("BA serial") << "BA"
                                   << "btnConnect" << QStringList{"Sig_Serial"};
        QTest::newRow("BA backhome") << "BA"
                                     << "btnBackHome" << QStringList{"Sig_BA(backhome)"};
        QTest::newRow("BA text") << "BA"
                                 << "btnAddText" << QStringList{"Sig_BA(showtext)"};
        QTest::newRow("BA sethome") << "BA"
                                    << "btnSetHome" << QStringList{"Sig_BA(sethome)"};
        QTest::newRow("BA preview") << "BA"
                                    << "btnMateril" << QStringList{"Sig_Preview"};
        QTest::newRow("BA next") << "BA"
                                 << "btnNext" << QStringList{"Sig_BA(next)"};
        QTest::newRow("BB pannel") << "BB"
                                   << "btnPannel" << QStringList{"Sig_BB(showpannel)"};
        QTest::newRow("BB pre") << "BB"
                                << "btnPre" << QStringList{"Sig_BB(pre)"};
        QTest::newRow("BB cut") << "BB"
                                << "btnSlice" << QStringList{"Sig_Cutting"};
        QTest::newRow("BB engrave") << "BB"
                                    << "btnDraw" << QStringList{"Sig_Carve"};
        QTest::newRow("BB start") << "BB"
                                  << "btnStart" << QStringList{"Sig_Print"};
        QTest::newRow("BB stop") << "BB"
                                 << "btnStop" << QStringList{"Sig_Cancle"};
    }
    void buttonsReportTheirWords()
    {
        QFETCH(QString, panel);
        QFETCH(QString, button);
        QFETCH(QStringList, emitted);
        TestDirs dirs;
        std::unique_ptr<QWidget> form(panel == "BA" ? static_cast<QWidget *>(new BA_EasyForm)
                                                    : static_cast<QWidget *>(new BB_EasynForm));
        form->show();
        SignalLog log(form.get());
        click(form.get(), button);
        // Each click must emit exactly one signal; any extra emission makes the lists differ.
        QCOMPARE(log.emissions(), emitted);
    }

    void formsLayTheButtonsOut_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<int>>("stretch");
        QTest::newRow("BA") << "BA"
                            << "frameEasy" << QSize(197, 501) << QList<int>{1, 1, 1, 1, 1, 1, 2};
        QTest::newRow("BB") << "BB"
                            << "frameEasyn" << QSize(222, 492) << QList<int>{1, 1, 1, 2, 2};
    }
    void formsLayTheButtonsOut()
    {
        QFETCH(QString, panel);
        QFETCH(QString, frame);
        QFETCH(QSize, size);
        QFETCH(QList<int>, stretch);
        std::unique_ptr<QWidget> form(panel == "BA" ? static_cast<QWidget *>(new BA_EasyForm)
                                                    : static_cast<QWidget *>(new BB_EasynForm));
        QCOMPARE(form->size(), size);
        QCOMPARE(form->windowTitle(), QString("Form"));
        // The outer layout has no margins, and its first item is the frame that carries the button
        // column.
        QCOMPARE(form->layout()->contentsMargins(), QMargins());
        QCOMPARE(form->layout()->itemAt(0)->widget()->objectName(), frame);
        auto *column = qobject_cast<QVBoxLayout *>(child(form.get(), frame)->layout());
        QVERIFY(column);
        QCOMPARE(column->spacing(), 1);
        QCOMPARE(column->count(), stretch.size());
        for (int i = 0; i < stretch.size(); ++i)
            QCOMPARE(column->stretch(i), stretch.at(i));
        // The frame's style sheet is checked by substring, so other rules may surround the
        // background colour.
        QVERIFY(child(form.get(), frame)->styleSheet().contains("rgb(67, 66, 71)"));
    }

    // Start emits Print until the main window switches the button to its pause look; a
    // refused start leaves it on Print.
    void startFollowsTheMainWindow()
    {
        // Every click comes long after the button's last change of face.
        qint64 now = 0;
        // Each read of the clock adds twice the hold time, so for a hold of h the reads return 2h,
        // 4h, 6h. No click ever falls within the hold after a change of face.
        StartPauseGuard::setClock([&now]() { return now += 2 * StartPauseGuard::kHoldMs; });
        // Puts back the default clock even when a check fails and the test leaves early.
        const auto steady = qScopeGuard([]() { StartPauseGuard::setClock(StartPauseGuard::Clock()); });
        TestDirs dirs;
        BB_EasynForm form;
        form.show();
        auto *start = child<QPushButton>(&form, "btnStart");
        QVERIFY(sameIcon(start->icon(), ":/Source/icon/print_begin.png"));
        QVERIFY(sameIcon(child<QPushButton>(&form, "btnStop")->icon(), ":/Source/icon/print_cancle.png"));
        SignalLog log(&form);

        // No slot answers Sig_Print, so the button keeps its start look and the second click emits
        // Print again.
        click(&form, "btnStart"); // refused: nobody answers
        click(&form, "btnStart");
        QCOMPARE(log.emissions(), QStringList({"Sig_Print", "Sig_Print"}));

        log.clear();
        // Plays the main window's part: accepting the start turns the button to its pause look
        // from inside the Sig_Print handler.
        auto accept = connect(&form, &BB_EasynForm::Sig_Print, &form, [&form] { form.setButtonIcon(false); });
        click(&form, "btnStart");
        // Disconnected so that the Sig_Print at the end of the test is not accepted again.
        disconnect(accept);
        QCOMPARE(start->text(), QString("暂停"));
        QVERIFY(sameIcon(start->icon(), ":/Source/icon/print_stop.png"));
        click(&form, "btnStart");
        click(&form, "btnStart");
        // The first entry is the accepted Print; once the pause look shows, every click emits
        // Sig_Stop.
        QCOMPARE(log.emissions(), QStringList({"Sig_Print", "Sig_Stop", "Sig_Stop"}));

        // Every button stays pressable while a job runs.
        for (QPushButton *button : form.findChildren<QPushButton *>())
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        log.clear();
        // Engrave and Stop still emit their own signals while the pause look shows.
        click(&form, "btnDraw");
        click(&form, "btnStop");
        QCOMPARE(log.emissions(), QStringList({"Sig_Carve", "Sig_Cancle"}));

        // A language switch keeps "Pause" while the pause look shows; the button still pauses.
        {
            // English is active only inside this block.
            Language en("en");
            form.languageUpdate();
            QCOMPARE(start->text(), QString("Pause"));
            QVERIFY(sameIcon(start->icon(), ":/Source/icon/print_stop.png"));
            log.clear();
            click(&form, "btnStart");
            QCOMPARE(log.emissions(), QStringList({"Sig_Stop"}));
            // setButtonIcon(false) with the pause look already showing keeps "Pause". Only
            // setButtonIcon(true) brings back "Start" and the begin icon.
            form.setButtonIcon(false);
            QCOMPARE(start->text(), QString("Pause"));
            form.setButtonIcon(true);
            QCOMPARE(start->text(), QString("Start"));
            QVERIFY(sameIcon(start->icon(), ":/Source/icon/print_begin.png"));
        }
        log.clear();
        // The start look shows again, so a click goes back to emitting Print.
        click(&form, "btnStart");
        QCOMPARE(log.emissions(), QStringList({"Sig_Print"}));
    }

    // The chosen kind shows on its button, survives a language switch and is stored as
    // "kPrint", so that the pass count follows it.
    void jobKindIsShownAndStored()
    {
        TestDirs dirs;
        BB_EasynForm form;
        form.show();
        auto *cut = child<QPushButton>(&form, "btnSlice");
        auto *engrave = child<QPushButton>(&form, "btnDraw");
        // Cut is chosen when the form is built, and nothing is stored before a click.
        QCOMPARE(cut->styleSheet(), kChosen);
        QCOMPARE(engrave->styleSheet(), kOther);
        QVERIFY(!kPrint().isValid());

        QVariant kindAtSignal;
        // Records the stored kind at the moment Sig_Carve is delivered.
        connect(&form, &BB_EasynForm::Sig_Carve, &form, [&] { kindAtSignal = kPrint(); });
        click(&form, "btnDraw");
        QCOMPARE(cut->styleSheet(), kOther);
        QCOMPARE(engrave->styleSheet(), kChosen);
        // The setting was still unset inside the handler, so the kind is stored only after the
        // signal has been delivered, yet before click() returns.
        QVERIFY(!kindAtSignal.isValid());
        QCOMPARE(kPrint().toString(), QString("Carve"));

        {
            Language zh("zh");
            form.languageUpdate();
        }
        // The language switch keeps the chosen style on the engrave button.
        QCOMPARE(engrave->styleSheet(), kChosen);

        click(&form, "btnSlice");
        QCOMPARE(cut->styleSheet(), kChosen);
        QCOMPARE(kPrint().toString(), QString("Cut"));

        // setElementEnable switches both kind buttons together.
        form.setElementEnable(false);
        QVERIFY(!cut->isEnabled());
        QVERIFY(!engrave->isEnabled());
        form.setElementEnable(true);
        QVERIFY(cut->isEnabled() && engrave->isEnabled());
    }
};

PELLION_TEST_MAIN(TestSimplePanels)
#include "tst_simplepanels.moc"
