// Pens, brushes and gradients of compiled screens, read as their files
// are, from a stream version on. Input: the record kind, then the bytes.
#include "fuzzinput.h"
#include "kbrush.h"
#include "kdatastream.h"
#include "kgradient.h"
#include "kpen.h"

namespace {

template<typename Record>
void readRecord(const QByteArray &file)
{
    KDataStream stream(file);
    Record record;
    stream >> record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzInput input(data, size);
    const uint8_t kind = input.takeByte();
    const QByteArray file = input.rest();
    switch (kind % 5) {
    case 0: readRecord<KPen>(file); break;
    case 1: readRecord<KBrush>(file); break;
    case 2: readRecord<KLinearGradient>(file); break;
    case 3: readRecord<KRadialGradient>(file); break;
    default: readRecord<KConicalGradient>(file); break;
    }
    return 0;
}
