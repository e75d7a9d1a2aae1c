/*
 * Serves reads from the latest result record and carries out writes that clear the driver's own
 * state, without sending a request to the controller. Every read or write first calls
 * ensureListening(), which keeps, replaces or starts the thread that receives the results. That
 * thread and the driver share m_record and m_lineStatus, which lock themselves. The listener
 * pointer has its own lock, because a closing channel calls stopListening() directly from whatever
 * thread closes it.
 */
#include "driverhandy2ktype4.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "handy2klistenthread.h"

using namespace Handy2k;

namespace {

const DriverIdentity handyIdentity = {
    "Handy2000 Type4", "ESTIC", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,9600,NONE,8,1",
    {DEVICE_RS232, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

// An area of REG elements in the record.
struct RegisterArea
{
    const char *prefix;
    int offset;
    int elementBytes;
    int elements;
};

const RegisterArea regDW = {"REGDW", Offset::Number, 4, DriverHandy2kType4::MaxRegDW};
// REGB runs from byte 22 to byte 29, across FieldOne, FieldTwo, JudgementCode and the five
// DateParts, so these must stay adjacent and in this order in the record.
const RegisterArea regB = {"REGB", Offset::FieldOne, 1, DriverHandy2kType4::MaxRegB};
const RegisterArea regW = {"REGW", Offset::Year, 2, DriverHandy2kType4::MaxRegW};
const RegisterArea regF = {"REGF", Offset::Values, 4, DriverHandy2kType4::MaxRegF};

bool startsWith(const QString &address, const char *prefix)
{
    return address.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// No prefix here begins another one, so the order of the search does not matter.
const RegisterArea *registerArea(const QString &address)
{
    for (const RegisterArea *area : {&regDW, &regB, &regW, &regF}) {
        if (startsWith(address, area->prefix))
            return area;
    }
    return nullptr;
}

// An empty write or a first byte of 0 changes nothing, yet write() still returns true for a known
// address.
bool isAction(const QByteArray &data)
{
    return !data.isEmpty() && data.at(0) != 0;
}

// The date-time text up to its first 0 byte, padded with zero bytes.
QByteArray dateText(const QByteArray &record)
{
    const QByteArray text = record.mid(Offset::DateText, DateTextBytes);
    const int end = text.indexOf('\0');
    return (end < 0 ? text : text.left(end)).leftJustified(DateTextBytes, '\0');
}

} // namespace

DriverHandy2kType4::DriverHandy2kType4()
    : DriverBase(handyIdentity)
{
}

DriverHandy2kType4::~DriverHandy2kType4()
{
    // The thread uses m_record and m_lineStatus through plain pointers, and Qt aborts when a
    // running QThread is destroyed, so it has to end first.
    stopListening();
}

QByteArray DriverHandy2kType4::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // During a line fault m_record still holds the last good result; without the second check that
    // old value would be read as if it were current.
    if (!ensureListening(channel) || m_lineStatus.hasError())
        return QByteArray();
    clearError();
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType:
    case CommunicatorCommand::TextType:
        return readRegisters(command);
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return readBits(command);
    default:
        return QByteArray(command.getDataSize(), '\0');
    }
}

bool DriverHandy2kType4::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                               const QByteArray &data)
{
    // What a write clears lives in the driver: it acts whether or not the
    // line is open.
    ensureListening(channel);
    clearError();
    const QString &address = command.address;
    if (startsWith(address, "CLEARCOMMERR")) {
        if (isAction(data))
            m_lineStatus.clearError();
    } else if (startsWith(address, "CLEARALL")) {
        if (isAction(data))
            m_record.clearAll();
    } else if (startsWith(address, "DIRTY")) {
        if (isAction(data))
            m_record.clearNewResult();
    } else {
        setCommError(QStringLiteral("invalid writing address: ") + address);
        return false;
    }
    return true;
}

bool DriverHandy2kType4::hasError()
{
    return isListening() ? m_lineStatus.hasError() : DriverBase::hasError();
}

