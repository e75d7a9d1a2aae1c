// The five computer-link plug-ins through the serial channel against the
// scripted computer-link PLC on a socat pty pair, in formats 1 and 4 and
// with both head-device widths: every address kind read and written,
// checked in the PLC's memory, and the PLC's misbehaviour (refusals, cut
// refusals, another station or PC number, bad sums, silence): values
// resume and nothing wrong comes between.
#include "complinkseriallink.h"
#include "complinktesting.h"
#include "memorycases.h"
#include "drivermelsecaj71.h"
#include "drivermelsecaj71ana.h"
#include "drivermelsecaj71format4.h"
#include "driverfx3u_232_485bd.h"
#include "driverfx_232_485bd.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

using Type = CommunicatorCommand::DataType;

// The kind decides a plug-in's case tables and error texts through isFx() and longHeads(): the FX
// pair shares one table, AnA and Format4 another, and AJ71 takes what is left. A new kind needs an
// answer to both questions as well as a place in make().
enum class Kind { AJ71, AnA, Format4, FX3U, FX };

// One parameter of the suite. The name ends up in the test names, so it must be unique and keep to
// the letters, digits and underscores that GoogleTest accepts there.
struct Plugin
{
    const char *name;
    Kind kind;
    // Options the scripted PLC is started with; its format and line type have to match the driver
    // that make() returns.
    QStringList deviceArguments;

    bool isFx() const { return kind == Kind::FX3U || kind == Kind::FX; }
    // FX3U is not counted here: the case tables ask isFx() first and return, so this only
    // separates AnA and Format4 from AJ71.
    bool longHeads() const { return kind == Kind::AnA || kind == Kind::Format4; }

    // Each call builds a new driver. FX leaves the switch and is built after it, which gives the
    // function a return on every path; a kind added without a case would get that FX driver too.
    std::unique_ptr<DriverInterface> make() const
    {
        switch (kind) {
        case Kind::AJ71: return std::make_unique<DriverMelsecAJ71>();
        case Kind::AnA: return std::make_unique<DriverMelsecAJ71AnA>();
        case Kind::Format4: return std::make_unique<DriverMelsecAJ71Format4>();
        case Kind::FX3U: return std::make_unique<DriverFX3U_232_485BD>();
        case Kind::FX: break;
        }
        return std::make_unique<DriverFX_232_485BD>();
    }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Plugin.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const Plugin &plugin, std::ostream *out)
{
    *out << plugin.name;
}

// The FX rows give no format and name a line type of their own.
const Plugin plugins[] = {
    {"AJ71", Kind::AJ71, {"--format", "1", "--line", "a"}},
    {"AnA", Kind::AnA, {"--format", "1", "--line", "a"}},
    {"Format4", Kind::Format4, {"--format", "4", "--line", "a"}},
    {"FX3U", Kind::FX3U, {"--line", "fx"}},
    {"FX", Kind::FX, {"--line", "fx"}},
};

// One write seen from both ends: address, type, length and data go to the driver, while area,
// start, before and after describe the PLC's memory under its own names. The two can differ: the
// AJ71's TV10 is point 10 of area TN.
struct WriteCase
{
    const char *address;
    Type type;
    int length;
    // Hex text, low byte first: 0903 is the word 0x0309.
    const char *data;
    const char *area;
    // The number of the point, not the digits of the address: FX outputs are octal, so Y17 is
    // point 15, and W1F is hexadecimal, point 0x1F.
    int start;
    QList<int> before;
    // Its size is the number of points read back, so a row has to list each point it wants
    // checked: two bits from D100.F reach into D101, and that row lists two words.
    QList<int> after;
};

// Sixteen bit points that pack into the word 0x8001, bytes 01 80. With only the outermost points
// set, a run that starts one point off or ends one short gives another word.
const QList<int> firstAndLastOf16 = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

