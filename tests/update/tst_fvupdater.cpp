/*
 * Drives the shared FvUpdater against a FeedServer on the loopback address and checks what each
 * update check shows: the message boxes caught by MessageBoxSpy, the update window, the proposed
 * version and the requests the server logged. Each test stores answers in the server and calls
 * check(), which sets the feed URL, starts a silent or interactive check and waits until its
 * downloads end; then it compares. The updater and the server live for the whole run, so answers
 * stored by one test stay for later ones. init() clears the request log, and cleanup() restores
 * the default time limits and closes any update window.
 */
#include "Common/settings.h"
#include "Update/feedbody.h"
#include "Update/fvavailableupdate.h"
#include "Update/fvupdateconfirmdialog.h"
#include "Update/fvupdater.h"
#include "Update/fvupdatewindow.h"
#include "feeds.h"
#include "feedserver.h"
#include "testsupport.h"
#include "updatetest.h"

#include <KCompressionDevice>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QSettings>
#include <QTranslator>

#include <sys/resource.h>

using TestSupport::MessageBoxSpy;

namespace {

// The box text expected when the feed passes the size limit, whether it arrives plain or only
// grows past the limit when inflated from gzip.
const QString kTooLarge = "Feed download failed: the feed is larger than 1 MB.";

// A feed followed by a comment that pads it to size bytes in all (a feed is read up to 1 MB:
// what is padded past it is not parsed at all), gzip-compressed when asked, written piece by
// piece so that a large one never stands whole in memory.
QByteArray padded(const QByteArray &feed, qint64 size, bool gzip = false)
{
    QByteArray out;
    QBuffer buffer(&out);
    // With CompressionType None the device passes bytes through unchanged, so the same code builds
    // both plain and gzip padding.
    KCompressionDevice device(&buffer, false, gzip ? KCompressionDevice::GZip : KCompressionDevice::None);
    device.open(QIODevice::WriteOnly);
    device.write(feed + "<!--");
    const QByteArray piece(1024 * 1024, 'x');
    // Seven bytes are the comment's "<!--" and "-->", so the uncompressed total is exactly size. A
    // 500-byte feed padded to 1048576 gets 1048069 x's, written in 1 MB pieces. When size is under
    // the feed plus 7, no x's are written.
    for (qint64 left = qMax<qint64>(0, size - feed.size() - 7); left > 0; left -= piece.size())
        device.write(piece.constData(), qMin<qint64>(left, piece.size()));
    device.write("-->");
    // Closing flushes what the device still holds, such as the gzip trailer, into out before it is
    // returned.
    device.close();
    return out;
}

// Compresses data in a single write; used for the small feeds and for the streams that the damage
// and byte-at-a-time tests work on.
QByteArray gzipped(const QByteArray &data)
{
    QByteArray out;
    QBuffer buffer(&out);
    KCompressionDevice device(&buffer, false, KCompressionDevice::GZip);
    device.open(QIODevice::WriteOnly);
    device.write(data);
    device.close();
    return out;
}

// The most memory the process has held so far, in MB.
qint64 peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MB. Being a high-water mark,
    // it never falls between calls.
    return usage.ru_maxrss / 1024;
}

} // namespace

// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once per
// row.
class TestFvUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noFeedAddress();
    void firstCheckGivesTheVersion();
    void versionFromConfig();
    void checkWithMessages_data();
    void checkWithMessages();
    void silentCheck_data();
    void silentCheck();
    void skippedVersionIsNotOffered();
    void downloadErrors_data();
    void downloadErrors();
    void redirections();
    void redirectionLimits_data();
    void redirectionLimits();
    void secondCheckAbortsTheFirst();
    void translatedBoxes_data();
    void translatedBoxes();
    void translatedDownloadError();
    void silentServerGivesUp();
    void compressedFeed_data();
    void compressedFeed();
    void compressedFeedByteAtATime();
    void checkTakesTooLong_data();
    void checkTakesTooLong();

private:
    // Starts a check of `path` and waits until its downloads have ended.
    bool check(const QString &path, bool silent);
    // Takes a full URL so that addresses off the server, such as the refused port, can be checked.
    // The result is what the check call returned; it is read only after the wait.
    bool check(const QUrl &url, bool silent);
    // QVERIFY returns from the function it fails in, so it sits in this void helper: a failed wait
    // marks the test failed and ends only waitIdle, not the caller.
    void waitIdle() { QVERIFY(UpdateTest::waitIdle(m_updater)); }

    TestSupport::TestDirs m_dirs;
    UpdateTest::UserStore m_userStore;
    FeedServer m_server;
    // Not owned: it is the object FvUpdater::sharedUpdater() gives back, set once in initTestCase.
    FvUpdater *m_updater = nullptr;
};

