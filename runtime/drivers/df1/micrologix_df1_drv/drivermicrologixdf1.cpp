#include "drivermicrologixdf1.h"

#include "communicatorcommand.h"
#include "df1pccc.h"
#include "drivertools.h"

namespace {

const int controlWord = 0;

} // namespace

DriverMicroLogixDf1::DriverMicroLogixDf1(QObject *parent)
    : Df1DataTableDriver(serialIdentity("MicroLogix DF1 RS232"), controlWord, parent)
{
}

QByteArray DriverMicroLogixDf1::readRegion(AbstractDeviceInterface *channel, const QString &text,
                                           const Df1Address &address, int size)
{
    const QByteArray frame = DF1PackReadBytesCmd(address.file, destinationAddr(channel), getSourceAddr(channel),
                                                 getNextTNS(), address.element, ushort(qMin(size, 0xFFFF)));
    return exchangeRead(channel, frame, text, size);
}

bool DriverMicroLogixDf1::writeBytes(AbstractDeviceInterface *channel, const QString &text, const QByteArray &data)
{
    Df1Address address;
    if (m_forms.wordType1(text, address)) {
        if (address.isTimerCounterOrControl())
            return writeWordByWord(channel, text, address, 0, To16bitsData(data));
        const QByteArray frame = DF1PackWriteBytesCmd(address.file, destinationAddr(channel), getSourceAddr(channel),
                                                      getNextTNS(), address.element, 0, data);
        return exchangeWrite(channel, frame, text);
    }
    if (m_forms.wordType2(text, address)) {
        unsigned char subElement = 0;
        return subElementOf(text, address.name, subElement)
            && writeWordByWord(channel, text, address, subElement, To16bitsData(data));
    }
    return failWith(QStringLiteral("invalid bit address format"));
}

bool DriverMicroLogixDf1::writeBit(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                   const QByteArray &data)
{
    const QString &text = command.address;
    const bool value = !data.isEmpty() && data.at(0) != 0;
    Df1Address address;
    if (m_forms.bitType1(text, address))
        return writeMaskedBit(channel, text, address, 0, address.bit, value);
    if (m_forms.bitType2(text, address)) {
        int bit = 0;
        return mnemonicBitOf(text, address, bit) && writeMaskedBit(channel, text, address, 0, bit, value);
    }
    if (m_forms.bitType3(text, address)) {
        unsigned char subElement = 0;
        return subElementOf(text, address.name, subElement)
            && writeMaskedBit(channel, text, address, subElement, address.bit, value);
    }
    return failWith(QStringLiteral("invalid bit address format"));
}

bool DriverMicroLogixDf1::writeWordByWord(AbstractDeviceInterface *channel, const QString &text,
                                          const Df1Address &address, unsigned char subElement,
                                          const QByteArray &data)
{
    for (int j = 0; 2 * j < data.size(); ++j) {
        const QByteArray frame = DF1PackWriteBytesCmd(address.file, destinationAddr(channel), getSourceAddr(channel),
                                                      getNextTNS(), ushort(address.element + j), subElement,
                                                      data.mid(2 * j, 2));
        if (!exchangeWrite(channel, frame, text))
            return false;
    }
    return true;
}

bool DriverMicroLogixDf1::writeMaskedBit(AbstractDeviceInterface *channel, const QString &text,
                                         const Df1Address &address, unsigned char subElement, int bit, bool value)
{
    const QByteArray frame = DF1PackWriteBitCmd(address.file, destinationAddr(channel), getSourceAddr(channel),
                                                getNextTNS(), address.element, subElement, uchar(bit), value);
    return exchangeWrite(channel, frame, text);
}
