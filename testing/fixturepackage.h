#ifndef FIXTUREPACKAGE_H
#define FIXTUREPACKAGE_H

#include "kpackageheader.h"

#include <QByteArray>
#include <QString>

// Packs the compiled project of an application folder into one package
// file, as the project editor does: the 36-byte header (offset 36, the
// length and byte-sum checksum of what follows), then the project's
// compile/ folder as a tar archive in a gzip stream whose stored name is
// "compile.tar" (the package portal's two-step 7-Zip extraction relies on
// that name).
class FixturePackage
{
public:
    struct Header
    {
        KPackageHeader::PackageType type = KPackageHeader::ProjectPackage;
        int version = KPackageHeader::makeVersion(QString());
        QString model;
    };

    // The name the packed archive carries in its gzip stream.
    static const QByteArray StoredName;

    static bool write(const QString &appDir, const QString &packagePath, const Header &header,
                      QString *error = nullptr);

    // `data` as one gzip member that names `storedName` as its original file.
    static QByteArray gzip(const QByteArray &data, const QByteArray &storedName);
};

#endif // FIXTUREPACKAGE_H
