/*
 * Exercises FvUpdateWindow and FvUpdateConfirmDialog in-process through the shared FvUpdater, with
 * a local feed server and a Browser object in place of the system browser. offer() serves a
 * one-release feed, runs a silent check, waits until the updater is idle, and requires exactly one
 * visible update window. window() and dialog() return the single visible top-level instance and
 * return null for none or several, so most checks also catch duplicates. settle() carries out
 * pending deferred deletions, so a QPointer to a closed window reads null at once. init and
 * cleanup reset the URL handlers, server log and user store and close update windows, so each test
 * starts from the same state.
 */
#include "Common/settings.h"
#include "Update/fvavailableupdate.h"
#include "Update/fvupdateconfirmdialog.h"
#include "Update/fvupdater.h"
#include "Update/fvupdatewindow.h"
#include "feeds.h"
#include "feedserver.h"
#include "testsupport.h"
#include "updatetest.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTranslator>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>

using TestSupport::MessageBoxSpy;

// Stands in for the system browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in call order; reset by init.
    QList<QUrl> opened;
public slots:
    // Registered through QDesktopServices::setUrlHandler, so QDesktopServices::openUrl calls land
    // here instead of starting a browser.
    void open(const QUrl &url) { opened << url; }
};

class TestUpdateWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nothingToShowWithoutProposal();
    void windowShowsTheOffer();
    void versionIsPlainText();
    void englishTexts();
    void downloadPage_data();
    void downloadPage();
    void notesWithoutDownloadPage_data();
    void notesWithoutDownloadPage();
    void pageLinksGoToTheBrowser();
    void installTwiceGivesOneDialog();
    void confirmOpensTheBrowser();
    void cancelClosesOnlyTheDialog();
    void confirmWithoutBrowser();
    void escapeThenInstallAndSkip();
    void skipStoresAndClosesBoth();
    void remindLaterStoresNothing();
    void titleBarCloseForgetsTheWindow();
    void dialogFollowsANewProposal();
    void hiddenInstancesAreLeftAlone();

private:
    void offer(const QByteArray &version, const QByteArray &url = "http://dl.example/Pellion-2.1.deb");
    FvUpdateWindow *window() const;
    FvUpdateConfirmDialog *dialog() const;
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }
    static QString label(QWidget *w, const char *name) { return w->findChild<QLabel *>(name)->text(); }
    void clickDialog(QDialogButtonBox::StandardButton which);
    // Closed widgets with WA_DeleteOnClose are only scheduled for deletion; delivering the
    // DeferredDelete events here deletes them now, so QPointer checks right after a click are
    // meaningful.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TestSupport::TestDirs m_dirs;
    UpdateTest::UserStore m_userStore;
    FeedServer m_server;
    Browser m_browser;
    // Points at the updater's shared instance, set in initTestCase.
    FvUpdater *m_updater = nullptr;
};

void TestUpdateWindows::initTestCase()
{
    QVERIFY(m_dirs.isValid());
    QVERIFY(m_userStore.isValid());
    UpdateTest::setOrganization();
    QCoreApplication::setApplicationName(QStringLiteral("Pellion"));
    QVERIFY(m_server.start());
    m_updater = FvUpdater::sharedUpdater();
}

void TestUpdateWindows::init()
{
    // Routes http, https and file links to m_browser for the duration of one test; cleanup removes
    // the handlers again.
    QDesktopServices::setUrlHandler("http", &m_browser, "open");
    QDesktopServices::setUrlHandler("https", &m_browser, "open");
    QDesktopServices::setUrlHandler("file", &m_browser, "open");
    m_browser.opened.clear();
    m_server.clearLog();
    // Clears any skipped version stored by an earlier test, so it cannot suppress the next offer.
    m_userStore.clear();
}

void TestUpdateWindows::cleanup()
{
    UpdateTest::closeUpdateWindows();
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
}

void TestUpdateWindows::offer(const QByteArray &version, const QByteArray &url)
{
    m_server.setBody("/feed.xml", Feeds::document(Feeds::release(version, url)));
    m_updater->SetFeedURL(m_server.url("/feed.xml").toString());
    QVERIFY(m_updater->CheckForUpdatesSilent());
    QVERIFY(UpdateTest::waitIdle(m_updater));
    QVERIFY(window());
}

