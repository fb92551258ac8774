#pragma once

#include <QString>
#include <QUrl>

// The rules for addresses that come from outside (the feed, its redirections, the download
// page): only web addresses are fetched or handed to the browser.
namespace WebLinks {

// Redirections followed in one feed download before it fails.
constexpr int kMaxRedirections = 10;

// An http or https address with a host.
bool isWebUrl(const QUrl &url);

// The address a redirection from current to target leads to, after `followed` redirections
// already taken; an empty URL and the reason in refusal when it may not be followed (too many,
// not a web address, or from https down to http).
QUrl followRedirection(const QUrl &current, const QUrl &target, int followed, QString *refusal);

} // namespace WebLinks
