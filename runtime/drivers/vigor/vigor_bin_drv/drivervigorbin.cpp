/*
 * Reads and writes PLC devices with binary frames over serial or TCP, and on a serial line also
 * lets a VigorListener send its own requests through passThrough(). Calls from both sides share
 * the line, the reply buffers and the error state, so read(), write() and passThrough() hold
 * m_mutex throughout. An access goes from address text to device code, is split by readWords(),
 * readBitRun() or their write counterparts, and each frame passes send() and then readWriteRsp().
 * Failures are kept in the base class's error state, with refuse() for those that must not be
 * retried.
 */
#include "drivervigorbin.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "stationframes.h"
#include "vigorlistener.h"

#include <QElapsedTimer>

#include <cstring>

using namespace VigorBin;

namespace {

const DriverIdentity vsSerialIdentity = {
    "VS Series", "Vigor", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS485,19200,NONE,8,1",
    {DEVICE_RS485, "COM2", 19200, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

// A full frame of bits is a whole number of bytes, so the parts of a long run can be joined or cut
// at byte borders without shifting.
constexpr int BitsPerFrame = MaxDataBytes * 8;

// QWordType is missing here because read() does not take it; write() admits it separately.
bool isWordRoad(int type)
{
    return type == CommunicatorCommand::ByteType || type == CommunicatorCommand::WordType
           || type == CommunicatorCommand::DWordType || type == CommunicatorCommand::BlockType;
}

bool isBitRoad(int type)
{
    return type == CommunicatorCommand::BitType || type == CommunicatorCommand::BitRunType;
}

// Tested before ParseAddress(), since these counters take a device code of their own and units of
// 4 bytes.
bool isHighSpeedCounter(const QString &address)
{
    return address.startsWith(QLatin1String("HC"), Qt::CaseInsensitive);
}

// For D and R a bit is named by register and bit together, so bitTarget() parses these apart from
// the plain bit devices.
bool isRegisterBit(const QString &address)
{
    return address.startsWith(QLatin1Char('D'), Qt::CaseInsensitive)
           || address.startsWith(QLatin1Char('R'), Qt::CaseInsensitive);
}

// The station a request frame names (DLE STX, then the station, a DLE
// doubled); -1 when the bytes begin no frame.
int requestStation(const QByteArray &frame)
{
    if (frame.size() < 3 || uchar(frame.at(0)) != Dle || uchar(frame.at(1)) != Stx)
        return -1;
    const int station = uchar(frame.at(2));
    // Station 16 equals the DLE byte and so has to appear twice; a single one there is no station.
    if (station == Dle && (frame.size() < 4 || uchar(frame.at(3)) != Dle))
        return -1;
    return station;
}

const QString invalidAddress = QStringLiteral("invalid address");
const QString packetLoss = QStringLiteral("packet loss");

} // namespace

DriverVigorBin::DriverVigorBin()
    : DriverVigorBin(vsSerialIdentity, Transport::Serial)
{
}

DriverVigorBin::DriverVigorBin(const DriverIdentity &identity, Transport transport)
    : DriverBase(identity)
    , m_transport(transport)
{
    takeRepliesOnlyFromTheAskedStation();
    std::memset(m_reply, 0, sizeof m_reply);
}

// The listener goes first: it waits for a pass-through exchange in progress.
DriverVigorBin::~DriverVigorBin()
{
    // Reset in the body, while the mutex and buffers that passThrough() uses still exist.
    m_listener.reset();
}

// Repeated calls change nothing once the listener exists, and TCP or a null channel gets none. It
// returns true even if the listener's thread failed; that is recorded through setThreadFailure().
bool DriverVigorBin::initialize(AbstractDeviceInterface *channel)
{
    if (m_transport == Transport::Serial && channel && !m_listener) {
        // The interface need not be a QObject, and a connection by signal name is made only where
        // that signal exists.
        if (auto *object = dynamic_cast<QObject *>(channel)) {
            if (object->metaObject()->indexOfSignal("aboutToClose()") >= 0)
                connect(object, SIGNAL(aboutToClose()), this, SLOT(lineClosing()), Qt::DirectConnection);
        }
        m_listener.reset(new VigorListener(this, channel, VigorListener::Settings::load()));
        setThreadFailure(QStringLiteral("VS pass-through"), m_listener->threadFailure());
    }
    return true;
}

void DriverVigorBin::lineClosing()
{
    // Waits for the pass-through's exchange in progress.
    QMutexLocker lock(&m_mutex);
    // From here passThrough() refuses requests until the next read() or write() sets the flag
    // again.
    m_lineOpen = false;
}

// Both transports take the same attempt, so the reading and writing code below does not depend on
// which one is used.
bool DriverVigorBin::runTransportAttempts(AbstractDeviceInterface *channel, const std::function<void()> &attempt)
{
    return m_transport == Transport::Tcp ? runConnectedAttempts(channel, attempt) : runAttempts(channel, attempt);
}

QByteArray DriverVigorBin::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // Held over all attempts, so a pass-through request cannot come between the frames of a split
    // read or between its retries.
    QMutexLocker lock(&m_mutex);
    m_lineOpen = true;
    const int type = command.dataType;
    // An unsupported type returns empty with no error set, as opposed to a failed read.
    if (!isWordRoad(type) && !isBitRoad(type)) {
        clearError();
        return QByteArray();
    }
    QByteArray values;
    runTransportAttempts(channel, [&] {
        values = isBitRoad(type) ? readBits(channel, command.address, command.length) : readBytes(channel, command);
    });
    if (hasError()) {
        // The helpers report just the cause; the operation and the address are put in front here,
        // once, after the last attempt.
        prefixLastError("read", command.address);
        return QByteArray();
    }
    return ToSafeData(command, values);
}

bool DriverVigorBin::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                           const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    m_lineOpen = true;
    const int type = command.dataType;
    if (!isWordRoad(type) && !isBitRoad(type) && type != CommunicatorCommand::QWordType) {
        clearError();
        return false;
    }
    const bool done = runTransportAttempts(channel, [&] {
        if (isBitRoad(type))
            writeBits(channel, command.address, command.length, data);
        else
            writeBytes(channel, command.address, data);
    });
    // Tested apart from `done`, so the prefix goes on exactly when there is an error text to
    // extend.
    if (hasError())
        prefixLastError("write", command.address);
    return done;
}