// A row puts values into an area from a start number, then gives the address, type and length to
// read and the expected bytes, low byte first: 0x0001 and 0x0002 in D100 and D101 come out as
// 01000200.
std::vector<MemoryRead> readCases(const Plugin &plugin)
{
    // Counters from C200 on are 32 bits wide: 0x1F2E3D4C is one point, and read as a word it gives
    // its low half, 4c3d. Bytes come two to a word, low one first, so three bytes from D0 need two
    // words and drop the 04. X and Y are octal, X17 being point 15. T10 is the timer's value as a
    // word and its contact as a bit.
    if (plugin.isFx()) {
        return {
            {"D", 100, {0x0001, 0x0002}, "D100", Type::WordType, 2, "01000200"},
            {"D", 10, {0x5678, 0x1234}, "D10", Type::DWordType, 1, "78563412"},
            {"D", 0, {0x0201, 0x04FF}, "D0", Type::ByteType, 3, "0102ff"},
            {"R", 100, {0x0A0B}, "R100", Type::WordType, 1, "0b0a"},
            {"CN", 200, {0x1F2E3D4C}, "C200", Type::DWordType, 1, "4c3d2e1f"},
            {"CN", 200, {0x1F2E3D4C}, "C200", Type::WordType, 1, "4c3d"},
            {"CN", 199, {0x1234}, "C199", Type::WordType, 1, "3412"},
            {"CN", 254, {-2, 7}, "C254", Type::DWordType, 2, "feffffff07000000"},
            {"TN", 10, {100}, "T10", Type::WordType, 1, "6400"},
            {"TN", 11, {101}, "TN11", Type::WordType, 1, "6500"},
            {"TS", 10, {1}, "T10", Type::BitType, 1, "01"},
            {"CS", 5, {1}, "C5", Type::BitType, 1, "01"},
            {"X", 15, {1}, "X17", Type::BitType, 1, "01"},
            {"X", 16, {1, 0, 1}, "X20", Type::BitRunType, 3, "05"},
            {"Y", 0, {1, 0, 0, 0, 0, 0, 0, 1}, "Y0", Type::BitRunType, 8, "81"},
            {"M", 8000, {1, 1}, "M8000", Type::BitRunType, 2, "03"},
            {"S", 10, {1}, "S10", Type::BitType, 1, "01"},
        };
    }
    // Timers and counters are named by area here: TN and CN for the value, TS and CS for the
    // contact. The digit after a dot is a hexadecimal bit number: D100.A is bit 10, set in 0x0400.
    // A run may leave its word: two bits from D100.F are bit 15 of D100 and bit 0 of D101,
    // together 03.
    if (plugin.longHeads()) {
        return {
            {"D", 100, {0x2A5C, 0x1234}, "D100", Type::WordType, 2, "5c2a3412"},
            {"D", 10, {0x5678, 0x1234}, "D10", Type::DWordType, 1, "78563412"},
            {"D", 100, {0x2A5C}, "D100", Type::ByteType, 1, "5c"},
            {"W", 0x1F, {0xBEEF}, "W1F", Type::WordType, 1, "efbe"},
            {"R", 3, {7}, "R3", Type::WordType, 1, "0700"},
            {"X", 0x1F, {1, 0, 1}, "X1F", Type::BitRunType, 3, "05"},
            {"M", 9000, firstAndLastOf16, "M9000", Type::WordType, 1, "0180"},
            {"L", 10, {1, 1}, "L10", Type::BitRunType, 2, "03"},
            {"S", 3, {1}, "S3", Type::BitType, 1, "01"},
            {"TN", 10, {1000}, "TN10", Type::WordType, 1, "e803"},
            {"CN", 3, {9}, "CN3", Type::WordType, 1, "0900"},
            {"TS", 5, {1}, "TS5", Type::BitType, 1, "01"},
            {"CS", 5, {1}, "CS5", Type::BitType, 1, "01"},
            {"TN", 10, {0x0004}, "TN10.2", Type::BitType, 1, "01"},
            {"D", 100, {0x0400}, "D100.A", Type::BitType, 1, "01"},
            {"D", 100, {0x8000, 0x0001}, "D100.F", Type::BitRunType, 2, "03"},
        };
    }
    // The AJ71 names values TV and CV and takes a bare T5 or C5 as the contact. M8999 and M9000
    // stand on either side of a change in the request: the first is read as one word, the second
    // as sixteen single points, and both must give the same bytes.
    return {
        {"D", 100, {0x2A5C, 0x1234}, "D100", Type::WordType, 2, "5c2a3412"},
        {"D", 10, {0x5678, 0x1234}, "D10", Type::DWordType, 1, "78563412"},
        {"D", 100, {0x2A5C}, "D100", Type::ByteType, 1, "5c"},
        {"W", 0x1F, {0xBEEF}, "W1F", Type::WordType, 1, "efbe"},
        {"R", 3, {7}, "R3", Type::WordType, 1, "0700"},
        {"X", 0x1F, {1, 0, 1}, "X1F", Type::BitRunType, 3, "05"},
        {"Y", 0, {1, 0, 0, 0, 0, 0, 0, 1}, "Y0", Type::ByteType, 1, "81"},
        {"M", 100, {1, 1}, "M100", Type::BitRunType, 2, "03"},
        {"M", 9000, firstAndLastOf16, "M9000", Type::WordType, 1, "0180"},
        {"M", 8999, firstAndLastOf16, "M8999", Type::WordType, 1, "0180"},
        {"B", 0x10, {1}, "B10", Type::BitType, 1, "01"},
        {"F", 5, {1}, "F5", Type::BitType, 1, "01"},
        {"TN", 10, {1000}, "TV10", Type::WordType, 1, "e803"},
        {"CN", 3, {9}, "CV3", Type::WordType, 1, "0900"},
        {"TC", 5, {1}, "T5", Type::BitType, 1, "01"},
        {"CC", 5, {1}, "C5", Type::BitType, 1, "01"},
        {"D", 100, {0x0400}, "D100.A", Type::BitType, 1, "01"},
        {"D", 100, {0x8000, 0x0001}, "D100.F", Type::BitRunType, 2, "03"},
        {"TN", 10, {0x0004}, "TV10.2", Type::BitType, 1, "01"},
    };
}

