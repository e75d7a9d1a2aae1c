/*
 * Serves HMI reads and writes from byte blocks in memory and exchanges frames with the LED
 * controller where a block or a request byte calls for it. A read refreshes its block first if the
 * controller has to be asked, then cuts the wanted bytes out; a write stores its bytes and, in the
 * Setting block, acts on them. The scan state ties the two together: a write starts a scan, only
 * reads move it on and end it, and until then neither sends a request. Steps that fail set the
 * error and leave the block they would have filled as it was.
 */
#include "driverledpanel.h"

#include "abstractdeviceinterface.h"
#include "clock.h"
#include "communicatorcommand.h"
#include "keywordaddress.h"

using namespace LedPanelFrames;

namespace {

const DriverIdentity ledPanelIdentity = {
    "LedPanel", "Misc", "1.0.0", DEVICE_RS485,
    "RS485,19200,NONE,8,1",
    {DEVICE_RS485, "COM1", 19200, 8, 0, 0},
    {3000, 3, 0, 0},
    1024, 1024, 1024,
};

constexpr int SettingSize = 50;
constexpr int AddressInfoSize = 8;
constexpr int LedInfoSize = 14;
constexpr int AllLedInfoSize = 2550;
constexpr int ControllerInfoSize = 8;
constexpr int EnergyInfoSize = 20;

// The request bytes of the Setting block.
constexpr int ControllerAddressByte = 0;
constexpr int ScanByte = 7;
constexpr int ReadAllByte = 8;
constexpr int LedCommandByte = 9;
constexpr int ModeByte = 10;
constexpr char ModeD = 'D';
constexpr int LedNumberInModeD = 11;
constexpr int LedNumberOtherwise = 12;

// The parameter of LED command kinds 1 to 6 in the Setting block.
struct SettingBytes
{
    int offset;
    int size;
};
// Indexed by kind minus 1: kind 3 takes 4 bytes from byte 15, kind 5 takes 2 from byte 19. Kinds 4
// and 6 have size 0 and so get an empty parameter.
constexpr SettingBytes ledParameters[] = {{13, 1}, {14, 1}, {15, 4}, {0, 0}, {19, 2}, {0, 0}};

// The scan status in AddressInfo byte 7 counts down from here, and the
// result is looked for once this many seconds have begun.
constexpr int ScanStatusByte = 7;
constexpr int ScanCountdown = 120;
constexpr int ScanResultAfterSeconds = 121;

// As many frames as AllLEDInfo holds.
constexpr int MaxReadAllFrames = AllLedInfoSize / ReadAllDataSize;

// "LEDInfo" is part of "AllLEDInfo", so AllLEDInfo is looked for first.
enum ReadBlock { ReadControllerInfo, ReadAllLedInfo, ReadSetting, ReadLedInfo, ReadEnergyInfo, ReadAddressInfo };
enum WriteBlock { WriteAllLedInfo, WriteSetting };

// The names must stand in the order of ReadBlock, because read() compares the keyword found here
// with those values.
KeywordAddress readAddress(const QString &text)
{
    return findKeywordAddress(text, {"ControllerInfo", "AllLEDInfo", "Setting", "LEDInfo", "EnergyInfo", "AddressInfo"});
}

// The order is that of WriteBlock, for the switch in write().
KeywordAddress writeAddress(const QString &text)
{
    return findKeywordAddress(text, {"AllLEDInfo", "Setting"});
}

const QString outsideBlock = QStringLiteral("range outside the block");

} // namespace

DriverLedPanel::DriverLedPanel()
    : DriverBase(ledPanelIdentity)
    , m_setting(SettingSize, '\0')
    , m_addressInfo(AddressInfoSize, '\0')
    , m_ledInfo(LedInfoSize, '\0')
    , m_allLedInfo(AllLedInfoSize, '\0')
    , m_controllerInfo(ControllerInfoSize, '\0')
    , m_energyInfo(EnergyInfoSize, '\0')
{
    // With the mode set from the start, an LED command sent before the HMI has written byte 10
    // takes its LED number from byte 11.
    m_setting[ModeByte] = ModeD;
}

bool DriverLedPanel::validation(const QString &)
{
    return true;
}

