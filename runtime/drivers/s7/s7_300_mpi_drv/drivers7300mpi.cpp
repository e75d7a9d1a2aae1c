#include "drivers7300mpi.h"

#include "clock.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "mpiadapterport.h"
#include "mpiframes.h"
#include "nodave.h"
#include "s7areatable.h"
#include "s7bcd.h"

#include <QRandomGenerator>
#include <QtEndian>

namespace {

const DriverIdentity mpiIdentity = {
    "S7-300 MPI Drv", "Siemens", "1.0.0", DEVICE_RS422 | DEVICE_RS485,
    "RS485,187500,EVEN,8,1",
    {DEVICE_RS485, "COM2", 187500, 8, 0, 2},
    {1000, 3, 2, 0},
    1024, 1024, 1024,
};

const char NoAdapter[] = "no support for online simulation";

// "WD", the frame length, the data-header offset.
constexpr int WriteMessageHead = 6;

// Whole elements of `elementSize` bytes that hold `count` bytes.
int roundedUp(int count, int elementSize)
{
    return (count + elementSize - 1) / elementSize * elementSize;
}

// Starts and DB numbers the 16-bit adapter memory and its section keys hold.
bool inDataModel(int db, int start)
{
    return db >= 0 && db <= Mpi::MaxDbNumber && start >= 0 && start <= 0xFFFF;
}

unsigned short cut16(int value)
{
    return static_cast<unsigned short>(value & 0xFFFF);
}

} // namespace

DriverS7_300_MPI::DriverS7_300_MPI()
    : DriverS7_300_MPI(MpiAdapterPort::create())
{
}

DriverS7_300_MPI::DriverS7_300_MPI(std::unique_ptr<MpiAdapterPort> port)
    : DriverBase(mpiIdentity)
    , m_port(std::move(port))
    , m_identifier(static_cast<unsigned short>(QRandomGenerator::global()->bounded(0x10000)))
{
    if (m_port)
        m_port->open();
}

DriverS7_300_MPI::~DriverS7_300_MPI() = default;

bool DriverS7_300_MPI::isSupportSessionCommand()
{
    return true;
}

unsigned short DriverS7_300_MPI::sessionIdentifier() const
{
    QMutexLocker locker(&m_identifierLock);
    return m_identifier;
}

QByteArray DriverS7_300_MPI::headerImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_image;
}

bool DriverS7_300_MPI::adapterReady()
{
    if (!m_port->open())
        return false;
    QByteArray again;
    {
        QMutexLocker locker(&m_imageLock);
        if (!m_sessionMessage.isEmpty() && m_sessionOpenCount != m_port->openCount()) {
            again = m_sessionMessage;
            m_sessionOpenCount = m_port->openCount();
        }
    }
    if (!again.isEmpty())
        m_port->write(again);
    return true;
}

QByteArray DriverS7_300_MPI::read(AbstractDeviceInterface *, const CommunicatorCommand &command)
{
    if (!m_port) {
        setCommError(QLatin1String(NoAdapter));
        return QByteArray();
    }
    if (!adapterReady()) {
        setCommError(command.address + QStringLiteral(": can not connect MPI driver"));
        return QByteArray();
    }
    clearError();
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType: return readBytes(command.address, command.getDataSize());
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType: return readBits(command.address, command.length);
    default: return QByteArray();
    }
}

bool DriverS7_300_MPI::write(AbstractDeviceInterface *, const CommunicatorCommand &command, const QByteArray &data)
{
    if (!m_port) {
        setCommError(QLatin1String(NoAdapter));
        return false;
    }
    if (!adapterReady()) {
        setCommError(command.address + QStringLiteral(": can not connect MPI driver"));
        return false;
    }
    clearError();
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType: return writeBytes(command.address, ToSafeData(command, data));
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType: return writeBits(command.address, data, command.length);
    default: return false;
    }
}

bool DriverS7_300_MPI::fail(const QString &text)
{
    setCommError(text);
    return false;
}

