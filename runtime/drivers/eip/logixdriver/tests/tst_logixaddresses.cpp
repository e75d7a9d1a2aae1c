// The Logix drivers' addresses without a controller: offsets of elements
// in whole arrays, the project's array definitions and CPU slot on a
// fixture database, the session read lists, what the plug-ins say of
// themselves, and the addresses refused before any request.
#include "driverabcompactlogixeth.h"
#include "driverabmicro800eth.h"
#include "drivercommand.h"
#include "logixfixture.h"
#include "tcplink.h"

#include "devicesetting.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a definition from inclusive index ranges, leftmost dimension first. For example {0, 2}
// and {0, 3} give two dimensions of 3 and 4 elements, 12 in all. The count doubles as the next
// free position, so it is raised after both bounds are stored.
LgxArrayDef dims(std::initializer_list<std::pair<int, int>> ranges)
{
    LgxArrayDef def;
    for (const auto &range : ranges) {
        def.first[def.dimensionCount] = range.first;
        def.last[def.dimensionCount] = range.second;
        ++def.dimensionCount;
    }
    return def;
}

CommunicatorCommand command(const QString &address, CommunicatorCommand::DataType type = CommunicatorCommand::DWordType,
                            int length = 1)
{
    return driverCommand(address, type, length);
}

// Turns a read list into cache keys, tag and count joined as in COUNTS_10, so one list comparison
// checks tags, element counts, order and the absence of duplicates.
QStringList entries(const QList<LgxReadCmd> &list)
{
    QStringList texts;
    for (const LgxReadCmd &entry : list)
        texts << LgxDataCache::keyFrom(entry.tag, entry.count);
    return texts;
}

} // namespace

// -- offsets ----------------------------------------------------------------------

struct OffsetCase
{
    // The text between the brackets, without the brackets themselves. The expected offset is in
    // bytes, not elements.
    const char *indices;
    LgxArrayDef def;
    int elementSize;
    int offset;
};

class ElementOffsets : public ::testing::TestWithParam<OffsetCase>
{
};

TEST_P(ElementOffsets, AreRowMajorFromEachFirstIndex)
{
    const OffsetCase &c = GetParam();
    // Row-major means the last index moves fastest: [1,2] in a 3 by 4 array of 4-byte elements is
    // (1 * 4 + 2) * 4 = 24.
    EXPECT_EQ(LogixAddress::strToValueOffset(QLatin1String(c.indices), c.def, c.elementSize), c.offset);
}

// With three dimensions of 2, 3 and 4 elements, [1,2,3] is element (1 * 3 + 2) * 4 + 3 = 23, at
// byte 46 for 2-byte elements. Offsets are not clamped: index 0 of 1..10 gives (0 - 1) * 4 = -4,
// and index 12 of 0..9 gives 48, past the array's 40 bytes. An index list that does not fit the
// definition gives -1, so callers must treat a negative offset of either origin as no element.
INSTANTIATE_TEST_SUITE_P(
    LogixAddress, ElementOffsets,
    ::testing::Values(OffsetCase{"1,2", dims({{0, 2}, {0, 3}}), 4, 24},      // REAL0:Grid[1,2] of =[3,4]
                      OffsetCase{"3", dims({{1, 10}}), 4, 8},                // DINT0:Counts[3] of [1..10]
                      OffsetCase{"0", dims({{1, 10}}), 4, -4},               // below the first index
                      OffsetCase{"4", dims({{1, 10}}), 4, 12},
                      OffsetCase{"5", dims({{0, 9}}), 4, 20},
                      OffsetCase{"1,2,3", dims({{0, 1}, {0, 2}, {0, 3}}), 2, 46},
                      OffsetCase{"12", dims({{0, 9}}), 4, 48},               // past the end: the cache misses
                      OffsetCase{"1,2", dims({{0, 9}}), 4, -1},              // more indices than dimensions
                      OffsetCase{"1,", dims({{0, 2}, {0, 3}}), 4, -1}));     // an empty index

// One definition text with the parser it is meant for. The size counts elements and is compared
// for accepted texts alone, so the 0 in the refused rows has no meaning.
struct DefinitionCase
{
    const char *text;
    bool compactLogix;
    bool accepted;
    int size;
};

