/*
 * Plugs the PC's own transports into the link layer and the macro layer by registering factory
 * functions, an error text lookup and the port naming object, so those layers stay free of PC
 * classes. install() does both halves; uninstall() puts null in place of all four registrations,
 * whichever half set them.
 */
#include "pctransports.h"

#include "interface.h"
#include "pccomport.h"
#include "pcerrortext.h"
#include "pcserialline.h"
#include "pcsockets.h"
#include "winserial.h"

namespace {

// The PC's serial ports go by their COM names: port number n is "COM<n+1>".
class ComPortNames : public PcSerialLine
{
public:
    QString portPath(int portNumber) const override { return QStringLiteral("COM%1").arg(portNumber + 1); }
};

ComPortNames *comPortNames()
{
    // Built on first use and kept until the program ends, so the pointer SerialLine holds does not
    // dangle between install and uninstall.
    static ComPortNames names;
    return &names;
}

} // namespace

DeviceObject *PcTransports::create(device_type type)
{
    switch (type) {
    case DEVICE_RS232:
    case DEVICE_RS422:
    case DEVICE_RS485:
        return new WinSerial();
    case DEVICE_TCP:
        return new PcTcpClientSocket();
    case DEVICE_UDP:
        return new PcUdpClientSocket();
    default:
        return nullptr;
    }
}

void PcTransports::install()
{
    installLinkTransports();
    installMacroPorts();
}

void PcTransports::installLinkTransports()
{
    Interface::setTransportFactory(&PcTransports::create);
    Interface::setErrorTexts(&PcErrorText::of);
    SerialLine::setInstance(comPortNames());
}

void PcTransports::installMacroPorts()
{
    ComPort::setImplFactory(&PcComPort::create);
}

void PcTransports::uninstall()
{
    Interface::setTransportFactory(nullptr);
    Interface::setErrorTexts(nullptr);
    ComPort::setImplFactory(nullptr);
    SerialLine::setInstance(nullptr);
}