QByteArray DriverLedPanel::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const KeywordAddress address = readAddress(command.address);
    if (!address.isValid()) {
        refuseAddress(command.address);
        return QByteArray();
    }
    const int count = command.getDataSize();
    QByteArray result;
    runAttempts(channel, [&] {
        // The body may run once per attempt, so nothing of an earlier one may remain; each early
        // return below leaves the result empty.
        result.clear();
        // This comes before the block is chosen: if the scan ends here, the same attempt already
        // returns the new AddressInfo, or asks the controller again for status or energy.
        if (m_scanning)
            watchScan(channel);
        const QByteArray *block = nullptr;
        switch (address.keyword) {
        case ReadControllerInfo:
            // While a scan runs the controller is left alone.
            if (!m_scanning) {
                const QByteArray reply = exchange(channel, Request::Status);
                if (reply.isEmpty())
                    return;
                m_controllerInfo = controllerInfo(reply);
            }
            block = &m_controllerInfo;
            break;
        case ReadEnergyInfo:
            if (!m_scanning) {
                const QByteArray reply = exchange(channel, Request::Energy);
                if (reply.isEmpty())
                    return;
                m_energyInfo = energyInfo(reply);
            }
            block = &m_energyInfo;
            break;
        case ReadAllLedInfo:
            block = &m_allLedInfo;
            break;
        case ReadSetting:
            block = &m_setting;
            break;
        case ReadLedInfo:
            block = &m_ledInfo;
            break;
        case ReadAddressInfo:
            block = &m_addressInfo;
            break;
        }
        if (address.index < 0 || address.index >= block->size()) {
            // No byte of the range is in the block, and no retry changes that.
            setCommError(outsideBlock);
            stopAttempts();
            return;
        }
        // Only the start of the range has been checked; mid() cuts at the end of the block, so 4
        // bytes from AddressInfo offset 6 come back as 2.
        result = block->mid(address.index, count);
    });
    if (hasError())
        return QByteArray();
    return result;
}

bool DriverLedPanel::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                           const QByteArray &data)
{
    const KeywordAddress address = writeAddress(command.address);
    // A block the driver fills takes a write that changes nothing; a text
    // of no block at all is refused like its read.
    if (!readAddress(command.address).isValid()) {
        refuseAddress(command.address);
        return false;
    }
    const int count = command.getDataSize();
    // Each attempt stores the data again. This matters for a retry: the failed attempt has set its
    // request byte back to 0, and storing puts it back when the data covers that byte.
    return runAttempts(channel, [&] {
        switch (address.keyword) {
        case WriteAllLedInfo:
            if (!store(m_allLedInfo, address.index, count, data))
                stopAttempts();
            break;
        case WriteSetting:
            if (!store(m_setting, address.index, count, data)) {
                stopAttempts();
                break;
            }
            // Taken before the request runs, so a write that carries both a new address and a
            // request byte already goes to the new address. Status and energy reads use it too.
            m_address = m_setting.at(ControllerAddressByte);
            // A running scan takes no request; the bytes wait in the block.
            if (!m_scanning)
                runSettingRequest(channel);
            break;
        default:
            break;
        }
    });
}

// Runs only from read(), so without reads the count stands still and a finished scan is not
// noticed. No exchange runs while m_scanning is set, hence clearLineForRequest() cannot drop a
// result that is waiting.
void DriverLedPanel::watchScan(AbstractDeviceInterface *channel)
{
    // The seconds begun since the acknowledgement.
    const qint64 second = (Clock::instance()->monotonicMs() - m_scanStartedMs) / 1000 + 1;
    // At 0 ms the second is 1 and the status 119; at 119000 ms it is 120 and the status 0; at
    // 120000 ms it is 121 and −1 is stored as 255. The line is first looked at from 121000 ms on.
    if (second <= ScanResultAfterSeconds) {
        // 119 down to 0, then 255 until the result comes.
        m_addressInfo[ScanStatusByte] = char(ScanCountdown - second);
        return;
    }
    // The controller sends the result unasked; it may be waiting in the input.
    const QByteArray result = receiveBytes(channel, ScanResultSize);
    // A missing or damaged result is no error: the scan stays open and the next read attempt looks
    // again.
    if (!isValid(result, ScanResultSize))
        return;
    // The scan result has 7 bytes; the added zero keeps the block at 8 and clears the status byte.
    m_addressInfo = scanResult(result) + '\0';
    m_scanning = false;
}

bool DriverLedPanel::store(QByteArray &block, int offset, int count, const QByteArray &data)
{
    // The count is taken from the block size rather than added to the offset, so a huge offset
    // cannot overflow. In the 50 bytes of Setting, 2 bytes at offset 48 fit and at 49 are refused.
    if (offset < 0 || count < 1 || offset > block.size() - count || data.size() < count) {
        setCommError(outsideBlock);
        return false;
    }
    // As many bytes go in as come out, so the block keeps its size and the fixed byte positions
    // stay valid.
    block.replace(offset, count, data.constData(), count);
    return true;
}

// Takes one request per call, scan before read-all before LED command, and clears its byte whether
// it succeeded or not. With bytes 7 and 8 both set, the scan starts and byte 8 waits for a Setting
// write after the scan has ended.
bool DriverLedPanel::runSettingRequest(AbstractDeviceInterface *channel)
{
    bool done = true;
    if (m_setting.at(ScanByte)) {
        done = scan(channel);
        m_setting[ScanByte] = 0;
    } else if (m_setting.at(ReadAllByte)) {
        done = readAll(channel);
        m_setting[ReadAllByte] = 0;
    } else if (m_setting.at(LedCommandByte)) {
        done = sendLedCommand(channel, quint8(m_setting.at(LedCommandByte)));
        m_setting[LedCommandByte] = 0;
    }
    return done;
}

