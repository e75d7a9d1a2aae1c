/*
 * Simulates a device in memory: bytes are stored under the text of their address and read back
 * from there, while two generators work on the same map as time passes. Reads, writes and
 * initialization each take the mutex and run the generators' due ticks before they touch the map.
 * The private helpers take no lock themselves and rely on the caller holding it. A write can also
 * steer a generator, depending on words found in its address.
 */
#include "offlinedriver.h"

#include "drivertools.h"

#include <QMutexLocker>
#include <QStringList>

#include <chrono>

namespace {

// One unit of the generator's "timer" word, so a word of 5 means 5 ms for generator 1 and 5000 ms
// for generator 2.
constexpr int Generator1PeriodUnitMs = 1;
constexpr int Generator2PeriodUnitMs = 1000;
// The start periods equal the "timer" defaults in the table below, 300 x 1 ms and 5 x 1000 ms.
// initialize() stores those words without restarting a generator, so a change in one place needs
// the same change in the other.
constexpr int Generator1StartPeriodMs = 300;
constexpr int Generator2StartPeriodMs = 5000;

// A steady clock never runs backwards, so setting the system time cannot hold up the ticks or
// release a burst of them.
qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct ParameterDefault
{
    // Only the parameter's word; the generator's key() turns it into the full address, which lets
    // both generators share one table.
    const char *word;
    short generator1;
    short generator2;
};

// In the order they are written.
const ParameterDefault parameterDefaults[] = {
    {"max", 100, 100},
    {"min", 0, 0},
    {"step", 1, 1},
    {"inc", 0, 0},
    {"dec", 100, 100},
    {"cycle", 0, 0},
    {"shift", 1, 1},
    {"timer", 300, 5},   // generator 1 in ms, generator 2 in s
    {"enable", 1, 1},
};

// There is no device, so no access can fail. The port is the line the
// string default names, with no port name.
const DriverIdentity offlineIdentity = {
    "Offline simulation driver", "Quenith", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485 | DEVICE_TCP,
    "RS232,9600,EVEN,7,1",
    {DEVICE_RS232, "", 9600, 7, 0, 2},
    {3000, 0, 0, 0},
    0, 0, 2097152,
};

} // namespace

OfflineDriver::OfflineDriver(QObject *parent)
    : OfflineDriver(steadyMilliseconds, parent)
{
}

// Both generators are started from m_clock(), so m_clock must be declared before them in the
// class: members are initialized in the order of declaration, not of this list. The parameter
// clock has already been moved from by then.
OfflineDriver::OfflineDriver(Clock clock, QObject *parent)
    : DriverBase(offlineIdentity, parent),
      m_clock(std::move(clock)),
      m_generator1(1, Generator1PeriodUnitMs, Generator1StartPeriodMs, m_clock()),
      m_generator2(2, Generator2PeriodUnitMs, Generator2StartPeriodMs, m_clock())
{
}

OfflineDriver::~OfflineDriver() = default;

bool OfflineDriver::write(AbstractDeviceInterface *, const CommunicatorCommand &command, const QByteArray &data)
{
    QMutexLocker locker(&m_mutex);
    // Ticks due up to now run before the new bytes are stored, so a changed parameter does not act
    // on time already past.
    const qint64 now = runDueTicks();
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        // Only the lowest bit of the first byte counts: 3 is stored as 1, 2 as 0, and empty data
        // as 0.
        storeWithSideEffects(command.address, QByteArray(1, char(data.isEmpty() ? 0 : data.at(0) & 1)), now);
        return true;
    case CommunicatorCommand::WordType:
        storeWithSideEffects(command.address, data, now);
        return true;
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType:
        // Stored and nothing more: even at a "timer" or "enable" address, these types do not
        // restart, start or stop a generator here.
        m_memory.insert(command.address, data);
        return true;
    default:
        return false;
    }
}

QByteArray OfflineDriver::read(AbstractDeviceInterface *, const CommunicatorCommand &command)
{
    QMutexLocker locker(&m_mutex);
    // Brings the generators up to the present first, so the value returned is current even after a
    // long pause between accesses.
    runDueTicks();
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        return QByteArray(1, char(readBit(command.address) ? 1 : 0));
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType:
        return storedOrZeros(command.address);
    default:
        return QByteArray();
    }
}

