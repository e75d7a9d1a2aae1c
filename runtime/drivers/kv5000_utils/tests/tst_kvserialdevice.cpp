// Both serial drivers through the serial channel, against the scripted KV
// controller behind its serial unit (a KV-L20V of station 1, a KV-1000
// port) on a socat pty pair: every address kind read and written, checked
// in the controller's memory; each misbehaviour of the unit ends the
// request with its text and no value, and the next request gets its value.
#include "communicatorcommand.h"
#include "devicesetting.h"
#include "driverkv1k.h"
#include "driverkvl20vhostlink.h"
#include "driversetting.h"
#include "interface.h"
#include "kvtestchannel.h"
#include "linkstation.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using T = CommunicatorCommand::DataType;

// The controller behind a unit on one end of a pty pair, the driver's
// channel on the other.
struct UnitLine
{
    // The station passed to the controller has to stay equal to Station below, which goes into the
    // channel's settings.
    explicit UnitLine(const char *unit)
        : device(QStringLiteral("keyence/kvdevice.py"),
                 {QStringLiteral("--unit"), QLatin1String(unit), QStringLiteral("--station"), QStringLiteral("1")})
    {
    }

    // The order matters: the pair has to exist before its ends can be named, and the controller
    // has to hold its end before the channel connects and a driver sends.
    bool start()
    {
        if (!pair.start() || !device.startSerial(pair.slaveSide()))
            return false;
        // Kept in a member because the channel is handed only a pointer to it. Being declared
        // before channel, it is also destroyed after it.
        line = std::make_unique<DeviceSetting>(DEVICE_RS232, pair.masterSide(), 9600, 8, 0, 0);
        return channel.init(line.get(), station.setting()) && channel.connect();
    }

    void setRetries(int retries) { station.useStation(retries, Station); }

    // start() can fail in the pair, the controller or the channel, so the texts of the three are
    // joined.
    QString error() { return pair.lastError() + device.lastError() + channel.getLastError(); }

    static constexpr int Station = 1;
    PtyPair pair;
    ScriptedDevice device;
    std::unique_ptr<DeviceSetting> line;
    Interface channel;
    // Declared after channel, which its constructor takes, because members are built in the order
    // of their declaration.
    LinkStation station{channel, DriverSetting(300, 0, Station, 0)};
};

struct Plugin
{
    // Passed to the controller as its --unit and compared by isL20v(), so the spelling has to suit
    // both.
    const char *unit;
    std::function<DriverInterface *()> make;
    const char *noReply; // the text of a reply that does not come
};

const Plugin plugins[] = {
    {"kv-l20v", [] { return new DriverKV_L20V_HostLink; }, "PLC no response"},
    {"kv-1000", [] { return new DriverKv1k; }, "packet loss"},
};

class KvSerialDevice : public ::testing::TestWithParam<Plugin>
{
protected:
    // Each test gets its own controller, line and driver, so no memory, fault or error state is
    // carried over. A failed ASSERT here keeps the test body from running without a line.
    void SetUp() override
    {
        ASSERT_TRUE(unit.start()) << qPrintable(unit.error());
        driver.reset(GetParam().make());
    }

    bool isL20v() const { return QLatin1String(GetParam().unit) == QLatin1String("kv-l20v"); }

    QByteArray read(const CommunicatorCommand &c) { return driver->read(&unit.channel, c); }
    bool write(const CommunicatorCommand &c, const QByteArray &data) { return driver->write(&unit.channel, c, data); }
    std::string error() { return driver->getLastError().toStdString(); }

    UnitLine unit{GetParam().unit};
    // Declared after unit, so the driver is destroyed before the channel it was used on.
    std::unique_ptr<DriverInterface> driver;
};

// Little-endian bytes of `values`, each `size` bytes.
QByteArray bytes(std::initializer_list<quint32> values, int size)
{
    QByteArray data;
    for (quint32 v : values)
        for (int i = 0; i < size; ++i)
            data.append(char(v >> (8 * i)));
    return data;
}

// GoogleTest finds this overload through the namespace of Plugin and prints the unit's name
// instead of the raw bytes of the parameter.
void PrintTo(const Plugin &plugin, std::ostream *os)
{
    *os << plugin.unit;
}

} // namespace

