#ifndef PRIVATEJSONFILE_H
#define PRIVATEJSONFILE_H

#include <QJsonObject>
#include <QString>

// A JSON object in a file that holds secrets (passwords of outside
// accounts): written readable and writable by its owner only, and read
// only while nobody else may read or write it.
namespace PrivateJsonFile {

// False, with the reason, for a file that is unreadable, no JSON object,
// or open to others; a missing file reads as an empty object.
bool read(const QString &path, QJsonObject &object, QString *error);
// Replaces the file whole; it is closed to others before anything is in it.
bool write(const QString &path, const QJsonObject &object, QString *error);

} // namespace PrivateJsonFile

#endif // PRIVATEJSONFILE_H
