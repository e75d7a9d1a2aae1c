#ifndef FILEFRAM_H
#define FILEFRAM_H

#include "pfram.h"
#include "storagefault.h"

#include <QFile>
#include <QMutex>
#include <QString>

#include <memory>

// The settings memory of a machine without the chip: a file of the chip's
// size, made with zeros when missing. Addresses wrap as on the chip. The
// file is opened on first use and kept open, as the chip's device is;
// after a failed read or write it is opened again.
//
// The file holds every block of its bytes from the moment it is opened,
// so that a full disk cannot refuse a later write: one that cannot be
// given them (a new file on a full disk) is not used, and reads and writes
// fail until it can. A file that cannot be written (read-only storage) is
// still read. Either is a storage fault, told at once and again when the
// file takes writes.
class FileFram : public PFram
{
public:
    explicit FileFram(const QString &path);

    QString path() const { return m_path; }

    bool read(quint32 address, char *buffer, quint32 length) override;
    bool write(quint32 address, const char *buffer, quint32 length) override;
    QString storageName() const override;
    StorageFault::Cause writeFault() const override;

    const StorageFault &fault() const { return m_fault; }

    // The file of the built-in instance: "fram" in the reserve folder.
    static QString defaultPath();

private:
    bool openFile(bool forWriting);
    bool openForWriting();
    void refuse(int error, int leftOut, const QString &detail);

    QString m_path;
    QMutex m_mutex;
    std::unique_ptr<QFile> m_file;
    bool m_writable = false;
    int m_lastError = 0;
    StorageFault m_fault;
};

#endif // FILEFRAM_H
