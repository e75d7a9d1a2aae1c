/*
 * Polls the serial devices in a thread of its own and hands each changed input to the object's
 * thread, where it goes to an open input panel or else to tags, and also to the file server if one
 * is set up. Fetched files come back through gotDataReady and are shown in a picture on the
 * current screen. The device map is shared between the threads under m_mutex; m_stopMutex guards
 * only the stop flag and its wait.
 */
#include "serialservice.h"

#include "applicationinputcontext.h"
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "interface.h"
#include "kstaticpicture.h"
#include "screenpages.h"
#include "simplefileclient.h"
#include "systemtagmanager.h"
#include "tagsystem.h"

#include <QMutexLocker>
#include <QVariant>
#include <QtDebug>

namespace {

const QString BarcodeIndexTag = QStringLiteral("S>Barcode_index");
constexpr int TextTagType = 8;

// `input` cut to `length` bytes or padded with zero bytes to it.
QByteArray fitted(const QByteArray &input, int length)
{
    // For a length of zero or more the padding count cannot go negative: 2 bytes fitted to 4 gain
    // 2 zeros, while 6 bytes are cut to 4 and gain none.
    QByteArray bytes = input.left(length);
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    return bytes;
}

// Closes a channel and frees it with both its settings, so the settings passed to addSerialDevice
// belong to the service from then on. The link's driver is not freed.
void releaseChannel(AbstractDeviceInterface *channel)
{
    if (!channel)
        return;
    channel->disconnect();
    // Fetched while the channel still exists, as it is the only way here to reach them.
    DeviceSetting *device = channel->getDeviceSetting();
    DriverSetting *driver = channel->getDriverSetting();
    delete channel;
    delete device;
    delete driver;
}

} // namespace

SerialService *SerialService::m_instance = nullptr;

SerialService *SerialService::getInstance()
{
    if (!m_instance)
        m_instance = new SerialService;
    return m_instance;
}

void SerialService::dropInstance()
{
    // The next getInstance builds a new service, which loads the settings again.
    delete m_instance;
    m_instance = nullptr;
}

SerialService::SerialService(QObject *parent)
    : QThread(parent)
{
    connect(this, &SerialService::sendRequest, this, &SerialService::doRequest);
    readSetting();
}

SerialService::~SerialService()
{
    {
        // The flag changes under the mutex that pause() holds while testing it, so the wake-up
        // cannot fall between that test and the wait.
        QMutexLocker lock(&m_stopMutex);
        m_stop = true;
        m_stopped.wakeAll();
    }
    // The thread must have ended before the channels are deleted, since run() reads them.
    wait();
    // The channels would stay open for good otherwise.
    removeAllSerialDevice();
    if (m_fileClient)
        m_fileClient->deleteLater();
}

void SerialService::readSetting()
{
    m_settings = SerialInputSettings::load();
    // A negative length becomes 0, and one above the maximum is lowered to it.
    m_dataLength = qBound(0, m_settings.dataLength, MaximumDataLength);
    // Without a file request m_fileClient stays unset, which deliver() takes as the sign to send
    // none.
    if (!m_settings.fileRequest)
        return;
    m_fileClient = new SimpleFileClient;
    m_fileClient->setHost(m_settings.host, m_settings.port);
    connect(m_fileClient, &SimpleFileClient::dataReady, this, &SerialService::gotDataReady);
    connect(m_fileClient, &SimpleFileClient::requestFailed, this,
            [](const QString &reason) { qDebug() << "file request failed:" << reason; });
}

void SerialService::setInterval(int milliseconds)
{
    m_interval = milliseconds;
}

void SerialService::setController(CommunicatorController *controller)
{
    m_controller = controller;
}

