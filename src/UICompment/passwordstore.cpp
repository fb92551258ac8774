/*
 * Builds and checks the stored login password. hashed derives a PBKDF2-SHA-256 key under a fresh
 * random salt and joins the scheme, count, salt and key with '$'. matches sends a stored value to
 * the plain or the hashed check by its prefix. Both checks parse strictly, so a stored value that
 * is not exactly in the form they expect is rejected rather than partly read.
 */
#include "passwordstore.h"

#include <QByteArray>
#include <QStringList>
#include <QTextCodec>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Padded standard Base64, strictly: only the alphabet, padding only at the end, and exactly the
// text that encoding the bytes gives back.
bool strictBase64(const QString &text, QByteArray *bytes)
{
    const QByteArray in = text.toLatin1();
    // The Latin-1 round trip rejects any character outside Latin-1, which toLatin1 would otherwise
    // turn into '?'.
    if (in.isEmpty() || in.size() % 4 != 0 || QString::fromLatin1(in) != text)
        return false;
    int pad = 0;
    // At most two '=' are counted; a third one, or a '=' in the middle, then fails the alphabet
    // check below.
    while (pad < 2 && in.at(in.size() - 1 - pad) == '=')
        ++pad;
    for (int i = 0; i < in.size() - pad; ++i) {
        if (!isBase64Char(in.at(i)))
            return false;
    }
    *bytes = QByteArray::fromBase64(in);
    // Re-encoding rejects what the alphabet allows but canonical Base64 does not, such as nonzero
    // unused bits before the padding.
    return bytes->toBase64() == in;
}

// A positive decimal number of digits only, without sign or leading zero, up to the bound.
bool strictCount(const QString &text, long *count)
{
    // Nine digits at most keep the value below 10^9, so the long cannot overflow before the bound
    // check.
    if (text.isEmpty() || text.size() > 9 || text.at(0) == QLatin1Char('0'))
        return false;
    long value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > PasswordStore::kMaxIterations)
        return false;
    *count = value;
    return true;
}

bool derive(const QString &password, const QByteArray &salt, long iterations, QByteArray *key)
{
    const QByteArray secret = password.toUtf8();
    key->fill('\0', key->size());
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), secret.size(),
                                     reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(),
                                     static_cast<int>(iterations), EVP_sha256(), key->size(),
                                     reinterpret_cast<unsigned char *>(key->data()));
    return ok == 1;
}

bool matchesHashed(const QString &text, const QString &stored)
{
    const QStringList fields = stored.split(QLatin1Char('$'));
    if (fields.size() != 4 || fields.at(0) != kScheme)
        return false;
    long iterations = 0;
    QByteArray salt;
    QByteArray key;
    if (!strictCount(fields.at(1), &iterations) || !strictBase64(fields.at(2), &salt) ||
        !strictBase64(fields.at(3), &key) || salt.isEmpty() || key.isEmpty() ||
        key.size() > PasswordStore::kMaxKeyBytes)
        return false;
    // The derived key takes the stored key's length, so a value written with another key size
    // still compares in full.
    QByteArray derived(key.size(), '\0');
    if (!derive(text, salt, iterations, &derived))
        return false;
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so the time taken shows no
    // length of matching prefix.
    return CRYPTO_memcmp(derived.constData(), key.constData(), static_cast<size_t>(key.size())) == 0;
}

bool matchesPlain(const QString &text, const QString &stored)
{
    QByteArray bytes;
    if (!strictBase64(stored, &bytes))
        return false;
    QTextCodec::ConverterState state;
    const QString decoded =
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return false;
    return decoded == text;
}

} // namespace

namespace PasswordStore {

QString hashed(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), salt.size()) != 1)
        return QString();
    QByteArray key(kKeyBytes, '\0');
    if (!derive(password, salt, iterations, &key))
        return QString();
    // With the defaults this gives "pbkdf2-sha256$600000$", then 24 Base64 characters of salt and
    // 44 of key.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool isPlain(const QString &stored)
{
    // Only the exact scheme word followed by '$' marks a hashed value; anything else non-empty is
    // handled as plain.
    return !stored.isEmpty() && !stored.startsWith(kScheme + QLatin1Char('$'));
}

bool matches(const QString &text, const QString &stored)
{
    if (stored.isEmpty())
        return false;
    if (isPlain(stored))
        return matchesPlain(text, stored);
    return matchesHashed(text, stored);
}

} // namespace PasswordStore