QByteArray DriverS7_300_MPI::readBytes(const QString &address, int bytes)
{
    bytes = qMax(bytes, 1);
    QByteArray area;
    char sizeLetter = 'B';
    int db = 0;
    int start = 0;
    if (m_addresses.parseAddress(address, area, sizeLetter, db, start)) {
        if (!inDataModel(db, start)) {
            fail(QStringLiteral("no support ") + address);
            return QByteArray();
        }
        QByteArray data(roundedUp(bytes, sizeLetter == 'W' ? 2 : sizeLetter == 'D' ? 4 : 1), '\0');
        if (!readBytesFromMpad(static_cast<unsigned char>(GetAreaCode(area)), cut16(db), cut16(start), data))
            return QByteArray();
        if (sizeLetter == 'W')
            toLittleEndianUShortArray(data);
        else if (sizeLetter == 'D')
            toLittleEndianULongArray(data);
        data.truncate(bytes);
        return data;
    }
    int number = 0;
    if ((m_addresses.parseTmrAddress(address, area, number) || m_addresses.parseCntAddress(address, area, number))
        && inDataModel(0, number)) {
        QByteArray words(roundedUp(bytes, 2), '\0');
        if (!readBytesFromMpad(static_cast<unsigned char>(GetAreaCode(area)), 0, cut16(number), words))
            return QByteArray();
        return bcdsToUShorts(words);
    }
    fail(QStringLiteral("no support ") + address);
    return QByteArray();
}

QByteArray DriverS7_300_MPI::readBits(const QString &address, int bits)
{
    bits = qMax(bits, 1);
    QByteArray area;
    int db = 0;
    int byte = 0;
    int bit = 0;
    if (!m_addresses.parseBitAddress(address, area, db, byte, bit) || !inDataModel(db, byte)) {
        fail(QStringLiteral("invalid reading address: ") + address);
        return QByteArray();
    }
    QByteArray data(int(NumOfBitsToNumOfBytes(unsigned(bit), unsigned(bits))), '\0');
    if (!readBytesFromMpad(static_cast<unsigned char>(GetAreaCode(area)), cut16(db), cut16(byte), data))
        return QByteArray();
    return BitRunFrom(data, bit, bits);
}

bool DriverS7_300_MPI::writeBytes(const QString &address, const QByteArray &data)
{
    QByteArray area;
    char sizeLetter = 'B';
    int db = 0;
    int start = 0;
    unsigned char timeBase = 0;
    if (m_addresses.parseAddress(address, area, sizeLetter, db, start) && inDataModel(db, start)) {
        const QByteArray plc = sizeLetter == 'W'   ? toBigEndianUShortArray(data)
                               : sizeLetter == 'D' ? toBigEndianULongArray(To32bitsData(data))
                                                   : data;
        return writeBytesToMpad(address, static_cast<unsigned char>(GetAreaCode(area)), start, db, plc, 2);
    }
    QByteArray words;
    unsigned short refused = 0;
    const bool timer = m_addresses.parseTmrAddress(address, area, start, &timeBase);
    if ((timer || m_addresses.parseCntAddress(address, area, start)) && inDataModel(0, start)) {
        const bool fits = timer ? uint16sToTmrValues(data, timeBase, words, refused) : uint16sToBcds(data, words, refused);
        if (!fits)
            return fail(QStringLiteral("value %1 out of the BCD range 0 to %2").arg(refused).arg(S7BcdLimit));
        const unsigned char kind = timer ? daveTimer : daveCounter;
        return writeBytesToMpad(address, kind, start, 0, words, kind);
    }
    return fail(address + QStringLiteral(": invalid writing address"));
}

bool DriverS7_300_MPI::writeBytesToMpad(const QString &address, unsigned char area, int start, int db,
                                        const QByteArray &data, unsigned char transportSize)
{
    const int unit = transportSize == daveTimer || transportSize == daveCounter ? 2 : 1;
    for (int at = 0; at < data.size(); at += BytesPerWriteFrame) {
        const QByteArray chunk = data.mid(at, BytesPerWriteFrame);
        PPIParamBlock item;
        item.address = unsigned(start + at / unit);
        item.count = static_cast<unsigned short>(chunk.size() / unit);
        item.dbNumber = cut16(db);
        item.transportSize = transportSize;
        item.area = area;
        const unsigned short dataHeader = findSdhOffset2(area, cut16(db), cut16(int(item.address)));
        if (!sendWriteMessage(address, PPIPackWriteReq(Mpi::PlcAddress, Mpi::PanelAddress, item, chunk), dataHeader))
            return false;
    }
    return true;
}

