/*
 * Builds one PCCC frame for each region read, word write or bit write on a PLC-5 and passes it to
 * the base class's exchangeRead or exchangeWrite. A write parses its address text first and sends
 * nothing if no accepted form matches. The two float functions only reorder bytes and never touch
 * the channel.
 */
#include "driverplc5df1crc.h"

#include "communicatorcommand.h"
#include "df1pccc.h"
#include "drivertools.h"

#include <utility>

namespace {

// Index of the accumulator (POS in a control element) among the three words of a timer, counter or
// control element: 0 is the control word, 1 the preset or length. The constructor and writeBytes
// must use the same value, or a plain T4:5 would be read from one word and written to another.
const unsigned char accumulator = 2;

const unsigned char *bytesOf(const QByteArray &data)
{
    // The pointer is valid only while the array lives unchanged, so callers keep the data in a
    // named local until the frame is packed.
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

DriverPlc5Df1Crc::DriverPlc5Df1Crc(QObject *parent)
    : Df1DataTableDriver(serialIdentity("PLC5 DF1 CRC"), accumulator, parent)
{
}

QByteArray DriverPlc5Df1Crc::readRegion(AbstractDeviceInterface *channel, const QString &text,
                                        const Df1Address &address, int size)
{
    // The request's size is a 16-bit field; without the clamp a size of 65536 would wrap to 0.
    const QByteArray frame = DF1PackWordRangeReadCmd(address.file, destinationAddr(channel), getSourceAddr(channel),
                                                     getNextTNS(), address.element, ushort(qMin(size, 0xFFFF)));
    return exchangeRead(channel, frame, text, size);
}

bool DriverPlc5Df1Crc::writeBytes(AbstractDeviceInterface *channel, const QString &text, const QByteArray &data)
{
    const QByteArray words = To16bitsData(data);
    Df1Address address;
    if (m_forms.wordType1(text, address)) {
        // A word range write starts at the element's first word, the control word, so plain timer,
        // counter and control addresses go through writeSubElements instead. Writing 0x1234 to a
        // T4:5 that holds {1, 7, 9} leaves {1, 7, 0x1234}.
        if (address.isTimerCounterOrControl())
            return writeSubElements(channel, text, address, accumulator, words);
        const QByteArray frame = DF1PackWordRangeWriteCmd(address.file, destinationAddr(channel),
                                                          getSourceAddr(channel), getNextTNS(), address.element,
                                                          bytesOf(words), ushort(words.size() / 2));
        return exchangeWrite(channel, frame, text);
    }
    if (m_forms.wordType2(text, address)) {
        unsigned char subElement = 0;
        // The && keeps a frame from being sent when the sub-element name is not recognised;
        // subElement is meaningful only after subElementOf succeeds.
        return subElementOf(text, address.name, subElement)
            && writeSubElements(channel, text, address, subElement, words);
    }
    return failWith(QStringLiteral("invalid bit address format"));
}

bool DriverPlc5Df1Crc::writeBit(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                const QByteArray &data)
{
    Df1Address address;
    // Only a numeric bit such as B3:20/15 passes; T4:0/DN and T4:0.ACC/3 belong to the other bit
    // forms and are refused before anything is sent.
    if (!m_forms.bitType1(command.address, address))
        return failWith(QStringLiteral("invalid bit address format"));
    // A length of 0 or less still writes one bit. The run may pass bit 15 into the next word, and
    // it still takes a single command.
    const int count = qMax(1, command.length);
    const QByteArray bits = To16bitsData(ToSafeData(command, data));
    const QByteArray frame = DF1PackReadModifyWriteBitsCmd(address.file, destinationAddr(channel),
                                                           getSourceAddr(channel), getNextTNS(), address.element,
                                                           address.bit, ushort(count), bytesOf(bits));
    return exchangeWrite(channel, frame, command.address);
}

// Swaps bytes 0 and 2, then 1 and 3, of every group of four: 1.0 arrives as 80 3F 00 00 and leaves
// as 00 00 80 3F. One to three bytes left over at the end stay as they are. The exchange is its
// own inverse, which floatsToController relies on.
QByteArray DriverPlc5Df1Crc::floatsFromController(const QByteArray &floats) const
{
    QByteArray swapped = floats;
    char *bytes = swapped.data();
    for (int i = 0; i + 3 < swapped.size(); i += 4) {
        std::swap(bytes[i], bytes[i + 2]);
        std::swap(bytes[i + 1], bytes[i + 3]);
    }
    return swapped;
}

QByteArray DriverPlc5Df1Crc::floatsToController(const QByteArray &floats) const
{
    // Padding has to come before the exchange, since the loop would skip an incomplete last float
    // and send its halves in the wrong order.
    return floatsFromController(To32bitsData(floats));
}

// Word j goes to the same sub-element of element + j, not to the next word in memory: 1000 and 10
// written to T4:6.PRE reach T4:6.PRE and T4:7.PRE and leave the words between them alone.
bool DriverPlc5Df1Crc::writeSubElements(AbstractDeviceInterface *channel, const QString &text,
                                        const Df1Address &address, unsigned char subElement, const QByteArray &words)
{
    const QByteArray frame = DF1PackReadModifyWriteWordsCmd(address.file, destinationAddr(channel),
                                                            getSourceAddr(channel), getNextTNS(), address.element,
                                                            subElement, bytesOf(words), ushort(words.size() / 2));
    return exchangeWrite(channel, frame, text);
}
