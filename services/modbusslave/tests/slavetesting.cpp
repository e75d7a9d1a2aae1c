/*
 * Plays both neighbours of the slave in one thread: the master on one socket pair and a link's
 * poll thread on another. A master request makes the context send a line, which nextRequest()
 * reads at the poll end; after answer(), answered() or answerArrived() has the context read the
 * reply, and response() takes the resulting frame at the master end. The context moves only when a
 * test calls it, so the order of these calls is the order of events. Reads wait in poll() first,
 * so a missing line or frame ends in an empty result and not in a hang.
 */
#include "slavetesting.h"
#include "ksockettools.h"
#include "modbusframechannel.h"
#include "modbusstate.h"
#include "modbusstatecontextfactory.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Also true when the other end has closed, because poll() reports a hangup unasked; callers
// therefore still check what recv() returns.
bool readable(int fd, int ms)
{
    pollfd waiting{fd, POLLIN, 0};
    return ::poll(&waiting, 1, ms) > 0;
}

void appendWord(QByteArray &bytes, quint16 word)
{
    bytes.append(char(word >> 8));
    bytes.append(char(word & 0xFF));
}

} // namespace

// When no pair can be made both ends stay -1, and allocSocket() then lends -1 as for a link
// without sockets.
SlaveTestLink::SlaveTestLink()
{
    int ends[2];
    if (KCreateSocketPair(ends) == 0) {
        m_clientEnd = ends[0];
        m_pollEnd = ends[1];
        KSetNonBlockingMode(m_clientEnd, true);
    }
}

SlaveTestLink::~SlaveTestLink()
{
    KCloseSocket(m_clientEnd);
    KCloseSocket(m_pollEnd);
}

int SlaveTestLink::allocSocket()
{
    if (!lendsSockets)
        return -1;
    // Every call lends the same descriptor, so two records over this link would share one socket.
    // The count shows whether each loan was returned.
    ++socketsLent;
    return m_clientEnd;
}

void SlaveTestLink::freeSocket(int socket)
{
    if (socket == m_clientEnd)
        ++socketsReturned;
}

bool SlaveTestLink::write(const CommunicatorCommand &command, const QByteArray &data)
{
    // Logged before the result is given, so a write that the test makes fail is listed as well.
    writes.append(command.stringKey() + QLatin1Char('=') + QString::fromLatin1(data.toHex()));
    return writeResult;
}

// Bytes behind the line feed stay in m_received, so two lines that arrive together come out in two
// calls. `ms` limits each wait for more bytes, not the whole call.
QByteArray SlaveTestLink::nextRequest(int ms)
{
    for (;;) {
        const int end = m_received.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = m_received.left(end + 1);
            m_received.remove(0, end + 1);
            return line;
        }
        if (!readable(m_pollEnd, ms))
            return QByteArray();
        char buffer[4096];
        const ssize_t received = ::recv(m_pollEnd, buffer, sizeof buffer, 0);
        if (received <= 0)
            return QByteArray();
        m_received.append(buffer, int(received));
    }
}

void SlaveTestLink::answer(const QByteArray &line)
{
    KSendAll(m_pollEnd, line.constData(), line.size());
}

quint16 SlaveTestLink::transactionOf(const QByteArray &line)
{
    // Characters 3 to 6 are the number in hexadecimal: 001a gives 26. Text that is not hexadecimal
    // gives 0.
    return quint16(line.mid(3, 4).toUInt(nullptr, 16));
}

int SlaveTestLink::codeOf(const QByteArray &line)
{
    return line.left(2).toInt(nullptr, 16);
}

CommunicatorCommand FakeSlaveDriver::commCmd(int tagId, bool &ok)
{
    ok = tags.contains(tagId);
    return ok ? tags.value(tagId).command : CommunicatorCommand::defaultCommand();
}

void FakeSlaveDriver::addTag(int tagId, int link, CommunicatorCommand::DataType dataType, const QString &address,
                             int length)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = dataType;
    command.length = length;
    tags.insert(tagId, {link, command});
}

SlaveConnection::SlaveConnection(FakeSlaveDriver &driver, bool serial)
    : SlaveConnection(driver, driver.links, serial)
{
}

// Sockets are allocated before acquire(), so the lent record already has one for each link that
// gives one. The links are copied into m_links because the destructor has to return the sockets;
// the link objects themselves must outlive the connection.
SlaveConnection::SlaveConnection(ModbusSyncCommInterface &driver, const QHash<int, CommunicatorInterface *> &links,
                                 bool serial)
    : m_links(links)
    , m_serial(serial)
{
    int ends[2] = {-1, -1};
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
    m_masterEnd = ends[1];
    pool.allocateSockets(links);
    if (serial) {
        context = ModbusStateRtuContextFactory().createContext(std::make_unique<ModbusRtuChannel>(ends[0], 1),
                                                               &driver);
    } else {
        context = ModbusStateX86ContextFactory().createContext(std::make_unique<ModbusTcpChannel>(ends[0], 1),
                                                               &driver);
    }
    context->setSyncRecord(pool.acquire(context.data()));
}