bool DriverVigorBin::hasError()
{
    // read() and the frame helpers call this while already holding m_mutex, so the mutex has to be
    // recursive; a plain one would block its own thread.
    QMutexLocker lock(&m_mutex);
    return DriverBase::hasError();
}

QString DriverVigorBin::getLastError()
{
    QMutexLocker lock(&m_mutex);
    return DriverBase::getLastError();
}

// Sends a ready-made request frame and returns the reply as it came, with DLEs still doubled; an
// empty result means failure. `cost` and `failure` may be null. The request is tried once, without
// the retries of read() and write().
QByteArray DriverVigorBin::passThrough(AbstractDeviceInterface *channel, const QByteArray &request,
                                       PassThroughCost *cost, QString *failure)
{
    QMutexLocker lock(&m_mutex);
    // Checked under the mutex, so the line cannot be marked closed between this test and the end
    // of the exchange.
    if (!m_lineOpen) {
        if (failure)
            *failure = QStringLiteral("the line is closed");
        return QByteArray();
    }
    // The link asks for the outcome of its last read after the read, so the
    // pass-through may come between them: it leaves that outcome as it was.
    const bool pollFailed = DriverBase::hasError();
    // The kind is saved beside the text because the two kinds of error are restored by different
    // calls below.
    const ErrorKind pollErrorKind = lastErrorKind();
    const QString pollError = DriverBase::getLastError();
    QElapsedTimer onLine;
    onLine.start();
    clearError();
    // A client's request to a station that does not answer costs that
    // station's requests the wait for a quiet line, not the link's.
    if (send(channel, request, requestStation(request)))
        readWriteRsp(channel);
    // Closed as the poll's exchanges are, so that no error told after it is
    // taken for the line's; an answer that may be a late reply is dropped.
    const QByteArray reply = answersInStep() ? m_rawReply : QByteArray();
    // Cost and failure text are taken from the error of this exchange, so both must be worked out
    // before the poll's error is put back. A request whose station cannot be read is charged as if
    // it went to the poll's station. A refusal by the PLC is an answer and leaves nothing late to
    // wait for.
    if (cost) {
        const int station = requestStation(request);
        const bool leftThePollsStationOutOfStep = DriverBase::hasError()
            && lastErrorKind() != ErrorKind::AddressRefused && LateReplyGuard::keepsLateReplies(channel)
            && (station < 0 || station == channel->getStationId());
        *cost = lineShare(channel, onLine.elapsed(), leftThePollsStationOutOfStep);
    }
    if (failure)
        *failure = reply.isEmpty() ? DriverBase::getLastError() : QString();
    // Puts back text and kind alike: a refused address must not come back as a communication
    // error, nor the reverse.
    if (!pollFailed)
        clearError(pollError);
    else if (pollErrorKind == ErrorKind::AddressRefused)
        setAddressRefused(pollError);
    else
        setCommError(pollError);
    return reply;
}