void TestFvUpdater::initTestCase()
{
    QVERIFY(m_dirs.isValid());
    QVERIFY(m_userStore.isValid());
    // Started once, so every test shares one port and the answers stored in earlier tests.
    QVERIFY(m_server.start());
    m_updater = FvUpdater::sharedUpdater();
    // A second call must give the same object, since every test relies on that one instance.
    QCOMPARE(FvUpdater::sharedUpdater(), m_updater);
}

void TestFvUpdater::init()
{
    // Runs before every test, because noFeedAddress clears the organization domain and name.
    // Clearing the log makes requests() and userAgents() hold only this test's traffic.
    UpdateTest::setOrganization();
    m_server.clearLog();
}

void TestFvUpdater::cleanup()
{
    // Restores the default limits that silentServerGivesUp and checkTakesTooLong shorten. The wait
    // keeps a held download from ending inside the next test, and closing windows makes the next
    // window count start at zero.
    m_updater->setTimeLimits(FvUpdater::kFeedIdleMs, FvUpdater::kFeedTotalMs);
    waitIdle();
    UpdateTest::closeUpdateWindows();
}

bool TestFvUpdater::check(const QString &path, bool silent)
{
    return check(m_server.url(path), silent);
}

bool TestFvUpdater::check(const QUrl &url, bool silent)
{
    m_updater->SetFeedURL(url.toString());
    // Silent checks are expected to show no box at all; interactive ones report both errors and
    // "no updates" in a box.
    const bool started = silent ? m_updater->CheckForUpdatesSilent() : m_updater->CheckForUpdatesNotSilent();
    waitIdle();
    return started;
}

void TestFvUpdater::noFeedAddress()
{
    // Both check calls refuse an empty feed address and return false. Only the interactive one
    // explains it, in an Information box; the silent one shows nothing.
    MessageBoxSpy spy;
    m_updater->SetFeedURL(QString());
    // The menu entry says so; the start-up check shows nothing.
    QTest::ignoreMessage(QtCriticalMsg,
                         "Please set feed URL via setFeedURL() before calling CheckForUpdates().");
    QVERIFY(!m_updater->CheckForUpdatesNotSilent());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.boxes().first().icon, QMessageBox::Information);
    QCOMPARE(spy.boxes().first().text, QString("Information"));
    QCOMPARE(spy.boxes().first().informativeText,
             QString("No update feed is configured, so updates cannot be checked."));
    spy.clear();
    QTest::ignoreMessage(QtCriticalMsg,
                         "Please set feed URL via setFeedURL() before calling CheckForUpdates().");
    QVERIFY(!m_updater->CheckForUpdatesSilent());
    QCOMPARE(spy.count(), 0);
    // With no version in Config.ini, FV_APP_VERSION is expected to read 2.0, the version that the
    // later tests compare against.
    QCOMPARE(FV_APP_VERSION, QString("2.0"));

    // With only the domain empty, the domain message is expected; with both empty, the name
    // message is expected, so the name is checked first. No request reaches the server, and init()
    // restores both for the next test.
    QCoreApplication::setOrganizationDomain(QString());
    m_updater->SetFeedURL(m_server.url("/feed").toString());
    QTest::ignoreMessage(QtCriticalMsg, "QApplication::organizationDomain is not set. Please do that.");
    QVERIFY(!m_updater->CheckForUpdatesNotSilent());
    QCoreApplication::setOrganizationName(QString());
    QTest::ignoreMessage(QtCriticalMsg, "QApplication::organizationName is not set. Please do that.");
    QVERIFY(!m_updater->CheckForUpdatesNotSilent());
    QCOMPARE(spy.count(), 0);
    QVERIFY(m_server.requests().isEmpty());
}

void TestFvUpdater::firstCheckGivesTheVersion()
{
    // The application name falls back to the executable's, so only the version is given here.
    QCoreApplication::setApplicationVersion(QString());
    m_server.setBody("/old", Feeds::document(Feeds::release("1.0")));
    // The feed offers 1.0, older than 2.0, so one "no updates" box is expected.
    MessageBoxSpy spy;
    // Both warnings are expected while the updater fills in the missing version as 2.0.
    QTest::ignoreMessage(QtWarningMsg, "QApplication::applicationVersion is not set, setting it to '2.0'");
    QTest::ignoreMessage(QtWarningMsg, "QApplication setting it to '2.0'");
    QVERIFY(check("/old", false));
    QCOMPARE(QCoreApplication::applicationVersion(), QString("2.0"));
    // The User-Agent sent is the application name alone; there is one entry because the check made
    // one request.
    QCOMPARE(m_server.userAgents(), QList<QByteArray>{QCoreApplication::applicationName().toUtf8()});
    QCOMPARE(spy.count(), 1);
}

