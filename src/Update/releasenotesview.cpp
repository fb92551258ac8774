/*
 * Makes the release-notes web view from a separately built shared library through the factory that
 * library exports. The static initializer creates the library handle once per process. make warns
 * and returns nullptr whenever the factory symbol cannot be resolved.
 */
#include "releasenotesview.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibrary>

ReleaseNotesView *ReleaseNotesView::make(QWidget *parent, QObject *receiver, const char *linkSlot)
{
    // Beside the executable, else where the build put it; kept loaded for the process.
    static QLibrary *module = [] {
        auto *library = new QLibrary;
        // Paths are tried in order and the first that loads is kept; if none loads, the handle
        // stays unloaded and the resolve below fails.
        for (const QString &path : {QCoreApplication::applicationDirPath() + "/libpellion_webview.so",
                                    QStringLiteral(PELLION_WEBVIEW_MODULE)}) {
            library->setFileName(path);
            if (library->load())
                break;
        }
        return library;
    }();
    const auto makeView =
        reinterpret_cast<MakeReleaseNotesView>(module->resolve("pellionMakeReleaseNotesView"));
    if (!makeView) {
        qWarning() << "the update window's web view cannot be loaded:" << module->errorString();
        return nullptr;
    }
    // The factory gets the parent, receiver and slot name just as they were passed in.
    return makeView(parent, receiver, linkSlot);
}
