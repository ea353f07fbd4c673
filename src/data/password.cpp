/*
 * Wraps libsodium to hash, recognize and verify Argon2 login passwords, and to draw random
 * passwords. Each function that calls the library initializes it once first, and a file-wide cost
 * setting chooses the strength of new hashes.
 */
#include "data/password.h"

#include <QRegularExpression>
#include <sodium.h>

#include "data/errors.h"

namespace arv {

namespace {
PasswordHashCost g_cost = PasswordHashCost::Interactive;

void ensureSodium()
{
    // The static local runs sodium_init only once and keeps its result, so every later call throws
    // again after a failure.
    static const int rc = sodium_init();
    if (rc < 0) throw DbError(QStringLiteral("无法初始化密码库"));
}
}  // namespace

void setPasswordHashCost(PasswordHashCost cost) { g_cost = cost; }

QString hashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Only TestsOnlyMinimum lowers the operations and memory to the library's minimum; every other
    // setting hashes at the interactive cost.
    const bool minimum = g_cost == PasswordHashCost::TestsOnlyMinimum;
    const unsigned long long ops = minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), ops, mem) != 0)
        throw DbError(QStringLiteral("密码加密失败（内存不足）"));
    // The hash is an ASCII string ending in NUL, so fromLatin1 reads it as it is.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored)
{
    // $argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>, salt and hash in unpadded Base64.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\$argon2(id|i|d)\\$v=[0-9]{1,3}\\$m=[0-9]{1,10},t=[0-9]{1,10},p=[0-9]{1,3}\\$[A-Za-z0-9+/]{11,}\\$[A-Za-z0-9+/]{16,}$"));
    return pattern.match(stored).hasMatch();
}

bool verifyPassword(const QString& typed, const QString& stored)
{
    const QString s = stored.trimmed();
    // An empty stored value matches only an empty typed password.
    if (s.isEmpty()) return typed.isEmpty();
    // Anything that is not an Argon2 string is rejected without calling the library.
    if (!s.startsWith(QLatin1String("$argon2"))) return false;
    ensureSodium();
    const QByteArray pw = typed.toUtf8();
    const QByteArray hash = s.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), quint64(pw.size())) == 0;
}

QString randomPassword(int length)
{
    ensureSodium();
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    const quint32 n = sizeof(kAlphabet) - 1;
    QString out;
    // randombytes_uniform gives an unbiased index below n, the alphabet length without its
    // terminating NUL.
    for (int i = 0; i < length; ++i) out += QLatin1Char(kAlphabet[randombytes_uniform(n)]);
    return out;
}

}  // namespace arv
