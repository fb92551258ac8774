/*
 * Screens addresses that come from outside: a web address is a valid http or https URL with a
 * host, and a redirection is followed only after it passes the count, web-address and no-downgrade
 * tests, in that order.
 */
#include "weblinks.h"

namespace WebLinks {

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl followRedirection(const QUrl &current, const QUrl &target, int followed, QString *refusal)
{
    // A relative target such as /feed keeps current's scheme and host.
    const QUrl resolved = current.resolved(target);
    if (followed >= kMaxRedirections)
        *refusal = QStringLiteral("Too many redirections");
    else if (!isWebUrl(resolved))
        *refusal = QStringLiteral("Redirection to %1 refused").arg(resolved.toDisplayString());
    else if (current.scheme() == QLatin1String("https") && resolved.scheme() != QLatin1String("https"))
        *refusal = QStringLiteral("Redirection from https to http refused");
    else
        return resolved;
    return QUrl();
}

} // namespace WebLinks