TEST_P(KvSerialDevice, EveryAddressKindIsReadAndWrittenInTheControllersMemory)
{
    unit.station.waitForEveryAnswer();
    ScriptedDevice &device = unit.device;
    // Values are put in from the controller's side, so the reads are checked without the driver's
    // own writes. DM100 and DM101 also serve as one double word: 2 × 65536 + 1000 gives e8 03 02
    // 00.
    ASSERT_TRUE(device.set("DM", 100, {1000, 2}));
    ASSERT_TRUE(device.set("EM", 7, {0xABCD}));
    ASSERT_TRUE(device.set("TM", 5, {42}));
    ASSERT_TRUE(device.set("AT", 3, {77}));
    ASSERT_TRUE(device.set("T", 5, {1, 0}));
    ASSERT_TRUE(device.set("TC", 5, {5}));
    ASSERT_TRUE(device.set("TS", 5, {10}));
    ASSERT_TRUE(device.set("C", 12, {1}));
    ASSERT_TRUE(device.set("CC", 12, {3}));
    // CTC1 read as a double word takes its value from this element: 123456 is 0x1E240, stored 40
    // e2 01 00.
    ASSERT_TRUE(device.set("CTH", 0, {123456}));
    ASSERT_TRUE(device.set("PCTC", 1, {5000}));
    ASSERT_TRUE(device.set("CTC", 1, {1}));
    // R00114, R00115 and R00200: elements 1 × 16 + 14, + 15, 2 × 16.
    ASSERT_TRUE(device.set("R", 30, {1, 0, 1}));

    // The L20V's driver packs bits into bytes and the KV-1000's gives one byte a bit, so contacts
    // 1, 0 are 01 from the first and 0100 from the second.
    const struct
    {
        CommunicatorCommand command;
        const char *bytes; // the L20V's; the KV-1000's where it differs
        const char *kv1000;
    } reads[] = {
        {driverCommand("DM100", T::WordType, 2), "e8030200", nullptr},
        {driverCommand("DM100", T::DWordType), "e8030200", nullptr},
        {driverCommand("EM7", T::WordType), "cdab", nullptr},
        {driverCommand("TM5", T::ByteType), "2a", nullptr},
        {driverCommand("AT3", T::DWordType), "4d000000", nullptr},
        {driverCommand("T5", T::DWordType), "05000000", nullptr},
        {driverCommand("TS5", T::DWordType), "0a000000", nullptr},
        {driverCommand("C12", T::DWordType), "03000000", nullptr},
        {driverCommand("CTC1", T::DWordType), "40e20100", nullptr},
        {driverCommand("PCTC1", T::DWordType), "88130000", nullptr},
        {driverCommand("T5", T::BitRunType, 2), "01", "0100"},
        {driverCommand("C12", T::BitType), "01", nullptr},
        {driverCommand("CTC1", T::BitType), "01", nullptr},
        {driverCommand("R114", T::BitRunType, 3), nullptr, "010001"},
        {driverCommand("R00114", T::BitRunType, 2), "01", "0100"},
    };
    for (const auto &r : reads) {
        // Without an entry of its own the KV-1000 uses the common one. The L20V has none for the
        // three relays of R114 and skips that case.
        const char *expected = !isL20v() && r.kv1000 ? r.kv1000 : r.bytes;
        if (!expected)
            continue;
        EXPECT_EQ(read(r.command).toHex(), QByteArray(expected)) << qPrintable(r.command.address) << ": " << error();
        EXPECT_FALSE(driver->hasError()) << qPrintable(r.command.address);
    }

    // Elements set above get other values here, T5 going from 1, 0 to 0, 1 and C12 from 1 to 0, so
    // a write without effect is noticed. 70000 needs more than 16 bits.
    const struct
    {
        CommunicatorCommand command;
        QByteArray data;
        const char *area;
        int element;
        QList<int> memory;
    } writes[] = {
        {driverCommand("DM200", T::WordType, 2), bytes({4321, 65535}, 2), "DM", 200, {4321, 65535}},
        {driverCommand("FM3", T::ByteType), bytes({0x34}, 1), "FM", 3, {0x34}},
        {driverCommand("TC5", T::DWordType), bytes({70000}, 4), "TC", 5, {70000}},
        {driverCommand("TS5", T::DWordType), bytes({1000}, 4), "TS", 5, {1000}},
        {driverCommand("PCTC1", T::DWordType), bytes({600}, 4), "PCTC", 1, {600}},
        {driverCommand("T5", T::BitRunType, 2), bytes({0, 1}, 1) , "T", 5, {0, 1}},
        {driverCommand("C12", T::BitType), bytes({0}, 1), "C", 12, {0}},
        {driverCommand("CTC1", T::BitType), bytes({0}, 1), "CTC", 1, {0}},
    };
    for (const auto &w : writes) {
        EXPECT_TRUE(write(w.command, w.data)) << qPrintable(w.command.address) << ": " << error();
        // Read back from the controller and not through the driver, since the same mistake in both
        // directions would cancel out.
        EXPECT_EQ(device.get(QLatin1String(w.area), w.element, w.memory.size()), w.memory)
            << qPrintable(w.command.address);
    }
    // Relays: one WRS of the L20V's bit items, one ST or RS a bit through
    // the channel's 16 bits on the KV-1000.
    const CommunicatorCommand relays =
        isL20v() ? driverCommand("R114", T::BitRunType, 2) : driverCommand("R114", T::BitRunType, 3);
    const QByteArray relayData = isL20v() ? bytes({0, 1}, 1) : bytes({0, 1, 0}, 1);
    EXPECT_TRUE(write(relays, relayData)) << error();
    // The three elements held 1, 0, 1. The L20V case writes two and leaves the third at 1; the
    // KV-1000 case writes the third too and clears it.
    EXPECT_EQ(device.get("R", 30, 3), isL20v() ? QList<int>({0, 1, 1}) : QList<int>({0, 1, 0}));
    EXPECT_EQ(device.get("DM", 100, 2), QList<int>({1000, 2})); // the neighbours kept theirs
}

