/*
 * Reads packages back, either from bytes in memory or from a file of which only the header is
 * kept. Both factories fill the fields through readHeader(); afterwards readArchive() serves the
 * archive from memory or reopens the file, depending on whether a path was stored. The file must
 * therefore stay in place and unchanged for as long as its PackageFile is used.
 */
#include "packagefile.h"

#include "kpackageheader.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr qint64 PieceBytes = 1 << 20;

quint32 fieldAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

} // namespace

// The caller must pass at least 36 bytes, since fieldAt() reads without a bounds check. The
// offsets mirror the order in KPackageHeader::generateHeader().
void PackageFile::readHeader(const QByteArray &header)
{
    m_type = fieldAt(header, 0);
    m_version = fieldAt(header, 4);
    m_offset = fieldAt(header, 8);
    m_length = fieldAt(header, 12);
    m_checksum = fieldAt(header, 16);
    m_modelField = header.mid(20, KPackageHeader::ModelSize);
}

std::optional<PackageFile> PackageFile::fromBytes(const QByteArray &bytes)
{
    if (bytes.size() < KPackageHeader::HeaderSize)
        return std::nullopt;
    PackageFile file;
    file.readHeader(bytes);
    file.m_archive = bytes.mid(KPackageHeader::HeaderSize);
    file.m_archiveSize = file.m_archive.size();
    return file;
}

std::optional<PackageFile> PackageFile::load(const QString &path, QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    const QByteArray header = file.read(KPackageHeader::HeaderSize);
    if (header.size() < KPackageHeader::HeaderSize)
        return refuse(QStringLiteral("%1 is shorter than a package header").arg(path));
    const qint64 archiveSize = file.size() - KPackageHeader::HeaderSize;
    if (archiveSize > MaxArchiveBytes)
        return refuse(QStringLiteral("%1 is too large for a package: its archive holds %2 bytes, a package at most %3")
                          .arg(path)
                          .arg(archiveSize)
                          .arg(MaxArchiveBytes));
    PackageFile package;
    package.readHeader(header);
    package.m_path = path;
    package.m_archiveSize = archiveSize;
    return package;
}

QByteArray PackageFile::archive() const
{
    QByteArray whole;
    readArchive([&whole](const QByteArray &piece) {
        whole += piece;
        return true;
    });
    return whole;
}

bool PackageFile::readArchive(const std::function<bool(const QByteArray &)> &take, QString *error) const
{
    // An empty path marks a package made by fromBytes(). Its archive is handed over in a single
    // call, even when it is empty, whereas an empty archive in a file leads to no call.
    if (m_path.isEmpty())
        return take(m_archive);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(KPackageHeader::HeaderSize)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Counts down from the size seen by load(), so bytes appended since are ignored and a file cut
    // short ends in an error. An archive of 2.5 MiB asks for at most 1, 1 and 0.5 MiB.
    qint64 left = m_archiveSize;
    while (left > 0) {
        const QByteArray piece = file.read(qMin(left, PieceBytes));
        if (piece.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1 ended early: %2").arg(m_path, file.errorString());
            return false;
        }
        // A refusal by `take` leaves `error` untouched, which lets install() tell a failed write
        // of its own from a failed read.
        if (!take(piece))
            return false;
        left -= piece.size();
    }
    return true;
}

QString PackageFile::model() const
{
    // A name that fills the field has no zero byte, so all 16 bytes are then the name.
    const int end = m_modelField.indexOf('\0');
    return QString::fromLatin1(end < 0 ? m_modelField : m_modelField.left(end));
}
