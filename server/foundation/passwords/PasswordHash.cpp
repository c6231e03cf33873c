/*
 * Turns a password into one self-describing text and checks a password against such a text.
 * Hashing draws a fresh salt, derives the hash and joins the parts; checking splits the text,
 * derives again with the stored salt and iteration count, and compares. Both go through the same
 * derivation, so they agree as long as the password is encoded as UTF-8 on each side.
 */
#include "PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace norvane::passwords {

namespace {

constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
const QLatin1String Scheme("pbkdf2");

QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray out(length, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                     reinterpret_cast<const unsigned char *>(salt.constData()),
                                     int(salt.size()), iterations, EVP_sha256(), length,
                                     reinterpret_cast<unsigned char *>(out.data()));
    // An empty array signals failure, and both callers rely on it.
    return ok == 1 ? out : QByteArray();
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString &text, Parsed &p)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    p.iterations = parts[1].toInt(&ok);
    if (!ok || p.iterations < MinIterations || p.iterations > MaxIterations)
        return false;
    const auto decode = [](const QString &s, QByteArray &out) {
        auto r =
            QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r || r.decoded.isEmpty())
            return false;
        out = r.decoded;
        return true;
    };
    // The stored hash's length later sets how many bytes are derived, so a floor of 16 keeps a
    // very short hash from matching by chance.
    return decode(parts[2], p.salt) && decode(parts[3], p.hash) && p.hash.size() >= 16;
}

} // namespace

QString hashPassword(const QString &password, int iterations)
{
    // Clamping keeps the count within what parse accepts: a request for 10 iterations is stored as
    // 1000.
    iterations = qBound(MinIterations, iterations, MaxIterations);
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        return {};
    const QByteArray hash = derive(password.toUtf8(), salt, iterations, HashBytes);
    if (hash.isEmpty())
        return {};
    return Scheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
           + QString::fromLatin1(hash.toBase64());
}

bool verifyPassword(const QString &password, const QString &stored)
{
    Parsed p;
    if (!parse(stored, p))
        return false;
    const QByteArray hash = derive(password.toUtf8(), p.salt, p.iterations, int(p.hash.size()));
    // A failed derivation is empty and fails the size test, since a parsed hash has at least 16
    // bytes. CRYPTO_memcmp takes the same time wherever the bytes differ.
    return hash.size() == p.hash.size()
           && CRYPTO_memcmp(hash.constData(), p.hash.constData(), size_t(hash.size())) == 0;
}

bool isPasswordHash(const QString &text)
{
    Parsed p;
    return parse(text, p);
}

} // namespace norvane::passwords