class ArrayDefinitions : public ::testing::TestWithParam<DefinitionCase>
{
};

TEST_P(ArrayDefinitions, ParseTheirListsOrAreRefused)
{
    const DefinitionCase &c = GetParam();
    LgxArrayDef def;
    // The two plug-ins have different grammars, so the flag picks the parser; both are static and
    // need no driver or database.
    const bool accepted = c.compactLogix ? DriverABCompactLogixEth::arrayDefFromStr(QLatin1String(c.text), def)
                                         : DriverABMicro800Eth::arrayDefFromStr(QLatin1String(c.text), def);
    // A wrong verdict ends the test here, before the size of a definition that may not have been
    // filled is looked at.
    ASSERT_EQ(accepted, c.accepted);
    if (accepted) {
        EXPECT_EQ(def.size(), c.size);
    }
}

// CompactLogix lists sizes, so "3,4" is 12 elements; Micro800 lists inclusive ranges, so
// "1..3,1..4" is also 3 * 4 = 12. The single element differs: the size "1" is refused while the
// range "5..5" is accepted with size 1. Four dimensions are refused in both grammars, as is a
// range that runs backwards.
INSTANTIATE_TEST_SUITE_P(LogixAddress, ArrayDefinitions,
                         ::testing::Values(DefinitionCase{"3,4", true, true, 12}, DefinitionCase{"10", true, true, 10},
                                           DefinitionCase{"1", true, false, 0}, DefinitionCase{"2,3,4,5", true, false, 0},
                                           DefinitionCase{"x", true, false, 0},
                                           DefinitionCase{"1..10", false, true, 10},
                                           DefinitionCase{"5..5", false, true, 1},
                                           DefinitionCase{"1..3,1..4", false, true, 12},
                                           DefinitionCase{"3..1", false, false, 0},
                                           DefinitionCase{"1..2,1..2,1..2,1..2", false, false, 0}));

TEST(LogixAddress, NamePositionsAndNames)
{
    // The position is that of the 0 before the colon, which equals the number of letters in the
    // prefix: 4 for DINT0:Speed. A one-letter prefix is still found here; the minimum length is
    // enforced later, on access.
    EXPECT_EQ(LogixAddress::findNamePos("DINT0:Speed"), 4);
    EXPECT_EQ(LogixAddress::findNamePos("INT0:X"), 3);
    EXPECT_EQ(LogixAddress::findNamePos("T0:X"), 1);
    EXPECT_EQ(LogixAddress::findNamePos("Speed"), -1);
    // Only the prefix with its colon is cut off, so the colon inside Program:Main.Speed stays part
    // of the name. The name comes back in upper case, the form used for cache keys and array
    // lookups.
    EXPECT_EQ(LogixAddress::varNameFrom("DINT0:Program:Main.Speed", 4), "PROGRAM:MAIN.SPEED");
    EXPECT_EQ(LogixAddress::prefixSymbolFrom("DINT0:Speed", 4), "DINT0");
    EXPECT_EQ(DriverABMicro800Eth::parseVarName("DINT0:Flags.3"), "FLAGS.3");
    EXPECT_EQ(DriverABMicro800Eth::parseVarName("Speed"), "");
    // Bytes are rounded up to whole elements: 5 bytes need 2 DINTs, 8 bytes fit 1 LREAL. A type of
    // 0 gives 0 elements instead of a division by zero.
    EXPECT_EQ(LogixAddress::numberFrom(5, LGX_DINT), 2);
    EXPECT_EQ(LogixAddress::numberFrom(8, LGX_LREAL), 1);
    EXPECT_EQ(LogixAddress::numberFrom(8, 0), 0);
}

// -- the project's rows ---------------------------------------------------------------

class LogixProjectTest : public ::testing::Test
{
protected:
    // Prepares the database and a link whose id selects the rows. The assertion in it leaves this
    // helper alone, so a test that must stop on failure wraps the call in ASSERT_NO_FATAL_FAILURE.
    void load(const LogixProjectFixture::Rows &rows, int linkId = 1, bool withTable = true)
    {
        project = std::make_unique<LogixProjectFixture>(rows, withTable);
        ASSERT_TRUE(project->isValid());
        // Port 9 of loopback: no test here lets the worker reach a controller.
        link = std::make_unique<TcpLink>(9, 500, 0, 0, 0, linkId);
    }

