#include "driversirubameslink.h"

#include "communicatorcommand.h"
#include "drivertools.h"
#include "keywordaddress.h"
#include "mesframes.h"
#include "seriallistener.h"

#include <QMutexLocker>

namespace {

const DriverIdentity mesIdentity = {
    "Siruba Mes Link", "Siruba", "1.0.0", DEVICE_RS232,
    "RS232,115200,NONE,8,1",
    {DEVICE_RS232, "COM1", 115200, 8, 0, 0},
    {3000, 3, 0, 0},
    1024, 1024, 1024,
};

// Searched in this order, so that EquipControlRep wins over EquipControl.
enum Keyword { RegRep, RunStateData, EquipControlRep, EquipControl, SetRunState };

KeywordAddress mesAddress(const QString &text)
{
    return findKeywordAddress(text, {"RegRep", "RunStateData", "EquipControlRep", "EquipControl", "SET_RUN_STATE"});
}

QByteArray bytesOf(const QByteArray &buffer, int offset, int size)
{
    if (offset < 0 || size <= 0)
        return QByteArray();
    return buffer.mid(offset, size);
}

} // namespace

DriverSirubaMesLink::DriverSirubaMesLink()
    : DriverBase(mesIdentity)
    , m_regRep(RegRepSize, '\0')
    , m_equipControl(EquipControlSize, '\0')
    , m_equipControlRep(EquipControlRepSize, '\0')
    , m_runState(RunStateSize, '\0')
    , m_listener(std::make_unique<SerialListener>())
{
}

// The listener goes first: its thread uses the buffers.
DriverSirubaMesLink::~DriverSirubaMesLink()
{
    m_listener.reset();
}

bool DriverSirubaMesLink::initialize(AbstractDeviceInterface *channel)
{
    listen(channel);
    return true;
}

bool DriverSirubaMesLink::validation(const QString &)
{
    return true;
}

void DriverSirubaMesLink::releaseChannel(AbstractDeviceInterface *)
{
    m_listener->stop();
}

void DriverSirubaMesLink::listen(AbstractDeviceInterface *channel)
{
    if (channel && !m_listener->isListeningTo(channel))
        setThreadFailure(QStringLiteral("listener"), m_listener->setDeviceInterface(this, channel));
}

QByteArray DriverSirubaMesLink::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    listen(channel);
    clearError();
    const KeywordAddress address = mesAddress(command.address);
    const int size = command.getDataSize();
    QMutexLocker locker(&m_mutex);
    switch (address.keyword) {
    case RegRep:
        return bytesOf(m_regRep, address.index, size);
    case RunStateData:
        return bytesOf(m_runState, address.index, size);
    case EquipControlRep:
        return bytesOf(m_equipControlRep, address.index, size);
    case EquipControl:
        return bytesOf(m_equipControl, address.index, size);
    case SetRunState:
        return QByteArray(1, m_runStateFlag);
    default:
        return QByteArray();
    }
}

bool DriverSirubaMesLink::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                const QByteArray &data)
{
    listen(channel);
    clearError();
    const KeywordAddress address = mesAddress(command.address);
    const QByteArray bytes = ToSafeData(command, data);
    switch (address.keyword) {
    case RegRep:
        return writeBuffer(m_regRep, address.index, bytes, true);
    case RunStateData:
        return writeBuffer(m_runState, address.index, bytes, false);
    case EquipControlRep:
        return writeBuffer(m_equipControlRep, address.index, bytes, true);
    case SetRunState:
        return writeRunState(channel, data);
    default:
        // The equipment control record is the host's: a write leaves it.
        return true;
    }
}

bool DriverSirubaMesLink::writeBuffer(QByteArray &buffer, int offset, const QByteArray &bytes, bool shared)
{
    QMutexLocker locker(shared ? &m_mutex : nullptr);
    if (replaceInBuffer(buffer, offset, bytes))
        return true;
    locker.unlock();
    setCommError(QStringLiteral("Write address is over then the range of buffer"));
    return false;
}

bool DriverSirubaMesLink::writeRunState(AbstractDeviceInterface *, const QByteArray &data)
{
    if (data.isEmpty() || data.at(0) != 1) {
        m_runStateFlag = 0;
        return true;
    }
    if (!m_listener->writeData(MesFrames::withTextField(MesFrames::frame(m_runState)))) {
        setCommError(QStringLiteral("The run state frame did not go out whole"));
        return false;
    }
    m_runStateFlag = 1;
    return true;
}

QByteArray DriverSirubaMesLink::getRegRep()
{
    QMutexLocker locker(&m_mutex);
    return MesFrames::frame(m_regRep);
}

QByteArray DriverSirubaMesLink::getEquipControlRep()
{
    QMutexLocker locker(&m_mutex);
    return MesFrames::frame(m_equipControlRep);
}

void DriverSirubaMesLink::setEquipControl(const QByteArray &frame)
{
    // A short record leaves zeros behind it: the buffer keeps its size.
    QByteArray record = frame.mid(MesFrames::HeaderSize, EquipControlSize);
    record.append(EquipControlSize - record.size(), '\0');
    QMutexLocker locker(&m_mutex);
    m_equipControl = record;
}
