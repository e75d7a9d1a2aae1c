#ifndef PACKAGEINSTALLATION_H
#define PACKAGEINSTALLATION_H

#include <QList>
#include <QPair>
#include <QString>

// Installs the packages an operator brings on USB storage: projects
// (type 0) into the runtime folder, firmware (type 1) as the runtime
// folder itself, BIOS packages (type 4) into the BIOS folder. Each checks
// its header before anything changes, the type first; a damaged, unsafe or failing archive
// leaves the panel as it was. Every path lies below the root folder and
// every program goes through the command runner.

enum InstallResult {
    Installed = 0,
    OpenFileError = 1,
    WrongFirmwareVersion = 2,
    WrongPanelModel = 3,
    WrongOemName = 4,
    // The file is not a whole package: unreadable, shorter than a header,
    // or its length or checksum field does not match its archive.
    DamagedPackage = 5,
    // The archive cannot be listed, or a member would land outside the folder.
    UnsafePackage = 6,
    // The archive did not unpack, or could not be put in place.
    UnpackFailed = 7,
    // The type field names neither a project nor a firmware package.
    UnknownPackageType = 8,
};

enum BiosInstallResult {
    BiosInstalled = 1,
    NotBiosPackage = -1,
    BiosNotNewer = -2,
    BiosOpenFileError = -3,
    BiosDamagedPackage = -4,
    BiosUnsafePackage = -5,
    BiosUnpackFailed = -6,
};

int installPackage(const QString &path);
int installBIOSPackage(const QString &path);

// The title and text of the warning an operator sees for a result of
// installPackage; an empty title for none.
QPair<QString, QString> installMessage(int result);

// The transfer folder of the package scan, with its closing "/": the BIOS
// ini key bios.filetransfer.folder, or "/media/", below the root folder.
QString transferFolder(const QString &configured);

// The files under `folder` whose absolute path ends with `extension`,
// breadth first, each folder's entries in name order ignoring case, no
// links or hidden entries: pairs of the path relative to the folder and
// the full path.
QList<QPair<QString, QString>> scanPackages(const QString &folder, const QString &extension,
                                            Qt::CaseSensitivity caseRule);

#endif // PACKAGEINSTALLATION_H
