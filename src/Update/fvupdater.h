#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

class FeedBody;
class FvAvailableUpdate;
class FvUpdateConfirmDialog;
class FvUpdateWindow;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The version of the running application as the update check sees it: the build's until a
// check reads "Config.ini" [update] "version" (the build's again when that is empty or missing).
extern QString FV_APP_VERSION;

// The process-wide update checker: downloads the appcast feed, keeps a newer version as the
// current proposal and offers it in the update window.
class FvUpdater : public QObject
{
    Q_OBJECT

public:
    static FvUpdater *sharedUpdater();

    // A feed is read up to this many bytes, counted after decompression; a larger one fails the
    // check.
    static constexpr qint64 kMaxFeedBytes = 1024 * 1024;
    // A download that has had no byte for this long fails the check.
    static constexpr int kFeedIdleMs = 30000;
    // So does a check whose downloads, redirections included, have not ended within this.
    static constexpr int kFeedTotalMs = 60000;
    // Tests shorten both; whole seconds, as the messages name them.
    void setTimeLimits(int idleMs, int totalMs);

    void SetFeedURL(QString feedURL);
    FvAvailableUpdate *GetProposedUpdate();

    // The window and the dialog report here whichever way they close. A closing window other
    // than the one held (the main window's hidden one, or an older one) changes nothing.
    void updaterWindowWasClosed(QObject *window = nullptr);
    void updateConfirmationDialogWasClosed(QObject *dialog = nullptr);

public slots:
    // True when a download was started.
    bool CheckForUpdates(bool silentAsMuchAsItCouldGet);
    bool CheckForUpdates();
    bool CheckForUpdatesSilent();
    bool CheckForUpdatesNotSilent();

protected slots:
    void InstallUpdate();
    void SkipUpdate();
    void RemindMeLater();
    void UpdateInstallationConfirmed();
    void UpdateInstallationNotConfirmed();

private slots:
    void httpFeedReadyRead();
    void httpFeedUpdateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void httpFeedDownloadFinished();
    void httpFeedIdle();
    void httpFeedTooLong();

private:
    FvUpdater();
    ~FvUpdater() override;

    void startDownloadFeed(QUrl url);
    void cancelDownloadFeed();
    // Hands what the reply has received so far to the feed reader, inflated when it comes
    // compressed; false, with nothing more handed over, once the feed passes kMaxFeedBytes or
    // cannot be inflated. ended: the reply has finished.
    bool takeFeedData(QNetworkReply *reply, bool ended = false);
    // Ends the pending download and tells why (unless the check is silent).
    void failDownload(const QString &why);
    // Ends it for the fault of the feed's body.
    void failFeedBody();
    bool xmlParseFeed();
    bool searchDownloadedFeedForUpdates(QString xmlTitle, QString xmlLink, QString xmlReleaseNotesLink,
                                        QString xmlPubDate, QString xmlEnclosureUrl,
                                        QString xmlEnclosureVersion, QString xmlEnclosurePlatform,
                                        quint64 xmlEnclosureLength, QString xmlEnclosureType,
                                        QString xmlDescription = QString());
    void showErrorDialog(QString message, bool showEvenInSilentMode);
    void showInformationDialog(QString message, bool showEvenInSilentMode);
    void showUpdaterWindowUpdatedWithCurrentUpdateProposal();
    void hideUpdaterWindow();
    void showUpdateConfirmationDialogUpdatedWithCurrentUpdateProposal();
    void hideUpdateConfirmationDialog();
    void installTranslator();

    static FvUpdater *m_Instance;

    QPointer<FvUpdateWindow> m_updaterWindow;
    QPointer<FvUpdateConfirmDialog> m_updateConfirmationDialog;
    std::unique_ptr<FvAvailableUpdate> m_proposedUpdate;
    bool m_silentAsMuchAsItCouldGet = false;
    QUrl m_feedURL;
    QNetworkAccessManager *m_qnam;
    QPointer<QNetworkReply> m_reply;
    bool m_httpRequestAborted = false;
    QXmlStreamReader m_xml;
    bool m_feedHasContent = false;
    std::unique_ptr<FeedBody> m_feedBody;
    bool m_feedBodyStarted = false;
    QTimer *m_feedIdle;
    QTimer *m_feedTotal;
    int m_redirections = 0;
};