TEST_P(KvSerialDevice, AfterEachMisbehaviourTheValueComesAndNothingWrongBefore)
{
    ASSERT_TRUE(unit.device.set("DM", 100, {0x1234}));
    const QByteArray value = bytes({0x1234}, 2);
    const CommunicatorCommand dm100 = driverCommand("DM100", T::WordType);
    // The reply the unit gives DM100 and how much of it a cut keeps.
    const QString errorText = QStringLiteral("Response During an Error:E1\r\n");
    const QString badReply = isL20v() ? QStringLiteral("invalid response:") : QStringLiteral("packet loss");
    const struct
    {
        const char *mode;
        QJsonObject parameters;
        QString error;
        bool endsAtTimeout = false;
    } faults[] = {
        {"error", {{"code", "E1"}}, errorText},
        // The KV-1000 reads a two-digit error as a short reply, up to the
        // time-out.
        {"error", {{"code", "E12"}}, badReply, !isL20v()},
        {"silence", {{"on", "CR"}}, QLatin1String(GetParam().noReply), true},
        {"silence", {{"on", "CQ"}}, QLatin1String(GetParam().noReply), true},
        {"cut", {{"keep", 3}}, badReply, true},
        {"malformed", {{"text", "CC 02"}, {"on", "CR"}}, QStringLiteral("invalid response")},
    };
    for (const auto &f : faults) {
        // The 1 limits the fault to a single occurrence, so the second read below meets a working
        // unit.
        ASSERT_TRUE(unit.device.fault(QLatin1String(f.mode), 1, f.parameters)) << f.mode;
        unit.station.useTimeoutFor(f.endsAtTimeout);
        EXPECT_TRUE(read(dm100).isEmpty()) << f.mode;
        EXPECT_TRUE(driver->hasError()) << f.mode;
        EXPECT_EQ(driver->getLastError(), f.error) << f.mode;
        // After a failure the read's quiet wait lasts a time-out.
        unit.station.useShortTimeout();
        // This also shows that no left-over byte of the failed exchange is taken for the new
        // reply.
        EXPECT_EQ(read(dm100), value) << f.mode << ": " << error();
        EXPECT_FALSE(driver->hasError()) << f.mode;
    }

    // A write answered with a two-digit error is no write.
    ASSERT_TRUE(unit.device.fault(QStringLiteral("error"), 1, {{"code", "E12"}}));
    unit.station.waitForEveryAnswer();
    EXPECT_FALSE(write(dm100, bytes({7}, 2)));
    EXPECT_TRUE(driver->getLastError().startsWith(QStringLiteral("invalid response E12\r"))) << error();
    // The old value is still there, so the reported failure holds for the memory as well.
    EXPECT_EQ(unit.device.get("DM", 100, 1), QList<int>({0x1234}));
    unit.station.useShortTimeout();
    EXPECT_TRUE(write(dm100, bytes({7}, 2))) << error();
    EXPECT_EQ(unit.device.get("DM", 100, 1), QList<int>({7}));
}

TEST_P(KvSerialDevice, ASilentUnitIsTriedOncePerAttemptThenAnswersAgain)
{
    unit.setRetries(3);
    ASSERT_TRUE(unit.device.set("DM", 100, {0x0102}));
    // The log has to start empty, as the list compared below must hold the four CR lines alone.
    ASSERT_TRUE(unit.device.clearLog());
    // Four silences cover the first attempt and three retries. The first read uses them up, so the
    // last one is answered without further setting.
    ASSERT_TRUE(unit.device.fault(QStringLiteral("silence"), 4, {{"on", "CR"}}));
    EXPECT_TRUE(read(driverCommand("DM100", T::WordType)).isEmpty());
    EXPECT_EQ(driver->getLastError(), QLatin1String(GetParam().noReply));
    // The log gives requests as hexadecimal text. The L20V's CR names the station, the KV-1000's
    // stands alone.
    const QString request = QString::fromLatin1(QByteArray(isL20v() ? "CR 01\r\n" : "CR\r\n").toHex());
    EXPECT_EQ(unit.device.requestsOnceHeard(4), QStringList({request, request, request, request}));
    EXPECT_EQ(read(driverCommand("DM100", T::WordType)).toHex(), QByteArray("0201")) << error();
}

INSTANTIATE_TEST_SUITE_P(BothUnits, KvSerialDevice, ::testing::ValuesIn(plugins),
                         [](const ::testing::TestParamInfo<Plugin> &info) {
                             // Names go by position in plugins: reordering that array would swap
                             // them, and a third entry would be a second Kv1000, which GoogleTest
                             // rejects as a duplicate.
                             return std::string(info.index == 0 ? "KvL20v" : "Kv1000");
                         });
