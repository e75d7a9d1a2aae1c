#ifndef FILEFRAM_H
#define FILEFRAM_H

#include "pfram.h"

#include <QMutex>
#include <QString>

// The settings memory of a machine without the chip: a file of the chip's
// size, made with zeros when missing. Addresses wrap as on the chip.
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
    bool ensureFile();

    QString m_path;
    QMutex m_mutex;
};

#endif // FILEFRAM_H
