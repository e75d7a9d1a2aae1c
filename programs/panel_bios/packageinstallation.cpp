#include "packageinstallation.h"

#include "biosfolder.h"
#include "commandrunner.h"
#include "mediascan.h"
#include "packagefile.h"
#include "packageinstall.h"
#include "rootfolder.h"
#include "versionfiles.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// The panel's identity numbers are decimal texts; one that is not reads as 0.
quint32 versionNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? quint32(value) : 0;
}

std::optional<PackageFile> readPackage(const QString &path, bool *unreadable)
{
    QString error;
    std::optional<PackageFile> package = PackageFile::load(path, &error);
    if (!package) {
        qDebug() << "installPackage: cannot read" << path << error;
        *unreadable = !QFileInfo(path).isReadable();
    }
    return package;
}

PackageInstall::Status unpack(const PackageFile &package, const QString &folder, PackageInstall::Mode mode,
                              const PackageInstall::Reach &reach)
{
    TarExtraction tar;
    return PackageInstall::install(package, folder, mode, reach, tar).status;
}

int projectOrFirmwareResult(PackageInstall::Status status)
{
    switch (status) {
    case PackageInstall::Status::Installed: return Installed;
    case PackageInstall::Status::Damaged: return DamagedPackage;
    case PackageInstall::Status::TemporaryFile: return OpenFileError;
    case PackageInstall::Status::UnsafeArchive: return UnsafePackage;
    case PackageInstall::Status::UnpackFailed:
    case PackageInstall::Status::SwapFailed: return UnpackFailed;
    }
    return UnpackFailed;
}

int biosResult(PackageInstall::Status status)
{
    switch (status) {
    case PackageInstall::Status::Installed: return BiosInstalled;
    case PackageInstall::Status::Damaged: return BiosDamagedPackage;
    case PackageInstall::Status::TemporaryFile: return BiosOpenFileError;
    case PackageInstall::Status::UnsafeArchive: return BiosUnsafePackage;
    case PackageInstall::Status::UnpackFailed:
    case PackageInstall::Status::SwapFailed: return BiosUnpackFailed;
    }
    return BiosUnpackFailed;
}

QString runtimeFolder()
{
    return RootFolder::path(QStringLiteral("/home/dest"));
}

int installProject(const PackageFile &package)
{
    if (package.version() != versionNumber(getCurrentRuntimeVersion()))
        return WrongFirmwareVersion;
    if (!getCurrentRuntimeModel().contains(package.model()))
        return WrongPanelModel;
    return projectOrFirmwareResult(unpack(package, runtimeFolder(), PackageInstall::Mode::ReplaceEntries,
                                                   PackageInstall::Reach::project()));
}

// The first entry of the new runtime folder that ends in ".mo", in the
// folder's name order.
QString biosImageOf(const QString &folder)
{
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : entries) {
        if (name.endsWith(QLatin1String(".mo")))
            return folder + QLatin1Char('/') + name;
    }
    return {};
}

int installFirmware(const PackageFile &package)
{
    if (package.model() != getCurrentRuntimOEM())
        return WrongOemName;
    const int result = projectOrFirmwareResult(
        unpack(package, RootFolder::path(QStringLiteral("/home")), PackageInstall::Mode::ReplaceEntries,
               PackageInstall::Reach::wholeFolder()));
    if (result != Installed)
        return result;
    CommandRunner::instance()->run(QStringLiteral("sync"), {}, -1);
    const QString image = biosImageOf(runtimeFolder());
    if (!image.isEmpty())
        installBIOSPackage(image);
    else
        setCurrentRuntimeVersion(int(package.version()));
    return Installed;
}

} // namespace

int installPackage(const QString &path)
{
    bool unreadable = false;
    const std::optional<PackageFile> package = readPackage(path, &unreadable);
    if (!package)
        return unreadable ? OpenFileError : DamagedPackage;
    switch (package->type()) {
    case 0: return installProject(*package);
    case 1: return installFirmware(*package);
    default: return UnknownPackageType;
    }
}

int installBIOSPackage(const QString &path)
{
    bool unreadable = false;
    const std::optional<PackageFile> package = readPackage(path, &unreadable);
    if (!package)
        return unreadable ? BiosOpenFileError : BiosDamagedPackage;
    if (package->type() != 4)
        return NotBiosPackage;
    if (!(versionNumber(getCurrentBIOSVersion()) < package->version()))
        return BiosNotNewer;
    return biosResult(unpack(*package, BiosFolder::path(), PackageInstall::Mode::MergeIntoFolder,
                            PackageInstall::Reach::wholeFolder()));
}

QPair<QString, QString> installMessage(int result)
{
    const QString title = QStringLiteral("File Transfer");
    switch (result) {
    case OpenFileError: return {QStringLiteral("File Transter"), QStringLiteral("Open File Error")};
    case WrongFirmwareVersion: return {title, QStringLiteral("Error Firmware Version while Install WXN")};
    case WrongPanelModel: return {title, QStringLiteral("Error Panel Model while Install WXN")};
    case WrongOemName: return {title, QStringLiteral("Error Panel Model while Install Firmware")};
    case DamagedPackage: return {title, QStringLiteral("Damaged Package, nothing installed")};
    case UnsafePackage: return {title, QStringLiteral("Unsafe Package, nothing installed")};
    case UnpackFailed: return {title, QStringLiteral("Unpack Error, the old files are kept")};
    case UnknownPackageType: return {title, QStringLiteral("Unknown Package Type, nothing installed")};
    default: return {};
    }
}

QString transferFolder(const QString &configured)
{
    return MediaScan::searchFolder(configured);
}

QList<QPair<QString, QString>> scanPackages(const QString &folder, const QString &extension,
                                            Qt::CaseSensitivity caseRule)
{
    QList<QPair<QString, QString>> found;
    const QStringList relative = MediaScan::files(folder, [&](const QFileInfo &entry) {
        return entry.absoluteFilePath().endsWith(extension, caseRule);
    });
    for (const QString &path : relative)
        found.append({path, folder + path});
    return found;
}