std::vector<WriteCase> writeCases(const Plugin &plugin)
{
    // A write can reach further than its data. One byte to D30 goes out as a whole word, so 0xFFFF
    // becomes 0x00AA and not 0xFFAA. A word to C200 is widened to the counter's 32 bits, which the
    // start value -1 makes visible: the result is 1, with no high bits left over.
    if (plugin.isFx()) {
        return {
            {"D100", Type::WordType, 1, "0903", "D", 100, {0}, {0x0309}},
            {"D20", Type::DWordType, 1, "78563412", "D", 20, {0, 0}, {0x5678, 0x1234}},
            {"D30", Type::ByteType, 1, "aa", "D", 30, {0xFFFF}, {0x00AA}},
            {"R7", Type::WordType, 1, "3412", "R", 7, {0}, {0x1234}},
            {"C235", Type::DWordType, 1, "78563412", "CN", 235, {0}, {0x12345678}},
            {"C200", Type::WordType, 1, "0100", "CN", 200, {-1}, {1}},
            {"C5", Type::WordType, 1, "0a00", "CN", 5, {0}, {10}},
            {"T10", Type::WordType, 1, "f401", "TN", 10, {0}, {500}},
            {"Y17", Type::BitType, 1, "01", "Y", 15, {0}, {1}},
            {"M100", Type::BitRunType, 3, "05", "M", 100, {0, 1, 0}, {1, 0, 1}},
            {"S10", Type::BitType, 1, "01", "S", 10, {0}, {1}},
        };
    }
    // A bit of a word register is changed inside its word, so the before values carry bits that
    // must survive: bit 3 set in 0xF0F0 gives 0xF0F8. For D100.F the data 02 means first bit off,
    // second on, which clears bit 15 of D100 and sets bit 0 of D101.
    std::vector<WriteCase> cases = {
        {"D100", Type::WordType, 1, "0903", "D", 100, {0}, {0x0309}},
        {"D20", Type::DWordType, 1, "78563412", "D", 20, {0, 0}, {0x5678, 0x1234}},
        {"D30", Type::ByteType, 1, "aa", "D", 30, {0xFFFF}, {0x00AA}},
        {"W1F", Type::WordType, 1, "3412", "W", 0x1F, {0}, {0x1234}},
        {"M100", Type::BitRunType, 3, "05", "M", 100, {0, 1, 0}, {1, 0, 1}},
        {"Y1F", Type::BitType, 1, "01", "Y", 0x1F, {0}, {1}},
        {"D100.3", Type::BitType, 1, "01", "D", 100, {0xF0F0}, {0xF0F8}},
        {"D100.F", Type::BitRunType, 2, "02", "D", 100, {0xFFFF, 0x0000}, {0x7FFF, 0x0001}},
    };
    // Rows that the two families do not share. TN10.0 starts from 0x0100 so that the loss of bit 8
    // would show.
    if (plugin.longHeads()) {
        cases.insert(cases.end(), {
            {"TN10", Type::WordType, 1, "f401", "TN", 10, {0}, {500}},
            {"TN10.0", Type::BitType, 1, "01", "TN", 10, {0x0100}, {0x0101}},
            {"L10", Type::BitType, 1, "01", "L", 10, {0}, {1}},
        });
    } else {
        // CV3.1 is bit 1 of the counter's value, so a zero word becomes 2.
        cases.insert(cases.end(), {
            {"TV10", Type::WordType, 1, "f401", "TN", 10, {0}, {500}},
            {"CV3.1", Type::BitType, 1, "01", "CN", 3, {0}, {2}},
            {"B10", Type::BitType, 1, "01", "B", 0x10, {0}, {1}},
        });
    }
    return cases;
}

