// A Modbus slave on top of libmodbus for tests and benchmarks: TCP on one
// or more ports of 127.0.0.1, or RTU on a serial device, with registers
// that can be preset and made to change over time.
//
// Once it serves, it prints one line "ready <port> <port> ..." (TCP) or
// "ready <device>" (RTU) on stdout. SIGTERM or SIGINT end it cleanly.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <modbus.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

[[noreturn]] void die(const QString &message)
{
    std::fprintf(stderr, "hmi_modbus_test_slave: %s\n", qPrintable(message));
    std::exit(1);
}

// The four Modbus tables, addressed as CO, DI, HR and IR.
class RegisterBank
{
public:
    explicit RegisterBank(int size)
        : m_mapping(modbus_mapping_new(size, size, size, size))
        , m_size(size)
    {
        if (!m_mapping)
            die(QStringLiteral("cannot allocate %1 registers per table").arg(size));
    }
    ~RegisterBank() { modbus_mapping_free(m_mapping); }

    RegisterBank(const RegisterBank &) = delete;
    RegisterBank &operator=(const RegisterBank &) = delete;

    modbus_mapping_t *mapping() const { return m_mapping; }

    // "HR:10=1234" or "HR:10=1,2,3" (consecutive values from address 10).
    void set(const QString &spec)
    {
        const QStringList parts = spec.split(QLatin1Char('='));
        if (parts.size() != 2)
            die(QStringLiteral("--set wants AREA:ADDRESS=VALUE[,VALUE...], not \"%1\"").arg(spec));
        const QStringList values = parts.at(1).split(QLatin1Char(','));
        const Location location = locate(parts.at(0), values.size(), spec);
        for (int i = 0; i < values.size(); ++i) {
            bool ok = false;
            const uint value = values.at(i).trimmed().toUInt(&ok, 0);
            const bool bit = location.area == Area::Coils || location.area == Area::DiscreteInputs;
            const uint maximum = bit ? 1 : 0xFFFF;
            if (!ok || value > maximum)
                die(QStringLiteral("bad value \"%1\" in \"%2\"").arg(values.at(i), spec));
            write(location.area, location.address + i, value);
        }
    }

    // "HR:100:5": registers 100..104 count up (bits toggle) on every tick.
    void addRamp(const QString &spec)
    {
        const QStringList parts = spec.split(QLatin1Char(':'));
        if (parts.size() != 2 && parts.size() != 3)
            die(QStringLiteral("--ramp wants AREA:ADDRESS[:COUNT], not \"%1\"").arg(spec));
        bool ok = true;
        const int count = parts.size() == 3 ? parts.at(2).toInt(&ok) : 1;
        if (!ok || count < 1)
            die(QStringLiteral("bad count in \"%1\"").arg(spec));
        m_ramps.push_back(locate(parts.at(0) + QLatin1Char(':') + parts.at(1), count, spec));
    }

    bool hasRamps() const { return !m_ramps.empty(); }

    void advanceRamps()
    {
        for (const Location &ramp : m_ramps) {
            for (int address = ramp.address; address < ramp.address + ramp.count; ++address)
                write(ramp.area, address, read(ramp.area, address) + 1);
        }
    }

private:
    enum class Area { Coils, DiscreteInputs, HoldingRegisters, InputRegisters };
    struct Location
    {
        Area area;
        int address;
        int count;
    };

    Location locate(const QString &areaAndAddress, int count, const QString &spec) const
    {
        static const QStringList names = {QStringLiteral("CO"), QStringLiteral("DI"),
                                          QStringLiteral("HR"), QStringLiteral("IR")};
        const QStringList parts = areaAndAddress.split(QLatin1Char(':'));
        const int area = parts.size() == 2 ? names.indexOf(parts.at(0).toUpper()) : -1;
        bool ok = false;
        const int address = parts.size() == 2 ? parts.at(1).toInt(&ok, 0) : -1;
        if (area < 0 || !ok || address < 0 || address + count > m_size)
            die(QStringLiteral("\"%1\" is not inside CO, DI, HR or IR 0..%2").arg(spec).arg(m_size - 1));
        return {Area(area), address, count};
    }