// A second visible window makes this return null, so QVERIFY(window()) fails when a check opens a
// duplicate instead of reusing the one already shown.
FvUpdateWindow *TestUpdateWindows::window() const
{
    FvUpdateWindow *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *u = qobject_cast<FvUpdateWindow *>(w); u && u->isVisible()) {
            if (found)
                return nullptr; // more than one is a fault
            found = u;
        }
    return found;
}

// Counts every visible dialog so that two or more return null, the same rule as window().
FvUpdateConfirmDialog *TestUpdateWindows::dialog() const
{
    int visible = 0;
    FvUpdateConfirmDialog *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<FvUpdateConfirmDialog *>(w); d && d->isVisible()) {
            ++visible;
            found = d;
        }
    return visible == 1 ? found : nullptr;
}

// Clicks a standard button of the dialog's confirmButtonBox, failing first if there is not exactly
// one visible dialog.
void TestUpdateWindows::clickDialog(QDialogButtonBox::StandardButton which)
{
    QVERIFY(dialog());
    QTest::mouseClick(dialog()->findChild<QDialogButtonBox *>("confirmButtonBox")->button(which),
                      Qt::LeftButton);
}

// With no proposed update, both widgets refuse to fill themselves in and their labels keep the raw
// templates with placeholders.
void TestUpdateWindows::nothingToShowWithoutProposal()
{
    QVERIFY(!m_updater->GetProposedUpdate());
    FvUpdateWindow w;
    QVERIFY(!w.UpdateWindowWithCurrentProposedUpdate());
    QCOMPARE(label(&w, "wouldYouLikeToDownloadLabel"),
             QString("检测到新版本 %1 %2 - 您当前的版本为%3. 是否需要更新版本？"));
    FvUpdateConfirmDialog d;
    QVERIFY(!d.UpdateWindowWithCurrentProposedUpdate());
    QCOMPARE(label(&d, "updateFileLinkLabel"), QString("<a href=\"%1\">%1</a>"));
}

void TestUpdateWindows::windowShowsTheOffer()
{
    offer("2.1");
    FvUpdateWindow *w = window();
    QCOMPARE(w->windowTitle(), QString("更新"));
    // The window is frameless, is deleted when closed, and has a fixed 730 by 470 size.
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(w->size(), QSize(730, 470));
    QCOMPARE(label(w, "newVersionIsAvailableLabel"), QString("检测到新版本 Pellion ！ "));
    // The running build's version, unless the installation names its own.
    QCOMPARE(label(w, "wouldYouLikeToDownloadLabel"),
             QString("检测到新版本 Pellion 2.1 - 您当前的版本为" PELLION_VERSION ". 是否需要更新版本？"));
    QVERIFY(button(w, "installUpdateButton")->isDefault());
    w->close();
    // A version set in Config.ini replaces the build's own version in the text; it is removed at
    // the end so later tests see the build version again.
    Settings::setValue("Config.ini", "update", "version", "1.9.3");
    offer("2.1");
    QCOMPARE(label(window(), "wouldYouLikeToDownloadLabel"),
             QString("检测到新版本 Pellion 2.1 - 您当前的版本为1.9.3. 是否需要更新版本？"));
    QSettings(m_dirs.appFile("Config.ini"), QSettings::IniFormat).remove("update/version");
}

// The feed escapes its markup, so after XML decoding the offered version is 2.1<b>x</b>%3. The
// plain-text label shows the tags literally, and the %3 inside the version is not replaced by the
// current version.
void TestUpdateWindows::versionIsPlainText()
{
    offer("2.1&lt;b&gt;x&lt;/b&gt;%3");
    QLabel *l = window()->findChild<QLabel *>("wouldYouLikeToDownloadLabel");
    QCOMPARE(l->textFormat(), Qt::PlainText);
    QCOMPARE(l->text(),
             QString("检测到新版本 Pellion 2.1<b>x</b>%3 - 您当前的版本为2.0. 是否需要更新版本？"));
}

