/*
 * Builds appcast feed bytes for the update tests by plain concatenation. document wraps items in
 * an rss channel that declares both namespace prefixes, item wraps raw inner XML, and release
 * joins a title, a release-notes link and an enclosure. Nothing is escaped, so malformed inner
 * text reaches the parser as it stands.
 */
#pragma once

#include <QByteArray>

// Appcast feeds for the tests: a channel with the namespaces declared, around some items.
namespace Feeds {

inline QByteArray document(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\""
           " xmlns:fervor=\"http://github.com/pypt/fervor\">\n"
           "<channel>\n"
           "<title>Pellion channel</title>\n"
           "<link>http://channel.example/</link>\n" +
           items + "</channel>\n</rss>\n";
}

// Defaults describe a linux download, and the length attribute is always 1234 whatever the URL.
inline QByteArray enclosure(const QByteArray &version,
                            const QByteArray &url = "http://dl.example/Pellion.deb",
                            const QByteArray &platform = "linux")
{
    return "<enclosure fervor:platform=\"" + platform + "\" fervor:version=\"" + version + "\" url=\"" + url +
           "\" length=\"1234\" type=\"application/octet-stream\"/>\n";
}

inline QByteArray item(const QByteArray &inner)
{
    return "<item>\n" + inner + "</item>\n";
}

// A complete release item offering `version`.
inline QByteArray release(const QByteArray &version, const QByteArray &url = "http://dl.example/Pellion.deb")
{
    return item("<title>Pellion " + version + "</title>\n<link>http://notes.example/" + version +
                "</link>\n" + enclosure(version, url));
}

} // namespace Feeds
