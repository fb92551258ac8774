/*
 * Widget tests for the connection pages: AA_LoadForm, the guide page, and LoadForm, the
 * serial-port connect page. Each test makes TestDirs for fresh settings, builds a page and drives
 * it through clicks, direct slot calls and its connect timer, then checks the signals, button
 * texts and stored "mode" settings. hold() and fire() work on that timer so the 3500 ms wait is
 * checked without waiting it out.
 */
#include "testsupport.h"

#include "Common/settings.h"
#include "UICompment/aa_loadform.h"
#include "UICompment/cqcomobox.h"
#include "UICompment/loadform.h"
#include "UICompment/titlebar.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace TestSupport;

namespace {

// Finds the child by object name; null if no such widget exists.
template <typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(name);
}

QString connectText(LoadForm &page)
{
    return child<QPushButton>(page, "btnConnect")->text();
}

void pressConnect(LoadForm &page)
{
    QTest::mouseClick(child<QPushButton>(page, "btnConnect"), Qt::LeftButton);
}

} // namespace

class TestConnectPage : public QObject
{
    Q_OBJECT
private slots:
    void guidePageSendsOneWordPerClick()
    {
        TestDirs dirs;
        AA_LoadForm page;
        // The built title differs from the one languageUpdate() sets.
        QCOMPARE(page.windowTitle(), QString("引导页"));
        page.languageUpdate();
        QCOMPARE(page.windowTitle(), QString("Form"));
        QVERIFY(page.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(page.findChild<TitleBar *>());
        page.show();
        QSignalSpy words(&page, SIGNAL(Sig_AA(QString)));
        QTest::mouseClick(child<QPushButton>(page, "btnLoad"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(page, "btnFirst"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(page, "btnLoad"), Qt::LeftButton);
        // Each click emits exactly one word: btnLoad gives "show" both times, btnFirst gives
        // "next".
        QCOMPARE(words.count(), 3);
        QCOMPARE(words.at(0).at(0).toString(), QString("show"));
        QCOMPARE(words.at(1).at(0).toString(), QString("next"));
        QCOMPARE(words.at(2).at(0).toString(), QString("show"));
        QVERIFY(page.isVisible()); // the window manager hides it
    }

    void buildingReadsTheStoredPortAndFlag_data()
    {
        // Three rows: no stored flag, false and true; the missing flag reads as unchecked like
        // false.
        QTest::addColumn<QVariant>("showserial");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("written");
        QTest::newRow("missing") << QVariant() << false << "false";
        QTest::newRow("false") << QVariant(false) << false << "false";
        QTest::newRow("true") << QVariant(true) << true << "true";
    }

    void buildingReadsTheStoredPortAndFlag()
    {
        QFETCH(QVariant, showserial);
        QFETCH(bool, checked);
        QFETCH(QString, written);
        TestDirs dirs;
        // The stored port becomes the combo's single entry.
        Settings::setValue("Pellion.ini", "mode", "serial", "ttyACM7");
        if (showserial.isValid())
            Settings::setValue("Pellion.ini", "mode", "showserial", showserial);
        LoadForm page;
        page.languageUpdate();
        QCOMPARE(page.windowTitle(), QString("Port"));
        auto *combo = child<CQComoBox>(page, "comboBoxSerial");
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->currentText(), QString("ttyACM7"));
        QCOMPARE(child<QCheckBox>(page, "checkBox")->isChecked(), checked);
        // Building writes the flag back, so a missing key is stored as "false".
        QCOMPARE(Settings::value("Pellion.ini", "mode", "showserial").toString(), written);
        page.show();
        QVERIFY(child<QPushButton>(page, "btnNext")->isHidden());
        QVERIFY(!child<QCheckBox>(page, "checkBox")->isHidden());
        child<QCheckBox>(page, "checkBox")->click();
        // A click toggles the box and stores the new state at once.
        QCOMPARE(Settings::value("Pellion.ini", "mode", "showserial").toBool(), !checked);
        page.hideCheckBox();
        // hideCheckBox() swaps the check box for the Next button.
        QVERIFY(!child<QPushButton>(page, "btnNext")->isHidden());
        QVERIFY(child<QCheckBox>(page, "checkBox")->isHidden());
    }

    void connectButtonStates()
    {
        TestDirs dirs;
        LoadForm page;
        page.languageUpdate();
        page.show();
        QSignalSpy requests(&page, SIGNAL(Sig_SerialConnect(QString)));
        QCOMPARE(connectText(page), QString("连接"));
        // Nothing stored: the only entry is empty, and the request names no port.
        pressConnect(page);
        QCOMPARE(requests.count(), 1);
        // With nothing stored the request carries an empty port name.
        QCOMPARE(requests.at(0).at(0).toString(), QString());
        QCOMPARE(connectText(page), QString("正在连接.."));
        // The wait for the machine's report: 3500 ms, then the button gives up.
        QTimer *wait = page.connectTimer();
        // The timer repeats, so on timeout the page must stop it itself, as checked after fire().
        QVERIFY(!wait->isSingleShot());
        QCOMPARE(hold(wait), 3500);
        QVERIFY(fire(wait));
        QCOMPARE(connectText(page), QString("连接串口"));
        QVERIFY(!wait->isActive());
        // Timed out, still pressed: the next press releases, and no wait runs.
        pressConnect(page);
        QCOMPARE(requests.count(), 2);
        QCOMPARE(connectText(page), QString("连接串口"));
        QVERIFY(!wait->isActive());
        // Two presses within the wait: the second sets the released text at once; the wait
        // still runs out later, sets the same text and stops.
        pressConnect(page);
        QCOMPARE(connectText(page), QString("正在连接.."));
        QCOMPARE(hold(wait), 3500);
        pressConnect(page);
        QCOMPARE(connectText(page), QString("连接串口"));
        QVERIFY(fire(wait));
        QCOMPARE(connectText(page), QString("连接串口"));
        QVERIFY(!wait->isActive());
        // Every press emits a request whatever the button's state: four presses, four requests.
        QCOMPARE(requests.count(), 4);
    }

    void releaseClosesThePortThatWasPressed()
    {
        TestDirs dirs;
        Settings::setValue("Pellion.ini", "mode", "serial", "ttyUSB9");
        LoadForm page;
        page.show();
        QSignalSpy requests(&page, SIGNAL(Sig_SerialConnect(QString)));
        pressConnect(page);
        page.slotConnectFaile(false); // a loss report changes nothing
        QCOMPARE(connectText(page), QString("正在连接.."));
        // In init mode a connect report keeps the page open, unlike normal mode in
        // reportInNormalModeClosesThePage.
        page.setInitState(true);
        page.slotConnectFaile(true);
        QCOMPARE(connectText(page), QString("断开连接"));
        QVERIFY(!page.connectTimer()->isActive());
        QVERIFY(page.isVisible());
        // A refresh no longer lists the open port; the release still names it.
        auto *combo = child<CQComoBox>(page, "comboBoxSerial");
        // Sig_Popup makes the combo refresh its list.
        emit combo->Sig_Popup();
        QCOMPARE(combo->findText("ttyUSB9"), -1);
        pressConnect(page);
        QCOMPARE(requests.count(), 2);
        // Both the connect and the release name the port pressed, though it is no longer listed.
        QCOMPARE(requests.at(0).at(0).toString(), QString("ttyUSB9"));
        QCOMPARE(requests.at(1).at(0).toString(), QString("ttyUSB9"));
        QCOMPARE(connectText(page), QString("连接串口"));
    }

    void reportInNormalModeClosesThePage()
    {
        TestDirs dirs;
        LoadForm page;
        page.show();
        QSignalSpy next(&page, SIGNAL(Sig_ShowLoad()));
        pressConnect(page);
        QVERIFY(page.connectTimer()->isActive());
        page.slotConnectFaile(true);
        // In normal mode a successful report asks for the next page and hides this one.
        QCOMPARE(next.count(), 1);
        QVERIFY(page.isHidden());
        QCOMPARE(connectText(page), QString("断开连接"));
        // The wait was stopped: no timeout comes to take the text back.
        QVERIFY(!fire(page.connectTimer()));
        QCOMPARE(connectText(page), QString("断开连接"));
    }

    void closingForTheNextPageKeepsTheApplicationRunning()
    {
        TestDirs dirs;
        LoadForm page;
        AA_LoadForm guide;
        connect(&page, &LoadForm::Sig_ShowLoad, &guide, &QWidget::show);
        bool byTimer = false;
        // Run inside the event loop, so the page hides while exec() is running. byTimer is true
        // only if the loop ended at the 500 ms timer rather than on the last window closing, and
        // the guide page, shown through Sig_ShowLoad, keeps a window open.
        QTimer::singleShot(0, [&page]() {
            page.show();
            page.slotConnectFaile(true);
        });
        QTimer::singleShot(500, [&byTimer]() {
            byTimer = true;
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
        QVERIFY(byTimer);
        QVERIFY(guide.isVisible());
    }

    void nextButtonMovesOnWithoutAnyCheck()
    {
        TestDirs dirs;
        LoadForm page;
        // Init mode plus hideCheckBox() shows Next; clicking it moves on with no port connected.
        page.setInitState(true);
        page.hideCheckBox();
        page.show();
        QSignalSpy next(&page, SIGNAL(Sig_LoadNext()));
        QTest::mouseClick(child<QPushButton>(page, "btnNext"), Qt::LeftButton);
        QCOMPARE(next.count(), 1);
    }
};

PELLION_TEST_MAIN(TestConnectPage)
#include "tst_connectpage.moc"
