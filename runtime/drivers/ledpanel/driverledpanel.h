#ifndef DRIVERLEDPANEL_H
#define DRIVERLEDPANEL_H

#include "driverbase.h"
#include "ledpanelframes.h"

#include <QByteArray>

class CommunicatorCommand;

// An LED lighting controller on an RS-485 line (ledpanelframes.h), seen as
// six byte blocks named anywhere in the address text, the byte offset the
// rest of it: Setting (50 bytes, written by the HMI), AddressInfo (8),
// LEDInfo (14), AllLEDInfo (2550), ControllerInfo (8) and EnergyInfo (20).
//
// Reads of ControllerInfo and EnergyInfo ask the controller (status and
// energy); the other blocks are the driver's memory. A write to Setting
// stores its bytes and then acts on them: byte 7 starts an LED scan, byte
// 8 reads the data of all LEDs into AllLEDInfo, byte 9 sends the LED
// command of kind 1 to 6 (mode byte 10, LED number 11 when the mode is 'D'
// else 12, parameters 13 to 20); the driver sets the byte back to 0.
//
// A scan is acknowledged at once and answered some 120 s later without a
// request: while it runs AddressInfo byte 7 counts 120 − seconds on the
// runtime's clock, writes to Setting only store, status and energy reads
// give the last replies, and from 121 s on each read attempt looks for the
// result, which becomes AddressInfo 0 to 6 (byte 7 then 0).
//
// Calls are tried 1 + the node's retries times. Writes whose range passes
// the end of a block are refused; a read-all with any frame short or
// damaged fails and keeps the previous AllLEDInfo.
class DriverLedPanel : public DriverBase
{
    Q_OBJECT

public:
    DriverLedPanel();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool validation(const QString &text) override;

    bool isScanning() const { return m_scanning; }

private:
    void refuseAddress(const QString &address);
    // Looks for the scan result once its time has come, else counts down.
    void watchScan(AbstractDeviceInterface *channel);
    // Stores `data` over `count` bytes at `offset` of `block`; false, with
    // the error set, when the range is not inside the block.
    bool store(QByteArray &block, int offset, int count, const QByteArray &data);
    // Acts on the request bytes of the Setting block; false, with the
    // error set, when the controller did not take it.
    bool runSettingRequest(AbstractDeviceInterface *channel);
    bool scan(AbstractDeviceInterface *channel);
    bool readAll(AbstractDeviceInterface *channel);
    bool sendLedCommand(AbstractDeviceInterface *channel, int kind);

    // Drops unread input, sends `request` and receives its reply: empty,
    // with the error set, when it did not come whole.
    QByteArray exchange(AbstractDeviceInterface *channel, const QByteArray &request, int replySize);
    // The reply to `request` when it came whole with its sum right, else
    // empty with the error set.
    QByteArray exchange(AbstractDeviceInterface *channel, LedPanelFrames::Request request);
    // The next `size` bytes of the line when they all came, else empty
    // with the error set.
    QByteArray receive(AbstractDeviceInterface *channel, int size);
    // The same without an error: for what the controller sends unasked.
    static QByteArray receiveBytes(AbstractDeviceInterface *channel, int size);
    // Sets the error of a whole reply whose check failed.
    void failDamagedReply();

    bool m_scanning = false;
    qint64 m_scanStartedMs = 0;
    char m_address = 0;
    QByteArray m_setting;
    QByteArray m_addressInfo;
    QByteArray m_ledInfo;
    QByteArray m_allLedInfo;
    QByteArray m_controllerInfo;
    QByteArray m_energyInfo;
};

#endif // DRIVERLEDPANEL_H