class ComplinkDeviceLink : public ::testing::TestWithParam<Plugin>
{
protected:
    // device and channel are references into link, so link has to be built first; the order of the
    // member declarations decides that, not the order of this list.
    ComplinkDeviceLink()
        : link(GetParam().deviceArguments)
        , device(link.device)
        , channel(link.channel)
        , driver(GetParam().make())
    {
    }

    // A fatal assertion cannot be used in a constructor, so the link is started here: if that
    // fails, GoogleTest skips the test body instead of running it on a dead line.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(link.start()); }

    const Plugin &plugin() const { return GetParam(); }

    QByteArray readD0() { return driver->read(&channel, complinkCommand("D0", Type::WordType)); }

    // Reads D0 until it gives `value` (see SerialDeviceLink).
    bool readsResume(const QByteArray &value)
    {
        return link.readsResume(*driver, complinkCommand("D0", Type::WordType), value);
    }

    // The requests in `log`, without the panel's confirmations.
    static int requestCount(const QStringList &log)
    {
        int count = 0;
        // The log holds frames as hex text, so a request starts with 05, the ENQ byte, and a
        // confirmation with 06. The comparison adds 1 or 0.
        for (const QString &frame : log)
            count += frame.startsWith(QLatin1String("05"));
        return count;
    }

    // Declared ahead of the references into it and of the driver; being first, it is also
    // destroyed last.
    ComplinkSerialLink link;
    ScriptedDevice &device;
    Interface &channel;
    std::unique_ptr<DriverInterface> driver;
};

} // namespace

TEST_P(ComplinkDeviceLink, EveryAddressKindReadsWhatThePlcHolds)
{
    link.waitForEveryAnswer();
    for (const MemoryRead &c : readCases(plugin())) {
        SCOPED_TRACE(c.address);
        ASSERT_NO_FATAL_FAILURE(expectMemoryRead(*driver, channel, device, c,
                                                 complinkCommand(QLatin1String(c.address), c.type, c.length)));
        // The points are zeroed because several rows use the same ones, such as D100 or C200. A
        // read that returned the previous row's value could otherwise pass.
        ASSERT_TRUE(device.set(QLatin1String(c.area), c.start, QVector<int>(c.values.size(), 0).toList()));
    }
}

TEST_P(ComplinkDeviceLink, EveryAddressKindWritesIntoThePlcsMemory)
{
    link.waitForEveryAnswer();
    for (const WriteCase &c : writeCases(plugin())) {
        SCOPED_TRACE(c.address);
        // An ASSERT, since comparing with after means little unless before was really put in
        // place.
        ASSERT_TRUE(device.set(QLatin1String(c.area), c.start, c.before));
        EXPECT_TRUE(driver->write(&channel, complinkCommand(QLatin1String(c.address), c.type, c.length),
                                  QByteArray::fromHex(c.data)))
            << qPrintable(driver->getLastError());
        EXPECT_FALSE(driver->hasError());
        // The PLC's memory decides here, not the driver's own report: a write that was
        // acknowledged but stored in the wrong byte order is caught.
        EXPECT_EQ(device.get(QLatin1String(c.area), c.start, c.after.size()), c.after);
    }
}

