#ifndef DRIVERINTERNAL_H
#define DRIVERINTERNAL_H

#include "driverbase.h"
#include "nonvolatilememory.h"
#include "sharedwordsegment.h"

#include <QObject>

// Serves the panel's internal memory as a link, talking to no device:
// "@n" words (and "@n.b" bits, b a hexadecimal digit) of the internal
// memory's shared segment, "$n" words and "$n.b" bits of the file
// "fram_internal", word n at bytes 2n and 2n + 1 of either. It shares both
// with the communication core's internal memory and never clears them.
//
// Every access stays inside the segment or the file. Segment accesses hold
// the segment's system-wide lock, file accesses the file's lock, so the
// core, other driver objects and other processes never come between the
// read and the write of a bit.
class DriverInternal : public DriverBase
{
    Q_OBJECT
    // Its validation is the address check: the link refuses the texts it
    // rejects instead of reading what read answers for them.
    Q_CLASSINFO("DriverValidation", "addresses")

public:
    explicit DriverInternal(QObject *parent = nullptr);
    ~DriverInternal() override;

    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    // Locates (and makes) the FRAM file when that is still to do; true.
    bool initialize(AbstractDeviceInterface *channel) override;
    // An address text of one of the four forms, exactly.
    bool validation(const QString &text) override;
    // No station defaults: the driver has no stations (and no port).
    DriverSetting *getDefaultDriverSetting() override;

private:
    enum AddressKind { NoAddress, WordAddress, BitAddress };

    static AddressKind addressKind(const QString &text);
    static bool isFramText(const QString &text);
    // The word number of a valid text; -1, with the range error set, when
    // it lies beyond its area.
    int wordNumber(const QString &text);
    // The command's data size; -1, with the error set, for a length no
    // block can have.
    int byteSize(const CommunicatorCommand &command);

    QByteArray readWord(const QString &text);
    QByteArray readBit(const CommunicatorCommand &command);
    QByteArray readBlock(const CommunicatorCommand &command);
    bool writeWord(const QString &text, const QByteArray &data);
    bool writeBit(const CommunicatorCommand &command, bool value);
    bool writeBlock(const CommunicatorCommand &command, const QByteArray &data);
    // Writes `bytes` from `word` on in the area `text` names; a word of -1
    // fails with the address error of `text`.
    bool storeWords(const QString &text, int word, const QByteArray &bytes);

    // Segment access that fits inside the segment, else the error is set.
    bool segmentAttached();
    bool readSegment(int word, int size, QByteArray &out);
    bool writeSegment(int word, const QByteArray &data);
    // Sets the error of a file access that failed.
    void framFailed(int word);

    SharedWordSegment m_segment;
    NonVolatileMemory m_fram;
};

#endif // DRIVERINTERNAL_H
