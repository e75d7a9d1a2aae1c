// The driver of the test scanner (FakeScanner): each read gives the next
// whole code that arrived on the line, without its line end, or nothing.
#include "abstractdeviceinterface.h"
#include "driverplugin.h"
#include "driversetting.h"
#include "nulldriver.h"

#include <QObject>

namespace {

class ScannerDriver : public QObject, public NullDriver
{
    Q_OBJECT
    Q_INTERFACES(DriverInterface)

public:
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &) override
    {
        char buffer[256];
        const int count = channel->readSome(buffer, sizeof buffer);
        if (count > 0)
            m_received.append(buffer, count);
        return nextCode();
    }
    // A short time-out: a poll with nothing scanned waits no longer.
    DriverSetting *getDefaultDriverSetting() override { return new DriverSetting(20, 0, 1, 0); }
    int supportedCommunicationFlags() override { return DEVICE_RS232; }
    QObject *getThisObject() override { return this; }

private:
    QByteArray nextCode()
    {
        for (;;) {
            const int end = m_received.indexOf('\r');
            if (end < 0)
                return QByteArray();
            QByteArray code = m_received.left(end);
            m_received.remove(0, end + 1);
            if (code.startsWith('\n'))
                code.remove(0, 1);
            if (!code.isEmpty())
                return code;
        }
    }

    QByteArray m_received;
};

} // namespace

HMI_EXPORT_DRIVER(ScannerDriver)

#include "scannerdriver.moc"
