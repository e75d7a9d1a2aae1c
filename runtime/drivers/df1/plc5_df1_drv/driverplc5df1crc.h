#ifndef DRIVERPLC5DF1CRC_H
#define DRIVERPLC5DF1CRC_H

#include "df1datatabledriver.h"

// PLC-5 controllers over DF1 full duplex with CRC on RS-232: word range
// reads and writes and read-modify-writes, so that every write is one
// command. A plain timer, counter or control word address means ACC (POS);
// floats travel with their 16-bit halves exchanged.
class DriverPlc5Df1Crc : public Df1DataTableDriver
{
    Q_OBJECT

public:
    explicit DriverPlc5Df1Crc(QObject *parent = nullptr);

protected:
    QByteArray readRegion(AbstractDeviceInterface *channel, const QString &text, const Df1Address &address,
                          int size) override;
    bool writeBytes(AbstractDeviceInterface *channel, const QString &text, const QByteArray &data) override;
    // Bits of a type 1 bit address only (of the control word for timer,
    // counter and control files).
    bool writeBit(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                  const QByteArray &data) override;
    // The two 16-bit halves of every float exchanged, both ways; written
    // floats padded to whole floats first.
    QByteArray floatsFromController(const QByteArray &floats) const override;
    QByteArray floatsToController(const QByteArray &floats) const override;

private:
    bool writeSubElements(AbstractDeviceInterface *channel, const QString &text, const Df1Address &address,
                          unsigned char subElement, const QByteArray &words);
};

#endif // DRIVERPLC5DF1CRC_H
