/*
 * Holds the values of the appcast feed's first item that matches the running platform, filled once
 * by the updater and then read back by the update window and the confirmation dialog through the
 * updater's current proposal. The setters take text, and the two link setters parse it into URLs;
 * every other value is stored as given.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// One update offered by the appcast feed: the values of the feed's first item.
class FvAvailableUpdate : public QObject
{
    Q_OBJECT

public:
    explicit FvAvailableUpdate(QObject *parent = nullptr);

    QString GetTitle() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    QUrl GetReleaseNotesLink() const { return m_releaseNotesLink; }
    // Parsed in tolerant mode, so an address with small flaws still becomes a URL.
    void SetReleaseNotesLink(const QString &releaseNotesLink);
    QString GetPubDate() const { return m_pubDate; }
    void SetPubDate(const QString &pubDate) { m_pubDate = pubDate; }
    QUrl GetEnclosureUrl() const { return m_enclosureUrl; }
    // The updater checks the same text with WebLinks::isWebUrl before it builds the proposal, and
    // checks the stored URL again before opening it.
    void SetEnclosureUrl(const QString &enclosureUrl);
    QString GetEnclosureVersion() const { return m_enclosureVersion; }
    void SetEnclosureVersion(const QString &enclosureVersion) { m_enclosureVersion = enclosureVersion; }
    QString GetEnclosurePlatform() const { return m_enclosurePlatform; }
    void SetEnclosurePlatform(const QString &enclosurePlatform) { m_enclosurePlatform = enclosurePlatform; }
    quint64 GetEnclosureLength() const { return m_enclosureLength; }
    void SetEnclosureLength(quint64 enclosureLength) { m_enclosureLength = enclosureLength; }
    QString GetEnclosureType() const { return m_enclosureType; }
    void SetEnclosureType(const QString &enclosureType) { m_enclosureType = enclosureType; }
    // The item's "description": its release notes, as the feed gives them (HTML or text).
    QString GetDescription() const { return m_description; }
    void SetDescription(const QString &description) { m_description = description; }

private:
    QString m_title;
    QUrl m_releaseNotesLink;
    QString m_pubDate;
    QUrl m_enclosureUrl;
    QString m_enclosureVersion;
    QString m_enclosurePlatform;
    // Zero when the enclosure has no length, or a length that is not a number.
    quint64 m_enclosureLength = 0;
    QString m_enclosureType;
    // Kept with its inner whitespace; only its ends are trimmed, once the item closes.
    QString m_description;
};