void TestUpdateWindows::englishTexts()
{
    QTranslator english;
    QVERIFY(english.load(":/Language/c_en.qm"));
    QCoreApplication::installTranslator(&english);
    offer("2.1");
    FvUpdateWindow *w = window();
    QCOMPARE(w->windowTitle(), QString("Update"));
    QCOMPARE(label(w, "newVersionIsAvailableLabel"), QString("New version Pellion checked!"));
    QCOMPARE(label(w, "wouldYouLikeToDownloadLabel"),
             QString("New version Pellion 2.1.You version is 2.0.Whould you like to update it?"));
    QCOMPARE(button(w, "installUpdateButton")->text(), QString("Update "));
    QCOMPARE(button(w, "skipThisVersionButton")->text(), QString("Ignor"));
    QCOMPARE(button(w, "remindMeLaterButton")->text(), QString("Remind later"));

    // Retranslating an open window puts back the bare templates with %1, %2 and %3 and a different
    // title, rather than the texts filled in from the proposal.
    w->languageUpdate();
    QCOMPARE(w->windowTitle(), QString("Software Update"));
    QCOMPARE(label(w, "newVersionIsAvailableLabel"), QString("New version %1 checked!"));
    QCOMPARE(label(w, "wouldYouLikeToDownloadLabel"),
             QString("New version %1 %2.You version is %3.Whould you like to update it?"));

    QTest::mouseClick(button(w, "installUpdateButton"), Qt::LeftButton);
    QVERIFY(dialog());
    QCOMPARE(dialog()->windowTitle(), QString("Update"));
    QCOMPARE(label(dialog(), "updateFileIsLocatedLabel"), QString("Update url:"));
    QCOMPARE(label(dialog(), "downloadThisUpdateLabel"),
             QString("Download update,close \"Pellion\",restart\"Pellion\" after install software."));
    QCOMPARE(label(dialog(), "whenYouClickOkLabel"), QString("Press OK, Browser will jump out auto."));
    // Removing the translator keeps the default Chinese texts for the tests that follow.
    QCoreApplication::removeTranslator(&english);
}

void TestUpdateWindows::downloadPage_data()
{
    QTest::addColumn<QString>("language"); // "-" for no Pellion.ini
    QTest::addColumn<QString>("page");
    QTest::newRow("zh") << "zh"
                        << "/zh.html";
    QTest::newRow("en") << "en"
                        << "/en.html";
    QTest::newRow("ZH") << "ZH"
                        << "/en.html";
    QTest::newRow("empty") << ""
                           << "/en.html";
    QTest::newRow("no Pellion.ini") << "-"
                                    << "/en.html";
}

void TestUpdateWindows::downloadPage()
{
    QFETCH(QString, language);
    QFETCH(QString, page);
    // Removed first so the "-" row really runs without the file.
    QFile::remove(m_dirs.appFile("Pellion.ini"));
    if (language != "-")
        Settings::setValue("Pellion.ini", "mode", "language", language);
    Settings::setValue("Config.ini", "update", "page_zh", m_server.url("/zh.html").toString());
    Settings::setValue("Config.ini", "update", "page_en", m_server.url("/en.html").toString());
    m_server.setBody("/zh.html", "<html><body>zh</body></html>", "text/html");
    m_server.setBody("/en.html", "<html><body>en</body></html>", "text/html");
    offer("2.1");
    auto *view = window()->findChild<QWebView *>("releaseNotesWebView");
    QTRY_COMPARE(view->url(), m_server.url(page));
    QVERIFY(m_server.requests().contains(page));
    QFile::remove(m_dirs.appFile("Config.ini"));
    QFile::remove(m_dirs.appFile("Pellion.ini"));
}

// Without a configured download page the window shows the item's own notes: HTML is rendered, and
// an escaped description is decoded once by XML and once more as HTML. For example, &lt;p&gt;Fixes
// &amp;amp; more&lt;/p&gt; becomes <p>Fixes &amp; more</p> and displays as "Fixes & more". Plain
// text keeps its line break, and a bare title is shown when there is no description.
void TestUpdateWindows::notesWithoutDownloadPage_data()
{
    QTest::addColumn<QByteArray>("inner"); // of the item, beside its link and enclosure
    QTest::addColumn<QString>("shown");
    QTest::newRow("HTML notes") << QByteArray("<title>Pellion 2.1</title><description><![CDATA[<h2>New</h2>"
                                              "<ul><li>Faster raster</li></ul>]]></description>")
                                << "New\n\nFaster raster";
    QTest::newRow("escaped HTML notes")
        << QByteArray("<description>&lt;p&gt;Fixes &amp;amp; more&lt;/p&gt;</description>") << "Fixes & more";
    QTest::newRow("plain notes") << QByteArray("<description>Line one\nLine two</description>")
                                 << "Line one\nLine two";
    QTest::newRow("only a title") << QByteArray("<title>Pellion 2.1 is out</title>") << "Pellion 2.1 is out";
}

