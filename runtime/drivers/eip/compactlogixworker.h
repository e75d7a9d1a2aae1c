#ifndef COMPACTLOGIXWORKER_H
#define COMPACTLOGIXWORKER_H

// The EtherNet/IP worker of the CompactLogix driver: writes whole values,
// bit runs by reading, changing and writing back the elements they span,
// and strings as their characters followed by their length.

#include "eipworker.h"
#include "lgxwritedrivercallback.h"

#include <memory>
#include <vector>

// A write command as the CompactLogix driver sends it.
struct LgxCompactWriteCmd
{
    QString tag;
    _LGX_Data_Type type = LGX_BOOL;
    // A bit write's bits are packed from bit 0 of byte 0 upward.
    QByteArray data;
    // Elements of a whole value; bits of a bit write.
    int count = 0;
    // -1 for a whole value; else the first bit to change, from bit 0 of the
    // tag's first byte.
    int bitOffset = -1;
};

class CompactLogixDriverCallback : public LgxWriteDriverCallback
{
public:
    CompactLogixDriverCallback();
    ~CompactLogixDriverCallback() override;

    // The record of the pending write; a default one, `ok` false, unless
    // every field parsed.
    LgxCompactWriteCmd driverWriteCmd(int &pipe, unsigned short &tid, bool *ok) const;
};

class CompactLogixWorker : public EipWorker
{
public:
    CompactLogixWorker(const QString &ip, unsigned short port, unsigned long timeoutMs,
                       const std::vector<unsigned char> &routePath);
    // Ends the pipe server (its pipes and the controller's socket) first.
    ~CompactLogixWorker() override;

    // The LEN member beside a string's characters ("MSG.LEN" for
    // "MSG.DATA"); empty for a tag that is no member.
    static QString lengthTagOf(const QString &charactersTag);

protected:
    bool processDriverWriteCmd(QString *servedTag, bool *lost) override;

private:
    bool writeString(int pipe, quint16 tid, const LgxCompactWriteCmd &write, bool *lost);
    bool writeBits(int pipe, quint16 tid, const LgxCompactWriteCmd &write, QString *servedTag, bool *lost);

    class Impl;
    std::unique_ptr<Impl> d;
};

#endif // COMPACTLOGIXWORKER_H