void TestFvUpdater::versionFromConfig()
{
    // A version of 2.5 in Config.ini outranks the application's 2.0, so the offered 2.4 counts as
    // older and no update is found.
    Settings::setValue("Config.ini", "update", "version", "2.5");
    m_server.setBody("/f", Feeds::document(Feeds::release("2.4")));
    MessageBoxSpy spy;
    check("/f", false);
    QCOMPARE(FV_APP_VERSION, QString("2.5"));
    // A version once given to the application stays.
    QCOMPARE(QCoreApplication::applicationVersion(), QString("2.0"));
    QCOMPARE(spy.boxes().value(0).informativeText, QString("No updates were found."));

    // An empty value falls back to 2.0. Removing the file keeps this setting out of later tests.
    Settings::setValue("Config.ini", "update", "version", "");
    check("/f", true);
    QCOMPARE(FV_APP_VERSION, QString("2.0"));
    QVERIFY(QFile::remove(m_dirs.appFile("Config.ini")));
}

void TestFvUpdater::checkWithMessages_data()
{
    using namespace Feeds;
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("kind"); // "window", "Information" or "Error"
    QTest::addColumn<QString>("text"); // offered version, or the box's message

    const QString none = "No updates were found.";
    const QString tooLarge = kTooLarge;
    // Exactly kMaxFeedBytes is still read and offers 2.1. One byte more, or any larger feed, gets
    // the size error.
    QTest::newRow("1 MB") << padded(document(release("2.1")), FvUpdater::kMaxFeedBytes) << "window"
                          << "2.1";
    QTest::newRow("a byte over 1 MB")
        << padded(document(release("2.1")), FvUpdater::kMaxFeedBytes + 1) << "Error" << tooLarge;
    QTest::newRow("20 MB") << padded(document(release("2.1")), 20 * 1024 * 1024) << "Error" << tooLarge;
    QTest::newRow("newer") << document(release("2.1")) << "window"
                           << "2.1";
    QTest::newRow("older") << document(release("1.9")) << "Information" << none;
    QTest::newRow("same") << document(release("2.0")) << "Information" << none;
    QTest::newRow("no item") << document("") << "Information" << none;
    QTest::newRow("empty body") << QByteArray() << "Information" << none;
    // Only the first item is read: 1.0 is older, so the 3.0 after it is never offered.
    QTest::newRow("only the first item")
        << document(release("1.0") + release("3.0")) << "Information" << none;
    // The fault sits after the first item and is never reached, so 2.1 is still offered.
    QTest::newRow("fault after the first item")
        << document(release("2.1") + "<item><title>x</titel></item>\n") << "window"
        << "2.1";
    // The 7 is the document line holding the mismatched title: five channel lines, then the item
    // line, then the title.
    QTest::newRow("malformed") << document(item("<title>x</titel>\n")) << "Error"
                               << "Feed parsing failed: 7 Opening and ending tag mismatch..";
    QTest::newRow("undeclared prefix")
        << QByteArray("<rss>\n<item><foo:title>x</foo:title></item></rss>") << "Error"
        << "Feed parsing failed: 2 Namespace prefix 'foo' not declared.";
    QTest::newRow("cut off in the item") << document(release("2.1")).left(300) << "Error"
                                         << "Feed parsing failed: 8 Premature end of document..";
    QTest::newRow("cut off before the item") << document("").left(120) << "Error"
                                             << "Feed parsing failed: 2 Premature end of document..";
    // A releaseNotesLink is taken over the item's ftp link, so the item passes.
    QTest::newRow("release notes link wins")
        << document(item(
               "<link>ftp://x</link><sparkle:releaseNotesLink>http://n.example/</sparkle:releaseNotesLink>" +
               enclosure("2.1")))
        << "window"
        << "2.1";
    // Without any link the item is refused, and ftp or even HTTP in capitals is refused as an
    // invalid link.
    QTest::newRow("no link") << document(item("<title>t</title>" + enclosure("2.1"))) << "Error"
                             << "Feed error: \"release notes\" link is empty";
    QTest::newRow("ftp link") << document(item("<link>ftp://n.example/</link>" + enclosure("2.1"))) << "Error"
                              << "Feed error: invalid \"release notes\" link";
    QTest::newRow("capital scheme") << document(item("<link>HTTP://n.example/</link>" + enclosure("2.1")))
                                    << "Error"
                                    << "Feed error: invalid \"release notes\" link";
    const QString badEnclosure = "Feed error: invalid \"enclosure\" with the download link";
    // An enclosure needs a platform, a version and an http download URL. A mac platform, a
    // javascript: URL and a file: URL all get this same message.
    QTest::newRow("enclosure without platform")
        << document(item("<link>http://n.example/</link><enclosure url=\"http://d.example/p\" "
                         "fervor:version=\"2.1\"/>"))
        << "Error" << badEnclosure;
    QTest::newRow("enclosure for mac")
        << document(item("<link>http://n/</link>" + enclosure("2.1", "http://d.example/p", "Q_OS_MAC")))
        << "Error" << badEnclosure;
    // The platform is compared after its blanks are trimmed.
    QTest::newRow("platform with blanks")
        << document(item("<link>http://n/</link>" + enclosure("2.1", "http://d.example/p", " linux ")))
        << "window"
        << "2.1";
    QTest::newRow("javascript link") << document(item("<link>http://n/</link>" +
                                                      enclosure("2.1", "javascript:alert(1)")))
                                     << "Error" << badEnclosure;
    QTest::newRow("file link") << document(
                                      item("<link>http://n/</link>" + enclosure("2.1", "file:///etc/passwd")))
                               << "Error" << badEnclosure;
    QTest::newRow("no version") << document(item("<link>http://n/</link><enclosure fervor:platform=\"linux\" "
                                                 "url=\"http://d.example/p\"/>"))
                                << "Error" << badEnclosure;
    // fervor:version is taken over sparkle:version unless it is blank; in that case 2.2 from
    // sparkle:version is offered.
    QTest::newRow("fervor version wins")
        << document(
               item("<link>http://n/</link><enclosure fervor:platform=\"linux\" url=\"http://d.example/p\" "
                    "sparkle:version=\"2.2\" fervor:version=\"2.3\"/>"))
        << "window"
        << "2.3";
    QTest::newRow("empty fervor version")
        << document(
               item("<link>http://n/</link><enclosure fervor:platform=\"linux\" url=\"http://d.example/p\" "
                    "sparkle:version=\"2.2\" fervor:version=\" \"/>"))
        << "window"
        << "2.2";
    // A later enclosure is taken whole: its missing version is not borrowed from the first.
    QTest::newRow("enclosures not merged")
        << document(item("<link>http://n/</link>" + enclosure("2.1") +
                         "<enclosure fervor:platform=\"linux\" url=\"http://d.example/other\"/>"))
        << "Error" << badEnclosure;
    // Of two complete enclosures, the later one is offered.
    QTest::newRow("later enclosure wins") << document(item("<link>http://n/</link>" + enclosure("2.1") +
                                                           enclosure("2.4", "http://d.example/b")))
                                          << "window"
                                          << "2.4";
}

