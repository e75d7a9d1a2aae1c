// Controller answers to one DF1 exchange on a scripted channel: the link
// acknowledgement and enquiries, the reply's DLE pairs, header, status and
// CRC, and the data length against the request's. Input: the command
// (read or write), the data length asked, the transaction number, then
// the bytes the controller sends.
#include "df1pccc.h"
#include "df1probe.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const bool isRead = input.takeByte() % 2 == 0;
    const int length = 1 + input.takeByte() % DF1_LARGEST_BLOCK;
    const uint16_t tns = input.takeWord();

    ScriptedChannel channel;
    QByteArray answer = input.rest();
    channel.setResponder([&answer](const QByteArray &) { return std::exchange(answer, QByteArray()); });
    Df1Probe driver;
    while (driver.getNextTNS() != tns && tns != 0) {
    }
    const QString address = QStringLiteral("N7:0");
    const unsigned char dst = Df1Driver::destinationAddr(&channel);
    const unsigned char src = driver.getSourceAddr(&channel);
    if (isRead) {
        const QByteArray frame = DF1PackReadBytesCmd("N7", dst, src, driver.getTNS(), 0, ushort(length));
        const QByteArray value = driver.exchangeRead(&channel, frame, address, length);
        if (driver.hasError() != value.isEmpty() || (!value.isEmpty() && value.size() != length))
            __builtin_trap(); // a value of another length, or a value beside an error
    } else {
        const QByteArray frame = DF1PackWriteBytesCmd("N7", dst, src, driver.getTNS(), 0, 0, QByteArray(length, '\x10'));
        if (driver.exchangeWrite(&channel, frame, address) == driver.hasError())
            __builtin_trap(); // success with an error, or failure without one
    }
    if (driver.receiveBuffer().size() != Df1Driver::receiveBufferSize)
        __builtin_trap();
    return 0;
}
