/*
 * Makes this run's upload token once, on first use, and checks it or appends it to an address.
 */
#include "uploadtoken.h"

#include <QRandomGenerator>

namespace UploadToken {

const char kParameter[] = "t";

QByteArray value()
{
    static const QByteArray token = [] {
        quint32 words[3];
        QRandomGenerator::system()->fillRange(words);
        // Twelve bytes encode to exactly 16 URL-safe characters, so no padding is dropped and none
        // needs escaping.
        return QByteArray(reinterpret_cast<const char *>(words), sizeof(words))
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    }();
    return token;
}

bool matches(const QByteArray &given)
{
    const QByteArray expected = value();
    // A length mismatch seeds the difference, and all of the expected bytes are still visited.
    unsigned char diff = given.size() == expected.size() ? 0 : 1;
    for (int i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ (i < given.size() ? given[i] : 0));
    return diff == 0;
}

QString withToken(const QString &address)
{
    return address + "?" + kParameter + "=" + QString::fromLatin1(value());
}

} // namespace UploadToken
