#include "modbusframechannel.h"
#include "clock.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

quint64 now()
{
    return quint64(Clock::instance()->monotonicMs());
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

ModbusFrameChannel::ModbusFrameChannel(int descriptor, int slaveId)
    : m_descriptor(descriptor)
    , m_slaveId(slaveId)
    , m_lastTrafficMs(now())
{
}

ModbusFrameChannel::~ModbusFrameChannel()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool ModbusFrameChannel::writeAll(const QByteArray &bytes)
{
    int written = 0;
    while (written < bytes.size()) {
        const ssize_t sent = ::write(m_descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            fail(Failed, QStringLiteral("a reply could not be sent (%1)").arg(systemError(errno)));
            return false;
        }
        written += int(sent);
        noteTraffic();
    }
    return true;
}

int ModbusFrameChannel::fail(int result, const QString &why)
{
    m_failure = why;
    return result;
}

void ModbusFrameChannel::noteTraffic()
{
    m_lastTrafficMs = now();
}

ModbusTcpChannel::ModbusTcpChannel(int descriptor, int slaveId)
    : ModbusFrameChannel(descriptor, slaveId)
{
    m_received.reserve(MaxHeldBytes);
}

bool ModbusTcpChannel::holdsRequest() const
{
    return !sending() && ModbusFrames::inspectMbapFrame(m_received) != ModbusFrames::Parse::NeedMore;
}

int ModbusTcpChannel::readInto(int room)
{
    char buffer[MaxHeldBytes];
    const ssize_t received = ::recv(descriptor(), buffer, size_t(qMin(room, MaxHeldBytes)), MSG_DONTWAIT);
    if (received == 0)
        return fail(Closed, QStringLiteral("the master closed the connection"));
    if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return fail(Failed, QStringLiteral("the connection failed (%1)").arg(systemError(errno)));
    if (received > 0) {
        if (m_received.isEmpty())
            m_heldSinceMs = now();
        m_received.append(buffer, int(received));
        noteTraffic();
    }
    return Incomplete;
}

std::optional<quint64> ModbusTcpChannel::incompleteRequestSinceMs() const
{
    if (m_received.isEmpty() || ModbusFrames::inspectMbapFrame(m_received) != ModbusFrames::Parse::NeedMore)
        return std::nullopt;
    return m_heldSinceMs;
}

int ModbusTcpChannel::receive(ModbusRequestFrame &frame)
{
    if (!sendQueued())
        return Failed;
    if (sending())
        return Incomplete;
    if (!holdsRequest()) {
        // What is held is less than the frame it begins, so there is room.
        const int read = readInto(ModbusFrames::MaxMbapFrameSize - m_received.size());
        if (read != Incomplete)
            return read;
    }
    switch (ModbusFrames::takeMbapFrame(m_received, frame)) {
    case ModbusFrames::Parse::Complete:
        // What follows came with the last read at the latest.
        m_heldSinceMs = lastTrafficMs();
        return frame.pdu.size();
    case ModbusFrames::Parse::NeedMore:
        return Incomplete;
    case ModbusFrames::Parse::Malformed:
        break;
    }
    return fail(Failed, QStringLiteral("the master sent bytes that begin no Modbus TCP frame"));
}

int ModbusTcpChannel::hold()
{
    if (full())
        return Incomplete;
    return readInto(MaxHeldBytes - m_received.size());
}

bool ModbusTcpChannel::send(const ModbusRequestFrame &request, const QByteArray &pdu)
{
    m_unsent += ModbusFrames::mbapFrame(request.transactionId, request.unitId, pdu);
    return sendQueued();
}

bool ModbusTcpChannel::sendQueued()
{
    while (!m_unsent.isEmpty()) {
        const ssize_t sent = ::send(descriptor(), m_unsent.constData(), size_t(m_unsent.size()),
                                    MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (sent <= 0) {
            fail(Failed, QStringLiteral("a reply could not be sent (%1)").arg(systemError(errno)));
            return false;
        }
        m_unsent.remove(0, int(sent));
        noteTraffic();
    }
    return true;
}

int ModbusRtuChannel::receive(ModbusRequestFrame &frame)
{
    const QByteArray raw = m_frame;
    m_frame.clear();
    if (!raw.isEmpty())
        noteTraffic();
    if (!ModbusFrames::parseRtuFrame(raw, frame))
        return Incomplete;
    return frame.pdu.size();
}

bool ModbusRtuChannel::send(const ModbusRequestFrame &request, const QByteArray &pdu)
{
    return writeAll(ModbusFrames::rtuFrame(request.unitId, pdu));
}
