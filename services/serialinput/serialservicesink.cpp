#include "serialservicesink.h"

#include "communicatorcontroller.h"
#include "serialservice.h"
#include "threadstart.h"

SerialServiceSink::SerialServiceSink()
{
    SerialInputSink::setInstance(this);
}

SerialServiceSink::~SerialServiceSink()
{
    if (SerialInputSink::instance() == this)
        SerialInputSink::setInstance(nullptr);
}

void SerialServiceSink::setController(CommunicatorController *controller)
{
    m_controller = controller;
}

void SerialServiceSink::addSerialDevice(int linkId, DriverInterface *driver, DeviceSetting *device,
                                        DriverSetting *defaultSetting)
{
    SerialService *service = SerialService::getInstance();
    service->setController(m_controller);
    service->addSerialDevice(linkId, driver, device, defaultSetting);
    if (!m_linkIds.contains(linkId))
        m_linkIds.append(linkId);
}

void SerialServiceSink::start()
{
    if (!m_linkIds.isEmpty())
        ThreadStart::startTold(SerialService::getInstance(), QStringLiteral("serial input"), QThread::LowestPriority);
}