bool OfflineDriver::initialize(AbstractDeviceInterface *)
{
    QMutexLocker locker(&m_mutex);
    runDueTicks();
    // Written straight into the map, without storeWithSideEffects(). Values set earlier for these
    // words are overwritten; other addresses keep their bytes.
    for (const ParameterDefault &parameter : parameterDefaults)
        m_memory.insert(m_generator1.key(parameter.word), shortToByteArray(parameter.generator1));
    for (const ParameterDefault &parameter : parameterDefaults)
        m_memory.insert(m_generator2.key(parameter.word), shortToByteArray(parameter.generator2));
    return true;
}

bool OfflineDriver::validation(const QString &)
{
    return true;
}

qint64 OfflineDriver::runDueTicks()
{
    // The clock is read once, so both generators and the caller's later restart or start work from
    // the same moment.
    const qint64 now = m_clock();
    m_generator1.runDueTicks(m_memory, now);
    m_generator2.runDueTicks(m_memory, now);
    return now;
}

// Stored bytes come back as they are, never cut or padded to the command's
// length; a text never written reads as four zero bytes and stays unwritten.
QByteArray OfflineDriver::storedOrZeros(const QString &address) const
{
    // A lookup that tells a missing address from one stored with no bytes: the first reads as four
    // zeros, the second comes back empty.
    const auto entry = m_memory.constFind(address);
    return entry != m_memory.constEnd() ? entry.value() : QByteArray(4, '\0');
}

bool OfflineDriver::readBit(const QString &address)
{
    // Bits under this prefix come from the generator's "shift" word, not from bytes stored at the
    // address itself. The prefix is case-sensitive.
    if (address.startsWith(QLatin1String("@shift")))
        return readWalkingBit(address);
    const QByteArray bytes = storedOrZeros(address);
    return !bytes.isEmpty() && bytes.at(0) != 0;
}

// "@shift1.a" is bit 10 of generator 1's walking bit; the bit number after
// the dot is hexadecimal.
bool OfflineDriver::readWalkingBit(const QString &address)
{
    const SimulationGenerator &generator = generatorNamedIn(address, QStringLiteral("shift1"));
    const QByteArray word = m_memory[generator.key("shift")];
    if (word.isEmpty())
        return false;
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return false;
    // Text that is not hexadecimal converts to 0 and so reads bit 0. The remainder keeps the
    // number within 0 to 31: "21" is 33 and reads bit 1.
    const uint bit = parts.at(1).toUInt(nullptr, 16);
    return getBit(QByteArrayToWord(word), (unsigned short)(bit % 32));
}

// The key tests are substring tests: any key holding "timer" but not
// "timer1" retimes generator 2, and likewise for "enable".
void OfflineDriver::storeWithSideEffects(const QString &key, const QByteArray &bytes, qint64 now)
{
    m_memory.insert(key, bytes);
    const int value = QByteArrayToShort(bytes);
    // Tested before "enable", so a key holding both words is treated as a timer.
    if (key.contains(QLatin1String("timer"), Qt::CaseInsensitive)) {
        SimulationGenerator &generator = generatorNamedIn(key, QStringLiteral("timer1"));
        // restart() has to be told whether the generator is enabled, and the stored "enable" word
        // is the record of that. value() does not add an entry when the word is missing.
        const bool enabled = QByteArrayToShort(m_memory.value(generator.key("enable"))) != 0;
        generator.restart(value, enabled, now);
    } else if (key.contains(QLatin1String("enable"), Qt::CaseInsensitive)) {
        SimulationGenerator &generator = generatorNamedIn(key, QStringLiteral("enable1"));
        // Exactly 1 starts the generator; 0, 2 or -1 all stop it.
        if (value == 1)
            generator.start(now);
        else
            generator.stop();
    }
}

// Returns the member itself, so callers act on the live generator. Whatever lacks the first
// generator's word falls to generator 2, and "timer10" counts as generator 1 because it contains
// "timer1".
SimulationGenerator &OfflineDriver::generatorNamedIn(const QString &key, const QString &firstGeneratorWord)
{
    return key.contains(firstGeneratorWord, Qt::CaseInsensitive) ? m_generator1 : m_generator2;
}