void TestUpdateWindows::notesWithoutDownloadPage()
{
    QFETCH(QByteArray, inner);
    QFETCH(QString, shown);
    // With no Config.ini there is no page_en or page_zh entry, so the notes path is taken.
    QFile::remove(m_dirs.appFile("Config.ini"));
    m_server.setBody("/notes.xml", Feeds::document(Feeds::item(inner + "<link>http://notes.example/</link>" +
                                                               Feeds::enclosure("2.1"))));
    m_updater->SetFeedURL(m_server.url("/notes.xml").toString());
    QVERIFY(m_updater->CheckForUpdatesSilent());
    QVERIFY(UpdateTest::waitIdle(m_updater));
    QVERIFY(window());
    auto *view = window()->findChild<QWebView *>("releaseNotesWebView");
    QTRY_COMPARE(view->page()->mainFrame()->toPlainText().trimmed(), shown);
    // Nothing was fetched for the notes.
    QCOMPARE(m_server.requests(), QStringList{"/notes.xml"});
}

void TestUpdateWindows::pageLinksGoToTheBrowser()
{
    // If the page's script ran, it would rename the title to "ran". Each link is a 40-pixel block,
    // so the centre of each element's geometry is a distinct click target.
    const QByteArray html =
        "<html><head><title>page</title>"
        "<script>document.title='ran';</script></head><body style='margin:0'>"
        "<a id='same' href='/other.html' style='display:block;height:40px'>other page</a>"
        "<a id='file' href='ftp://files.example/Pellion.deb' style='display:block;height:40px'>file</a>"
        "</body></html>";
    m_server.setBody("/en.html", html, "text/html");
    Settings::setValue("Config.ini", "update", "page_en", m_server.url("/en.html").toString());
    offer("2.1");
    auto *view = window()->findChild<QWebView *>("releaseNotesWebView");
    QTRY_COMPARE(view->url(), m_server.url("/en.html"));
    QTRY_COMPARE(view->title(), QString("page")); // the page's script never ran

    const QWebElement same = view->page()->mainFrame()->findFirstElement("#same");
    QVERIFY(!same.isNull());
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, same.geometry().center());
    // A link to another page on the same server goes to the browser, and the view stays on the
    // download page.
    QTRY_COMPARE(m_browser.opened, QList<QUrl>{m_server.url("/other.html")});
    QCOMPARE(view->url(), m_server.url("/en.html"));

    const QWebElement file = view->page()->mainFrame()->findFirstElement("#file");
    // A non-web scheme is refused with this warning and never reaches the browser; the short wait
    // gives any handler call time to happen before the count check.
    QTest::ignoreMessage(QtWarningMsg,
                         "Link not opened, not a web address: \"ftp://files.example/Pellion.deb\"");
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, file.geometry().center());
    QTest::qWait(50);
    QCOMPARE(m_browser.opened.size(), 1);
    QFile::remove(m_dirs.appFile("Config.ini"));
}

