// Pens, brushes and gradients of compiled screens, read as their files
// are, from a stream version on. Input: the record kind, then the bytes.
#include "fuzzinput.h"
#include "kbrush.h"
#include "kgradient.h"
#include "kpen.h"
#include "streamrecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzInput input(data, size);
    const uint8_t kind = input.takeByte();
    const QByteArray file = input.rest();
    switch (kind % 5) {
    case 0: readStreamRecord<KPen>(file); break;
    case 1: readStreamRecord<KBrush>(file); break;
    case 2: readStreamRecord<KLinearGradient>(file); break;
    case 3: readStreamRecord<KRadialGradient>(file); break;
    default: readStreamRecord<KConicalGradient>(file); break;
    }
    return 0;
}