SlaveConnection::~SlaveConnection()
{
    // The record is reached through the context, so it goes back before the context is dropped.
    // The links get their sockets back last, when no context uses them.
    pool.release(context->syncRecord());
    context.reset();
    pool.releaseSockets(m_links);
    ::close(m_masterEnd);
}

void SlaveConnection::sendRequest(const QByteArray &pdu, int unitId)
{
    const QByteArray frame = m_serial ? ModbusFrames::rtuFrame(unitId, pdu)
                                      : ModbusFrames::mbapFrame(++m_transaction, unitId, pdu);
    // A serial frame is put straight into the channel and crosses no socket; a TCP frame is
    // written to the master end and read by the context itself.
    if (m_serial)
        static_cast<ModbusRtuChannel *>(context->modbus())->setReceivedFrame(frame);
    else
        KSendAll(m_masterEnd, frame.constData(), frame.size());
}

void SlaveConnection::sendBytes(const QByteArray &bytes)
{
    KSendAll(m_masterEnd, bytes.constData(), bytes.size());
}

int SlaveConnection::request(const QByteArray &pdu, int unitId)
{
    sendRequest(pdu, unitId);
    return context->onMasterReadable();
}

bool SlaveConnection::responseWaiting()
{
    return readable(m_masterEnd, 0);
}

QByteArray SlaveConnection::response(int ms)
{
    for (;;) {
        if (m_serial) {
            // Unit id, the data unit, two CRC bytes: the exception and echo
            // responses the tests expect are short enough to come at once.
            if (m_received.size() >= 5) {
                // Five bytes are the shortest response: unit id, function with the error bit,
                // exception code and two CRC bytes. A wrong CRC gives a text, to tell it from the
                // empty result of a timeout.
                ModbusRequestFrame frame;
                const QByteArray raw = m_received;
                m_received.clear();
                return ModbusFrames::parseRtuFrame(raw, frame) ? frame.pdu : QByteArray("bad crc");
            }
        } else {
            ModbusRequestFrame frame;
            // Bytes behind a complete frame stay for the next call. A malformed header is treated
            // like an incomplete one, so it ends in the empty result once nothing more comes.
            if (ModbusFrames::takeMbapFrame(m_received, frame) == ModbusFrames::Parse::Complete)
                return frame.pdu;
        }
        if (!readable(m_masterEnd, ms))
            return QByteArray();
        char buffer[512];
        const ssize_t received = ::recv(m_masterEnd, buffer, sizeof buffer, 0);
        if (received <= 0)
            return QByteArray();
        m_received.append(buffer, int(received));
    }
}

// Does not wait: the test must have put the answer on the socket before.
int SlaveConnection::answered(SlaveTestLink &link)
{
    return context->onSyncCommReadable(link.clientEnd());
}

int SlaveConnection::answerArrived(int linkId, int ms)
{
    // -1 stands for a link that has no socket in this record, as well as for an answer that did
    // not come in time.
    const int socket = context->syncRecord()->linkSockets.value(linkId, -1);
    if (socket < 0 || !readable(socket, ms))
        return -1;
    return context->onSyncCommReadable(socket);
}

// Function 3, address 0x10 and quantity 2 give 03 00 10 00 02.
QByteArray readRequest(int function, quint16 address, quint16 quantity)
{
    QByteArray pdu(1, char(function));
    appendWord(pdu, address);
    appendWord(pdu, quantity);
    return pdu;
}

QByteArray writeSingleRequest(int function, quint16 address, quint16 value)
{
    // A single write has the same five-byte layout, with the value in the place of the quantity.
    return readRequest(function, address, value);
}

QByteArray writeRegistersRequest(quint16 address, const QVector<quint16> &registers)
{
    QByteArray pdu = readRequest(16, address, quint16(registers.size()));
    // The count is one byte, so it holds for up to 127 registers.
    pdu.append(char(registers.size() * 2));
    for (const quint16 word : registers)
        appendWord(pdu, word);
    return pdu;
}

QByteArray writeCoilsRequest(quint16 address, int quantity, const QByteArray &bits)
{
    QByteArray pdu = readRequest(15, address, quint16(quantity));
    // Taken from `bits` and not from `quantity`, so a test can send a request whose two counts
    // disagree.
    pdu.append(char(bits.size()));
    pdu.append(bits);
    return pdu;
}

QByteArray exceptionPdu(int function, int code)
{
    // Function 3 with code 2 gives 83 02.
    return QByteArray(1, char(function | 0x80)) + QByteArray(1, char(code));
}
