/*
 * Holds the two setters that turn feed text into URLs, parsed in tolerant mode so small flaws in
 * an address are corrected rather than rejected.
 */
#include "fvavailableupdate.h"

FvAvailableUpdate::FvAvailableUpdate(QObject *parent) : QObject(parent)
{
}

void FvAvailableUpdate::SetReleaseNotesLink(const QString &releaseNotesLink)
{
    m_releaseNotesLink = QUrl(releaseNotesLink, QUrl::TolerantMode);
}

void FvAvailableUpdate::SetEnclosureUrl(const QString &enclosureUrl)
{
    m_enclosureUrl = QUrl(enclosureUrl, QUrl::TolerantMode);
}
