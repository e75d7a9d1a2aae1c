#ifndef PACKAGEFILE_H
#define PACKAGEFILE_H

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// A package file as its readers see it: the six header fields as stored and
// the archive that runs from byte 36 to the end of the file. Each integer is
// kept as its raw 32 bits, since the readers differ in how they take them
// (the writer's side signed, the setup program's version check unsigned).
// Offset, length and checksum are what the writer set; nothing here checks
// them against the archive. A package loaded from a file keeps only its
// header in memory and reads the archive from the file when asked.
class PackageFile
{
public:
    // The largest archive a package's length field can state (the writer
    // sets it as a signed 32-bit number).
    static constexpr qint64 MaxArchiveBytes = 0x7fffffff;

    // Nothing when fewer than 36 bytes are given.
    static std::optional<PackageFile> fromBytes(const QByteArray &bytes);
    // Nothing, with the reason in `error`, when the file cannot be read, is
    // shorter than a header or holds more archive than a package can state.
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
    qint64 archiveSize() const { return m_archiveSize; }
    // The whole archive in memory, for packages known to be small.
    QByteArray archive() const;
    // Hands the archive to `take` piece by piece, in order; false, with the
    // reason in `error`, when it cannot be read or `take` refused a piece.
    bool readArchive(const std::function<bool(const QByteArray &piece)> &take, QString *error = nullptr) const;

private:
    PackageFile() = default;
    void readHeader(const QByteArray &header);

    quint32 m_type = 0;
    quint32 m_version = 0;
    quint32 m_offset = 0;
    quint32 m_length = 0;
    quint32 m_checksum = 0;
    QByteArray m_modelField;
    // Either the archive's bytes, or the file it runs to the end of.
    QByteArray m_archive;
    QString m_path;
    qint64 m_archiveSize = 0;
};

#endif // PACKAGEFILE_H