PassThroughCost DriverVigorBin::lineShare(AbstractDeviceInterface *channel, qint64 heldMs,
                                          bool leftThePollsStationOutOfStep)
{
    // With a time-out of 500 ms, a failed exchange that held the line for 1200 ms and left the
    // poll's station out of step gives 500 and 1500; a good one of 80 ms gives 80 and 0. Without a
    // positive time-out there is nothing to cap by, and the whole time is counted.
    const int timeoutMs = channel->getTimeout();
    if (timeoutMs <= 0)
        return {heldMs, 0};
    // What holds the line longer is the wait for quiet and for silence
    // after a failure, which grows with the failure's age. A failure on the
    // poll's station costs the poll's next read of it a quiet wait of up to
    // two time-outs and the silence that confirms its answer, one more.
    return {qMin<qint64>(heldMs, timeoutMs), leftThePollsStationOutOfStep ? 3 * qint64(timeoutMs) : 0};
}

// Sizes are rounded up to whole units, so more bytes than asked for may come back: 6 bytes of a
// high-speed counter are read as two units of 4. The result is brought into shape by ToSafeData()
// in read().
QByteArray DriverVigorBin::readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const int bytes = command.getDataSize();
    if (isHighSpeedCounter(command.address)) {
        const int number = qMax(0, ExtractPLCDeviceAddress(command.address, 10));
        return readWords(channel, HighSpeedCounter, "HC", number, int(NumOfBytesToNumOfDWords(uint(bytes))), 4);
    }
    QByteArray symbol;
    int number = 0;
    if (!ParseAddress(command.address, symbol, number)) {
        refuse(invalidAddress);
        return QByteArray();
    }
    // A device code of 0 means the symbol is no register; the same bytes are then read as bits, so
    // 2 bytes from M100 are M100 to M115.
    if (const unsigned char device = FindRegDeviceId(symbol))
        return readWords(channel, device, symbol, number, int(NumOfBytesToNumOfWords(uint(bytes))), 2);
    return readBitRun(channel, FindBitDeviceId(symbol), [symbol, number](int bit) {
        return EncodeAddress(symbol, number + bit);
    }, 8 * bytes);
}

QByteArray DriverVigorBin::readBits(AbstractDeviceInterface *channel, const QString &address, int count)
{
    unsigned char device = 0;
    BitAddress bitAddress;
    if (!bitTarget(address, device, bitAddress))
        return QByteArray();
    return readBitRun(channel, device, bitAddress, count);
}

// Gives back the device code and a function from bit offset to encoded address, so that
// readBitRun() and writeBitRun() need not know how the device numbers its bits. The function is
// called after this method returns, which is why its lambdas capture by value.
bool DriverVigorBin::bitTarget(const QString &text, unsigned char &device, BitAddress &address)
{
    QByteArray symbol;
    if (isRegisterBit(text)) {
        int reg = 0;
        int bit = 0;
        if (!ParseD_R_BitAddress(text, symbol, reg, bit))
            return refuse(invalidAddress);
        // Register bits are counted in one line so that a run crosses into the next register: from
        // register 2, bit 14, this is 46, and offset 3 gives 49, which is register 3, bit 1.
        const int first = reg * 16 + bit;
        address = [first](int offset) { return EncodeD_R_BitAddress((first + offset) / 16, (first + offset) % 16); };
    } else {
        int number = 0;
        if (!ParseAddress(text, symbol, number))
            return refuse(invalidAddress);
        address = [symbol, number](int offset) { return EncodeAddress(symbol, number + offset); };
    }
    device = FindBitDeviceId(symbol);
    return true;
}

// Counts in units, not bytes: both `number` and `done` advance by one for each word or counter,
// and a frame holds as many whole units as fit. A failed frame drops the values of the frames
// before it, so a caller never gets a shortened result as a good one.
QByteArray DriverVigorBin::readWords(AbstractDeviceInterface *channel, unsigned char device,
                                     const QByteArray &symbol, int number, int units, int unitBytes)
{
    const int perFrame = MaxDataBytes / unitBytes;
    QByteArray values;
    for (int done = 0; done < units; done += perFrame) {
        const int count = qMin(perFrame, units - done);
        const QByteArray frame =
            PackReadCmd(channel->getStationId(), ReadWords, device, EncodeAddress(symbol, number + done), count);
        const QByteArray data = readData(channel, frame, count * unitBytes);
        if (hasError())
            return QByteArray();
        values += data;
    }
    return values;
}

