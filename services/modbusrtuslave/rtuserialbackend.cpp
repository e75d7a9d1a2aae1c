/*
 * Reads requests off the serial device, keeps those for this station or for broadcast, and writes
 * the responses. connect() has to succeed before the rest is used. receive() goes through
 * readFrame(), which has RtuFrameReader collect the bytes in m_received and ModbusFrames check
 * them. m_ignoreConfirmation carries over between calls of receive() and decides whether the next
 * frame is read as a request or as another station's reply.
 */
#include "rtuserialbackend.h"

#include "deviceobject.h"
#include "devicesetting.h"
#include "modbusframes.h"
#include "rtuframereader.h"

#include <QVariant>

RtuSerialBackend::RtuSerialBackend(DeviceObject *device, const DeviceSetting *setting)
    : ModbusFrameChannel(-1, setting->hmiStationId)
    , m_device(device)
    , m_setting(setting)
{
}

bool RtuSerialBackend::connect()
{
    if (!m_device->device_open(m_setting->portName))
        return false;
    const QPair<IoCtlCode, int> line[] = {{IOCTL_DATABITS, m_setting->dataBits},
                                          {IOCTL_STOPBITS, m_setting->stopBits},
                                          {IOCTL_PARITY, m_setting->parity},
                                          {IOCTL_TIMEOUT, ReadTimeoutMs},
                                          {IOCTL_BAUDRATE, m_setting->baudRate}};
    for (const auto &step : line) {
        QVariant value(step.second);
        if (!m_device->device_io_ctl(IOCTL_CONFIGURE, step.first, value))
            return false;
    }
    m_device->setType(m_setting->deviceType);
    return true;
}

// With station 5, a request for 7 is counted as dropped and sets the flag; the next call reads 7's
// reply by the response layout, counts it too and clears the flag. Both calls return Incomplete.
int RtuSerialBackend::receive(ModbusRequestFrame &frame)
{
    if (m_ignoreConfirmation) {
        // Whatever it holds, the other station's reply is no request.
        ModbusRequestFrame reply;
        const int result = readFrame(false, reply);
        m_ignoreConfirmation = false;
        // Failed reads are already counted in dropFrame(), so only a whole reply is counted here.
        if (result > 0)
            ++m_dropped;
        return Incomplete;
    }
    const int result = readFrame(true, frame);
    if (result <= 0)
        return result;
    if (frame.unitId != 0 && frame.unitId != slaveId()) {
        ++m_dropped;
        m_ignoreConfirmation = true;
        return Incomplete;
    }
    return result;
}

int RtuSerialBackend::readFrame(bool asRequest, ModbusRequestFrame &frame)
{
    const auto source = [this](char *into, int count) { return m_device->device_read(into, count); };
    const auto kind = asRequest ? RtuFrameReader::Kind::Request : RtuFrameReader::Kind::Response;
    switch (RtuFrameReader::read(kind, source, m_received)) {
    case RtuFrameReader::Outcome::TooLong:
        return dropFrame(BadData, true);
    case RtuFrameReader::Outcome::TimedOut: {
        // No byte at all means an idle line and is not counted as a dropped frame; a partial frame
        // is.
        const bool cut = !m_received.isEmpty();
        m_ignoreConfirmation = false;
        // The line may have been left sending by a reply cut short.
        if (isRs485())
            m_device->set485Dir(false);
        if (!cut) {
            m_error = TimedOut;
            return Incomplete;
        }
        return dropFrame(TimedOut, false);
    }
    case RtuFrameReader::Outcome::Complete:
        break;
    }
    if (!ModbusFrames::parseRtuFrame(m_received, frame))
        return dropFrame(BadCrc, true);
    m_received.clear();
    m_error = NoError;
    return frame.pdu.size();
}

int RtuSerialBackend::dropFrame(Error error, bool purge)
{
    m_error = error;
    ++m_dropped;
    // The rest of an over-long or damaged frame may still be coming in and would be taken for the
    // head of the next one; after a time-out the line is already quiet.
    if (purge)
        flush();
    m_received.clear();
    return Incomplete;
}

bool RtuSerialBackend::send(const ModbusRequestFrame &request, const QByteArray &pdu)
{
    QVariant none;
    m_device->device_io_ctl(IOCTL_CONFIGURE, IOCTL_FLUSH, none);
    QByteArray frame = ModbusFrames::rtuFrame(request.unitId, pdu);
    if (!isRs485())
        return m_device->device_write(frame.data(), frame.size()) == frame.size();
    int written = 0;
    // A device that takes 5 of 8 bytes gets the other 3 in a second pass. The plain line above has
    // no such retry, and a short write there is a failure.
    while (written < frame.size()) {
        m_device->set485Dir(true);
        const int sent = m_device->device_write(frame.data() + written, frame.size() - written);
        if (sent <= 0)
            break;
        m_device->wait_until_sent();
        written += sent;
    }
    return written == frame.size();
}

void RtuSerialBackend::flush()
{
    QVariant none;
    m_device->device_io_ctl(IOCTL_CONFIGURE, IOCTL_FLUSH, none);
    m_ignoreConfirmation = false;
    m_received.clear();
}

bool RtuSerialBackend::isRs485() const
{
    return m_setting->deviceType == DEVICE_RS485;
}