void TestFvUpdater::checkWithMessages()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, kind);
    QFETCH(QString, text);

    m_server.setBody("/feed.xml", body);
    MessageBoxSpy spy;
    QVERIFY(check("/feed.xml", false));
    // An offered update must come with no box, a proposed update carrying that version, and
    // exactly one FvUpdateWindow.
    if (kind == "window") {
        QCOMPARE(spy.count(), 0);
        QVERIFY(m_updater->GetProposedUpdate());
        QCOMPARE(m_updater->GetProposedUpdate()->GetEnclosureVersion(), text);
        const QList<QWidget *> open = UpdateTest::openUpdateWindows();
        QCOMPARE(open.size(), 1);
        QVERIFY(qobject_cast<FvUpdateWindow *>(open.first()));
    } else {
        QCOMPARE(spy.count(), 1);
        const MessageBox::Shown box = spy.boxes().first();
        // The box title is the kind column itself. Its icon is Critical for errors and Information
        // otherwise.
        QCOMPARE(box.icon, kind == "Error" ? QMessageBox::Critical : QMessageBox::Information);
        QCOMPARE(box.text, kind);
        QCOMPARE(box.informativeText, text);
        // Boxes from a check are expected to have no parent widget.
        QVERIFY(!box.hasParent);
        QVERIFY(UpdateTest::openUpdateWindows().isEmpty());
    }
}

void TestFvUpdater::silentCheck_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("offered");
    // A silent check opens the window only for a newer version. Older, malformed and bad-enclosure
    // feeds end with nothing shown.
    QTest::newRow("newer") << Feeds::document(Feeds::release("2.1")) << true;
    QTest::newRow("older") << Feeds::document(Feeds::release("1.0")) << false;
    QTest::newRow("malformed") << QByteArray("<rss><item></rss>") << false;
    QTest::newRow("bad enclosure") << Feeds::document(Feeds::release("2.1", "file:///x")) << false;
}