    // Must stay alive until the driver has made its first access, because the driver loads the
    // rows then and not when it is constructed.
    std::unique_ptr<LogixProjectFixture> project;
    std::unique_ptr<TcpLink> link;
};

TEST_F(LogixProjectTest, CompactLogixTakesSizeListsAndTheSlot)
{
    // Beside the definitions the rows hold plain tags, which must be passed over without failing
    // the load, and a definition of link 2, which the query for link 1 must leave out.
    load({{1, "REAL0:Grid=[3,4]"},
          {1, "DINT0:Counts=[10]"},
          {1, "DINT0:One=[1]"},
          {1, "DINT0:Big=[2,3,4,5]"},
          {1, "STRING0:Msg.DATA/20"},
          {1, "DINT0:Speed"},
          {1, "_CPUSLOT:2"},
          {2, "DINT0:Other=[4]"}});
    DriverABCompactLogixEth driver;
    ASSERT_TRUE(driver.readDB(&link->channel)) << qPrintable(driver.getLastError());
    // Definitions are kept under upper-cased names without the prefix, so the row REAL0:Grid is
    // looked up as GRID.
    EXPECT_EQ(driver.arrayDefinition("GRID").size(), 12);
    EXPECT_EQ(driver.arrayDefinition("GRID").dimensionCount, 2);
    EXPECT_EQ(driver.arrayDefinition("COUNTS").size(), 10);
    // ONE has a single element and BIG four dimensions; both texts are refused as definitions, yet
    // readDB succeeds.
    EXPECT_FALSE(driver.arrayDefined("ONE"));
    EXPECT_FALSE(driver.arrayDefined("BIG"));
    EXPECT_FALSE(driver.arrayDefined("OTHER"));
    EXPECT_EQ(driver.cpuSlot(), 2);
}

TEST_F(LogixProjectTest, TheSlotRowIsMatchedAsSqlLikeMatchesIt)
{
    // In LIKE the underscore stands for any one character, so the leading x matches too; the slot
    // is then read after the colon.
    load({{1, "xCPUSLOT:3"}});
    DriverABCompactLogixEth driver;
    ASSERT_TRUE(driver.readDB(&link->channel));
    EXPECT_EQ(driver.cpuSlot(), 3);
}

TEST_F(LogixProjectTest, ALinkWithoutRowsLoadsNothingAndSlotZero)
{
    // The table has rows, but none for link 1. An empty result is a successful load, not an error,
    // and leaves the slot at 0.
    load({{2, "_CPUSLOT:4"}, {2, "DINT0:Counts=[10]"}});
    DriverABCompactLogixEth driver;
    ASSERT_TRUE(driver.readDB(&link->channel));
    EXPECT_EQ(driver.cpuSlot(), 0);
    EXPECT_FALSE(driver.arrayDefined("COUNTS"));
}

TEST_F(LogixProjectTest, Micro800TakesRangeLists)
{
    // Bad runs backwards, and Sizes uses the size-list form with an equals sign, which this driver
    // does not take for a definition.
    load({{1, "DINT0:Counts[1..10]"}, {1, "DINT0:One[5..5]"}, {1, "REAL0:Grid[1..3,1..4]"}, {1, "DINT0:Bad[3..1]"},
          {1, "DINT0:Sizes=[10]"}});
    DriverABMicro800Eth driver;
    ASSERT_TRUE(driver.readDB(&link->channel));
    EXPECT_EQ(driver.arrayDefinition("COUNTS").size(), 10);
    // The first index must be kept along with the size, since offsets are counted from it:
    // Counts[1] lies at byte 0, not 4.
    EXPECT_EQ(driver.arrayDefinition("COUNTS").first[0], 1);
    EXPECT_EQ(driver.arrayDefinition("ONE").size(), 1);
    EXPECT_EQ(driver.arrayDefinition("GRID").size(), 12);
    EXPECT_FALSE(driver.arrayDefined("BAD"));
    EXPECT_FALSE(driver.arrayDefined("SIZES"));
}

