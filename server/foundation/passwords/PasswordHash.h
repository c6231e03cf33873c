#pragma once
// Passwords are kept only as salted PBKDF2-HMAC-SHA256 hashes in one text:
//   "pbkdf2$<iterations>$<salt, base64>$<hash, base64>"
// The text fits a Varchar(128) column and carries everything needed to check a password later,
// so the iteration count can be raised without invalidating stored hashes.
#include <QString>

namespace norvane::passwords {

// Iterations of a new hash.
inline constexpr int DefaultIterations = 210000;
// Stored texts with fewer or more iterations than this range are refused as malformed.
inline constexpr int MinIterations = 1000;
inline constexpr int MaxIterations = 10000000;

// A new hash of the password (UTF-8 bytes) with 16 random salt bytes. Empty text only when the
// system's random source fails.
QString hashPassword(const QString &password, int iterations = DefaultIterations);

// True when the password matches the stored hash text. A text that is not a well-formed hash
// never matches (a clear-text or letter-encoded password from an old database included).
bool verifyPassword(const QString &password, const QString &stored);

// True when the text has the form of a stored hash ("pbkdf2$..." with valid parts).
bool isPasswordHash(const QString &text);

} // namespace norvane::passwords
