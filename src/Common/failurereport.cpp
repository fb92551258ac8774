/*
 * Keeps the one teller in an atomic pointer, so setTeller and tell can run from any thread. tell
 * only logs when there is no teller or no application, and otherwise delivers on the GUI thread.
 */
#include "failurereport.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <atomic>

namespace FailureReport {

namespace {
std::atomic<Teller> g_teller{nullptr};

void deliver(const Failure &failure)
{
    if (const Teller teller = g_teller.load())
        teller(failure);
}
} // namespace

void setTeller(Teller teller)
{
    g_teller.store(teller);
}

void tell(Weight weight, const QString &title, const QString &text, const QString &detail)
{
    const Failure failure{weight, title, text, detail};
    QCoreApplication *app = QCoreApplication::instance();
    if (!g_teller.load() || !app) {
        if (detail.isEmpty())
            qWarning().noquote() << "failure not shown:" << title << text;
        else
            qWarning().noquote() << "failure not shown:" << title << text << detail;
        return;
    }
    // Off the GUI thread a copy of the failure is queued to the application's event loop. deliver
    // loads the teller again then, so if the teller was removed in the meantime, nothing is shown.
    if (QThread::currentThread() == app->thread())
        deliver(failure);
    else
        QMetaObject::invokeMethod(
            app, [failure] { deliver(failure); }, Qt::QueuedConnection);
}

} // namespace FailureReport