TEST_F(LogixProjectTest, AMissingDatabaseOrTableFailsTheAccessUntilItCanLoad)
{
    // Without custom_tag_table the file still opens and the query fails, which gives a different
    // error text from a database that cannot be opened.
    load({}, 1, false);
    DriverABCompactLogixEth driver;
    EXPECT_TRUE(driver.read(&link->channel, command("DINT0:Speed")).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), "failed to initialize array definition table");
    // Loading comes before the worker is made, so a failed load leaves no worker and no thread
    // behind.
    EXPECT_EQ(driver.worker(), nullptr);

    // Takes the database away, so the second driver already fails to open it; a read-only open
    // does not create a new file.
    project.reset();
    DriverABMicro800Eth micro;
    EXPECT_FALSE(micro.write(&link->channel, command("DINT0:Speed"), QByteArray(4, '\0')));
    EXPECT_EQ(micro.getLastError(), "can not open database");
    EXPECT_EQ(micro.worker(), nullptr);
}

// -- refused before any request ---------------------------------------------------------

struct RefusalCase
{
    // Becomes part of the test's name through the generator below, so it must be unique and hold
    // only letters, digits and underscores.
    const char *name;
    bool compactLogix;
    bool write;
    const char *address;
    CommunicatorCommand::DataType type;
    int length;
    const char *error;
};

// LogixProjectTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RefusedAccesses : public LogixProjectTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(RefusedAccesses, FailWithTheirTextAndNoPipeExchange)
{
    const RefusalCase &c = GetParam();
    // One set of rows serves both plug-ins. Counts is defined once in each grammar, and each
    // driver takes the form it knows.
    ASSERT_NO_FATAL_FAILURE(load({{1, "DINT0:Counts=[10]"}, {1, "DINT0:Counts[1..10]"}, {1, "DINT0:Flags=[2]"}}));
    std::unique_ptr<LogixDriver> driver;
    if (c.compactLogix)
        driver = std::make_unique<DriverABCompactLogixEth>();
    else
        driver = std::make_unique<DriverABMicro800Eth>();
    const CommunicatorCommand cmd = command(QLatin1String(c.address), c.type, c.length);
    // A failed read is an empty array and a failed write is false; both are folded into one flag.
    // The write passes four bytes whatever length the command has.
    const bool failed = c.write ? !driver->write(&link->channel, cmd, QByteArray(4, '\x55'))
                                : driver->read(&link->channel, cmd).isEmpty();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(driver->hasError());
    // The whole text is compared, including whether the command leads it: the short prefix gives
    // "read T0:X> invalid address" on a read but plain "invalid address" on a write.
    EXPECT_EQ(driver->getLastError(), QLatin1String(c.error));
    // The worker never had to open a connection.
    EXPECT_FALSE(driver->worker()->hasErr());
}