void SerialService::addSerialDevice(int linkId, DriverInterface *driver, DeviceSetting *deviceSetting,
                                    DriverSetting *driverSetting)
{
    auto *channel = new Interface;
    channel->init(deviceSetting, driverSetting);
    // Opened before the lock is taken, so a slow connect does not hold up the polling of other
    // links.
    channel->connect();
    SerialDevice device;
    device.m_driver = driver;
    device.m_device = channel;
    AbstractDeviceInterface *earlier = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        // A link id already in use has its channel replaced. Polling reads only under this mutex,
        // so after the swap the old channel can be released outside it; a new id yields null,
        // which releaseChannel ignores.
        earlier = m_devices.value(linkId).m_device;
        m_devices.insert(linkId, device);
    }
    releaseChannel(earlier);
}

void SerialService::removeSerialDevice(int linkId)
{
    AbstractDeviceInterface *channel = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        channel = m_devices.take(linkId).m_device;
    }
    releaseChannel(channel);
}

void SerialService::removeAllSerialDevice()
{
    QList<int> linkIds;
    {
        QMutexLocker lock(&m_mutex);
        // Copied out because removeSerialDevice takes the same mutex and changes the map.
        linkIds = m_devices.keys();
    }
    for (int linkId : qAsConst(linkIds))
        removeSerialDevice(linkId);
}

bool SerialService::hasUsbHidLink() const
{
    return m_settings.tagMap.contains(SerialInputSettings::UsbHidLinkId);
}

void SerialService::setDirectInput(const QByteArray &input)
{
    // Keeps what precedes the first carriage return: "123\r456" gives "123". split() returns at
    // least one part, so constFirst() holds for empty input too. This path goes straight to the
    // tags, past the input panel and the file request.
    m_directInput = input.split('\r').constFirst();
    if (m_settings.inputMode == SerialInputSettings::IndexMode)
        updateIndexData(m_directInput, true);
    else
        updateTagData(SerialInputSettings::UsbHidLinkId, m_directInput);
}

bool SerialService::pause()
{
    QMutexLocker lock(&m_stopMutex);
    // Waits one interval, at least 10 ms so that an interval of 0 does not spin, and returns false
    // once a stop is asked for. Testing the flag first avoids a full wait when the stop came
    // during a read.
    if (!m_stop)
        m_stopped.wait(&m_stopMutex, qMax(10, m_interval.load()));
    return !m_stop;
}

void SerialService::run()
{
    while (pause()) {
        QList<QPair<int, QByteArray>> inputs;
        {
            QMutexLocker lock(&m_mutex);
            for (auto device = m_devices.cbegin(); device != m_devices.cend(); ++device) {
                device->readData();
                // An empty read leaves the flag false, so empty input is not delivered.
                if (device->m_changed)
                    inputs.append({device.key(), device->m_data});
            }
        }
        // The deliveries touch widgets: they run in the service object's
        // thread, in the order read, and the poll never waits for them.
        for (const auto &input : qAsConst(inputs)) {
            QMetaObject::invokeMethod(
                this, [this, input] { deliver(input.first, input.second); }, Qt::QueuedConnection);
        }
    }
}

void SerialService::deliver(int linkId, const QByteArray &input)
{
    // Input taken by the panel does not reach the tags, but the file request below is made either
    // way.
    if (!updateKeyboard(input)) {
        if (m_settings.inputMode == SerialInputSettings::IndexMode)
            updateIndexData(input);
        else
            updateTagData(linkId, input);
    }
    if (m_fileClient) {
        qDebug() << "emit simple client request";
        emit sendRequest(input);
    }
}

bool SerialService::updateKeyboard(const QByteArray &input)
{
    ApplicationInputContext *context = ApplicationInputContext::application();
    if (!context)
        return false;
    bool taken = false;
    // Direct, because a queued call could not bring back a return value; if the call fails,
    // `taken` stays false and the input goes to the tags.
    QMetaObject::invokeMethod(context, "setDataToCurrentVisibleInputPanel", Qt::DirectConnection,
                              Q_RETURN_ARG(bool, taken), Q_ARG(QByteArray, input));
    return taken;
}

CommunicatorInterface *SerialService::linkOfTag(int tagId) const
{
    TagSystem *tags = TagSystem::instance();
    if (!m_controller || !tags)
        return nullptr;
    return m_controller->getCommunicatorInterface(tags->getCommunicatorID(tagId));
}

