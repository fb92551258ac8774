/*
 * Runs the update check from start to end: one shared updater downloads the appcast feed, follows
 * redirections under its own count and a shared time bound, and passes each received piece through
 * the feed body limiter into an XML stream reader. When the reply finishes, the feed's first item
 * is parsed, checked and, unless its version is ignored, kept as the proposal that the update
 * window and confirmation dialog read back. The idle and total timers, the pending reply pointer
 * and the silent flag are shared by every step, and a new check cancels the pending one. Errors
 * and notices go through the failure report and are muted in silent mode unless forced.
 */
#include "fvupdater.h"

#include "feedbody.h"
#include "fvavailableupdate.h"
#include "fvignoredversions.h"
#include "fvplatform.h"
#include "fvupdateconfirmdialog.h"
#include "fvupdatewindow.h"
#include "weblinks.h"

#include "Common/failurereport.h"
#include "Common/settings.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QLocale>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QTranslator>

// Rewritten at the start of each check from the installation's declared version, so the version
// checks use the value of the latest check.
QString FV_APP_VERSION = QStringLiteral(PELLION_VERSION);

FvUpdater *FvUpdater::m_Instance = nullptr;

namespace {

// The update window and the confirmation dialog: built without parent, filled from the current
// proposal and shown; closing deletes them.
template <class Window> void showNew(QPointer<Window> &held)
{
    // The pointer is overwritten without closing the window it held, so callers close the old
    // window first.
    held = new Window(nullptr);
    held->UpdateWindowWithCurrentProposedUpdate();
    held->show();
}

template <class Window> void closeHeld(QPointer<Window> &held, const char *refusedWarning)
{
    // A window that refuses to close is only logged; the pointer is dropped either way, so the
    // updater stops tracking it.
    if (held && !held->close())
        qWarning() << refusedWarning;
    held.clear();
}

} // namespace

FvUpdater *FvUpdater::sharedUpdater()
{
    // The instance is created on the first call, has no parent and is not deleted here; once it
    // exists, the outer test skips the lock.
    static QMutex instanceLock;
    if (!m_Instance) {
        QMutexLocker lock(&instanceLock);
        if (!m_Instance)
            m_Instance = new FvUpdater;
    }
    return m_Instance;
}

FvUpdater::FvUpdater()
    : QObject(nullptr), m_qnam(new QNetworkAccessManager(this)), m_feedBody(new FeedBody(kMaxFeedBytes)),
      m_feedIdle(new QTimer(this)), m_feedTotal(new QTimer(this))
{
    // Single-shot: each timer fires once per start; the idle timer is restarted on every sign of
    // life, the total timer once per check.
    m_feedIdle->setSingleShot(true);
    m_feedTotal->setSingleShot(true);
    setTimeLimits(kFeedIdleMs, kFeedTotalMs);
    connect(m_feedIdle, SIGNAL(timeout()), this, SLOT(httpFeedIdle()));
    connect(m_feedTotal, SIGNAL(timeout()), this, SLOT(httpFeedTooLong()));
    installTranslator();
}

void FvUpdater::setTimeLimits(int idleMs, int totalMs)
{
    m_feedIdle->setInterval(idleMs);
    m_feedTotal->setInterval(totalMs);
}

FvUpdater::~FvUpdater() = default;

void FvUpdater::installTranslator()
{
    // Parented to the updater, so it lives as long as the updater; it is installed only when the
    // file loads, for example fervor_de_DE on a German system locale.
    auto *translator = new QTranslator(this);
    const QString name = QStringLiteral("fervor_") + QLocale::system().name();
    if (translator->load(name))
        qApp->installTranslator(translator);
}

void FvUpdater::SetFeedURL(QString feedURL)
{
    m_feedURL = QUrl(feedURL, QUrl::TolerantMode);
}

FvAvailableUpdate *FvUpdater::GetProposedUpdate()
{
    return m_proposedUpdate.get();
}

void FvUpdater::updaterWindowWasClosed(QObject *window)
{
    // A null argument clears at once; otherwise only the tracked window is forgotten, so a late
    // close from an older window leaves a newer one tracked.
    if (!window || window == m_updaterWindow.data())
        m_updaterWindow.clear();
}

