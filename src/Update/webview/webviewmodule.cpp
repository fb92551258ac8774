// The module that holds the update window's web view (releasenotesview.h).
#include "Update/releasenotesview.h"

#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

namespace {

class WebNotesView : public ReleaseNotesView
{
public:
    WebNotesView(QWidget *parent, QObject *receiver, const char *linkSlot) : m_view(new QWebView(parent))
    {
        m_view->setObjectName(QStringLiteral("releaseNotesWebView"));
        m_view->setUrl(QUrl(QStringLiteral("about:blank")));
        // The remote page is shown, never run: no scripts, no plugins, and every link goes to
        // the receiver instead of navigating the view.
        QWebSettings *web = m_view->settings();
        web->setAttribute(QWebSettings::JavascriptEnabled, false);
        web->setAttribute(QWebSettings::PluginsEnabled, false);
        web->setAttribute(QWebSettings::JavaEnabled, false);
        web->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, false);
        m_view->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
        QObject::connect(m_view->page(), SIGNAL(linkClicked(QUrl)), receiver, linkSlot);
    }

    QWidget *widget() override { return m_view; }
    void showNotes(const QString &html) override
    {
        m_view->settings()->setAttribute(QWebSettings::AutoLoadImages, false);
        m_view->setHtml(html);
    }
    void showPage(const QUrl &page) override { m_view->load(page); }
    void stop() override { m_view->stop(); }

private:
    QWebView *m_view; // the parent's
};

} // namespace

extern "C" Q_DECL_EXPORT ReleaseNotesView *pellionMakeReleaseNotesView(QWidget *parent, QObject *receiver,
                                                                       const char *linkSlot)
{
    return new WebNotesView(parent, receiver, linkSlot);
}