// The out-of-range cases fail for different reasons. Counts[1,2] has more indices than the one
// dimension defined, Counts[0] lies at (0 - 1) * 4 = -4 below the range 1..10, and bit 33 is
// outside the 32 bits of a DINT. The long string needs 3000 bytes, which are 6000 hexadecimal
// digits.
INSTANTIATE_TEST_SUITE_P(
    LogixDrivers, RefusedAccesses,
    ::testing::Values(
        RefusalCase{"LowerCasePrefix", true, false, "dint0:Counts[2]", CommunicatorCommand::DWordType, 1,
                    "read dint0:Counts[2]> invalid address"},
        RefusalCase{"ShortPrefix", true, false, "T0:X", CommunicatorCommand::DWordType, 1, "read T0:X> invalid address"},
        RefusalCase{"NoPrefix", true, false, "Speed", CommunicatorCommand::DWordType, 1, "read Speed> invalid address"},
        RefusalCase{"ShortPrefixWrite", true, true, "T0:X", CommunicatorCommand::DWordType, 1, "invalid address"},
        RefusalCase{"MoreIndicesThanDimensions", true, false, "DINT0:Counts[1,2]", CommunicatorCommand::DWordType, 1,
                    "read DINT0:Counts[1,2]> out of range"},
        RefusalCase{"BitBeyondTheElement", true, true, "DINT0:Speed.33", CommunicatorCommand::BitType, 1,
                    "write DINT0:Speed.33> out of range"},
        // Its hexadecimal text does not fit a pipe line: nothing is sent.
        RefusalCase{"WriteTooLongForAPipeLine", true, true, "STRING0:Msg.DATA/3000", CommunicatorCommand::BlockType,
                    3000, "write STRING0:Msg.DATA/3000> request too long"},
        RefusalCase{"Micro800BelowTheFirstIndex", false, false, "DINT0:Counts[0]", CommunicatorCommand::DWordType, 1,
                    "read DINT0:Counts[0]> out of range"},
        RefusalCase{"Micro800LowerCasePrefix", false, false, "dint0:Counts[2]", CommunicatorCommand::DWordType, 1,
                    "read dint0:Counts[2]> invalid address"},
        RefusalCase{"Micro800WriteWithoutPrefix", false, true, "Speed", CommunicatorCommand::DWordType, 1,
                    "invalid address"},
        RefusalCase{"Micro800ArrayWriteOfAnUnknownPrefix", false, true, "SHORT0:Counts[2]",
                    CommunicatorCommand::DWordType, 1, "invalid address"}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

// -- session read lists -------------------------------------------------------------------

TEST_F(LogixProjectTest, CompactLogixSessionListsMergeElementsOfDefinedArrays)
{
    ASSERT_NO_FATAL_FAILURE(load({{1, "DINT0:Counts=[10]"}}));
    DriverABCompactLogixEth driver;
    // The definitions must be loaded first: sessionReadList is const and merges elements on the
    // strength of what readDB has stored.
    ASSERT_TRUE(driver.readDB(&link->channel));
    const QList<CommunicatorCommand> commands{
        command("DINT0:Counts[1]"),
        command("DINT0:Counts[2]"),
        command("DINT0:Speed"),
        command("DINT0:Speed", CommunicatorCommand::WordType),
        command("STRING0:Msg.DATA/10", CommunicatorCommand::BlockType, 10),
        command("DINT0:Flags.3", CommunicatorCommand::BitType),
        command("DINT0:Counts[2].7", CommunicatorCommand::BitType),
        command("REAL0:Grid[1,2]", CommunicatorCommand::DWordType, 2),
        command("T0:X"),
    };
    // A string's characters come with its length, which says how many count.
    EXPECT_EQ(entries(driver.sessionReadList(commands)),
              QStringList({"COUNTS_10", "SPEED_1", "MSG.DATA_10", "MSG.LEN_1", "FLAGS_1", "GRID[1,2]_2"}));
}

TEST_F(LogixProjectTest, Micro800SessionListsMergeElementsOfDefinedArrays)
{
    // The range 1..10 has ten elements, so both Counts elements become the single entry COUNTS_10.
    // Other has no definition and keeps its index in the tag. The repeated Speed is listed once,
    // and the address without a prefix adds no entry and no error.
    ASSERT_NO_FATAL_FAILURE(load({{1, "DINT0:Counts[1..10]"}}));
    DriverABMicro800Eth driver;
    ASSERT_TRUE(driver.readDB(&link->channel));
    const QList<CommunicatorCommand> commands{
        command("DINT0:Counts[1]"), command("DINT0:Counts[2]"), command("DINT0:Speed"),
        command("DINT0:Speed"),     command("LREAL0:Other[3]"), command("Speed"),
    };
    EXPECT_EQ(entries(driver.sessionReadList(commands)), QStringList({"COUNTS_10", "SPEED_1", "OTHER[3]_1"}));
}

// -- identity -------------------------------------------------------------------------------

TEST(LogixDrivers, AnAddressChangeBeforeTheFirstAccessIsKept)
{
    // No readDB and no access come first, so there is no worker to tell: the change must still be
    // accepted, and neither it nor an empty session list may start one.
    DriverABCompactLogixEth driver;
    DeviceSetting setting(DEVICE_TCP, "ETHERNET", 0, 8, 0, 0);
    setting.setSocketData({{"127.0.0.2", "44818"}});
    EXPECT_TRUE(driver.deviceSettingChanged(&setting));
    EXPECT_EQ(driver.worker(), nullptr);
    driver.setSessionCommand({});
    EXPECT_EQ(driver.worker(), nullptr);
}