void FvUpdater::updateConfirmationDialogWasClosed(QObject *dialog)
{
    if (!dialog || dialog == m_updateConfirmationDialog.data())
        m_updateConfirmationDialog.clear();
}

bool FvUpdater::CheckForUpdates(bool silentAsMuchAsItCouldGet)
{
    // The installation's word for its version, else the running build's.
    FV_APP_VERSION = Settings::read(Settings::Declared::kVersion);
    if (FV_APP_VERSION.isEmpty())
        FV_APP_VERSION = QStringLiteral(PELLION_VERSION);

    if (m_feedURL.isEmpty()) {
        qCritical() << "Please set feed URL via setFeedURL() before calling CheckForUpdates().";
        // The menu entry says so; the check at start-up stays silent.
        if (!silentAsMuchAsItCouldGet)
            FailureReport::tell(FailureReport::Weight::Notice, QString(), tr("Information"),
                                tr("No update feed is configured, so updates cannot be checked."));
        return false;
    }

    // Set only after the feed URL check, so the notice above depends on the argument alone, while
    // every later dialog of this check follows the flag.
    m_silentAsMuchAsItCouldGet = silentAsMuchAsItCouldGet;

    // The skip store is keyed by organization and application name, so without an organization
    // nothing is downloaded and no dialog is shown.
    if (QCoreApplication::organizationName().isEmpty()) {
        qCritical() << "QApplication::organizationName is not set. Please do that.";
        return false;
    }
    if (QCoreApplication::organizationDomain().isEmpty()) {
        qCritical() << "QApplication::organizationDomain is not set. Please do that.";
        return false;
    }
    if (QCoreApplication::applicationName().isEmpty()) {
        const QString name = QStringLiteral("Pellion");
        qWarning().noquote() << "QApplication::applicationName is not set, setting it to '" + name + "'";
        QCoreApplication::setApplicationName(name);
    }
    if (QCoreApplication::applicationVersion().isEmpty()) {
        qWarning().noquote() << "QApplication::applicationVersion is not set, setting it to '" +
                                    FV_APP_VERSION + "'";
        QCoreApplication::setApplicationVersion(FV_APP_VERSION);
    }
    qWarning().noquote() << "QApplication setting it to '" + FV_APP_VERSION + "'";

    // Drops any pending reply and stops both timers before the total timer starts again below; the
    // redirection count covers only this check.
    cancelDownloadFeed();
    m_redirections = 0;
    // The whole check, every redirection in it, has one bound in time; trickling bytes do not
    // extend it.
    m_feedTotal->start();
    startDownloadFeed(m_feedURL);
    return true;
}

bool FvUpdater::CheckForUpdates()
{
    return CheckForUpdates(true);
}

bool FvUpdater::CheckForUpdatesSilent()
{
    return CheckForUpdates(true);
}

bool FvUpdater::CheckForUpdatesNotSilent()
{
    return CheckForUpdates(false);
}

void FvUpdater::startDownloadFeed(QUrl url)
{
    // Reset for each request: a redirection's body is parsed from scratch, and its encoding and
    // content flag come from that reply alone.
    m_xml.clear();
    m_feedHasContent = false;
    m_feedBodyStarted = false;

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QCoreApplication::applicationName());
    // Asked for here, a gzip body comes as sent and is inflated under the feed's limit, not
    // whole by the network layer.
    request.setRawHeader("Accept-Encoding", "gzip");
    // Redirections are followed here, under our own rules.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // Only the latest request is tracked; the slots compare their sender with it, so replies from
    // cancelled or replaced requests are ignored.
    m_reply = m_qnam->get(request);
    connect(m_reply, SIGNAL(readyRead()), this, SLOT(httpFeedReadyRead()));
    connect(m_reply, SIGNAL(downloadProgress(qint64, qint64)), this,
            SLOT(httpFeedUpdateDataReadProgress(qint64, qint64)));
    connect(m_reply, SIGNAL(finished()), this, SLOT(httpFeedDownloadFinished()));
    // Headers and every piece of the body count as signs of life.
    connect(m_reply, SIGNAL(metaDataChanged()), m_feedIdle, SLOT(start()));
    // Started before any response arrives, so a server that never answers is caught by the idle
    // timeout.
    m_feedIdle->start();
}