// A second click on install while the dialog is open must not add a second dialog. dialog() would
// return null if two were visible.
void TestUpdateWindows::installTwiceGivesOneDialog()
{
    offer("2.1");
    QTest::mouseClick(button(window(), "installUpdateButton"), Qt::LeftButton);
    QTest::mouseClick(button(window(), "installUpdateButton"), Qt::LeftButton);
    settle();
    QVERIFY(dialog());
    QVERIFY(window());
    FvUpdateConfirmDialog *d = dialog();
    QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(d->size(), QSize(488, 273));
    QCOMPARE(label(d, "updateFileLinkLabel"),
             QString("<a href=\"http://dl.example/Pellion-2.1.deb\">http://dl.example/Pellion-2.1.deb</a>"));
    QCOMPARE(label(d, "downloadThisUpdateLabel"),
             QString("下载本更新, 关闭 \"Pellion\",安装后重启 \"Pellion\"."));

    // The link itself opens in the browser without the checker: both windows stay.
    QLabel *link = d->findChild<QLabel *>("updateFileLinkLabel");
    // A point 8 pixels into the label's contents at half its height falls on the link text, so the
    // press and release activate the link.
    const QPoint onLink(link->contentsRect().left() + 8, link->height() / 2);
    QTest::mousePress(link, Qt::LeftButton, Qt::NoModifier, onLink);
    QTest::mouseRelease(link, Qt::LeftButton, Qt::NoModifier, onLink);
    QCOMPARE(m_browser.opened, QList<QUrl>{QUrl("http://dl.example/Pellion-2.1.deb")});
    settle();
    QVERIFY(dialog());
    QVERIFY(window());
}

// OK opens the enclosure URL and then closes both the dialog and the window, so both pointers read
// null after settling.
void TestUpdateWindows::confirmOpensTheBrowser()
{
    offer("2.1");
    QPointer<FvUpdateWindow> w = window();
    QTest::mouseClick(button(w, "installUpdateButton"), Qt::LeftButton);
    QPointer<FvUpdateConfirmDialog> d = dialog();
    clickDialog(QDialogButtonBox::Ok);
    QCOMPARE(m_browser.opened, QList<QUrl>{QUrl("http://dl.example/Pellion-2.1.deb")});
    settle();
    QVERIFY(!w);
    QVERIFY(!d);
}

void TestUpdateWindows::cancelClosesOnlyTheDialog()
{
    offer("2.1");
    QTest::mouseClick(button(window(), "installUpdateButton"), Qt::LeftButton);
    QPointer<FvUpdateConfirmDialog> d = dialog();
    clickDialog(QDialogButtonBox::Cancel);
    settle();
    QVERIFY(!d);
    QVERIFY(window());
    QVERIFY(m_browser.opened.isEmpty());
}

// With the http handler removed, opening the link fails and a critical message box is shown. The
// window and dialog both stay, and each further OK shows another box.
void TestUpdateWindows::confirmWithoutBrowser()
{
    offer("2.1"); // a silent check
    QTest::mouseClick(button(window(), "installUpdateButton"), Qt::LeftButton);
    // Without a handler the offscreen platform has no browser to start.
    QDesktopServices::unsetUrlHandler("http");
    MessageBoxSpy spy;
    clickDialog(QDialogButtonBox::Ok);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.boxes().first().icon, QMessageBox::Critical);
    QCOMPARE(spy.boxes().first().text, QString("Error"));
    QCOMPARE(spy.boxes().first().informativeText,
             QString("Unable to open this link in a browser. Please do it manually."));
    settle();
    QVERIFY(window());
    QVERIFY(dialog());
    clickDialog(QDialogButtonBox::Ok);
    QCOMPARE(spy.count(), 2);
}

// Escape closes only the dialog and can be repeated. Skip then stores 2.1 as the skipped version
// and closes the window.
void TestUpdateWindows::escapeThenInstallAndSkip()
{
    offer("2.1");
    QTest::mouseClick(button(window(), "installUpdateButton"), Qt::LeftButton);
    QPointer<FvUpdateConfirmDialog> d = dialog();
    QTest::keyClick(d, Qt::Key_Escape);
    settle();
    QVERIFY(!d);
    QVERIFY(window());

    QTest::mouseClick(button(window(), "installUpdateButton"), Qt::LeftButton);
    QVERIFY(dialog());
    QTest::keyClick(dialog(), Qt::Key_Escape);
    settle();
    QPointer<FvUpdateWindow> w = window();
    QTest::mouseClick(button(w, "skipThisVersionButton"), Qt::LeftButton);
    settle();
    QVERIFY(!w);
    QCOMPARE(m_userStore.skipped(), QString("2.1"));
}

