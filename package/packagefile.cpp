#include "packagefile.h"

#include "kpackageheader.h"

#include <QFile>
#include <QtEndian>

namespace {

quint32 fieldAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

} // namespace

std::optional<PackageFile> PackageFile::fromBytes(const QByteArray &bytes)
{
    if (bytes.size() < KPackageHeader::HeaderSize)
        return std::nullopt;
    PackageFile file;
    file.m_type = fieldAt(bytes, 0);
    file.m_version = fieldAt(bytes, 4);
    file.m_offset = fieldAt(bytes, 8);
    file.m_length = fieldAt(bytes, 12);
    file.m_checksum = fieldAt(bytes, 16);
    file.m_modelField = bytes.mid(20, KPackageHeader::ModelSize);
    file.m_archive = bytes.mid(KPackageHeader::HeaderSize);
    return file;
}

std::optional<PackageFile> PackageFile::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    auto package = fromBytes(file.readAll());
    if (!package && error)
        *error = QStringLiteral("%1 is shorter than a package header").arg(path);
    return package;
}

QString PackageFile::model() const
{
    const int end = m_modelField.indexOf('\0');
    return QString::fromLatin1(end < 0 ? m_modelField : m_modelField.left(end));
}