void FvUpdater::cancelDownloadFeed()
{
    // Stops both bounds, since a cancelled check must not fire a timeout later.
    m_feedIdle->stop();
    m_feedTotal->stop();
    if (m_reply) {
        m_httpRequestAborted = true;
        QNetworkReply *reply = m_reply;
        // The pointer is cleared before abort, so a finished signal from the aborted reply finds a
        // reply that is not the pending one and is only deleted; the flag marks the same interval.
        m_reply.clear();
        reply->abort();
        reply->deleteLater();
        m_httpRequestAborted = false;
    }
}

void FvUpdater::httpFeedReadyRead()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_reply.data())
        return;
    // Each piece of body restarts only the idle timer; the total bound keeps running.
    m_feedIdle->start();
    if (!takeFeedData(reply))
        failFeedBody();
}

void FvUpdater::failFeedBody()
{
    // Only two faults reach here: Damaged, and otherwise the size limit; the limit is shown in
    // whole MiB, rounded down by integer division.
    if (m_feedBody->fault() == FeedBody::Fault::Damaged)
        failDownload(tr("the feed's compressed data is damaged"));
    else
        failDownload(tr("the feed is larger than %1 MB").arg(kMaxFeedBytes / (1024 * 1024)));
}

bool FvUpdater::takeFeedData(QNetworkReply *reply, bool ended)
{
    // The encoding is read once per request, from the first delivery, because FeedBody::start
    // resets its counters and its inflater.
    if (!m_feedBodyStarted) {
        m_feedBody->start(reply->rawHeader("Content-Encoding"));
        m_feedBodyStarted = true;
    }
    // For a gzip body, add returns nothing until the header bytes are in, and nothing after a
    // fault; finish hands back what the ended body still holds.
    QByteArray data = m_feedBody->add(reply->readAll());
    if (ended)
        data += m_feedBody->finish();
    if (m_feedBody->fault() != FeedBody::Fault::None)
        return false;
    // Whitespace does not count, so a blank body later reads as no updates rather than as a
    // cut-off feed.
    m_feedHasContent = m_feedHasContent || !data.trimmed().isEmpty();
    m_xml.addData(data);
    return true;
}

void FvUpdater::httpFeedIdle()
{
    // Ignores a timeout after the reply was finished or cancelled; the interval is shown in whole
    // seconds, so 20000 ms reads as 20.
    if (m_reply)
        failDownload(tr("nothing came from the server for %1 seconds").arg(m_feedIdle->interval() / 1000));
}

void FvUpdater::httpFeedTooLong()
{
    if (m_reply)
        failDownload(tr("the server took longer than %1 seconds").arg(m_feedTotal->interval() / 1000));
}

void FvUpdater::failDownload(const QString &why)
{
    qWarning().noquote() << "Feed download given up:" << why;
    // Cancelling stops both timers and aborts the reply; clearing the reader drops the partial XML
    // so nothing from this attempt is parsed later.
    cancelDownloadFeed();
    m_xml.clear();
    showErrorDialog(tr("Feed download failed: %1.").arg(why), false);
}

void FvUpdater::httpFeedUpdateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    Q_UNUSED(bytesRead);
    Q_UNUSED(totalBytes);
}

void FvUpdater::httpFeedDownloadFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // A reply that is no longer the pending one (aborted, or replaced by a newer check while a
    // box was open) is only let go.
    if (m_httpRequestAborted || reply != m_reply.data()) {
        reply->deleteLater();
        return;
    }
    // The idle bound ends with the body; the last bytes and the inflater's tail are taken before
    // the reply is let go.
    m_feedIdle->stop();
    const bool taken = takeFeedData(reply, true);
    m_reply.clear();
    // Deletion is deferred, so the reply's error and attributes can still be read below.
    reply->deleteLater();
    // With the manual redirect policy set in startDownloadFeed, a redirection answer arrives here
    // with its target unfollowed.
    const bool redirected = !reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isNull();
    // Only a redirection followed goes on within the check's time.
    if (reply->error() != QNetworkReply::NoError || !redirected)
        m_feedTotal->stop();
    // A body fault is reported only for a clean transfer; with a network error, the error string
    // is shown instead.
    if (!taken && reply->error() == QNetworkReply::NoError) {
        failFeedBody();
        return;
    }

    if (reply->error() != QNetworkReply::NoError) {
        showErrorDialog(tr("Feed download failed: %1.").arg(reply->errorString()), false);
        return;
    }

    if (redirected) {
        QString refusal;
        // Given the hops made so far, an empty result means the hop is refused, with the reason
        // written to refusal.
        const QUrl next = WebLinks::followRedirection(
            m_feedURL, reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl(), m_redirections,
            &refusal);
        if (next.isEmpty()) {
            m_feedTotal->stop();
            qWarning().noquote() << "Feed redirection not followed:" << refusal;
            showErrorDialog(tr("Feed download failed: %1.").arg(refusal), false);
            return;
        }
        // m_feedURL becomes the new address, which later checks also start from; startDownloadFeed
        // resets the parser for the new body while the total timer keeps running.
        ++m_redirections;
        m_feedURL = next;
        startDownloadFeed(m_feedURL);
        return;
    }

    xmlParseFeed();
}

