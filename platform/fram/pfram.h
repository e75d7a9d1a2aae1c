#ifndef PFRAM_H
#define PFRAM_H

#include "storagefault.h"

#include <QString>
#include <QtGlobal>

// The panel's non-volatile settings memory: 32 KiB of byte-addressed
// ferroelectric RAM. Internal memory, the settings store, the data logger
// and the reserve data share the chip, each in ranges of its own.
// Addresses are 15 bits wide; higher addresses wrap.
//
// read and write are safe from any thread; each is one whole transfer.
class PFram
{
public:
    static constexpr quint32 Size = 32768;

    virtual ~PFram();

    // Leaves `buffer` as it was and answers false when the transfer fails.
    virtual bool read(quint32 address, char *buffer, quint32 length) = 0;
    // False when the bytes may not have been stored.
    virtual bool write(quint32 address, const char *buffer, quint32 length) = 0;
    // Where the bytes are kept and why the last write failed, for the
    // messages of the chip's owners.
    virtual QString storageName() const;
    virtual StorageFault::Cause writeFault() const { return StorageFault::WriteError; }

    // The chip of this machine, made on first use: the SPI device on a
    // panel, a file in the application folder on a PC. setInstance()
    // replaces it (not owned; nullptr restores the built-in one).
    static PFram *instance();
    static void setInstance(PFram *fram);

    // The chip's byte address of `address`.
    static quint32 wrap(quint32 address) { return address & (Size - 1); }
};

#endif // PFRAM_H
