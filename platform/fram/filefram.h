#ifndef FILEFRAM_H
#define FILEFRAM_H

#include "pfram.h"

#include <QFile>
#include <QMutex>
#include <QString>

#include <memory>

// The settings memory of a machine without the chip: a file of the chip's
// size, made with zeros when missing. Addresses wrap as on the chip. The
// file is opened on first use and kept open, as the chip's device is;
// after a failed read or write it is opened again.
class FileFram : public PFram
{
public:
    explicit FileFram(const QString &path);

    QString path() const { return m_path; }

    bool read(quint32 address, char *buffer, quint32 length) override;
    bool write(quint32 address, const char *buffer, quint32 length) override;

    // The file of the built-in instance: "fram" in the reserve folder.
    static QString defaultPath();

private:
    bool openFile();

    QString m_path;
    QMutex m_mutex;
    std::unique_ptr<QFile> m_file;
};

#endif // FILEFRAM_H