bool FvUpdater::xmlParseFeed()
{
    QString currentTag, currentQualifiedTag;
    QString xmlTitle, xmlLink, xmlReleaseNotesLink, xmlPubDate, xmlEnclosureUrl, xmlEnclosureVersion,
        xmlEnclosurePlatform, xmlEnclosureType, xmlDescription;
    quint64 xmlEnclosureLength = 0;

    // Reads until the first item closes; only that item is proposed, and later items are never
    // read.
    for (;;) {
        if (m_xml.atEnd()) {
            // A body that ends inside the document is a cut-off feed, not an empty one.
            if (m_feedHasContent && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                showErrorDialog(tr("Feed parsing failed: %1 %2.")
                                    .arg(QString::number(m_xml.lineNumber()), m_xml.errorString()),
                                false);
                return false;
            }
            // Also reached when the feed has no item at all or no content: both report that no
            // updates were found.
            showInformationDialog(tr("No updates were found."), false);
            return false;
        }

        m_xml.readNext();

        if (m_xml.isStartElement()) {
            currentTag = m_xml.name().toString();
            currentQualifiedTag = m_xml.qualifiedName().toString();
            // Each item start clears the gathered values, so nothing gathered before the item,
            // such as a channel title, carries into it.
            if (m_xml.name() == QLatin1String("item")) {
                xmlTitle.clear();
                xmlLink.clear();
                xmlReleaseNotesLink.clear();
                xmlPubDate.clear();
                xmlEnclosureUrl.clear();
                xmlEnclosureVersion.clear();
                xmlEnclosurePlatform.clear();
                xmlEnclosureLength = 0;
                xmlEnclosureType.clear();
                xmlDescription.clear();
            } else if (m_xml.name() == QLatin1String("enclosure")) {
                const QXmlStreamAttributes attributes = m_xml.attributes();
                const QString platform =
                    attributes.value(QLatin1String("fervor:platform")).toString().trimmed();
                // Only an enclosure whose platform attribute matches the running system is taken;
                // any other leaves the values untouched.
                if (attributes.hasAttribute(QLatin1String("fervor:platform")) &&
                    FvPlatform::CurrentlyRunningOnPlatform(platform)) {
                    // One enclosure is taken whole: a later match replaces every value.
                    xmlEnclosurePlatform = platform;
                    xmlEnclosureUrl = attributes.value(QLatin1String("url")).toString().trimmed();
                    xmlEnclosureVersion.clear();
                    const QString sparkleVersion =
                        attributes.value(QLatin1String("sparkle:version")).toString().trimmed();
                    if (!sparkleVersion.isEmpty())
                        xmlEnclosureVersion = sparkleVersion;
                    const QString fervorVersion =
                        attributes.value(QLatin1String("fervor:version")).toString().trimmed();
                    // Read second, fervor:version overrides sparkle:version: with sparkle:version
                    // 1.2 and fervor:version 1.3, 1.3 is kept.
                    if (!fervorVersion.isEmpty())
                        xmlEnclosureVersion = fervorVersion;
                    // toULongLong gives 0 when the length is missing or is not a number.
                    xmlEnclosureLength = attributes.value(QLatin1String("length")).toString().toULongLong();
                    xmlEnclosureType = attributes.value(QLatin1String("type")).toString().trimmed();
                }
            }
        } else if (m_xml.isEndElement()) {
            // The close of the first item hands its values on and ends parsing, whatever follows.
            if (m_xml.name() == QLatin1String("item"))
                return searchDownloadedFeedForUpdates(
                    xmlTitle, xmlLink, xmlReleaseNotesLink, xmlPubDate, xmlEnclosureUrl, xmlEnclosureVersion,
                    xmlEnclosurePlatform, xmlEnclosureLength, xmlEnclosureType, xmlDescription.trimmed());
        } else if (m_xml.isCharacters() && !m_xml.isWhitespace()) {
            // Each piece is trimmed and appended to the field of the latest start tag; the release
            // notes link is matched by its prefixed name, and the description keeps its pieces as
            // they are, trimmed once when the item ends.
            const QString text = m_xml.text().toString().trimmed();
            if (currentTag == QLatin1String("title"))
                xmlTitle += text;
            else if (currentTag == QLatin1String("link"))
                xmlLink += text;
            else if (currentQualifiedTag == QLatin1String("sparkle:releaseNotesLink"))
                xmlReleaseNotesLink += text;
            else if (currentTag == QLatin1String("pubDate"))
                xmlPubDate += text;
            else if (currentTag == QLatin1String("description"))
                xmlDescription += m_xml.text();
        }

        // A premature end is not fatal here: the loop goes on, and the atEnd branch decides
        // between a cut-off feed and an empty one.
        if (m_xml.error() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            showErrorDialog(tr("Feed parsing failed: %1 %2.")
                                .arg(QString::number(m_xml.lineNumber()), m_xml.errorString()),
                            false);
            return false;
        }
    }
}