bool DriverS7_300_MPI::writeBits(const QString &address, const QByteArray &data, int bits)
{
    bits = qMax(bits, 1);
    QByteArray area;
    int db = 0;
    int byte = 0;
    int bit = 0;
    if (!m_addresses.parseBitAddress(address, area, db, byte, bit) || !inDataModel(db, byte))
        return fail(QStringLiteral("no support ") + address);
    const auto areaCode = static_cast<unsigned char>(GetAreaCode(area));
    // One bit a frame: two would not fit the adapter's 64-byte message.
    for (int i = 0; i < bits; ++i) {
        const int position = bit + i;
        const unsigned int target = unsigned(byte + position / 8);
        const QByteArray value(1, char(i / 8 < data.size() && getBit(data, i) ? 1 : 0));
        const QByteArray frame = PPIPackWriteBitsReq(Mpi::PlcAddress, Mpi::PanelAddress, cut16(db), areaCode, target,
                                                     unsigned(position % 8), value, 1);
        if (!sendWriteMessage(address, frame, findSdhOffset2(areaCode, cut16(db), cut16(int(target)))))
            return false;
    }
    return true;
}

bool DriverS7_300_MPI::sendWriteMessage(const QString &address, const QByteArray &frame, unsigned short dataHeader)
{
    QByteArray message(WriteMessageHead, '\0');
    message[0] = 'W';
    message[1] = 'D';
    qToLittleEndian<quint16>(quint16(frame.size()), message.data() + 2);
    qToLittleEndian<quint16>(dataHeader, message.data() + 4);
    message.append(frame);
    const int written = m_port->write(message);
    if (written == message.size())
        return true;
    return fail(QStringLiteral("%1: the MPI adapter took %2 of %3 bytes")
                           .arg(address)
                           .arg(qMax(0, written))
                           .arg(message.size()));
}

bool DriverS7_300_MPI::adapterIdentifier(QByteArray &identifier)
{
    if (m_port->read(0, 2, identifier) >= 2)
        return true;
    setCommError(QStringLiteral("internal error 6"));
    return false;
}

bool DriverS7_300_MPI::runsSession(const QByteArray &identifier) const
{
    return m_image.size() > 1 && m_image.left(2) == identifier.left(2);
}

void DriverS7_300_MPI::sleepAttempt()
{
    Clock::instance()->sleepMs(1);
}

bool DriverS7_300_MPI::readBytesFromMpad(unsigned char area, unsigned short db, unsigned short start,
                                         QByteArray &data)
{
    unsigned short lastStatus = 0;
    for (int attempt = 0; attempt < AttemptLimit; ++attempt) {
        QByteArray identifier;
        if (!adapterIdentifier(identifier))
            return false;
        ShmDataHeaderSectionHeader section;
        unsigned short offset = 0;
        {
            QMutexLocker locker(&m_imageLock);
            if (!runsSession(identifier)) {
                locker.unlock();
                sleepAttempt();
                continue;
            }
            QString error;
            if (!findSDHSH(m_image, section, area, db, error) || !findSDH(m_image, section, start, offset, error))
                return fail(error);
        }
        QByteArray bytes;
        if (m_port->read(offset, MpiDataHeader::Size, bytes) < MpiDataHeader::Size)
            return fail(QStringLiteral("internal error 5"));
        const MpiDataHeader header = MpiDataHeader::fromBytes(bytes.constData());
        lastStatus = header.status;
        if (header.status == Mpi::StatusUnread) {
            sleepAttempt();
            continue;
        }
        if (header.status != Mpi::StatusCurrent)
            return fail(errCodeToStr(header.status));
        // The whole range must lie in the block: what it lacks would read as zeros.
        const int skip = (start - header.start) * unitOfKey(section.key);
        if (start < header.start || skip + data.size() > header.length)
            return fail(QStringLiteral("initialize tag(s)....."));
        QByteArray block;
        const int got = m_port->read(quint32(header.dataOffset + skip), data.size(), block);
        if (got != data.size())
            return fail(
                QStringLiteral("the MPI adapter delivered %1 of %2 bytes").arg(qMax(0, got)).arg(data.size()));
        data = block;
        return true;
    }
    return fail(errCodeToStr(lastStatus));
}