void TestFvUpdater::silentCheck()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, offered);
    m_server.setBody("/silent.xml", body);
    MessageBoxSpy spy;
    QVERIFY(check("/silent.xml", true));
    // Exactly one request is expected, so a silent check neither retries nor fetches anything
    // else.
    QCOMPARE(m_server.requests(), QStringList{"/silent.xml"});
    QCOMPARE(spy.count(), 0);
    QCOMPARE(UpdateTest::openUpdateWindows().size(), offered ? 1 : 0);
}

void TestFvUpdater::skippedVersionIsNotOffered()
{
    // Marks 2.1 as skipped in the native user settings, so an offer of exactly that version gets
    // the "no updates" box.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Varn", QCoreApplication::applicationName())
        .setValue("FVLatestSkippedVersion", "2.1");
    m_server.setBody("/skip.xml", Feeds::document(Feeds::release("2.1")));
    MessageBoxSpy spy;
    check("/skip.xml", false);
    QCOMPARE(spy.boxes().value(0).informativeText, QString("No updates were found."));
    QVERIFY(UpdateTest::openUpdateWindows().isEmpty());

    // 2.2 is not the skipped version, so it opens the window, and the spy's count stays at the one
    // earlier box.
    m_server.setBody("/skip.xml", Feeds::document(Feeds::release("2.2")));
    check("/skip.xml", false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(UpdateTest::openUpdateWindows().size(), 1);
    // Clears the stored skip so that later tests offering 2.1 still see it offered.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Varn", QCoreApplication::applicationName())
        .clear();
}

void TestFvUpdater::downloadErrors_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("error");
    // Rows with a relative URL are resolved against the server inside the test. The error column
    // is matched case-insensitively as a part of the message.
    QTest::newRow("refused port")
        << QUrl(QString("http://127.0.0.1:%1/feed.xml").arg(FeedServer::refusedPort()))
        << "Connection refused";
    QTest::newRow("not found") << QUrl("/missing.xml") << "server replied: Not Found";
    // A 500 is expected to be reported after "server replied:"; no fixed reason text is compared.
    QTest::newRow("server error") << QUrl("/broken.xml") << "server replied:";
    // The body stops at half its announced length, so the message is expected to say the
    // connection closed.
    QTest::newRow("cut-off download") << QUrl("/short.xml") << "closed";
}

void TestFvUpdater::downloadErrors()
{
    QFETCH(QUrl, url);
    QFETCH(QString, error);
    // Both answers are stored on every row; storing a path again replaces its earlier answer.
    FeedServer::Answer broken;
    broken.status = 500;
    broken.body = "oops";
    m_server.set("/broken.xml", broken);
    FeedServer::Answer cut;
    cut.body = Feeds::document(Feeds::release("2.1"));
    cut.cutShort = true;
    m_server.set("/short.xml", cut);
    if (url.isRelative())
        url = m_server.url(url.path());

    MessageBoxSpy spy;
    check(url, false);
    QCOMPARE(spy.count(), 1);
    const MessageBox::Shown box = spy.boxes().first();
    QCOMPARE(box.text, QString("Error"));
    // Whatever the network error text, the message must keep the fixed prefix and end with a full
    // stop.
    QVERIFY2(box.informativeText.startsWith("Feed download failed: ") && box.informativeText.endsWith(".") &&
                 box.informativeText.contains(error, Qt::CaseInsensitive),
             qPrintable(box.informativeText));
    QVERIFY(UpdateTest::openUpdateWindows().isEmpty());

    // The same failure in a silent check shows no box.
    spy.clear();
    check(url, true);
    QCOMPARE(spy.count(), 0);
}

void TestFvUpdater::redirections()
{
    // The 301 from /old.xml to /new/feed.xml is followed, and the server logs both paths in that
    // order.
    m_server.setBody("/new/feed.xml", Feeds::document(Feeds::release("1.0")));
    m_server.setRedirect("/old.xml", "/new/feed.xml", 301);
    MessageBoxSpy spy;
    check("/old.xml", false);
    QCOMPARE(m_server.requests(), (QStringList{"/old.xml", "/new/feed.xml"}));
    QCOMPARE(spy.boxes().value(0).informativeText, QString("No updates were found."));

    // Later checks start at the new address.
    m_server.clearLog();
    // There is no SetFeedURL here: the check reuses the address the redirection led to, so only
    // /new/feed.xml is requested.
    QVERIFY(m_updater->CheckForUpdatesNotSilent());
    waitIdle();
    QCOMPARE(m_server.requests(), QStringList{"/new/feed.xml"});

    // Ten redirections are followed.
    m_server.clearLog();
    // hop0 to hop9 each redirect to the next and hop10 holds the feed. That is ten redirections
    // and eleven requests, and 2.1 is offered.
    for (int i = 0; i < 10; ++i)
        m_server.setRedirect(QString("/hop%1").arg(i), QString("/hop%1").arg(i + 1).toLatin1());
    m_server.setBody("/hop10", Feeds::document(Feeds::release("2.1")));
    spy.clear();
    check("/hop0", false);
    QCOMPARE(m_server.requests().size(), 11);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(UpdateTest::openUpdateWindows().size(), 1);
}

