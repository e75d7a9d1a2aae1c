#ifndef OWNERONLY_H
#define OWNERONLY_H

#include <QString>

// Files that hold secrets or password digests are the runtime user's alone:
// only their owner may read or write them.
namespace OwnerOnly {

// Takes every right but the owner's read and write from the file at `path`,
// however wide its mode was. A missing file stays missing and is no
// failure; false, with why, when the mode cannot be changed.
bool restrict(const QString &path, QString *error = nullptr);

// The same for an SQLite database file and the journals beside it.
bool restrictDatabase(const QString &path, QString *error = nullptr);

} // namespace OwnerOnly

#endif // OWNERONLY_H
