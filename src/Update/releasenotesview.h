#pragma once

#include <QString>
#include <QUrl>

class QObject;
class QWidget;

// The update window's view of the download page or the offer's notes. The web engine behind it
// lives in a module of its own (libpellion_webview.so beside the executable), loaded when the
// first update window is made, so that start-up does not load it.
class ReleaseNotesView
{
public:
    virtual ~ReleaseNotesView() = default;
    // The view, a child of the parent it was made for.
    virtual QWidget *widget() = 0;
    // Shows html with nothing fetched for it (no pictures).
    virtual void showNotes(const QString &html) = 0;
    virtual void showPage(const QUrl &page) = 0;
    virtual void stop() = 0;

    // The view from the module, named releaseNotesWebView, scripts and plugins off and every link
    // handed to linkSlot(QUrl) of receiver; nullptr (and a warning) when the module cannot be
    // loaded.
    static ReleaseNotesView *make(QWidget *parent, QObject *receiver, const char *linkSlot);
};

// What the module exports.
extern "C" {
using MakeReleaseNotesView = ReleaseNotesView *(*)(QWidget *parent, QObject *receiver, const char *linkSlot);
}
