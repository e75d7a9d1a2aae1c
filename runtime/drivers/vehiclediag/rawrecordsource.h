#ifndef RAWRECORDSOURCE_H
#define RAWRECORDSOURCE_H

#include <QByteArray>

// Where the current-data block's decoders take a PID's data bytes from:
// the raw record r0 r1 r2 r3 of the PID at the moment it is decoded (see
// currentdata.h for how A, B, C and D lie in it). Fewer than four bytes
// leave the missing ones zero; bytes past the fourth are not looked at.
//
// Asked from the link's poll thread, one call at a time per driver object.
class RawRecordSource
{
public:
    virtual ~RawRecordSource();

    virtual QByteArray rawRecord(int pid) = 0;
};

// No vehicle behind the link: every record is empty, so every value is its
// formula's value for zero bytes (the coolant temperature reads -40).
class EmptyRawRecordSource : public RawRecordSource
{
public:
    QByteArray rawRecord(int pid) override;
};

#endif // RAWRECORDSOURCE_H