bool FvUpdater::searchDownloadedFeedForUpdates(QString xmlTitle, QString xmlLink, QString xmlReleaseNotesLink,
                                               QString xmlPubDate, QString xmlEnclosureUrl,
                                               QString xmlEnclosureVersion, QString xmlEnclosurePlatform,
                                               quint64 xmlEnclosureLength, QString xmlEnclosureType,
                                               QString xmlDescription)
{
    qDebug() << "Title:" << xmlTitle;
    qDebug() << "Link:" << xmlLink;
    qDebug() << "Release notes link:" << xmlReleaseNotesLink;
    qDebug() << "Pub. date:" << xmlPubDate;
    qDebug() << "Enclosure URL:" << xmlEnclosureUrl;
    qDebug() << "Enclosure version:" << xmlEnclosureVersion;
    qDebug() << "Enclosure platform:" << xmlEnclosurePlatform;
    qDebug() << "Enclosure length:" << xmlEnclosureLength;
    qDebug() << "Enclosure type:" << xmlEnclosureType;

    if (xmlReleaseNotesLink.isEmpty()) {
        if (xmlLink.isEmpty()) {
            showErrorDialog(tr("Feed error: \"release notes\" link is empty"), false);
            return false;
        }
        xmlReleaseNotesLink = xmlLink;
    } else {
        xmlLink = xmlReleaseNotesLink;
    }

    if (!(xmlLink.startsWith(QLatin1String("http://")) || xmlLink.startsWith(QLatin1String("https://")))) {
        showErrorDialog(tr("Feed error: invalid \"release notes\" link"), false);
        return false;
    }

    // The download link goes to the browser: only a web address is taken.
    if (xmlEnclosureUrl.isEmpty() || xmlEnclosureVersion.isEmpty() || xmlEnclosurePlatform.isEmpty() ||
        !WebLinks::isWebUrl(QUrl(xmlEnclosureUrl, QUrl::TolerantMode))) {
        showErrorDialog(tr("Feed error: invalid \"enclosure\" with the download link"), false);
        return false;
    }

    // An ignored version still counts as a successful check: it returns true and reports no
    // updates, muted in silent mode.
    if (FVIgnoredVersions::VersionIsIgnored(xmlEnclosureVersion)) {
        qDebug().noquote() << "Version '" + xmlEnclosureVersion +
                                  "' is ignored, too old or something like that.";
        showInformationDialog(tr("No updates were found."), false);
        return true;
    }

    // Built whole before it replaces the previous proposal, which the unique pointer then deletes;
    // the windows read it back through GetProposedUpdate.
    auto proposal = std::make_unique<FvAvailableUpdate>();
    proposal->SetTitle(xmlTitle);
    proposal->SetReleaseNotesLink(xmlReleaseNotesLink);
    proposal->SetPubDate(xmlPubDate);
    proposal->SetEnclosureUrl(xmlEnclosureUrl);
    proposal->SetEnclosureVersion(xmlEnclosureVersion);
    proposal->SetEnclosurePlatform(xmlEnclosurePlatform);
    proposal->SetEnclosureLength(xmlEnclosureLength);
    proposal->SetEnclosureType(xmlEnclosureType);
    proposal->SetDescription(xmlDescription);
    m_proposedUpdate = std::move(proposal);

    showUpdaterWindowUpdatedWithCurrentUpdateProposal();
    // An open confirmation dialog follows the new proposal.
    if (m_updateConfirmationDialog)
        m_updateConfirmationDialog->UpdateWindowWithCurrentProposedUpdate();
    return true;
}

