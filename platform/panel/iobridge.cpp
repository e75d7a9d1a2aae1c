/*
 * Keeps a lazily opened descriptor for each of two device nodes and routes requests to whichever
 * bridge object is in force. A static call goes to the installed object or, failing that, to the
 * built-in choice. The device variant takes its descriptor from the shared bridge node, while the
 * recording variant only appends to a list. The clock's descriptor comes from its own node,
 * whichever bridge is installed. Closing resets both nodes, so a descriptor fetched earlier must
 * not be used after it.
 */
#include "iobridge.h"

#include "rootfolder.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// One device node, opened on first use and kept open until closed.
class DeviceNode
{
public:
    explicit DeviceNode(const char *path) : m_path(path) {}

    int descriptor()
    {
        QMutexLocker locker(&m_mutex);
        if (m_descriptor > 0)
            return m_descriptor;
        const QByteArray file = QFile::encodeName(RootFolder::path(QString::fromLatin1(m_path)));
        m_descriptor = ::open(file.constData(), O_RDWR | O_NONBLOCK);
        if (m_descriptor > 0)
            qDebug() << "opened" << m_path << "fd =" << m_descriptor;
        else
            qDebug() << "cannot open" << m_path << "err =" << errno;
        return m_descriptor;
    }

    void close()
    {
        QMutexLocker locker(&m_mutex);
        if (m_descriptor > 0) {
            ::close(m_descriptor);
            qDebug() << "closed" << m_path;
        }
        // With -1 here a second close() does nothing, and the next descriptor() opens the file
        // again.
        m_descriptor = -1;
    }

private:
    QMutex m_mutex;
    const char *m_path;
    int m_descriptor = -1;
};

DeviceNode &bridgeNode()
{
    static DeviceNode node("/dev/bridge");
    return node;
}

DeviceNode &rtcNode()
{
    static DeviceNode node("/dev/rtc");
    return node;
}

IoBridge *installed = nullptr;

IoBridge *builtIn()
{
    static DeviceIoBridge device;
    static RecordingIoBridge standIn;
    // The existence check runs once per process; a node that appears later does not change the
    // choice.
    static IoBridge *const chosen = [] {
        if (QFile::exists(RootFolder::path(QStringLiteral("/dev/bridge"))))
            return static_cast<IoBridge *>(&device);
        qDebug() << "no bridge found: its requests are recorded, not sent";
        return static_cast<IoBridge *>(&standIn);
    }();
    return chosen;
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

int IoBridge::getRtcFileDescriptor()
{
    return rtcNode().descriptor();
}

void IoBridge::closeFileDescriptor()
{
    bridgeNode().close();
    rtcNode().close();
}

int DeviceIoBridge::fileDescriptor()
{
    return bridgeNode().descriptor();
}

bool DeviceIoBridge::request(unsigned long code, int argument)
{
    const int descriptor = fileDescriptor();
    if (descriptor <= 0)
        return false;
    ::ioctl(descriptor, code, argument);
    return true;
}

bool RecordingIoBridge::request(unsigned long code, int argument)
{
    if (m_descriptor <= 0)
        return false;
    m_requests.append({code, argument});
    return true;
}