void TestFvUpdater::redirectionLimits_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("requests");
    // hop0 to hop10 redirect and only hop11 holds the feed, so after eleven requests the next
    // redirection is refused. The two-path loop is stopped at the same count.
    QTest::newRow("eleven hops") << "/hop0"
                                 << "Too many redirections" << 11;
    QTest::newRow("loop") << "/loopA"
                          << "Too many redirections" << 11;
    // A redirection to a file: URL is refused after the first request, before anything else is
    // fetched.
    QTest::newRow("to a file") << "/tofile"
                               << "Redirection to file:///etc/passwd refused" << 1;
}

void TestFvUpdater::redirectionLimits()
{
    QFETCH(QString, start);
    QFETCH(QString, refusal);
    QFETCH(int, requests);
    // /hop10 becomes a redirection here, replacing any feed stored there earlier, so the chain
    // reaches hop11.
    for (int i = 0; i < 11; ++i)
        m_server.setRedirect(QString("/hop%1").arg(i), QString("/hop%1").arg(i + 1).toLatin1());
    m_server.setBody("/hop11", Feeds::document(Feeds::release("2.1")));
    m_server.setRedirect("/loopA", "/loopB");
    m_server.setRedirect("/loopB", "/loopA");
    m_server.setRedirect("/tofile", "file:///etc/passwd");

    MessageBoxSpy spy;
    // Each refusal also logs a warning that starts with this text.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Feed redirection not followed:"));
    check(start, false);
    QCOMPARE(m_server.requests().size(), requests);
    QCOMPARE(spy.count(), 1);
    // The box text is the refusal reason between the download prefix and a full stop.
    QCOMPARE(spy.boxes().first().informativeText, "Feed download failed: " + refusal + ".");
    QVERIFY(UpdateTest::openUpdateWindows().isEmpty());
}

void TestFvUpdater::secondCheckAbortsTheFirst()
{
    // /slow.xml is held open with no answer. Only one box is expected, the "no updates" one from
    // /quick.xml, so the first check ends without reporting anything.
    FeedServer::Answer held;
    held.hold = true;
    m_server.set("/slow.xml", held);
    m_server.setBody("/quick.xml", Feeds::document(Feeds::release("1.0")));
    MessageBoxSpy spy;
    m_updater->SetFeedURL(m_server.url("/slow.xml").toString());
    QVERIFY(m_updater->CheckForUpdatesNotSilent());
    // QTRY_COMPARE spins the event loop until the first request has reached the server, so the
    // second check really overlaps it.
    QTRY_COMPARE(m_server.requests(), QStringList{"/slow.xml"});
    check("/quick.xml", false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.boxes().first().informativeText, QString("No updates were found."));
}

void TestFvUpdater::translatedBoxes_data()
{
    QTest::addColumn<QString>("qm");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QByteArray older = Feeds::document(Feeds::release("1.0"));
    const QByteArray badLink =
        Feeds::document(Feeds::item("<link>ftp://n/</link>" + Feeds::enclosure("2.1")));
    const QByteArray noLink = Feeds::document(Feeds::item(Feeds::enclosure("2.1")));
    const QByteArray badEnclosure = Feeds::document(Feeds::item("<link>http://n/</link>"));
    // The English qm changes the error title to lower-case "error" and drops the space after the
    // colon, which shows that the translation was used.
    QTest::newRow("en none") << "c_en" << older << "Information"
                             << "No updates were found.";
    QTest::newRow("en enclosure") << "c_en" << badEnclosure << "error"
                                  << "Feed error:invalid \"enclosure\" with the download link";
    QTest::newRow("zh none") << "c_zh" << older << "信息"
                             << "未检测到更新.";
    // In the parse message only the prefix is translated; the parser's own text and the line
    // number come through unchanged.
    QTest::newRow("zh parse") << "c_zh" << QByteArray("<rss><item></rss>") << "错误"
                              << "解析失败:1 Opening and ending tag mismatch..";
    QTest::newRow("zh link") << "c_zh" << badLink << "错误"
                             << "链接错误";
    QTest::newRow("zh no link") << "c_zh" << noLink << "错误"
                                << "更新说明的链接为空";
    QTest::newRow("zh enclosure") << "c_zh" << badEnclosure << "错误"
                                  << "错误的链接";
    // The 1.0 feed plus a comment of 1 MB of x's is past the limit, which gives the translated
    // size error.
    QTest::newRow("zh too large") << "c_zh" << older + "<!--" + QByteArray(1024 * 1024, 'x') + "-->"
                                  << "错误"
                                  << "下载失败:更新信息超过 1 MB.";
}

