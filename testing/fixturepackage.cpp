/*
 * Turns a compiled project folder into one package file, in memory first and on disk last. write()
 * has tar archive the compile folder, passes the bytes through gzip() and puts a header in front
 * that describes the packed bytes. The header can be filled in only after compression, as it holds
 * the length and checksum of the result. The target is replaced in one step at the end, so a
 * failure leaves an older package as it was.
 */
#include "fixturepackage.h"

#include "fixturetags.h"
#include "kglobalpath.h"

#include <QDir>
#include <QProcess>
#include <QSaveFile>

#include <zlib.h>

const QByteArray FixturePackage::StoredName = QByteArrayLiteral("compile.tar");

namespace {

// Even a large fixture project is packed well within this.
constexpr int TarTimeoutMs = 60000;

using FixtureTags::fail;

// The compile/ folder as a tar archive with "compile/..." members, in name
// order and owned by root, so the same project packs to the same bytes.
bool tarCompileFolder(const QString &appDir, QByteArray *archive, QString *error)
{
    if (!QDir(appDir).exists(COMPILE_PATH))
        return fail(error, QStringLiteral("%1 holds no %2 folder").arg(appDir, COMPILE_PATH));
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("--create"), QStringLiteral("--file=-"),
                                      QStringLiteral("--directory=") + appDir, QStringLiteral("--sort=name"),
                                      QStringLiteral("--owner=0"), QStringLiteral("--group=0"),
                                      QStringLiteral("--numeric-owner"), COMPILE_PATH});
    if (!tar.waitForStarted())
        return fail(error, QStringLiteral("tar: %1").arg(tar.errorString()));
    tar.closeWriteChannel();
    // Waiting also collects tar's output into the process buffer, so a large archive cannot block
    // on a full pipe.
    if (!tar.waitForFinished(TarTimeoutMs)) {
        tar.kill();
        tar.waitForFinished();
        return fail(error, QStringLiteral("tar did not finish within %1 ms").arg(TarTimeoutMs));
    }
    if (tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0)
        return fail(error, QStringLiteral("tar failed: %1").arg(QString::fromLocal8Bit(tar.readAllStandardError())));
    *archive = tar.readAllStandardOutput();
    return true;
}

} // namespace

QByteArray FixturePackage::gzip(const QByteArray &data, const QByteArray &storedName)
{
    z_stream stream{};
    // 16 more window bits ask zlib for the gzip wrapper instead of zlib's own.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // The gzip header keeps a bare pointer, so this copy must live until deflate has written the
    // name. QByteArray ends it with the zero byte zlib looks for.
    QByteArray name = storedName;
    gz_header header{};
    header.name = reinterpret_cast<Bytef *>(name.data());
    header.os = 3; // Unix
    deflateSetHeader(&stream, &header);

    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[16384];
    int result;
    do {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        // Z_OK means the chunk filled up and more output waits: 40000 packed bytes take three
        // passes of 16384, 16384 and 7232, and the last returns Z_STREAM_END.
        result = deflate(&stream, Z_FINISH);
        out.append(chunk, int(sizeof chunk - stream.avail_out));
    } while (result == Z_OK);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

bool FixturePackage::write(const QString &appDir, const QString &packagePath, const Header &header, QString *error)
{
    QByteArray archive;
    if (!tarCompileFolder(appDir, &archive, error))
        return false;
    const QByteArray packed = gzip(archive, StoredName);
    // Even empty input packs to a gzip header and trailer, so an empty result can only mean
    // failure.
    if (packed.isEmpty())
        return fail(error, QStringLiteral("gzip compression failed"));

    KPackageHeader packageHeader;
    packageHeader.setType(header.type);
    packageHeader.setVersion(header.version);
    packageHeader.setModel(header.model);
    packageHeader.setOffset(KPackageHeader::HeaderSize);
    packageHeader.setLength(packed.size());
    packageHeader.setChecksum(KPackageHeader::calculateChecksum(packed));

    QSaveFile file(packagePath);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("%1: %2").arg(packagePath, file.errorString()));
    file.write(packageHeader.generateHeader());
    file.write(packed);
    // The results of the writes above need no check of their own: QSaveFile remembers a failed
    // write and makes commit() return false.
    if (!file.commit())
        return fail(error, QStringLiteral("%1: %2").arg(packagePath, file.errorString()));
    return true;
}
