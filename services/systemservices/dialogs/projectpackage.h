#ifndef PROJECTPACKAGE_H
#define PROJECTPACKAGE_H

#include <QString>

// The check of a compiled project package (".wxn") before it is handed on
// for an update: its 36-byte header (type, version, offset, length,
// checksum, model; integers little-endian) must name a project package
// whose packed data, from byte 36 to the end, has the header's length and
// the header's checksum (the byte sum modulo 2^32).
namespace ProjectPackage {

constexpr int HeaderSize = 36;

// Empty for a sound package, else why it is refused.
QString problem(const QString &path);

} // namespace ProjectPackage

#endif // PROJECTPACKAGE_H