void TestFvUpdater::translatedBoxes()
{
    QFETCH(QString, qm);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QTranslator translator;
    // Loaded from the application's resources; a missing file fails the row before anything is
    // installed.
    QVERIFY(translator.load(":/Language/" + qm + ".qm"));
    QCoreApplication::installTranslator(&translator);
    m_server.setBody("/t.xml", body);
    MessageBoxSpy spy;
    check("/t.xml", false);
    // Removed before the comparisons: a failing QCOMPARE returns at once, and the translator on
    // the stack would then be destroyed while still installed.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.boxes().first().text, text);
    QCOMPARE(spy.boxes().first().informativeText, message);
}

void TestFvUpdater::translatedDownloadError()
{
    QTranslator chinese;
    QVERIFY(chinese.load(":/Language/c_zh.qm"));
    QCoreApplication::installTranslator(&chinese);
    MessageBoxSpy spy;
    check(QUrl(QString("http://127.0.0.1:%1/feed.xml").arg(FeedServer::refusedPort())), false);
    QCoreApplication::removeTranslator(&chinese);
    QCOMPARE(spy.count(), 1);
    // The prefix is translated, while the network's own error text stays in English.
    QCOMPARE(spy.boxes().first().informativeText, QString("下载失败:Connection refused."));
}

void TestFvUpdater::silentServerGivesUp()
{
    FeedServer::Answer silent;
    silent.hold = true;
    m_server.set("/silent.xml", silent);
    // The idle limit is 2 s and the total is 60 s, so only the idle limit can end this held
    // download.
    m_updater->setTimeLimits(2000, 60000);
    MessageBoxSpy spy;
    QElapsedTimer timer;
    timer.start();
    m_updater->SetFeedURL(m_server.url("/silent.xml").toString());
    QVERIFY(m_updater->CheckForUpdatesNotSilent());
    waitIdle();
    // The 1.5 s floor allows for timer slack while still showing that the check waited for the
    // idle limit instead of failing at once.
    QVERIFY2(timer.elapsed() >= 1500, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.boxes().first().icon, QMessageBox::Critical);
    // The message names the idle limit in whole seconds.
    QCOMPARE(spy.boxes().first().informativeText,
             QString("Feed download failed: nothing came from the server for 2 seconds."));
    QVERIFY(UpdateTest::openUpdateWindows().isEmpty());
}

void TestFvUpdater::compressedFeed_data()
{
    using namespace Feeds;
    QTest::addColumn<QByteArray>("body"); // as sent
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("kind"); // "window" or "Error"
    QTest::addColumn<QString>("text"); // offered version, or the box's message

    const QByteArray feed = document(release("2.1"));
    const QString damaged = "Feed download failed: the feed's compressed data is damaged.";
    // The encoding name is matched without regard to case, and x-gzip is accepted like gzip.
    QTest::newRow("gzip") << gzipped(feed) << QByteArray("gzip") << "window"
                          << "2.1";
    QTest::newRow("x-gzip") << gzipped(feed) << QByteArray("X-Gzip") << "window"
                            << "2.1";
    // The limit counts inflated bytes: exactly kMaxFeedBytes after inflating passes, and one byte
    // more fails.
    QTest::newRow("1 MB inflated") << padded(feed, FvUpdater::kMaxFeedBytes, true) << QByteArray("gzip")
                                   << "window"
                                   << "2.1";
    QTest::newRow("a byte over 1 MB inflated")
        << padded(feed, FvUpdater::kMaxFeedBytes + 1, true) << QByteArray("gzip") << "Error" << kTooLarge;
    // About 200 KB that would take 200 MB: inflated only up to the limit.
    QTest::newRow("200 MB inflated") << padded(feed, 200LL * 1024 * 1024, true) << QByteArray("gzip")
                                     << "Error" << kTooLarge;
    // A server that names gzip for a plain body: read as it stands.
    QTest::newRow("not gzip") << feed << QByteArray("gzip") << "window"
                              << "2.1";
    // Doubling the feed makes a longer stream. XOR-ing every byte of its middle third leaves
    // gzip's header and trailer alone but scrambles the compressed data, which must give the
    // damaged-data message.
    QByteArray broken = gzipped(feed + feed);
    for (int i = broken.size() / 3; i < broken.size() * 2 / 3; ++i)
        broken[i] = char(broken[i] ^ 0x5a);
    QTest::newRow("damaged gzip") << broken << QByteArray("gzip") << "Error" << damaged;
}