    uint read(Area area, int address) const
    {
        switch (area) {
        case Area::Coils: return m_mapping->tab_bits[address];
        case Area::DiscreteInputs: return m_mapping->tab_input_bits[address];
        case Area::HoldingRegisters: return m_mapping->tab_registers[address];
        case Area::InputRegisters: return m_mapping->tab_input_registers[address];
        }
        return 0;
    }

    void write(Area area, int address, uint value)
    {
        switch (area) {
        case Area::Coils: m_mapping->tab_bits[address] = value & 1; break;
        case Area::DiscreteInputs: m_mapping->tab_input_bits[address] = value & 1; break;
        case Area::HoldingRegisters: m_mapping->tab_registers[address] = uint16_t(value); break;
        case Area::InputRegisters: m_mapping->tab_input_registers[address] = uint16_t(value); break;
        }
    }

    modbus_mapping_t *m_mapping;
    const int m_size;
    std::vector<Location> m_ramps;
};

// The frames of an RTU line, whole: a slave on a shared line sees every
// station's requests and every station's replies (exception replies
// among them) and must pass over those not its own by their lengths, or
// it takes a piece of one for a request and the next request for the rest
// of it. A frame ends where a length its function allows, as a request or
// as a reply, closes a sound CRC; what gives no such frame within the byte
// time-out is dropped, as noise.
class RtuLine
{
public:
    explicit RtuLine(int fd) : m_fd(fd) {}

    // Reads what the line holds; false when the line failed.
    bool receive()
    {
        uint8_t chunk[MODBUS_RTU_MAX_ADU_LENGTH];
        const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
        if (got < 0)
            return errno == EINTR || errno == EAGAIN;
        m_bytes.insert(m_bytes.end(), chunk, chunk + got);
        return true;
    }

    // The next whole frame into `frame`, waiting for the rest of one begun;
    // its length, 0 once nothing whole is left.
    int takeFrame(uint8_t *frame)
    {
        while (!m_bytes.empty()) {
            bool incomplete = false;
            const int length = frameLength(incomplete);
            if (length > 0) {
                std::copy(m_bytes.begin(), m_bytes.begin() + length, frame);
                m_bytes.erase(m_bytes.begin(), m_bytes.begin() + length);
                return length;
            }
            if (!incomplete)
                m_bytes.erase(m_bytes.begin());
            else if (m_bytes.size() >= MODBUS_RTU_MAX_ADU_LENGTH || !awaitMore() || !receive())
                m_bytes.clear();
        }
        return 0;
    }

private:
    // The length of the whole frame the bytes begin with, if any;
    // `incomplete` when more bytes could still make one.
    int frameLength(bool &incomplete) const
    {
        incomplete = false;
        int lengths[2] = {0, 0};
        if (m_bytes.size() < 2) {
            incomplete = true;
            return 0;
        }
        candidateLengths(lengths);
        for (const int length : lengths) {
            if (length < 0)
                incomplete = true;
            else if (length > 0 && int(m_bytes.size()) < length)
                incomplete = true;
            else if (length > 0 && crcCloses(length))
                return length;
        }
        return 0;
    }