bool DriverLedPanel::scan(AbstractDeviceInterface *channel)
{
    // Without an acknowledgement no scan runs, and the next write asks again.
    if (exchange(channel, Request::Scan).isEmpty())
        return false;
    // Cleared only after the acknowledgement, so a refused scan keeps the previous result.
    m_addressInfo.fill('\0');
    m_addressInfo[ScanStatusByte] = char(ScanCountdown);
    m_scanning = true;
    m_scanStartedMs = Clock::instance()->monotonicMs();
    return true;
}

bool DriverLedPanel::readAll(AbstractDeviceInterface *channel)
{
    const QByteArray first = exchange(channel, Request::ReadAll);
    if (first.isEmpty())
        return false;
    // The frames go into a block of their own: one that fails keeps the
    // previous data whole.
    QByteArray all(AllLedInfoSize, '\0');
    const QByteArray firstData = readAllData(first);
    all.replace(0, ReadAllDataSize, firstData);
    // The first data byte counts the frames, the first one included; the others follow without a
    // request. The cast keeps counts above 127 positive, and the limit keeps replace() from
    // growing the block. A count of 0 or 1 stores just the first frame.
    const int frames = qMin(int(quint8(firstData.at(0))), MaxReadAllFrames);
    for (int i = 1; i < frames; ++i) {
        const QByteArray frame = receive(channel, ReadAllFrameSize);
        if (frame.isEmpty())
            return false;
        if (!isValid(frame, ReadAllFrameSize)) {
            failDamagedReply();
            return false;
        }
        all.replace(i * ReadAllDataSize, ReadAllDataSize, readAllData(frame));
    }
    m_allLedInfo = all;
    return true;
}

bool DriverLedPanel::sendLedCommand(AbstractDeviceInterface *channel, int kind)
{
    const int replySize = ledReplySize(kind);
    // Also guards the table below, which has entries for kinds 1 to 6 only.
    if (replySize == 0) {
        setCommError(QStringLiteral("LED command %1 unknown: 1 to 6").arg(kind));
        return false;
    }
    const char mode = m_setting.at(ModeByte);
    const SettingBytes parameter = ledParameters[kind - 1];
    const LedCommandData data{mode, m_setting.at(mode == ModeD ? LedNumberInModeD : LedNumberOtherwise),
                              m_setting.mid(parameter.offset, parameter.size)};
    const QByteArray reply = exchange(channel, ledCommand(kind, m_address, data), replySize);
    if (reply.isEmpty())
        return false;
    if (!isValidLedReply(kind, reply)) {
        failDamagedReply();
        return false;
    }
    // Only this kind's reply carries data to keep; for the others a valid reply is enough.
    if (kind == int(LedCommand::FB))
        m_ledInfo = ledInfo(reply);
    return true;
}

QByteArray DriverLedPanel::exchange(AbstractDeviceInterface *channel, const QByteArray &request, int replySize)
{
    // Input left from an earlier exchange would otherwise be taken for the reply to this request.
    if (!clearLineForRequest(channel))
        return QByteArray();
    QByteArray frame = request;
    if (channel->write(frame.data(), frame.size()) != frame.size()) {
        setCommError(QStringLiteral("send failed"));
        return QByteArray();
    }
    return receive(channel, replySize);
}

QByteArray DriverLedPanel::exchange(AbstractDeviceInterface *channel, Request request)
{
    const int size = replySize(request);
    const QByteArray reply = exchange(channel, LedPanelFrames::request(request, m_address), size);
    // An empty reply already has its error set, which the check sum error must not replace.
    if (reply.isEmpty() || isValid(reply, size))
        return reply;
    failDamagedReply();
    return QByteArray();
}

QByteArray DriverLedPanel::receive(AbstractDeviceInterface *channel, int size)
{
    QByteArray bytes(size, '\0');
    // A negative count from the channel is treated as nothing received and reported as "no reply".
    const int received = qMax(0, channel->read(bytes.data(), size));
    if (received == size)
        return bytes;
    setCommError(received == 0 ? QStringLiteral("no reply")
                               : QStringLiteral("short reply: %1 of %2 bytes").arg(received).arg(size));
    return QByteArray();
}

QByteArray DriverLedPanel::receiveBytes(AbstractDeviceInterface *channel, int size)
{
    QByteArray bytes(size, '\0');
    if (channel->read(bytes.data(), size) != size)
        return QByteArray();
    return bytes;
}

void DriverLedPanel::failDamagedReply()
{
    setCommError(QStringLiteral("reply check sum error"));
}

void DriverLedPanel::refuseAddress(const QString &address)
{
    // Names no block of the controller: it is asked nothing, and no retry
    // changes that.
    setAddressRefused(QStringLiteral("invalid address ") + address);
}
