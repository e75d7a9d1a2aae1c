#include "modbusframechannel.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

ModbusFrameChannel::ModbusFrameChannel(int descriptor, int slaveId)
    : m_descriptor(descriptor)
    , m_slaveId(slaveId)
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
        if (sent <= 0)
            return false;
        written += int(sent);
    }
    return true;
}

ModbusTcpChannel::ModbusTcpChannel(int descriptor, int slaveId)
    : ModbusFrameChannel(descriptor, slaveId)
{
    m_received.reserve(ModbusFrames::MaxMbapFrameSize);
}

bool ModbusTcpChannel::holdsRequest() const
{
    return ModbusFrames::inspectMbapFrame(m_received) != ModbusFrames::Parse::NeedMore;
}

int ModbusTcpChannel::receive(ModbusRequestFrame &frame)
{
    if (!holdsRequest()) {
        // What is held is less than the frame it begins, so there is room.
        char buffer[ModbusFrames::MaxMbapFrameSize];
        const int room = ModbusFrames::MaxMbapFrameSize - m_received.size();
        const ssize_t received = ::recv(descriptor(), buffer, size_t(room), MSG_DONTWAIT);
        if (received == 0)
            return Closed;
        if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return Failed;
        if (received > 0)
            m_received.append(buffer, int(received));
    }
    switch (ModbusFrames::takeMbapFrame(m_received, frame)) {
    case ModbusFrames::Parse::Complete:
        return frame.pdu.size();
    case ModbusFrames::Parse::NeedMore:
        return Incomplete;
    case ModbusFrames::Parse::Malformed:
        break;
    }
    return Failed;
}

bool ModbusTcpChannel::send(const ModbusRequestFrame &request, const QByteArray &pdu)
{
    return writeAll(ModbusFrames::mbapFrame(request.transactionId, request.unitId, pdu));
}

int ModbusRtuChannel::receive(ModbusRequestFrame &frame)
{
    const QByteArray raw = m_frame;
    m_frame.clear();
    if (!ModbusFrames::parseRtuFrame(raw, frame))
        return Incomplete;
    return frame.pdu.size();
}

bool ModbusRtuChannel::send(const ModbusRequestFrame &request, const QByteArray &pdu)
{
    return writeAll(ModbusFrames::rtuFrame(request.unitId, pdu));
}
