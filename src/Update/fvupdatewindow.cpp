/*
 * Builds the window that offers the updater's proposed update. The constructor locks the
 * release-notes web view down, wires the three buttons straight to the shared updater's slots and
 * sends link clicks to urlChange. UpdateWindowWithCurrentProposedUpdate reads the updater's
 * proposal and fills the prompt label. It then either loads the download page configured for the
 * stored language or shows the proposal's notes, built locally by notesPage. On close the window
 * reports itself to the updater before WA_DeleteOnClose deletes it.
 */
#include "fvupdatewindow.h"
#include "ui_fvupdatewindow.h"

#include "fvavailableupdate.h"
#include "fvupdater.h"
#include "weblinks.h"

#include "Common/settings.h"
#include "Common/translation.h"
#include "UICompment/titlebar.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QIcon>
#include <QTextDocument>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>

FvUpdateWindow::FvUpdateWindow(QWidget *parent) : QWidget(parent), m_ui(new Ui::FvUpdateWindow)
{
    m_ui->setupUi(this);
    // Closing deletes the window, and the updater's QPointer to it then reads null.
    setAttribute(Qt::WA_DeleteOnClose, true);

    // The remote page is shown, never run: no scripts, no plugins, and every link goes to
    // urlChange instead of navigating the view.
    QWebSettings *web = m_ui->releaseNotesWebView->settings();
    web->setAttribute(QWebSettings::JavascriptEnabled, false);
    web->setAttribute(QWebSettings::PluginsEnabled, false);
    web->setAttribute(QWebSettings::JavaEnabled, false);
    web->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, false);
    m_ui->releaseNotesWebView->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);

    // replace substitutes every literal %1 in the designer text and leaves any other placeholder
    // in place for arg later.
    m_ui->newVersionIsAvailableLabel->setText(
        m_ui->newVersionIsAvailableLabel->text().replace(QLatin1String("%1"), QLatin1String("Pellion")));

    FvUpdater *updater = FvUpdater::sharedUpdater();
    // The buttons hold no install, skip or remind logic here; the updater alone decides what
    // happens next, including to this window.
    connect(m_ui->installUpdateButton, SIGNAL(clicked()), updater, SLOT(InstallUpdate()));
    connect(m_ui->skipThisVersionButton, SIGNAL(clicked()), updater, SLOT(SkipUpdate()));
    connect(m_ui->remindMeLaterButton, SIGNAL(clicked()), updater, SLOT(RemindMeLater()));
    // Because DelegateAllLinks is set above, a click arrives here as linkClicked and the view does
    // not navigate.
    connect(m_ui->releaseNotesWebView->page(), SIGNAL(linkClicked(QUrl)), this, SLOT(urlChange(QUrl)));

    TitleBar::frame(this, m_ui->frame);
    setWindowTitle(tr("更新"));
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
}

FvUpdateWindow::~FvUpdateWindow()
{
    // Stops any page load still in progress before the form is released.
    m_ui->releaseNotesWebView->stop();
    delete m_ui;
}

QUrl FvUpdateWindow::downloadPage(const QString &language)
{
    using namespace Settings;
    // A language equal to Value::kChinese reads the Chinese page setting; any other value, an
    // empty one included, reads the English one.
    const QString page =
        read(language == QLatin1String(Value::kChinese) ? Declared::kPageZh : Declared::kPageEn);
    // TolerantMode accepts loosely written addresses; an empty setting gives an empty QUrl, which
    // the caller takes as "no page".
    return page.isEmpty() ? QUrl() : QUrl(page, QUrl::TolerantMode);
}

bool FvUpdateWindow::UpdateWindowWithCurrentProposedUpdate()
{
    const QString language = Translation::stored();

    FvAvailableUpdate *proposal = FvUpdater::sharedUpdater()->GetProposedUpdate();
    // Without a proposal the labels and the view are left as they were.
    if (!proposal)
        return false;

    // Placeholders map as %1 the application name, %2 the offered version and %3 the running
    // version.
    m_ui->wouldYouLikeToDownloadLabel->setText(m_ui->wouldYouLikeToDownloadLabel->text().arg(
        QStringLiteral("Pellion"), proposal->GetEnclosureVersion(), FV_APP_VERSION));

    // Stops an earlier load so it cannot finish over the new content.
    m_ui->releaseNotesWebView->stop();
    const QUrl page = downloadPage(language);
    if (page.isEmpty()) {
        qWarning() << "No download page configured for language" << language << ", the notes are shown";
        // Nothing is fetched for the notes: they are shown as the feed gives them.
        m_ui->releaseNotesWebView->settings()->setAttribute(QWebSettings::AutoLoadImages, false);
        m_ui->releaseNotesWebView->setHtml(notesPage(proposal->GetDescription(), proposal->GetTitle()));
    } else {
        m_ui->releaseNotesWebView->load(page);
    }
    return true;
}

QString FvUpdateWindow::notesPage(const QString &description, const QString &title)
{
    // An empty description falls back to the title; when both are empty the body is empty.
    const QString notes = description.isEmpty() ? title : description;
    // Text that looks like HTML is passed through as it is; plain text is escaped and each newline
    // becomes a break, so "a < b\nc" becomes "a &lt; b<br>c".
    const QString body = Qt::mightBeRichText(notes)
                             ? notes
                             : notes.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head>"
                          "<body style=\"background: rgb(78, 78, 78); color: rgb(235, 235, 235);"
                          " font-family: '微软雅黑'; font-size: 9pt\">") +
           body + QStringLiteral("</body></html>");
}

void FvUpdateWindow::languageUpdate()
{
    // Resets the designer texts to the current translation.
    m_ui->retranslateUi(this);
}

void FvUpdateWindow::closeEvent(QCloseEvent *event)
{
    // Passes this so the updater can tell its own window from any other before the close is
    // accepted.
    FvUpdater::sharedUpdater()->updaterWindowWasClosed(this);
    event->accept();
}

void FvUpdateWindow::urlChange(QUrl url)
{
    qDebug() << "link clicked" << url;
    // Only web addresses reach the browser.
    if (!WebLinks::isWebUrl(url)) {
        qWarning() << "Link not opened, not a web address:" << url.toDisplayString();
        return;
    }
    QDesktopServices::openUrl(url);
}