unsigned short DriverS7_300_MPI::findSdhOffset2(unsigned char area, unsigned short db, unsigned short start)
{
    QByteArray identifier;
    if (m_port->read(0, 2, identifier) < 2)
        return 0;
    QMutexLocker locker(&m_imageLock);
    // The adapter finds the block of a write in the session it runs itself.
    if (runsSession(identifier))
        return 0;
    ShmDataHeaderSectionHeader section;
    unsigned short offset = 0;
    QString error;
    if (!findSDHSH(m_image, section, area, db, error) || !findSDH2(m_image, section, start, offset, error))
        return 0;
    return offset;
}

ReadingCommandsMap DriverS7_300_MPI::setSessionCmdPhase1(const QList<CommunicatorCommand> &commands)
{
    // Patterns of its own: reads and writes may be parsing at the same time.
    S7AddressForms forms;
    ReadingCommandsMap map;
    for (const CommunicatorCommand &command : commands) {
        const unsigned short length = cut16(command.getDataSize());
        QByteArray area;
        char sizeLetter = 'B';
        int db = 0;
        int start = 0;
        int bit = 0;
        if (forms.parseAddress(command.address, area, sizeLetter, db, start) && inDataModel(db, start)) {
            insertStartingAddressAndLength(map, sectionKeyOf(static_cast<unsigned char>(GetAreaCode(area)), cut16(db)),
                                           cut16(start), length);
        } else if (forms.parseTmrAddress(command.address, area, start) && inDataModel(0, start)) {
            insertStartingAddressAndLength(map, daveTimer, cut16(start), length);
        } else if (forms.parseCntAddress(command.address, area, start) && inDataModel(0, start)) {
            insertStartingAddressAndLength(map, daveCounter, cut16(start), length);
        } else if (forms.parseBitAddress(command.address, area, db, start, bit) && inDataModel(db, start)) {
            // The bytes that hold the bits: a bit is read out of its byte's block.
            const unsigned int bytes = NumOfBitsToNumOfBytes(unsigned(bit), unsigned(qMax(command.length, 1)));
            insertStartingAddressAndLength(map, sectionKeyOf(static_cast<unsigned char>(GetAreaCode(area)), cut16(db)),
                                           cut16(start), cut16(int(bytes)));
        } else {
            qDebug("invalid address: \"%s\"", qPrintable(command.address));
        }
    }
    return map;
}

QByteArray DriverS7_300_MPI::setSessionCmdPhase2(const ReadingCommandsMap &map)
{
    unsigned short identifier;
    {
        QMutexLocker locker(&m_identifierLock);
        if (++m_identifier == 0)
            m_identifier = 1;
        identifier = m_identifier;
    }
    QMutexLocker locker(&m_imageLock);
    m_image = buildHeaderImage(map, identifier);
    m_sessionMessage = m_image.isEmpty() ? QByteArray() : buildSessionMessage(map, m_image);
    return m_sessionMessage;
}

void DriverS7_300_MPI::setSessionCommand(QList<CommunicatorCommand> commands)
{
    if (commands.isEmpty() || !m_port)
        return;
    const QByteArray message = setSessionCmdPhase2(setSessionCmdPhase1(commands));
    if (message.isEmpty()) {
        qDebug("no block of the session fits the MPI adapter");
        return;
    }
    // A closed adapter gets the session once it opens (adapterReady).
    if (!m_port->open())
        return;
    {
        QMutexLocker locker(&m_imageLock);
        m_sessionOpenCount = m_port->openCount();
    }
    m_port->write(message);
}

void DriverS7_300_MPI::clearSessionCommand()
{
    QMutexLocker locker(&m_imageLock);
    if (m_image.size() > 1) {
        m_image[0] = '\0';
        m_image[1] = '\0';
    }
    m_sessionMessage.clear();
}
