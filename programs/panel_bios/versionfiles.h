#ifndef VERSIONFILES_H
#define VERSIONFILES_H

#include <QString>
#include <QStringList>

// The one-line files of the BIOS folder: the runtime firmware version
// ("fwver"), the BIOS version ("bios.version"), the OEM word ("oem") and
// the panel model ("model"). Each reader gives the file's first line, empty
// when it is missing; each setter replaces the file with the value, no line
// end, and tells whether the new file is in place.

QString getCurrentRuntimeVersion();
QString getCurrentBIOSVersion();
QString getCurrentRuntimOEM();
// The model file's first line, then the short model word of a long
// "TR-" model ("TR-M34C" gives "TR-M34C", "M34C").
QStringList getCurrentRuntimeModel();

bool setCurrentRuntimeVersion(int version);
bool setCurrentBIOSVersion(int version);
bool setCurrentRuntimeModel(const QString &model);
bool setCurrentRuntimeOEM(const QString &oem);

#endif // VERSIONFILES_H
