/*
 * Collects the header fields through setters and writes them as one fixed 36-byte block, whatever
 * order the setters ran in. Nothing ties the fields to the data: the caller works out the length
 * and, with the static helpers, the checksum, and must set both before generateHeader().
 */
#include "kpackageheader.h"

#include <QDebug>
#include <QtEndian>

namespace {

// The version every version text maps to.
constexpr int OnlyFirmwareVersion = 2001;

void appendLittleEndian(QByteArray &bytes, quint32 value)
{
    char field[4];
    qToLittleEndian(value, field);
    bytes.append(field, sizeof field);
}

} // namespace

KPackageHeader::KPackageHeader()
    : m_model(ModelSize, '\0')
{
}

void KPackageHeader::setType(PackageType type)
{
    m_type = type;
}

void KPackageHeader::setVersion(int ver)
{
    m_version = ver;
    qDebug() << "KPackageHeader::setVersion(int ver)" << m_version << ver;
}

void KPackageHeader::setVersion(const QString &text)
{
    setVersion(makeVersion(text));
}

void KPackageHeader::setOffset(int offset)
{
    m_offset = offset;
}

void KPackageHeader::setLength(int length)
{
    m_length = length;
}

void KPackageHeader::setChecksum(unsigned int checksum)
{
    m_checksum = checksum;
}

void KPackageHeader::setModel(const QString &model)
{
    m_model = QByteArray(ModelSize, '\0');
    // A shorter name overwrites only the start of the zeroed field, so the size stays at 16 bytes.
    // A name of 16 bytes or more fills it and leaves no closing zero.
    const QByteArray latin1 = model.toLatin1().left(ModelSize);
    m_model.replace(0, latin1.size(), latin1);
}

QByteArray KPackageHeader::generateHeader() const
{
    QByteArray header;
    header.reserve(HeaderSize);
    // Five integers of 4 bytes and the 16-byte model make 36 bytes. PackageFile::readHeader()
    // reads them at fixed offsets, so the order must not change.
    appendLittleEndian(header, quint32(m_type));
    appendLittleEndian(header, quint32(m_version));
    appendLittleEndian(header, quint32(m_offset));
    appendLittleEndian(header, quint32(m_length));
    appendLittleEndian(header, m_checksum);
    header.append(m_model);
    return header;
}

int KPackageHeader::makeVersion(const QString &)
{
    return OnlyFirmwareVersion;
}

QString KPackageHeader::toVersionString(int version)
{
    return QStringLiteral("%1").arg(version);
}

unsigned int KPackageHeader::calculateChecksum(const QByteArray &data)
{
    return calculateChecksumByte(reinterpret_cast<const unsigned char *>(data.constData()), data.size());
}

unsigned int KPackageHeader::calculateChecksumByte(const unsigned char *data, int length)
{
    // Unsigned addition wraps at 2^32, so the sums of consecutive pieces can be added up to the
    // sum of the whole.
    quint32 sum = 0;
    for (int i = 0; i < length; ++i)
        sum += data[i];
    return sum;
}