TEST_P(ComplinkDeviceLink, ThePlcsStationIsTheNodesStation)
{
    link.waitForEveryAnswer();
    // The fixture's driver talks to a second PLC, started for station 23. It takes the station
    // from the channel it is handed, so nothing is set in the driver itself.
    ComplinkSerialLink other(QStringList(plugin().deviceArguments) << "--station" << "23");
    ASSERT_NO_FATAL_FAILURE(other.start());
    other.useStation(0, 23);
    ASSERT_TRUE(other.device.set("D", 0, {0x0102}));
    EXPECT_EQ(driver->read(&other.channel, complinkCommand("D0", Type::WordType)).toHex(), QByteArray("0201"));
    EXPECT_TRUE(driver->write(&other.channel, complinkCommand("D1", Type::WordType), QByteArray::fromHex("0300")));
    EXPECT_EQ(other.device.get("D", 1, 1), QList<int>{3});
    // Another station's node gets no answer from this PLC.
    other.useStation(0, 24);
    EXPECT_TRUE(driver->read(&other.channel, complinkCommand("D0", Type::WordType)).isEmpty());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("PLC no response"));
}

TEST_P(ComplinkDeviceLink, RefusedShortForeignAndDamagedRepliesAreNoValueAndValuesResume)
{
    ASSERT_TRUE(device.set("D", 0, {0x2A5C}));
    const QByteArray value = QByteArray::fromHex("5c2a");
    const bool fx = plugin().isFx();
    // The texts are compared whole, so a changed wording in a driver has to be changed here as
    // well; the FX drivers word several of them in their own way. For other_pc they have no text,
    // because they take the value although the PC number differs.
    const struct
    {
        const char *mode;
        QJsonObject parameters;
        const char *text; // null: a good value
        // Set where the reply stops before its end or does not come at all, so that the driver
        // gives up only when its time runs out. The other rows are settled by the bytes received.
        bool endsAtTimeout = false;
    } faults[] = {
        {"nak", {}, fx ? "error code:06" : "error code=06"},
        {"nak", {{"code", "1A"}}, fx ? "error code:1A" : "error code=1A"},
        // A fault the PLC found in the request is its answer too.
        {"nak", {{"code", "03"}}, fx ? "error code:03" : "error code=03"},
        {"nak", {{"keep", 5}}, fx ? "pakcet loss" : "packet loss", true},
        {"other_station", {}, "invalid station id from PLC"},
        {"other_pc", {}, fx ? nullptr : "invalid station id from PLC"},
        {"bad_sum", {}, fx ? "check sum error" : "checksum error"},
        {"lower_sum", {}, nullptr},
        {"cut", {{"keep", 10}}, "packet loss", true},
        {"garble", {{"index", 6}}, fx ? "check sum error" : "checksum error"},
        {"silence", {}, "PLC no response", true},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(std::string(f.mode) + " "
                     + QJsonDocument(f.parameters).toJson(QJsonDocument::Compact).toStdString());
        // The 1 limits the fault to one reply, so the reads after it meet a healthy PLC.
        ASSERT_TRUE(device.fault(QLatin1String(f.mode), 1, f.parameters));
        link.useTimeoutFor(f.endsAtTimeout);
        const QByteArray read = readD0();
        if (f.text) {
            EXPECT_TRUE(read.isEmpty());
            EXPECT_TRUE(driver->hasError());
            EXPECT_EQ(driver->getLastError(), QLatin1String(f.text));
        } else {
            EXPECT_EQ(read, value) << qPrintable(driver->getLastError());
        }
        link.useShortTimeout();
        EXPECT_TRUE(readsResume(value));
    }
}

