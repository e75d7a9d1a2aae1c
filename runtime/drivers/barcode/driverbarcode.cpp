#include "driverbarcode.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "framefinder.h"

namespace {

// The stop bits of the text default "RS232,9600,NONE,8,1" as the channel's
// code for one stop bit.
const DriverIdentity barcodeIdentity = {
    "Barcode Reader", "Barcode", "1.0.0", DEVICE_RS232,
    "RS232,9600,NONE,8,1",
    {DEVICE_RS232, "COM1", 9600, 8, 0, 0},
    {100, 3, 0, 0},
    0, 0, 0,
};

// Where the count of an "S>" address begins.
constexpr int CountStart = 3;

} // namespace

DriverBarcode::DriverBarcode()
    : DriverBase(barcodeIdentity)
{
}

bool DriverBarcode::validation(const QString &)
{
    return true;
}

QByteArray DriverBarcode::collect(AbstractDeviceInterface *channel, bool &anyByte)
{
    QByteArray collected;
    anyByte = false;
    // What the line has, a read at a time: noise costs no more than its
    // bytes take to arrive.
    for (QByteArray bytes; !(bytes = FrameFinder::readAvailable(channel)).isEmpty();) {
        anyByte = true;
        collected += bytes;
        // A code never needs more; an endless stream holds no more.
        if (collected.size() > 2 * CodeBytes)
            collected.remove(0, collected.size() - CodeBytes);
    }
    return collected.right(CodeBytes);
}

QByteArray DriverBarcode::latestCode(const QByteArray &collected, const QString &address)
{
    if (collected.isEmpty())
        return QByteArray();
    QByteArray code;
    if (collected.endsWith(CodeEnd)) {
        // (A start of -1 would search from the end.)
        const int previousEnd = collected.size() < 2 ? -1 : collected.lastIndexOf(CodeEnd, collected.size() - 2);
        code = collected.mid(previousEnd + 1);
    } else {
        bool isNumber = false;
        const int count = address.mid(CountStart).toInt(&isNumber, 10);
        code = isNumber && count > 0 ? collected.right(count) : QByteArray();
    }
    return code.right(CodeBytes);
}

bool DriverBarcode::isReaderAddress(const QString &address)
{
    clearError();
    if (address.startsWith(QLatin1String("S>")))
        return true;
    setAddressRefused(QStringLiteral("invalid address ") + address);
    return false;
}

QByteArray DriverBarcode::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // Unread input stays on the line for the next read of the reader's own
    // address.
    if (!isReaderAddress(command.address))
        return QByteArray();
    bool anyByte = false;
    const QByteArray collected = collect(channel, anyByte);
    if (!anyByte)
        return QByteArray();
    m_code = latestCode(collected, command.address);
    return m_code;
}

bool DriverBarcode::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                          const QByteArray &data)
{
    if (!isReaderAddress(command.address))
        return false;
    if (data.isEmpty())
        return true;
    QByteArray bytes = data;
    return channel->write(bytes.data(), bytes.size()) == bytes.size();
}