// Writes the input to the one tag whose id the barcode index tag holds; an id of 0 or less means
// no target. Direct input lets a text tag keep its own length, while polled input uses the
// configured length for every type.
void SerialService::updateIndexData(const QByteArray &input, bool textTagKeepsLength)
{
    SystemTagManager *systemTags = SystemTagManager::instance();
    const int tagId = systemTags ? systemTags->readIntData(BarcodeIndexTag) : 0;
    CommunicatorInterface *link = tagId > 0 ? linkOfTag(tagId) : nullptr;
    if (!link)
        return;
    bool ok = false;
    // A link was found, so linkOfTag has already seen that the tag system exists.
    CommunicatorCommand command = TagSystem::instance()->getCommunicatorCommandByIndex(tagId, ok);
    if (!ok)
        return;
    if (!textTagKeepsLength || TagSystem::instance()->getDataTypeByID(tagId) != TextTagType)
        command.length = m_dataLength;
    // A tag of no length has nothing to receive.
    if (command.length <= 0)
        return;
    link->write(command, fitted(input, command.length));
}

void SerialService::updateTagData(int linkId, const QByteArray &input)
{
    const SerialInputSettings::TagTargets targets = m_settings.tagMap.value(linkId);
    for (const auto &target : targets) {
        CommunicatorInterface *link = linkOfTag(target.first);
        bool ok = false;
        CommunicatorCommand command =
            link ? TagSystem::instance()->getCommunicatorCommandByIndex(target.first, ok) : CommunicatorCommand();
        if (!ok)
            continue;
        if (command.dataType == CommunicatorCommand::BlockType) {
            command.length = m_dataLength;
            link->write(command, input.size() < m_dataLength ? fitted(input, m_dataLength) : input);
            continue;
        }
        // Bits and bit runs have no byte width to cut the input by.
        const int width = TypeToByteCount(command.dataType);
        const QStringList &addresses = target.second;
        if (width <= 0 || addresses.isEmpty())
            continue;
        QByteArray rest = input;
        // Each address takes the next `width` bytes: 5 bytes over three word addresses go out as
        // 2, 2 and 1, the last padded with a zero. With two addresses the fifth byte is dropped,
        // and with more than three the extra ones are not written.
        for (int index = 0; index < addresses.size() && !rest.isEmpty(); ++index) {
            const QByteArray piece = rest.left(width);
            rest.remove(0, piece.size());
            command.address = addresses.at(index);
            link->write(command, fitted(piece, width));
        }
    }
}

void SerialService::doRequest(QByteArray bKey)
{
    // The name ends at the first zero byte, so padding from a device does not become part of it.
    const int end = bKey.indexOf('\0');
    const QString name = QString::fromLatin1(end < 0 ? bKey : bKey.left(end));
    if (!m_fileClient->requestData(name))
        qDebug() << "file request refused, the name is too long:" << name;
}

void SerialService::gotDataReady()
{
    qDebug() << "got data ready";
    // The file arrives some time after the scan, so the screen is looked up now; if the user has
    // moved to another one, the data is not shown.
    QWidget *page = hmiGetCurrentScreenPage();
    if (!page) {
        qDebug() << "no screen";
        return;
    }
    const QVariant id = page->property("screenID");
    if (!id.isValid()) {
        qDebug() << "no property";
        return;
    }
    // toInt() gives 0 for text that is no number, which would match a configured screen 0 without
    // this flag.
    bool isNumber = false;
    const int screenId = id.toInt(&isNumber);
    if (!isNumber) {
        qDebug() << "not an int";
        return;
    }
    if (screenId != m_settings.screenId) {
        qDebug() << "screen id not match" << screenId << m_settings.screenId;
        return;
    }
    QWidget *target = page->findChild<QWidget *>(m_settings.widgetName);
    if (!target) {
        qDebug() << "no target widget found";
        return;
    }
    if (auto *picture = qobject_cast<KStaticPicture *>(target))
        picture->setFromData(m_fileClient->getData());
    else
        qDebug() << "type cast failed";
}