TEST_P(ComplinkDeviceLink, RefusedAndForeignAcknowledgementsAreFailedWrites)
{
    const bool fx = plugin().isFx();
    const struct
    {
        const char *mode;
        QJsonObject parameters;
        const char *text; // null: written
        // Kept apart from text because a failed write is not an undone one: with other_station or
        // silence the PLC has stored the data, and the driver reports an error while D5 has
        // changed.
        bool written;     // whether the PLC carried it out
        bool endsAtTimeout = false;
    } faults[] = {
        {"nak", {}, fx ? "error code:06" : "error code=06", false},
        {"nak", {{"code", "02"}}, fx ? "error code:02" : "error code=02", false},
        {"nak", {{"keep", 5}}, "packet loss", false, true},
        // The FX lines read a foreign acknowledgement up to the time-out.
        {"other_station", {}, fx ? "packet loss" : "invalid PLC station id from PLC", true, fx},
        {"other_pc", {}, fx ? nullptr : "invalid HMI station id from PLC", true},
        {"silence", {}, "PLC no response", true, true},
    };
    // A different value for each row, 1 to 6, so that what is found in D5 can be told from another
    // row's write.
    int next = 1;
    for (const auto &f : faults) {
        SCOPED_TRACE(f.mode);
        ASSERT_TRUE(device.set("D", 5, {0}));
        ASSERT_TRUE(device.fault(QLatin1String(f.mode), 1, f.parameters));
        // Two hex digits and a zero high byte: 1 becomes 0100, the word 0x0001. This holds while
        // next stays below 256.
        const QByteArray data = QByteArray::fromHex(QByteArray::number(next, 16).rightJustified(2, '0') + "00");
        link.useTimeoutFor(f.endsAtTimeout);
        const bool ok = driver->write(&channel, complinkCommand("D5", Type::WordType), data);
        EXPECT_EQ(ok, f.text == nullptr);
        EXPECT_EQ(driver->hasError(), f.text != nullptr);
        if (f.text) {
            EXPECT_EQ(driver->getLastError(), QLatin1String(f.text));
        }
        EXPECT_EQ(device.get("D", 5, 1), QList<int>{f.written ? next : 0});
        // The next write takes; after a failure, its quiet wait lasts a
        // time-out.
        link.useShortTimeout();
        // 0xFF lies outside the values next takes, so this write cannot be mistaken for the one
        // before it.
        EXPECT_TRUE(driver->write(&channel, complinkCommand("D5", Type::WordType), QByteArray::fromHex("ff00")))
            << qPrintable(driver->getLastError());
        EXPECT_EQ(device.get("D", 5, 1), QList<int>{0xFF});
        ++next;
    }
}

TEST_P(ComplinkDeviceLink, SilenceIsTriedOnceMoreThanTheRetries)
{
    ASSERT_TRUE(device.set("D", 0, {0x0102}));
    // Two retries make three attempts, and the fault below silences exactly that many.
    link.useStation(2);
    ASSERT_TRUE(device.fault("silence", 3));
    // Cleared just before the read, so that the count below covers this read alone.
    ASSERT_TRUE(device.clearLog());
    EXPECT_TRUE(readD0().isEmpty());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("PLC no response"));
    EXPECT_EQ(requestCount(device.requestsOnceHeard(3, QStringLiteral("05"))), 3);
    // Two silent attempts, then an answer. A reply names the station, not
    // the request: the third attempt's answer could be a reply to one of
    // the silent two, so the read is asked once more at once, and that
    // answer is the value.
    ASSERT_TRUE(device.fault("silence", 2));
    ASSERT_TRUE(device.clearLog());
    EXPECT_EQ(readD0().toHex(), QByteArray("0201"));
    EXPECT_FALSE(driver->hasError());
    // Two requests without an answer, one whose answer is set aside and one that gives the value:
    // four for a single read.
    EXPECT_EQ(requestCount(device.requests()), 4);
}

TEST_P(ComplinkDeviceLink, ARunTheBuffersCannotCarryIsRefusedAndNothingIsSent)
{
    ASSERT_TRUE(device.clearLog());
    // 68 words is one more than the widest read limit of the five, the FX drivers' 67, and 65
    // words one more than the widest write limit, their 64. The 130 bytes fill 65 words exactly,
    // so the write is refused for its length and not for its data.
    EXPECT_TRUE(driver->read(&channel, complinkCommand("D0", Type::WordType, 68)).isEmpty());
    EXPECT_TRUE(driver->hasError());
    EXPECT_FALSE(driver->write(&channel, complinkCommand("D0", Type::WordType, 65), QByteArray(130, '\1')));
    EXPECT_TRUE(driver->read(&channel, complinkCommand("100", Type::WordType)).isEmpty());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("invalid address"));
    // The empty log covers the three commands above.
    EXPECT_TRUE(device.requests().isEmpty());
    EXPECT_EQ(device.get("D", 0, 1), QList<int>{0});
}

// The last argument ends the test names in the plug-in's name instead of an index, so one plug-in
// can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(ComputerLink, ComplinkDeviceLink, ::testing::ValuesIn(plugins),
                         [](const ::testing::TestParamInfo<Plugin> &info) { return info.param.name; });
