#include "passworddigest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString Prefix = QStringLiteral("pbkdf2-sha256");
const QLatin1Char Separator('$');

// Slow enough to make a stolen file costly to guess at, quick enough for a
// login on a panel's processor.
constexpr int Iterations = 20000;
constexpr int SaltBytes = 16;
constexpr int DigestBytes = 32;
// Stored figures beyond these are damage, not settings: they would stall the check.
constexpr int MaxIterations = 10000000;
constexpr int MaxDigestBytes = 64;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              quint64(length));
}

// Compares every byte whatever the first difference, so that the time taken
// tells nothing about how much of a guess was right.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

} // namespace

namespace PasswordDigest {

QString make(const QString &password)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / int(sizeof(quint32)));
    const QByteArray digest = derive(password, salt, Iterations, DigestBytes);
    return QStringList{Prefix, QString::number(Iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(digest.toBase64())}
        .join(Separator);
}

bool isDigest(const QString &stored)
{
    return stored.startsWith(Prefix + Separator);
}

bool matches(const QString &password, const QString &stored)
{
    if (!isDigest(stored)) {
        // An older project's clear password: equal-length hashes keep the
        // comparison's time independent of the values.
        return equalInConstantTime(sha256(password.toUtf8()), sha256(stored.toUtf8()));
    }
    const QStringList parts = stored.split(Separator);
    if (parts.size() != 4)
        return false;
    bool numeric = false;
    const int iterations = parts.at(1).toInt(&numeric);
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray digest = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (!numeric || iterations < 1 || iterations > MaxIterations || salt.isEmpty() || digest.isEmpty()
        || digest.size() > MaxDigestBytes)
        return false;
    return equalInConstantTime(derive(password, salt, iterations, digest.size()), digest);
}

} // namespace PasswordDigest