    // The request's and the reply's length for the frame's function: 0
    // where it has none, -1 while a count it needs has not come yet.
    void candidateLengths(int (&lengths)[2]) const
    {
        const int function = m_bytes[1];
        const auto counted = [this](size_t countAt, int fixed) {
            return m_bytes.size() > countAt ? m_bytes[countAt] + fixed : -1;
        };
        if (function & 0x80) {
            lengths[1] = 5;
            return;
        }
        switch (function) {
        case MODBUS_FC_READ_COILS:
        case MODBUS_FC_READ_DISCRETE_INPUTS:
        case MODBUS_FC_READ_HOLDING_REGISTERS:
        case MODBUS_FC_READ_INPUT_REGISTERS:
            lengths[0] = 8;
            lengths[1] = counted(2, 5);
            break;
        case MODBUS_FC_WRITE_SINGLE_COIL:
        case MODBUS_FC_WRITE_SINGLE_REGISTER:
            lengths[0] = 8;
            break;
        case MODBUS_FC_WRITE_MULTIPLE_COILS:
        case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
            lengths[0] = counted(6, 9);
            lengths[1] = 8;
            break;
        case MODBUS_FC_MASK_WRITE_REGISTER:
            lengths[0] = 10;
            break;
        case MODBUS_FC_WRITE_AND_READ_REGISTERS:
            lengths[0] = counted(10, 13);
            lengths[1] = counted(2, 5);
            break;
        case MODBUS_FC_READ_EXCEPTION_STATUS:
            lengths[0] = 4;
            lengths[1] = 5;
            break;
        case MODBUS_FC_REPORT_SLAVE_ID:
            lengths[0] = 4;
            lengths[1] = counted(2, 5);
            break;
        default:
            break;
        }
    }

    bool crcCloses(int length) const
    {
        uint16_t crc = 0xFFFF;
        for (int i = 0; i < length - 2; ++i) {
            crc ^= m_bytes[size_t(i)];
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
        return m_bytes[size_t(length - 2)] == (crc & 0xFF) && m_bytes[size_t(length - 1)] == (crc >> 8);
    }

    // Whether more bytes came within the byte time-out.
    bool awaitMore() const
    {
        pollfd line = {m_fd, POLLIN, 0};
        return ::poll(&line, 1, byteTimeoutMs) > 0;
    }

    // What a frame's bytes may lag each other by on a loaded machine.
    static constexpr int byteTimeoutMs = 500;
    const int m_fd;
    std::vector<uint8_t> m_bytes;
};

// Waits for requests on every socket, answers them from the bank and
// advances the ramps on time, until SIGTERM or SIGINT.
class SlaveLoop
{
public:
    // How the slave answers besides serving the bank: each request can be
    // traced on standard output, register reads of more than `longestRead`
    // registers refused as a device with a short read limit refuses them
    // (0: no limit), and reads of holding register `gated` refused while
    // holding register `gate` is not 0, as a device whose program stops
    // serving an address that answered before (-1: none).
    struct Answering
    {
        bool trace = false;
        bool logWrites = false;
        int longestRead = 0;
        int gated = -1;
        int gate = -1;
    };

    SlaveLoop(RegisterBank &bank, std::chrono::milliseconds period, Answering answering)
        : m_bank(bank), m_period(period), m_answering(answering) {}

    ~SlaveLoop()
    {
        for (int fd : m_listeners)
            ::close(fd);
        for (int fd : m_clients)
            ::close(fd);
        // The TCP contexts own no socket of their own: all are closed above.
        if (m_serial)
            modbus_close(m_serial);
        for (modbus_t *context : m_contexts)
            modbus_free(context);
    }

    SlaveLoop(const SlaveLoop &) = delete;
    SlaveLoop &operator=(const SlaveLoop &) = delete;

    // Listens on 127.0.0.1:port (0 picks a free port) and returns the port.
    int listenTcp(int port)
    {
        modbus_t *context = modbus_new_tcp("127.0.0.1", port);
        if (!context)
            die(QStringLiteral("cannot create a TCP context: %1").arg(modbus_strerror(errno)));
        m_contexts.push_back(context);
        const int fd = modbus_tcp_listen(context, 64);
        if (fd < 0)
            die(QStringLiteral("cannot listen on port %1: %2").arg(port).arg(modbus_strerror(errno)));
        m_listeners.push_back(fd);
        sockaddr_in address = {};
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        return ntohs(address.sin_port);
    }

