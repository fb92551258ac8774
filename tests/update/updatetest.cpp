/*
 * Helpers for tests of the update checker. UserStore sends the per-user native settings into a
 * temporary folder for as long as it lives, and can read or clear the skipped version stored
 * there. waitIdle polls until the updater owns no QNetworkReply child. The window helpers find the
 * visible update windows and confirmation dialogs, and close them.
 */
#include "updatetest.h"

#include "Update/fvupdateconfirmdialog.h"
#include "Update/fvupdater.h"
#include "Update/fvupdatewindow.h"

#include <QApplication>
#include <QNetworkReply>
#include <QSettings>
#include <QtTest>

namespace UpdateTest {

UserStore::UserStore()
{
    // Settings objects created after this call use m_dir for the native user scope, so a test
    // never touches the real per-user store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}

QString UserStore::skipped() const
{
    return QSettings(m_dir.path() + "/Varn/Pellion.conf", QSettings::IniFormat)
        .value("FVLatestSkippedVersion")
        .toString();
}

void UserStore::clear()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Varn", QCoreApplication::applicationName())
        .clear();
}

void setOrganization()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Varn"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("varn.example"));
}

bool waitIdle(FvUpdater *updater)
{
    // Returns true once no QNetworkReply child remains, and false if that takes longer than 10000
    // ms.
    return QTest::qWaitFor([updater] { return updater->findChildren<QNetworkReply *>().isEmpty(); }, 10000);
}

QList<QWidget *> openUpdateWindows()
{
    QList<QWidget *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if ((qobject_cast<FvUpdateWindow *>(w) || qobject_cast<FvUpdateConfirmDialog *>(w)) && w->isVisible())
            open << w;
    return open;
}

void closeUpdateWindows()
{
    for (QWidget *w : openUpdateWindows())
        w->close();
    // Deferred deletions are flushed here, so windows that delete themselves on close are gone
    // before the next test looks for them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace UpdateTest
