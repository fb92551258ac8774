#pragma once

#include <QString>

// The stored form of the login password and the match of a typed text against it.
//
// Hashed form: "pbkdf2-sha256$<iterations>$<salt>$<key>", PBKDF2 with HMAC-SHA-256 over the
// UTF-8 bytes of the password, salt and key in padded standard Base64. Plain form (read only):
// any other non-empty value, the Base64 of the password's UTF-8 bytes.
namespace PasswordStore {

constexpr int kIterations = 600000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Bounds on what a stored value may ask for, so a hostile value cannot stall the login.
constexpr long kMaxIterations = 5000000;
constexpr int kMaxKeyBytes = 64;

// The hashed form of password with a fresh salt from the system's secure random source;
// an empty string when no random bytes could be had.
QString hashed(const QString &password, int iterations = kIterations);

// Whether text matches a non-empty stored value. A malformed value matches nothing.
bool matches(const QString &text, const QString &stored);

// Whether a stored value is in the plain form (not empty, not hashed).
bool isPlain(const QString &stored);

} // namespace PasswordStore