// Skip from the window also closes its open dialog. A new silent check of the same feed then shows
// no window, while offer("2.2") shows one again because 2.2 is not the stored version.
void TestUpdateWindows::skipStoresAndClosesBoth()
{
    offer("2.1");
    QPointer<FvUpdateWindow> w = window();
    QTest::mouseClick(button(w, "installUpdateButton"), Qt::LeftButton);
    QPointer<FvUpdateConfirmDialog> d = dialog();
    QTest::mouseClick(button(w, "skipThisVersionButton"), Qt::LeftButton);
    settle();
    QVERIFY(!w);
    QVERIFY(!d);
    QCOMPARE(m_userStore.skipped(), QString("2.1"));

    // The skipped version is not offered again; a newer one is.
    MessageBoxSpy spy;
    m_updater->CheckForUpdatesSilent();
    QVERIFY(UpdateTest::waitIdle(m_updater));
    QVERIFY(!window());
    offer("2.2");
}

// Remind later closes both but stores nothing, so the same 2.1 is offered again on the next check.
void TestUpdateWindows::remindLaterStoresNothing()
{
    offer("2.1");
    QPointer<FvUpdateWindow> w = window();
    QTest::mouseClick(button(w, "installUpdateButton"), Qt::LeftButton);
    QPointer<FvUpdateConfirmDialog> d = dialog();
    QTest::mouseClick(button(w, "remindMeLaterButton"), Qt::LeftButton);
    settle();
    QVERIFY(!w);
    QVERIFY(!d);
    QCOMPARE(m_userStore.skipped(), QString());
    offer("2.1");
}

// The frameless window's own close button deletes the window, and the open dialog keeps working on
// its own: OK still opens the link and closes the dialog.
void TestUpdateWindows::titleBarCloseForgetsTheWindow()
{
    offer("2.1");
    QPointer<FvUpdateWindow> w = window();
    QTest::mouseClick(button(w, "installUpdateButton"), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
    settle();
    QVERIFY(!w);
    // The dialog goes on working without the window.
    clickDialog(QDialogButtonBox::Ok);
    QCOMPARE(m_browser.opened.size(), 1);
    settle();
    QVERIFY(!dialog());
    offer("2.1");
}

// A new proposal arriving while the dialog is open updates the dialog's link to the new enclosure.
// The offer call also requires that there is still exactly one visible window.
void TestUpdateWindows::dialogFollowsANewProposal()
{
    offer("2.1");
    QTest::mouseClick(button(window(), "installUpdateButton"), Qt::LeftButton);
    QPointer<FvUpdateConfirmDialog> d = dialog();
    offer("2.2", "https://dl.example/Pellion-2.2.deb");
    settle();
    QVERIFY(d);
    QCOMPARE(
        label(d, "updateFileLinkLabel"),
        QString("<a href=\"https://dl.example/Pellion-2.2.deb\">https://dl.example/Pellion-2.2.deb</a>"));
    clickDialog(QDialogButtonBox::Ok);
    QCOMPARE(m_browser.opened, QList<QUrl>{QUrl("https://dl.example/Pellion-2.2.deb")});
}

// window() and dialog() skip hidden instances, so the shown pair is found even with these present.
// Closing the shown pair leaves the hidden ones hidden, and they are deleted by hand because
// nothing else owns them.
void TestUpdateWindows::hiddenInstancesAreLeftAlone()
{
    // The main window builds one of each and never shows them.
    auto *hiddenWindow = new FvUpdateWindow(nullptr);
    auto *hiddenDialog = new FvUpdateConfirmDialog(nullptr);
    offer("2.1");
    QPointer<FvUpdateWindow> w = window();
    QVERIFY(w != hiddenWindow);
    QTest::mouseClick(button(w, "installUpdateButton"), Qt::LeftButton);
    QPointer<FvUpdateConfirmDialog> d = dialog();
    QVERIFY(d != hiddenDialog);
    QTest::mouseClick(button(w, "remindMeLaterButton"), Qt::LeftButton);
    settle();
    QVERIFY(!w);
    QVERIFY(!d);
    QVERIFY(hiddenWindow->isHidden());
    QVERIFY(hiddenDialog->isHidden());
    delete hiddenWindow;
    delete hiddenDialog;
}

PELLION_TEST_MAIN(TestUpdateWindows)
#include "tst_updatewindows.moc"
