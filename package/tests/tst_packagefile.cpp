/*
 * Feeds header bytes plus an archive to the reader and checks what comes back, first from memory
 * and at the end from a file on disk. Most packages are made with the header writer, so reader and
 * writer are held to the same layout; the model cases put the 16-byte field together by hand to
 * reach contents that need no writer. Reading is kept apart from verifying: a package whose length
 * or checksum does not fit its archive is still returned.
 */
#include "kpackageheader.h"
#include "packagefile.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray packageBytes(quint32 type, quint32 version, const QString &model, const QByteArray &archive)
{
    // Length and checksum are taken from the archive itself, so the header fits it whatever the
    // other arguments are.
    KPackageHeader header;
    header.setType(KPackageHeader::PackageType(type));
    header.setVersion(int(version));
    header.setOffset(KPackageHeader::HeaderSize);
    header.setLength(archive.size());
    header.setChecksum(KPackageHeader::calculateChecksum(archive));
    header.setModel(model);
    return header.generateHeader() + archive;
}

} // namespace

TEST(PackageFile, GivesBackEveryFieldTheWriterSet)
{
    const QByteArray archive = QByteArray::fromHex("1f8b08ff00");
    const auto package = PackageFile::fromBytes(packageBytes(1, 2001, QStringLiteral("HMI-7"), archive));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->type(), 1u);
    EXPECT_EQ(package->version(), 2001u);
    EXPECT_EQ(package->offset(), 36u);
    EXPECT_EQ(package->length(), 5u);
    // 31 + 139 + 8 + 255 = 433; the fifth byte is zero and adds nothing.
    EXPECT_EQ(package->checksum(), 0x1f + 0x8b + 0x08 + 0xffu);
    EXPECT_EQ(package->model(), QStringLiteral("HMI-7"));
    EXPECT_EQ(package->modelField(), QByteArray("HMI-7") + QByteArray(11, '\0'));
    EXPECT_EQ(package->archive(), archive);
}

TEST(PackageFile, KeepsTheIntegersAsTheirRawBits)
{
    // The writer takes the version as an int, so 0xfffffffe passes through it as -2 and must come
    // back with the same 32 bits. The empty archive leaves a package of a bare header, which is
    // accepted.
    const auto package = PackageFile::fromBytes(packageBytes(4, 0xfffffffeu, QString(), QByteArray()));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->type(), 4u);
    EXPECT_EQ(package->version(), 0xfffffffeu);
    EXPECT_EQ(qint32(package->version()), -2);
}

TEST(PackageFile, ReadsTheModelUpToItsFirstZeroByteOrTheFieldsEnd)
{
    struct Case {
        QByteArray field;
        QString model;
    };
    // The first field has no zero byte, so reading must stop at its 16th byte and not run on into
    // the archive. The second needs its explicit size of 5, as the literal would otherwise end at
    // the inner zero; "CD" behind that zero is ignored.
    const Case cases[] = {
        {QByteArray("PANEL-1234567890"), QStringLiteral("PANEL-1234567890")},
        {QByteArray("AB\0CD", 5) + QByteArray(11, '\0'), QStringLiteral("AB")},
        {QByteArray(16, '\0'), QString()},
        {QByteArray("K\xe4se") + QByteArray(12, '\0'), QStringLiteral("K\u00e4se")},
    };
    for (const Case &c : cases) {
        // Twenty zero bytes stand for the five integers. The length field therefore says 0 while
        // seven bytes follow, and the package is read all the same.
        const QByteArray bytes = QByteArray(20, '\0') + c.field + QByteArray("archive");
        const auto package = PackageFile::fromBytes(bytes);
        ASSERT_TRUE(package);
        EXPECT_EQ(package->model(), c.model) << c.field.toHex().constData();
        EXPECT_EQ(package->archive(), QByteArray("archive"));
    }
}

TEST(PackageFile, TakesTheArchiveFromByteThirtySixWhateverOffsetSays)
{
    KPackageHeader header;
    header.setOffset(100);
    // Length says 1, yet the seven bytes of "payload" come back whole: neither field decides where
    // the archive starts or ends.
    header.setLength(1);
    const auto package = PackageFile::fromBytes(header.generateHeader() + "payload");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->offset(), 100u);
    EXPECT_EQ(package->archive(), QByteArray("payload"));
}

TEST(PackageFile, RefusesBytesShorterThanAHeader)
{
    EXPECT_FALSE(PackageFile::fromBytes(QByteArray()));
    // 35 bytes are one short of a header; 36 are just enough and give an empty archive.
    EXPECT_FALSE(PackageFile::fromBytes(QByteArray(35, '\0')));
    const auto bare = PackageFile::fromBytes(QByteArray(36, '\0'));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->archive().isEmpty());
}

TEST(PackageFile, LoadsAFileAndTellsWhyOneCannotBeRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("project.wxn"));
    QString error;
    EXPECT_FALSE(PackageFile::load(path, &error));
    EXPECT_FALSE(error.isEmpty());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(10, '\0'));
    file.close();
    // Emptied so that the next check cannot be met by the message of the missing file.
    error.clear();
    EXPECT_FALSE(PackageFile::load(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("shorter than a package header")));

    // Opening with WriteOnly truncates, so the ten bytes from before do not stay in front of the
    // package.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(packageBytes(0, 2001, QStringLiteral("M"), QByteArray("data")));
    file.close();
    const auto package = PackageFile::load(path, &error);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->model(), QStringLiteral("M"));
    EXPECT_EQ(package->archive(), QByteArray("data"));
}
