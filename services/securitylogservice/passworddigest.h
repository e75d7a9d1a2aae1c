#ifndef PASSWORDDIGEST_H
#define PASSWORDDIGEST_H

#include <QString>

// The form in which user passwords are kept: a salted PBKDF2-SHA256 digest,
// "pbkdf2-sha256$<iterations>$<salt>$<digest>" (salt and digest in Base64),
// in the column that older projects filled with the password itself. A
// stored value without that prefix is such an older clear password.
namespace PasswordDigest {

// A new digest of the password, with a fresh random salt.
QString make(const QString &password);

// Whether the stored value is a digest rather than an older clear password.
bool isDigest(const QString &stored);

// Whether the password is the one stored, digest or older clear text. The
// comparison takes the same time wherever the values differ; a damaged
// digest matches nothing.
bool matches(const QString &password, const QString &stored);

} // namespace PasswordDigest

#endif // PASSWORDDIGEST_H