// Each frame before the last carries BitsPerFrame bits, which fill whole bytes. Appending
// therefore keeps bit i of the run in byte i / 8 of the result.
QByteArray DriverVigorBin::readBitRun(AbstractDeviceInterface *channel, unsigned char device,
                                      const BitAddress &address, int count)
{
    QByteArray values;
    for (int done = 0; done < count; done += BitsPerFrame) {
        const int bits = qMin(BitsPerFrame, count - done);
        const QByteArray frame = PackReadCmd(channel->getStationId(), ReadBits, device, address(done), bits);
        // Each frame is addressed at its own first bit, so the byte count starts from offset 0: 10
        // bits need 2 bytes.
        const QByteArray data = readData(channel, frame, int(NumOfBitsToNumOfBytes(0, uint(bits))));
        if (hasError())
            return QByteArray();
        values += data;
    }
    return values;
}

bool DriverVigorBin::writeBytes(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data)
{
    // Without this the loops below would not run, and a write that sent nothing would report
    // success.
    if (data.isEmpty())
        return refuse(QStringLiteral("no data to write"));
    if (isHighSpeedCounter(address)) {
        const int number = qMax(0, ExtractPLCDeviceAddress(address, 10));
        return writeWords(channel, HighSpeedCounter, "HC", number, To32bitsData(data), 4);
    }
    QByteArray symbol;
    int number = 0;
    if (!ParseAddress(address, symbol, number))
        return refuse(invalidAddress);
    if (const unsigned char device = FindRegDeviceId(symbol))
        return writeWords(channel, device, symbol, number, To16bitsData(data), 2);
    // Every bit of the data is written, so one byte to a bit device changes eight devices.
    return writeBitRun(channel, FindBitDeviceId(symbol), [symbol, number](int bit) {
        return EncodeAddress(symbol, number + bit);
    }, 8 * data.size(), data);
}

bool DriverVigorBin::writeBits(AbstractDeviceInterface *channel, const QString &address, int count,
                               const QByteArray &data)
{
    // A count below 1 would skip the loop in writeBitRun() and pass as a successful write.
    if (count < 1)
        return refuse(QStringLiteral("no data to write"));
    unsigned char device = 0;
    BitAddress bitAddress;
    return bitTarget(address, device, bitAddress) && writeBitRun(channel, device, bitAddress, count, data);
}

bool DriverVigorBin::writeWords(AbstractDeviceInterface *channel, unsigned char device, const QByteArray &symbol,
                                int number, const QByteArray &data, int unitBytes)
{
    // Rounded down to whole units so that no word or counter is divided between frames; a limit of
    // 10 bytes with units of 4 would give 8.
    const int perFrame = MaxWriteBytes / unitBytes * unitBytes;
    // Here `done` counts bytes, unlike in readWords(), and is divided by the unit size for the
    // address: after 8 bytes of words the next frame starts 4 devices further. Frames sent before
    // a failure stay written.
    for (int done = 0; done < data.size(); done += perFrame) {
        const QByteArray frame = PackWriteWordsCmd(channel->getStationId(), device,
                                                   EncodeAddress(symbol, number + done / unitBytes),
                                                   data.mid(done, perFrame));
        if (!writeData(channel, frame))
            return false;
    }
    return true;
}

bool DriverVigorBin::writeBitRun(AbstractDeviceInterface *channel, unsigned char device, const BitAddress &address,
                                 int count, const QByteArray &data)
{
    for (int done = 0; done < count; done += BitsPerFrame) {
        const int bits = qMin(BitsPerFrame, count - done);
        // The rest of the data is passed on whole and `bits` says how much of it belongs to this
        // frame. `done` is a multiple of 8, so the cut falls on a byte border.
        const QByteArray frame = PackWriteBitsCmd(channel->getStationId(), device, address(done), bits,
                                                  data.mid(done / 8));
        if (!writeData(channel, frame))
            return false;
    }
    return true;
}

