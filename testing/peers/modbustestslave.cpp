/*
 * Runs a Modbus TCP slave as a child process and reaches its memory the way a real master would.
 * start() must succeed first, because it learns the port that the register, text and coil calls
 * connect to. Those calls go through a short-lived master connection, and the single-value and
 * text forms build on the block reads and writes. Pausing and resuming act on the process itself
 * by signal.
 */
#include "modbustestslave.h"

#include <modbus.h>

#include <memory>

#include <csignal>

namespace {

struct MasterDeleter
{
    void operator()(modbus_t *master) const
    {
        modbus_close(master);
        modbus_free(master);
    }
};
using Master = std::unique_ptr<modbus_t, MasterDeleter>;

// A master connected to station 1 of the slave, null when it cannot connect.
Master connectedMaster(quint16 port)
{
    Master master(modbus_new_tcp("127.0.0.1", port));
    // A context that fails here is still closed and freed, since the unique_ptr already owns it
    // when nullptr is returned.
    if (!master || modbus_set_slave(master.get(), 1) != 0 || modbus_connect(master.get()) != 0)
        return nullptr;
    return master;
}

} // namespace

ModbusTestSlave::ModbusTestSlave(const QStringList &sets)
    : ModbusTestSlave(sets, false)
{
}

ModbusTestSlave ModbusTestSlave::traced(const QStringList &sets)
{
    return ModbusTestSlave(sets, true);
}

ModbusTestSlave::ModbusTestSlave(const QStringList &sets, bool trace)
    : m_process(QStringLiteral(HMI_MODBUS_TEST_SLAVE), arguments(sets, trace))
{
    m_process.setReadyLine(QRegularExpression(QStringLiteral("^ready (\\d+)$")));
}

ModbusTestSlave::~ModbusTestSlave()
{
    // Runs before m_process is destroyed, because a stopped process does not act on a termination
    // signal until it is continued.
    resume();
}

bool ModbusTestSlave::pause()
{
    m_paused = m_process.isRunning() && ::kill(pid_t(m_process.pid()), SIGSTOP) == 0;
    return m_paused;
}

bool ModbusTestSlave::resume()
{
    if (!m_paused)
        return true;
    // An ended slave has no id, and kill(0) would signal the whole group.
    const qint64 pid = m_process.pid();
    // A slave that has ended counts as resumed: pid 0 clears the flag and the result is true. Only
    // a failed SIGCONT keeps the flag set, so a later call tries again.
    m_paused = pid > 0 && ::kill(pid_t(pid), SIGCONT) != 0;
    return !m_paused;
}

QStringList ModbusTestSlave::arguments(const QStringList &sets, bool trace)
{
    // Port 0 lets the system choose a free port, which the ready line then reports.
    QStringList arguments{QStringLiteral("--tcp"), QStringLiteral("0")};
    if (trace)
        arguments << QStringLiteral("--trace");
    for (const QString &set : sets)
        arguments << QStringLiteral("--set") << set;
    return arguments;
}

bool ModbusTestSlave::start()
{
    if (!m_process.start())
        return false;
    // For "ready 40123" the first capture is "40123", so m_port becomes 40123. A failed start
    // leaves m_port unchanged.
    m_port = m_process.readyMatch().captured(1).toUShort();
    return true;
}

int ModbusTestSlave::readRegister(int address) const
{
    const QVector<quint16> values = readRegisters(address, 1);
    return values.isEmpty() ? -1 : values.first();
}

bool ModbusTestSlave::writeRegister(int address, quint16 value) const
{
    return writeRegisters(address, {value});
}

QVector<quint16> ModbusTestSlave::readRegisters(int address, int count) const
{
    return readRegistersAt(m_port, address, count);
}

bool ModbusTestSlave::writeRegisters(int address, const QVector<quint16> &values) const
{
    return writeRegistersAt(m_port, address, values);
}

QVector<quint16> ModbusTestSlave::readRegistersAt(quint16 port, int address, int count)
{
    QVector<quint16> values(count);
    Master master = connectedMaster(port);
    // A short answer counts as a failure, so callers get either `count` values or none.
    if (!master || modbus_read_registers(master.get(), address, count, values.data()) != count)
        return {};
    return values;
}

bool ModbusTestSlave::writeRegistersAt(quint16 port, int address, const QVector<quint16> &values)
{
    Master master = connectedMaster(port);
    return master && modbus_write_registers(master.get(), address, values.size(), values.data()) == values.size();
}

bool ModbusTestSlave::writeText(int address, const QByteArray &text, int count) const
{
    QVector<quint16> registers(count, 0);
    // "ABC" in two registers gives 0x4241 and 0x0043. Text beyond 2 * count bytes is cut off, and
    // the quint8 cast keeps bytes from 0x80 up from sign-extending into the other half.
    for (int i = 0; i < text.size() && i / 2 < count; ++i)
        registers[i / 2] |= quint16(quint8(text.at(i))) << (i % 2 == 0 ? 0 : 8);
    return writeRegisters(address, registers);
}

QByteArray ModbusTestSlave::readText(int address, int count) const
{
    QByteArray text;
    for (quint16 value : readRegisters(address, count))
        text.append(char(value & 0xff)).append(char(value >> 8));
    const int end = text.indexOf('\0');
    // Without a zero byte the text fills all registers and is returned whole. A failed read also
    // gives empty text.
    return end < 0 ? text : text.left(end);
}

int ModbusTestSlave::readCoil(int address) const
{
    uint8_t bit = 0;
    Master master = connectedMaster(m_port);
    return master && modbus_read_bits(master.get(), address, 1, &bit) == 1 ? bit : -1;
}

QStringList ModbusTestSlave::requests()
{
    QStringList served;
    const QString prefix = QStringLiteral("request ");
    for (const QString &line : QString::fromLatin1(m_process.output(QProcess::StandardOutput)).split('\n')) {
        // Other output, such as the ready line, is skipped.
        if (line.startsWith(prefix))
            served << line.mid(prefix.size());
    }
    return served;
}
