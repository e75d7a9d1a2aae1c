#ifndef BIOSFOLDER_H
#define BIOSFOLDER_H

#include <QString>

// The panel's own files, outside any project: the BIOS folder and what it
// holds, laid below the root folder so that a PC keeps them in a folder
// of its own.
namespace BiosFolder {

QString path();
// A file of the folder: file("bios.ini").
QString file(const QString &name);

} // namespace BiosFolder

#endif // BIOSFOLDER_H
