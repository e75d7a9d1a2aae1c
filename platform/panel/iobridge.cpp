#include "iobridge.h"

#include <QDebug>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

IoBridge *installed = nullptr;

IoBridge *builtIn()
{
#ifdef HMI_PANEL_BRIDGE
    static DeviceIoBridge bridge;
#else
    static RecordingIoBridge bridge;
#endif
    return &bridge;
}

} // namespace

IoBridge::~IoBridge() = default;

IoBridge *IoBridge::instance()
{
    return installed ? installed : builtIn();
}

void IoBridge::setInstance(IoBridge *bridge)
{
    installed = bridge;
}

DeviceIoBridge::~DeviceIoBridge()
{
    if (m_descriptor > 0)
        ::close(m_descriptor);
}

int DeviceIoBridge::fileDescriptor()
{
    if (m_opened)
        return m_descriptor;
    m_opened = true;
    m_descriptor = ::open("/dev/bridge", O_RDWR | O_NONBLOCK);
    if (m_descriptor > 0) {
        qDebug() << "created bridge fd =" << m_descriptor;
    } else {
        qDebug() << "no bridge found, use rtc fd";
        m_descriptor = ::open("/dev/rtc", O_RDONLY);
    }
    return m_descriptor;
}

void DeviceIoBridge::request(unsigned long code, int argument)
{
    const int descriptor = fileDescriptor();
    if (descriptor > 0)
        ::ioctl(descriptor, code, argument);
}
