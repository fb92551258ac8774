#pragma once

#include <QByteArray>
#include <QString>

// The secret that lets a phone upload: made at start-up from the system's secure random source,
// carried by the QR code's address and passed on by the phone page. It is never logged.
namespace UploadToken {

// Name of the query-string parameter that carries the token: the upload's address has to carry
// it, as it is judged before the body is read.
extern const char kParameter[];

// The token of this run: 96 random bits as 16 URL-safe characters.
QByteArray value();
// Compares in a time that does not depend on where the texts differ.
bool matches(const QByteArray &given);
// The upload page's address with the token appended as its query string.
QString withToken(const QString &address);

} // namespace UploadToken
