#pragma once

#include <QByteArray>

// What a client sent, made fit for a log line: control characters (a line break among them)
// and the backslash become "\xNN" escapes, so that a request cannot forge or split log lines.
namespace HttpLog {

QByteArray printable(const QByteArray &text);

} // namespace HttpLog