void TestFvUpdater::compressedFeed()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, kind);
    QFETCH(QString, text);

    FeedServer::Answer answer;
    answer.body = body;
    // Both headers go in one string, and each must end in CRLF because FeedServer copies the
    // string into the reply as it is.
    answer.extraHeaders = "Content-Type: application/xml\r\nContent-Encoding: " + encoding + "\r\n";
    m_server.set("/packed.xml", answer);
    // The peak is a high-water mark, so the difference is what this check added above any earlier
    // peak. Inflating the 200 MB row whole would pass 64 MB.
    const qint64 peakBefore = peakMb();
    MessageBoxSpy spy;
    QVERIFY(check("/packed.xml", false));
    QVERIFY2(peakMb() - peakBefore < 64,
             qPrintable(QString("%1 MB more at the peak").arg(peakMb() - peakBefore)));
    if (kind == "window") {
        QCOMPARE(spy.count(), 0);
        QVERIFY(m_updater->GetProposedUpdate());
        QCOMPARE(m_updater->GetProposedUpdate()->GetEnclosureVersion(), text);
        QCOMPARE(UpdateTest::openUpdateWindows().size(), 1);
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.boxes().first().text, kind);
        QCOMPARE(spy.boxes().first().informativeText, text);
        QVERIFY(UpdateTest::openUpdateWindows().isEmpty());
    }
}

void TestFvUpdater::compressedFeedByteAtATime()
{
    const QByteArray feed = Feeds::document(Feeds::release("2.1") + Feeds::release("2.2"));
    const QByteArray packed = gzipped(feed);
    // FeedBody is fed one byte at a time. add() returns the plain bytes each piece yields, which
    // may be none, and finish() returns the rest.
    FeedBody body(FvUpdater::kMaxFeedBytes);
    body.start("gzip");
    QByteArray plain;
    for (const char c : packed)
        plain += body.add(QByteArray(1, c));
    plain += body.finish();
    // Expected: no fault, the exact feed back, and size() counting inflated bytes rather than
    // compressed ones.
    QCOMPARE(body.fault(), FeedBody::Fault::None);
    QCOMPARE(plain, feed);
    QCOMPARE(body.size(), qint64(feed.size()));

    // Without an encoding the bytes are the feed, counted as they come.
    body.start(QByteArray());
    // After start() begins again with no encoding, add() returns its input unchanged, and size()
    // counts only this run's bytes, not those of the gzip run.
    QCOMPARE(body.add(packed), packed);
    QCOMPARE(body.size(), qint64(packed.size()));
}

void TestFvUpdater::checkTakesTooLong_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("requests");
    // A byte every 500 ms never leaves the download idle for its 2.5 s.
    QTest::newRow("trickling feed") << "/trickle.xml" << QStringList{"/trickle.xml"};
    // The time runs over the whole check: a redirection does not start it again.
    QTest::newRow("after a late redirection") << "/late.xml" << QStringList{"/late.xml", "/trickle.xml"};
}

void TestFvUpdater::checkTakesTooLong()
{
    QFETCH(QString, path);
    QFETCH(QStringList, requests);
    // At one byte per 500 ms the idle limit is never hit, so only the total limit can end this
    // download.
    FeedServer::Answer trickle;
    trickle.body = Feeds::document(Feeds::release("2.1"));
    trickle.trickleMs = 500;
    m_server.set("/trickle.xml", trickle);
    // /late.xml answers with a redirection to the trickling feed, but only after 2 s.
    FeedServer::Answer late;
    late.status = 302;
    late.extraHeaders = "Location: /trickle.xml\r\n";
    late.delayMs = 2000;
    m_server.set("/late.xml", late);
    // The redirection comes 2 s before the check's time is up, also on a slow machine.
    m_updater->setTimeLimits(2500, 4000);

    MessageBoxSpy spy;
    QElapsedTimer timer;
    timer.start();
    check(path, false);
    const qint64 elapsed = timer.elapsed();
    // The log shows whether the redirection was followed before the time ran out.
    QCOMPARE(m_server.requests(), requests);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.boxes().first().informativeText,
             QString("Feed download failed: the server took longer than 4 seconds."));
    // Given up at 4 s, not at 6 s (4 s after the redirection), nor after the feed's 200 s.
    QVERIFY2(elapsed >= 3500 && elapsed < 5500, qPrintable(QString::number(elapsed)));
    QVERIFY(UpdateTest::openUpdateWindows().isEmpty());
}

PELLION_TEST_MAIN(TestFvUpdater)
#include "tst_fvupdater.moc"
