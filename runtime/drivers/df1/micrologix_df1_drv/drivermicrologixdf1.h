#ifndef DRIVERMICROLOGIXDF1_H
#define DRIVERMICROLOGIXDF1_H

#include "df1datatabledriver.h"

// MicroLogix controllers over DF1 full duplex on RS-232: typed reads,
// typed writes and typed writes with mask. A plain timer, counter or
// control word address means the element's control word.
class DriverMicroLogixDf1 : public Df1DataTableDriver
{
    Q_OBJECT

public:
    explicit DriverMicroLogixDf1(QObject *parent = nullptr);

protected:
    QByteArray readRegion(AbstractDeviceInterface *channel, const QString &text, const Df1Address &address,
                          int size) override;
    bool writeBytes(AbstractDeviceInterface *channel, const QString &text, const QByteArray &data) override;
    bool writeBit(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                  const QByteArray &data) override;

private:
    // One typed write a word: word j to element + j.
    bool writeWordByWord(AbstractDeviceInterface *channel, const QString &text, const Df1Address &address,
                         unsigned char subElement, const QByteArray &data);
    bool writeMaskedBit(AbstractDeviceInterface *channel, const QString &text, const Df1Address &address,
                        unsigned char subElement, int bit, bool value);
};

#endif // DRIVERMICROLOGIXDF1_H