void FvUpdater::showErrorDialog(QString message, bool showEvenInSilentMode)
{
    // In silent mode only messages sent with showEvenInSilentMode reach the user.
    if (m_silentAsMuchAsItCouldGet && !showEvenInSilentMode)
        return;
    FailureReport::tell(FailureReport::Weight::Error, QString(), tr("Error"), message);
}

void FvUpdater::showInformationDialog(QString message, bool showEvenInSilentMode)
{
    if (m_silentAsMuchAsItCouldGet && !showEvenInSilentMode)
        return;
    FailureReport::tell(FailureReport::Weight::Notice, QString(), tr("Information"), message);
}

void FvUpdater::showUpdaterWindowUpdatedWithCurrentUpdateProposal()
{
    // The old window is closed first, so at most one update window is tracked at a time.
    hideUpdaterWindow();
    showNew(m_updaterWindow);
}

void FvUpdater::hideUpdaterWindow()
{
    closeHeld(m_updaterWindow, "Update window didn't close, leaking memory from now on");
}

void FvUpdater::showUpdateConfirmationDialogUpdatedWithCurrentUpdateProposal()
{
    hideUpdateConfirmationDialog();
    showNew(m_updateConfirmationDialog);
}

void FvUpdater::hideUpdateConfirmationDialog()
{
    closeHeld(m_updateConfirmationDialog,
              "Update confirmation dialog didn't close, leaking memory from now on");
}

void FvUpdater::InstallUpdate()
{
    qDebug() << "Install update";
    // Install only asks for confirmation; the browser opens from UpdateInstallationConfirmed.
    showUpdateConfirmationDialogUpdatedWithCurrentUpdateProposal();
}

void FvUpdater::SkipUpdate()
{
    qDebug() << "Skip update";
    if (!m_proposedUpdate) {
        qWarning() << "Proposed update is NULL (shouldn't be at this point)";
        return;
    }
    // Stored before both windows close; VersionIsIgnored compares this exact text, so only this
    // version is skipped by later checks.
    FVIgnoredVersions::IgnoreVersion(m_proposedUpdate->GetEnclosureVersion());
    hideUpdaterWindow();
    hideUpdateConfirmationDialog();
}

void FvUpdater::RemindMeLater()
{
    qDebug() << "Remind me later";
    hideUpdaterWindow();
    hideUpdateConfirmationDialog();
}

void FvUpdater::UpdateInstallationConfirmed()
{
    qDebug() << "Confirm update installation";
    if (!m_proposedUpdate) {
        qWarning() << "Proposed update is NULL (shouldn't be at this point)";
        return;
    }
    const QUrl url = m_proposedUpdate->GetEnclosureUrl();
    // The address is checked again as a web address before the desktop opens it; a failure leaves
    // both windows open and is shown even in silent mode.
    if (!WebLinks::isWebUrl(url) || !QDesktopServices::openUrl(url)) {
        showErrorDialog(tr("Unable to open this link in a browser. Please do it manually."), true);
        return;
    }
    hideUpdaterWindow();
    hideUpdateConfirmationDialog();
}

void FvUpdater::UpdateInstallationNotConfirmed()
{
    qDebug() << "Do not confirm update installation";
    // Only the dialog closes; the update window stays open so the user can choose again.
    hideUpdateConfirmationDialog();
}