    void openRtu(const QString &device, int baud, char parity, int slave)
    {
        modbus_t *context = modbus_new_rtu(qPrintable(device), baud, parity, 8, 1);
        if (!context)
            die(QStringLiteral("cannot create an RTU context: %1").arg(modbus_strerror(errno)));
        m_contexts.push_back(context);
        if (modbus_set_slave(context, slave) != 0 || modbus_connect(context) != 0)
            die(QStringLiteral("cannot open %1: %2").arg(device, modbus_strerror(errno)));
        m_serial = context;
        m_line = std::make_unique<RtuLine>(modbus_get_socket(context));
    }

    void run()
    {
        sigset_t blocked;
        sigset_t unblocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        sigaddset(&blocked, SIGINT);
        // Signals only arrive inside pselect, so a stop is never missed.
        sigprocmask(SIG_BLOCK, &blocked, &unblocked);

        auto nextTick = Clock::now() + m_period;
        while (!stopRequested) {
            fd_set readable;
            FD_ZERO(&readable);
            int highest = -1;
            for (int fd : watchedSockets()) {
                FD_SET(fd, &readable);
                highest = std::max(highest, fd);
            }
            timespec timeout = {};
            if (m_bank.hasRamps()) {
                using std::chrono::duration_cast;
                const auto wait = std::max(Clock::duration::zero(), nextTick - Clock::now());
                const auto seconds = duration_cast<std::chrono::seconds>(wait);
                timeout.tv_sec = seconds.count();
                timeout.tv_nsec = duration_cast<std::chrono::nanoseconds>(wait - seconds).count();
            }
            const int ready = ::pselect(highest + 1, &readable, nullptr, nullptr,
                                        m_bank.hasRamps() ? &timeout : nullptr, &unblocked);
            if (ready < 0 && errno != EINTR)
                die(QStringLiteral("select failed: %1").arg(std::strerror(errno)));
            if (m_bank.hasRamps() && Clock::now() >= nextTick) {
                m_bank.advanceRamps();
                nextTick += m_period;
            }
            if (ready > 0)
                serve(readable);
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    std::vector<int> watchedSockets() const
    {
        std::vector<int> sockets(m_listeners);
        sockets.insert(sockets.end(), m_clients.begin(), m_clients.end());
        if (m_serial)
            sockets.push_back(modbus_get_socket(m_serial));
        return sockets;
    }

    void serve(const fd_set &readable)
    {
        for (int fd : m_listeners) {
            if (!FD_ISSET(fd, &readable))
                continue;
            const int client = ::accept(fd, nullptr, nullptr);
            if (client >= 0 && client < FD_SETSIZE)
                m_clients.insert(client);
            else if (client >= 0)
                ::close(client);
        }
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            if (FD_ISSET(*it, &readable) && !answer(m_contexts.front(), *it)) {
                ::close(*it);
                it = m_clients.erase(it);
            } else {
                ++it;
            }
        }
        if (m_serial && FD_ISSET(modbus_get_socket(m_serial), &readable))
            serveLine();
    }

    // Answers the requests to our station among the frames the line holds.
    void serveLine()
    {
        if (!m_line->receive())
            die(QStringLiteral("serial line failed: %1").arg(std::strerror(errno)));
        uint8_t frame[MODBUS_RTU_MAX_ADU_LENGTH];
        const int ours = modbus_get_slave(m_serial);
        for (int length; (length = m_line->takeFrame(frame)) > 0;) {
            if (frame[0] == ours || frame[0] == MODBUS_BROADCAST_ADDRESS)
                reply(m_serial, frame, length);
        }
    }

    // Reads one request from the socket and replies; false when the
    // connection is gone or the request could not be read.
    bool answer(modbus_t *context, int fd)
    {
        uint8_t request[MODBUS_MAX_ADU_LENGTH];
        modbus_set_socket(context, fd);
        const int length = modbus_receive(context, request);
        if (length > 0)
            reply(context, request, length);
        return length >= 0;
    }

    void reply(modbus_t *context, const uint8_t *request, int length)
    {
        if (refuses(context, request))
            modbus_reply_exception(context, request, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
        else
            modbus_reply(context, request, length, m_bank.mapping());
    }

    // Traces the request when asked; true when it is a register read the
    // slave refuses.
    bool refuses(modbus_t *context, const uint8_t *request) const
    {
        const uint8_t *pdu = request + modbus_get_header_length(context);
        const int function = pdu[0];
        const int address = (pdu[1] << 8) | pdu[2];
        const int count = (pdu[3] << 8) | pdu[4];
        if (m_answering.trace) {
            std::printf("request %d %d %d\n", function, address, count);
            std::fflush(stdout);
        }
        if (m_answering.logWrites)
            logWrite(pdu);
        const bool registerRead = function == MODBUS_FC_READ_HOLDING_REGISTERS
                                  || function == MODBUS_FC_READ_INPUT_REGISTERS;
        if (registerRead && m_answering.longestRead > 0 && count > m_answering.longestRead)
            return true;
        return function == MODBUS_FC_READ_HOLDING_REGISTERS && m_answering.gated >= address
               && m_answering.gated < address + count && m_bank.mapping()->tab_registers[m_answering.gate] != 0;
    }

    // "write HR|CO ADDRESS VALUE[,VALUE...] MS": what a register or coil
    // write carries and when it arrived, in ms since the epoch, so that a
    // test judges what the device received and when.
    static void logWrite(const uint8_t *pdu)
    {
        const int function = pdu[0];
        const int address = (pdu[1] << 8) | pdu[2];
        QStringList values;
        const char *area = "HR";
        switch (function) {
        case MODBUS_FC_WRITE_SINGLE_REGISTER:
            values << QString::number((pdu[3] << 8) | pdu[4]);
            break;
        case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
            for (int i = 0; i < ((pdu[3] << 8) | pdu[4]) && i < pdu[5] / 2; ++i)
                values << QString::number((pdu[6 + 2 * i] << 8) | pdu[7 + 2 * i]);
            break;
        case MODBUS_FC_WRITE_SINGLE_COIL:
            area = "CO";
            values << QString::number(pdu[3] == 0xFF ? 1 : 0);
            break;
        case MODBUS_FC_WRITE_MULTIPLE_COILS:
            area = "CO";
            for (int i = 0; i < ((pdu[3] << 8) | pdu[4]) && i / 8 < pdu[5]; ++i)
                values << QString::number((pdu[6 + i / 8] >> (i % 8)) & 1);
            break;
        default:
            return;
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        std::printf("write %s %d %s %lld\n", area, address, qPrintable(values.join(QLatin1Char(','))),
                    static_cast<long long>(ms));
        std::fflush(stdout);
    }


    RegisterBank &m_bank;
    const std::chrono::milliseconds m_period;
    const Answering m_answering;
    std::vector<modbus_t *> m_contexts;
    std::vector<int> m_listeners;
    std::set<int> m_clients;
    modbus_t *m_serial = nullptr;
    std::unique_ptr<RtuLine> m_line;
};

QList<int> tcpPorts(const QCommandLineParser &parser)
{
    QList<int> ports;
    for (const QString &value : parser.values(QStringLiteral("tcp"))) {
        bool ok = false;
        ports << value.toInt(&ok);
        if (!ok || ports.last() < 0 || ports.last() > 65535)
            die(QStringLiteral("bad TCP port \"%1\"").arg(value));
    }
    for (const QString &range : parser.values(QStringLiteral("ports"))) {
        const QStringList ends = range.split(QLatin1Char('-'));
        bool firstOk = false;
        bool lastOk = false;
        const int first = ends.value(0).toInt(&firstOk);
        const int last = ends.value(1).toInt(&lastOk);
        if (ends.size() != 2 || !firstOk || !lastOk || first < 1 || last > 65535 || first > last)
            die(QStringLiteral("bad port range \"%1\"").arg(range));
        for (int port = first; port <= last; ++port)
            ports << port;
    }
    return ports;
}

int intOption(const QCommandLineParser &parser, const QString &name, int minimum)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < minimum)
        die(QStringLiteral("bad --%1 \"%2\"").arg(name, parser.value(name)));
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    // First thing, so that a stop sent while starting up ends us cleanly.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);

    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Modbus slave for tests and benchmarks."));
    parser.addHelpOption();
    parser.addOptions({
        {"tcp", "Serve TCP on 127.0.0.1:<port>; 0 picks a free port. Repeatable.", "port"},
        {"ports", "Serve TCP on every port of the range <first-last>.", "range"},
        {"rtu", "Serve RTU on the serial <device>.", "device"},
        {"baud", "RTU baud rate.", "rate", "9600"},
        {"parity", "RTU parity: N, E or O.", "parity", "N"},
        {"slave", "RTU slave id.", "id", "1"},
        {"size", "Entries in each of CO, DI, HR and IR.", "count", "10000"},
        {"set", "Initial values, e.g. HR:10=1234 or CO:3=1,0,1. Repeatable.", "values"},
        {"ramp", "Count AREA:ADDRESS[:COUNT] up (bits: toggle) every period. Repeatable.", "range"},
        {"period", "Ramp period in milliseconds.", "ms", "100"},
        {"trace", "Prints \"request FUNCTION ADDRESS COUNT\" for each request."},
        {"log-writes", "Prints \"write HR|CO ADDRESS VALUES MS\" for each write, MS since the epoch."},
        {"longest-read", "Refuses register reads of more than <count> registers (exception 2).", "count", "0"},
        {"refuse-while", "Refuses reads of holding register ADDRESS (exception 2) while holding register GATE is not 0.",
         "address:gate"},
    });
    parser.process(application);

    const QList<int> ports = tcpPorts(parser);
    const bool rtu = parser.isSet(QStringLiteral("rtu"));
    if (ports.isEmpty() == !rtu)
        die(QStringLiteral("give either --tcp/--ports or --rtu"));
    const QString parity = parser.value(QStringLiteral("parity")).toUpper();
    if (parity != QLatin1String("N") && parity != QLatin1String("E") && parity != QLatin1String("O"))
        die(QStringLiteral("bad --parity \"%1\"").arg(parity));

    RegisterBank bank(intOption(parser, QStringLiteral("size"), 1));
    for (const QString &spec : parser.values(QStringLiteral("set")))
        bank.set(spec);
    for (const QString &spec : parser.values(QStringLiteral("ramp")))
        bank.addRamp(spec);

    SlaveLoop::Answering answering;
    answering.trace = parser.isSet(QStringLiteral("trace"));
    answering.logWrites = parser.isSet(QStringLiteral("log-writes"));
    answering.longestRead = intOption(parser, QStringLiteral("longest-read"), 0);
    if (parser.isSet(QStringLiteral("refuse-while"))) {
        const QStringList gating = parser.value(QStringLiteral("refuse-while")).split(QLatin1Char(':'));
        bool gatedOk = false;
        bool gateOk = false;
        answering.gated = gating.value(0).toInt(&gatedOk, 0);
        answering.gate = gating.value(1).toInt(&gateOk, 0);
        const int size = intOption(parser, QStringLiteral("size"), 1);
        if (gating.size() != 2 || !gatedOk || !gateOk || answering.gated < 0 || answering.gate < 0
            || answering.gated >= size || answering.gate >= size)
            die(QStringLiteral("--refuse-while wants ADDRESS:GATE inside HR 0..%1").arg(size - 1));
    }
    SlaveLoop loop(bank, std::chrono::milliseconds(intOption(parser, QStringLiteral("period"), 1)), answering);
    QStringList served;
    if (rtu) {
        loop.openRtu(parser.value(QStringLiteral("rtu")), intOption(parser, QStringLiteral("baud"), 1),
                     parity.at(0).toLatin1(), intOption(parser, QStringLiteral("slave"), 1));
        served << parser.value(QStringLiteral("rtu"));
    }
    for (int port : ports)
        served << QString::number(loop.listenTcp(port));

    std::printf("ready %s\n", qPrintable(served.join(QLatin1Char(' '))));
    std::fflush(stdout);
    loop.run();
    return 0;
}
