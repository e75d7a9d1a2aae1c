#ifndef KPACKAGEHEADER_H
#define KPACKAGEHEADER_H

#include <QByteArray>
#include <QString>

// The 36-byte header that stands ahead of the packed data of a compiled
// project or firmware package. A writer sets every field, then asks for the
// bytes: type, version, offset, length and checksum as 32-bit little-endian
// integers, then the model name in 16 zero-padded Latin-1 bytes.
class KPackageHeader
{
public:
    // Stored as a 32-bit signed integer; readers may meet values of no name.
    enum PackageType : qint32 {
        ProjectPackage = 0,
        FirmwarePackage = 1,
        // The files of the panel setup program's own folder.
        BiosPackage = 4,
    };

    static constexpr int HeaderSize = 36;
    static constexpr int ModelSize = 16;

    KPackageHeader();

    void setType(PackageType type);
    void setVersion(int ver);
    void setVersion(const QString &text);
    void setOffset(int offset);
    void setLength(int length);
    void setChecksum(unsigned int checksum);
    // Keeps the first 16 bytes of the name's Latin-1 form, zero-padded.
    void setModel(const QString &model);

    QByteArray generateHeader() const;

    // Every version text stands for the one firmware version there is.
    static int makeVersion(const QString &text);
    static QString toVersionString(int version);
    // The sum of the bytes, each 0 to 255, modulo 2^32.
    static unsigned int calculateChecksum(const QByteArray &data);
    static unsigned int calculateChecksumByte(const unsigned char *data, int length);

private:
    PackageType m_type = ProjectPackage;
    int m_version = 0;
    int m_offset = HeaderSize;
    int m_length = 0;
    unsigned int m_checksum = 0;
    QByteArray m_model;
};

#endif // KPACKAGEHEADER_H
