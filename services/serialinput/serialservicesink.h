#ifndef SERIALSERVICESINK_H
#define SERIALSERVICESINK_H

#include "serialinputsink.h"

#include <QList>
#include <QPointer>

class CommunicatorController;

// Link control's way to the serial input service: hands the service the
// "barcode" links and starts its thread at the lowest priority. The service
// is made with the first such link, so that a project without one has no
// poll thread. Registers itself while it lives.
class SerialServiceSink : public SerialInputSink
{
public:
    SerialServiceSink();
    ~SerialServiceSink() override;

    void setController(CommunicatorController *controller) override;
    void addSerialDevice(int linkId, DriverInterface *driver, DeviceSetting *device,
                         DriverSetting *defaultSetting) override;
    void start() override;

    // The links handed to the service, in the order they came.
    QList<int> linkIds() const { return m_linkIds; }

private:
    QPointer<CommunicatorController> m_controller;
    QList<int> m_linkIds;
};

#endif // SERIALSERVICESINK_H
