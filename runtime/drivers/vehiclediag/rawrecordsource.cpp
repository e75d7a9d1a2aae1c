#include "rawrecordsource.h"

RawRecordSource::~RawRecordSource() = default;

QByteArray EmptyRawRecordSource::rawRecord(int)
{
    return QByteArray();
}
