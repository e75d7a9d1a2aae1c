#ifndef RTUSERIALBACKEND_H
#define RTUSERIALBACKEND_H

#include "modbusframechannel.h"

#include <QByteArray>

#include <atomic>

class DeviceObject;
class DeviceSetting;

// The Modbus RTU slave's side of its serial line, through the system's
// serial device object: frames are read by the counts their function codes
// give and checked by their CRC, responses written after a purge of the
// port, an RS-485 line switched to sending for each chunk.
//
// A request for another station is skipped, and the frame after it is read
// as that station's reply and dropped. Neither the device nor the setting
// is owned.
class RtuSerialBackend : public ModbusFrameChannel
{
public:
    static constexpr int ReadTimeoutMs = 1000;

    // The error of the last frame that was not taken.
    enum Error { NoError, TimedOut, BadData, BadCrc };

    RtuSerialBackend(DeviceObject *device, const DeviceSetting *setting);

    // Opens the port and applies the setting's line (data bits, stop bits,
    // parity, read time-out, baud rate, then the line type); false at the
    // first step that fails.
    bool connect();

    // The size of the request's data unit, or Incomplete when no frame for
    // this station (or a broadcast) was taken.
    int receive(ModbusRequestFrame &frame) override;
    bool send(const ModbusRequestFrame &request, const QByteArray &pdu) override;
    // Purges the port and forgets what was received.
    void flush();

    Error lastError() const { return m_error; }
    // Any thread: frames read in whole or in part and not served (cut,
    // over-long, damaged, for another station, that station's reply).
    int droppedFrames() const { return m_dropped; }

private:
    int readFrame(bool asRequest, ModbusRequestFrame &frame);
    int dropFrame(Error error, bool purge);
    bool isRs485() const;

    DeviceObject *m_device;
    const DeviceSetting *m_setting;
    bool m_ignoreConfirmation = false;
    Error m_error = NoError;
    QByteArray m_received;
    std::atomic<int> m_dropped{0};
};

#endif // RTUSERIALBACKEND_H
