// What a barcode reader's bytes of one poll answer: any bytes, read with
// "S>NULL" or with a count address the input gives. Input: the count byte
// (0: "S>NULL"), then the bytes received. An answer is never longer than a
// code may be, and is always the end of what was received.
#include "driverbarcode.h"
#include "fuzzinput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int count = input.takeByte();
    const QString address = count == 0 ? QStringLiteral("S>NULL") : QStringLiteral("S>N%1").arg(count);
    const QByteArray received = input.rest();
    const QByteArray code = DriverBarcode::latestCode(received, address);
    if (code.size() > DriverBarcode::CodeBytes || !received.endsWith(code))
        abort();
    if (received.endsWith(DriverBarcode::CodeEnd) && (code.isEmpty() || !code.endsWith(DriverBarcode::CodeEnd)))
        abort();
    return 0;
}