QByteArray DriverVigorBin::readData(AbstractDeviceInterface *channel, const QByteArray &frame, int expected)
{
    if (!send(channel, frame) || !readWriteRsp(channel))
        return QByteArray();
    bool ok = false;
    const QByteArray data = RspToByteArray(m_reply, m_replyLength, ok);
    // A sound reply of the wrong length is still refused, because the caller joins the parts by
    // position. It counts as a communication error, so further attempts may follow.
    if (!ok || data.size() != expected) {
        setCommError(QStringLiteral("invalid response length"));
        return QByteArray();
    }
    return data;
}

bool DriverVigorBin::writeData(AbstractDeviceInterface *channel, const QByteArray &frame)
{
    return send(channel, frame) && readWriteRsp(channel);
}

bool DriverVigorBin::send(AbstractDeviceInterface *channel, const QByteArray &frame, int station)
{
    // Accesses are split to frames that fit; what is still not packed
    // names a device beyond what the address field holds.
    if (frame.isEmpty())
        return refuse(invalidAddress);
    // A negative station stands for the channel's own. The line is cleared before the request goes
    // out, so that leftovers of an earlier exchange are not read as its answer.
    if (!clearLineForRequestTo(channel, station < 0 ? channel->getStationId() : station))
        return false;
    QByteArray bytes = frame;
    // A partial write counts as a failure, since the PLC cannot have received the whole frame.
    if (channel->write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    return failReply(channel, packetLoss);
}

// Checks in a fixed order: a complete frame, its header and station, the sum, then the status.
// Because the status comes last, a damaged byte is not taken for an error code from the PLC.
bool DriverVigorBin::readWriteRsp(AbstractDeviceInterface *channel)
{
    if (!readRsp(channel))
        return false;
    if (!VerifyRspHeader(m_reply, m_replyLength) || m_reply[2] != uchar(channel->getStationId()))
        return failReply(channel, QStringLiteral("invalid response header"));
    if (!VerifyChecksum(m_reply, m_replyLength)) {
        // The frame did reach its end here, so TCP keeps its connection, unlike the failures that
        // go through failReply().
        setCommError(QStringLiteral("checksum error"));
        return false;
    }
    if (RspStatus(m_reply) != 0) {
        // The PLC's answer to this request alone, whatever the code.
        setAddressRefused(QString::asprintf("error code = %02XH", RspStatus(m_reply)));
        return false;
    }
    return true;
}

bool DriverVigorBin::readRsp(AbstractDeviceInterface *channel)
{
    // A neighbour's late reply, or stray bytes, in front of the answer are
    // passed over; nothing is read behind the answer's sum.
    static const StationFrameBounds replyFrames{QByteArray(1, char(Ack)), char(Etx), 2, true};
    // The third byte is compared before unescaping. That also works for station 16, where it is
    // the first of the two doubled bytes.
    const uchar station = uchar(channel->getStationId());
    m_rawReply = takeAnswer(receiveStationFrame(channel, MaxReplySize, replyFrames, [station](const QByteArray &frame) {
        return frame.size() > 2 && uchar(frame.at(2)) == station;
    }));
    std::memset(m_reply, 0, sizeof m_reply);
    m_replyLength = m_rawReply.size();
    // The length is bounded by the MaxReplySize given to receiveStationFrame(), so m_reply must be
    // at least that large.
    std::memcpy(m_reply, m_rawReply.constData(), size_t(m_replyLength));
    // Done on the escaped bytes, where a doubled DLE in the data can still be told from the DLE
    // that ends the frame.
    switch (VerifyDLE(m_reply, m_replyLength)) {
    case ReplyEnd::Incomplete:
        return failReply(channel, packetLoss);
    case ReplyEnd::BadEscape:
        return failReply(channel, QStringLiteral("invalid response"));
    case ReplyEnd::Complete:
        break;
    }
    // Unescapes in place and shortens the length; the header, sum and status checks that follow
    // work on these plain bytes. m_rawReply keeps the escaped form for passThrough().
    m_replyLength = UnescapeRspDLE(m_reply, m_replyLength);
    return true;
}

// On TCP the rest of a reply that went wrong may still come: the next
// attempt starts on a new connection.
bool DriverVigorBin::failReply(AbstractDeviceInterface *channel, const QString &text)
{
    if (m_transport == Transport::Tcp)
        return failAndDisconnect(channel, text);
    // A serial line has no connection to renew; send() clears the line before the next request
    // instead.
    setCommError(text);
    return false;
}

// A request that cannot be made: no retry mends it.
bool DriverVigorBin::refuse(const QString &text)
{
    setCommError(text);
    // Must go with the error, or the attempt would be repeated with the same unusable request.
    stopAttempts();
    return false;
}