QString DriverHandy2kType4::getLastError()
{
    return isListening() ? m_lineStatus.errorText() : DriverBase::getLastError();
}

QByteArray DriverHandy2kType4::readRegisters(const CommunicatorCommand &command)
{
    const QString &address = command.address;
    // One copy serves the whole read, so its bytes come from a single result even if the listener
    // stores the next one meanwhile.
    const QByteArray record = m_record.snapshot();
    QByteArray bytes;
    if (startsWith(address, "JUDGE_ASCII")) {
        bytes = record.mid(Offset::JudgementLetter, 2);
    } else if (const RegisterArea *area = registerArea(address)) {
        const qint64 index = ExtractPLCDeviceAddress(address, 10);
        const qint64 count = command.length;
        // Nothing beyond the area's end is read, nor the record's.
        if (count < 0 || index + count > area->elements)
            return refuseRead(command);
        // For REGF2 with length 2 this takes 8 bytes from offset 4 + 2 * 4 = 12.
        bytes = record.mid(area->offset + int(index) * area->elementBytes, int(count) * area->elementBytes);
    } else if (startsWith(address, "DATE")) {
        bytes = dateText(record);
    } else {
        return refuseRead(command);
    }
    const int size = command.getDataSize();
    // Zero bytes fill a short result and a long one is cut, so the caller gets the size it asked
    // for; an empty result stays empty.
    if (!bytes.isEmpty() && bytes.size() != size)
        bytes = bytes.leftJustified(size, '\0', true);
    return bytes;
}

QByteArray DriverHandy2kType4::readBits(const CommunicatorCommand &command)
{
    if (startsWith(command.address, "DIRTY"))
        return QByteArray(1, m_record.hasNewResult() ? '\x01' : '\0');
    // Other bit addresses read as zeros and are not refused.
    return QByteArray(command.getDataSize(), '\0');
}

QByteArray DriverHandy2kType4::refuseRead(const CommunicatorCommand &command)
{
    setCommError(QStringLiteral("invalid reading address: ") + command.address);
    return QByteArray();
}

bool DriverHandy2kType4::ensureListening(AbstractDeviceInterface *channel)
{
    QMutexLocker locker(&m_listenerLock);
    if (m_listener && m_listener->channel() == channel && m_listener->isRunning())
        return true;
    endListener();
    if (!channel || !channel->isConnected()) {
        setCommError(QStringLiteral("the line is not open"));
        return false;
    }
    // The channel tells before it closes; a listener left reading it then
    // would read a closed or freed line.
    if (QObject *object = dynamic_cast<QObject *>(channel)) {
        // The signal is looked up by name because the channel is known here only as a QObject. The
        // direct connection makes the closing thread wait in stopListening() until the listener
        // has ended; a queued call could come after the close. The unique connection keeps
        // restarts on the same channel from adding further calls.
        if (object->metaObject()->indexOfSignal("aboutToClose()") >= 0)
            connect(object, SIGNAL(aboutToClose()), this, SLOT(stopListening()),
                    Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    }
    m_listener = std::make_unique<Handy2kListenThread>(channel, &m_record, &m_lineStatus);
    // Refused, the next access tries again.
    if (!startThread(m_listener.get(), QStringLiteral("listener"))) {
        // A listener kept here would make isListening() true, and hasError() would then report the
        // line status in place of the driver's own error.
        m_listener.reset();
        return false;
    }
    return true;
}

bool DriverHandy2kType4::isListening()
{
    QMutexLocker locker(&m_listenerLock);
    return m_listener != nullptr;
}

void DriverHandy2kType4::stopListening()
{
    QMutexLocker locker(&m_listenerLock);
    endListener();
}

void DriverHandy2kType4::endListener()
{
    if (!m_listener)
        return;
    // The request only sets a flag that run() tests between reads, so wait() can last as long as
    // the channel's time-out. Callers of isListening() and ensureListening() block for that time.
    m_listener->requestStop();
    m_listener->wait();
    m_listener.reset();
}
