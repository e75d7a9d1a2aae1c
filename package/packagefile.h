#ifndef PACKAGEFILE_H
#define PACKAGEFILE_H

#include <QByteArray>
#include <QString>

#include <optional>

// A package file as its readers see it: the six header fields as stored and
// the archive that runs from byte 36 to the end of the file. Each integer is
// kept as its raw 32 bits, since the readers differ in how they take them
// (the writer's side signed, the setup program's version check unsigned).
// Offset, length and checksum are what the writer set; nothing here checks
// them against the archive.
class PackageFile
{
public:
    // Nothing when fewer than 36 bytes are given.
    static std::optional<PackageFile> fromBytes(const QByteArray &bytes);
    // Nothing, with the reason in `error`, when the file cannot be read or
    // is shorter than a header.
    static std::optional<PackageFile> load(const QString &path, QString *error = nullptr);

    quint32 type() const { return m_type; }
    quint32 version() const { return m_version; }
    quint32 offset() const { return m_offset; }
    quint32 length() const { return m_length; }
    quint32 checksum() const { return m_checksum; }
    // The 16 bytes of the model field.
    QByteArray modelField() const { return m_modelField; }
    // The model name: the field's bytes up to the first zero byte, as Latin-1.
    QString model() const;
    QByteArray archive() const { return m_archive; }

private:
    PackageFile() = default;

    quint32 m_type = 0;
    quint32 m_version = 0;
    quint32 m_offset = 0;
    quint32 m_length = 0;
    quint32 m_checksum = 0;
    QByteArray m_modelField;
    QByteArray m_archive;
};

#endif // PACKAGEFILE_H
