#include "commandinformationitem.h"
#include "commandinformationtalbe.h"
#include "labeltestsupport.h"
#include "messagecapture.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using label::CommandFormatter;
using label::CommandInformationItem;
using label::CommandInformationTalbe;

namespace {

TypeRow wordType(const char *pattern, const char *prefix)
{
    TypeRow row;
    row.pattern = QLatin1String(pattern);
    row.prefix = QLatin1String(prefix);
    return row;
}

TypeRow bitType(const char *pattern, const char *prefix, const char *rule)
{
    TypeRow row = wordType(pattern, prefix);
    row.type = label::BitType;
    row.rule = QLatin1String(rule);
    return row;
}

QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

// Every formatter looks for its address script in the application folder.
class CommandInformationTalbeTest : public ::testing::Test
{
protected:
    TempAppDir app;
};

TEST_F(CommandInformationTalbeTest, FirstMatchTakesTheLowestIndexThatPassesTheFilter)
{
    const CommandInformationTalbe types = table({wordType(R"(D(\d+))", "D"),
                                                 bitType(R"(D(\d+))", "D", "union-dec:"),
                                                 wordType(R"(R(\d+))", "R")});
    EXPECT_EQ(types.getFirstMatchedAddressIndex("D100", -1), 0);
    EXPECT_EQ(types.getFirstMatchedAddressIndex("D100", 0), 1);
    EXPECT_EQ(types.getFirstMatchedAddressIndex("D100", 3), 0);
    EXPECT_EQ(types.getFirstMatchedAddressIndex("2-D100", 5), 0);
    EXPECT_EQ(types.getFirstMatchedAddressIndex("R5", 0), -1);
    EXPECT_EQ(types.getFirstMatchedAddressIndex("D1000", -1), -1); // out of range 0..999
    EXPECT_EQ(types.getFirstMatchedAddressIndex("X1", -1), -1);
}

TEST_F(CommandInformationTalbeTest, LookupsByPatternPrefixAndPartialText)
{
    TypeRow cached = wordType(R"(DM(\d+))", "DM");
    cached.catchTable = QStringLiteral("dm_cache");
    const CommandInformationTalbe types = table({wordType(R"(D(\d+))", "D"), cached,
                                                 bitType(R"(D(\d+\.\d+))", "D", "dot-dec:r"),
                                                 wordType(R"(X(\d+))", "X")});

    EXPECT_EQ(types.getFormatterIndexByPattern(R"(DM(\d+))"), 1);
    EXPECT_EQ(types.getFormatterIndexByPattern(R"(dm(\d+))"), -1);

    EXPECT_EQ(types.getAllMatchedSymbo("D", -1), (QList<int>{0, 2}));
    EXPECT_EQ(types.getAllMatchedSymbo("D", 0), (QList<int>{2}));
    EXPECT_EQ(types.getAllMatchedSymbo("D", 2), (QList<int>{0}));

    EXPECT_EQ(types.getAllPartialMatchedAddressIndex("D1", -1), (QList<int>{0, 2}));
    EXPECT_EQ(types.getAllPartialMatchedAddressIndex("3-D1", -1), (QList<int>{0, 2}));
    EXPECT_EQ(types.getAllPartialMatchedAddressIndex("D", 2), (QList<int>{0, 1}));
    EXPECT_EQ(types.getAllPartialMatchedAddressIndex("DM", -1), (QList<int>{1}));

    EXPECT_EQ(types.getCatchTableName("DM7", -1), "dm_cache");
    EXPECT_EQ(types.getCatchTableName("DM7", 0), "");
}

TEST_F(CommandInformationTalbeTest, IndicesOutsideTheTableAnswerNeutralValuesWithADebugLine)
{
    const CommandInformationTalbe types = table({wordType(R"(D(\d+))", "D")});
    const CommunicatorCommand d100 = command("D100", 2);
    struct Case
    {
        const char *operation;
        std::function<bool(int)> answersNeutrally;
    };
    const Case cases[] = {
        {"bitOffset", [&](int i) { return types.bitOffset(i, "D1") == -1; }},
        {"continueRule", [&](int i) { return types.continueRule(i) == "N"; }},
        {"canConvertRegisterCommand", [&](int i) { return !types.canConvertRegisterCommand(i); }},
        {"makeContinueCommand", [&](int i) { return types.makeContinueCommandwithCap(i, d100, 2, 1, true).isEmpty(); }},
        {"makeContinueCommand", [&](int i) { return types.makeContinueCommand(i, d100, 2).isEmpty(); }},
        {"autoCompleteCommand", [&](int i) { return types.normalizeCommand(i, d100).isEmpty(); }},
        {"addressRange", [&](int i) { return types.addressRange(i, "D1") == -1; }},
        {"datasize", [&](int i) { return types.datasize(i) == -1; }},
        {"blocksize", [&](int i) { return types.blocksize(i) == -1; }},
        {"datatype", [&](int i) { return types.datatype(i) == -1; }},
        {"makeBlockCommand", [&](int i) { return types.makeBlockCommand(-1, i, 0, 10).isEmpty(); }},
        {"makeBlockCommand", [&](int i) {
             return types.makeBlockCommandWithoutSizeLimit(-1, i, 0, 10).address == "S>NULL";
         }},
    };
    for (const Case &c : cases) {
        for (int index : {-1, 1}) {
            MessageCapture capture;
            EXPECT_TRUE(c.answersNeutrally(index)) << c.operation << " at " << index;
            const QString line = QStringLiteral("CommandInformationTalbe::%1 wrong type_index  %2")
                                     .arg(QLatin1String(c.operation))
                                     .arg(index);
            EXPECT_TRUE(capture.lines().contains(line)) << qPrintable(capture.lines().join('\n'));
        }
    }

    MessageCapture quiet;
    EXPECT_EQ(types.base(1), 10);
    EXPECT_EQ(types.formatstring(-1), "");
    EXPECT_EQ(types.getPrefixSymbolByTypeID(1), "");
    EXPECT_TRUE(quiet.lines().isEmpty());
    EXPECT_EQ(types.getFormatterAtIndex(5).pattern(), "");
}

TEST_F(CommandInformationTalbeTest, BlockCommandsSplitAtTheBlockSize)
{
    struct Case
    {
        const char *rule;
        int blocksize;
        int station;
        int start;
        int length;
        QStringList addresses;
        QList<int> lengths;
    };
    const Case cases[] = {
        {"", 64, -1, 0, 150, {"D0", "D64", "D128"}, {64, 64, 22}},
        {"", 64, 3, 10, 64, {"3-D10"}, {64}},
        {"", 64, -1, 0, 0, {}, {}},
        // Bit-counted addresses: 4 words of 16 bits per block.
        {"m16", 4, -1, 0, 100, {"D0", "D64"}, {4, 3}},
        {"m16", 4, 2, 16, 64, {"2-D16"}, {4}},
    };
    for (const Case &c : cases) {
        TypeRow row = wordType(R"(D(\d+))", "D");
        row.rule = QLatin1String(c.rule);
        row.blocksize = c.blocksize;
        const QList<CommunicatorCommand> blocks = table({row}).makeBlockCommand(c.station, 0, c.start, c.length);
        EXPECT_EQ(addressesOf(blocks), c.addresses) << c.rule << " " << c.length;
        EXPECT_EQ(lengthsOf(blocks), c.lengths) << c.rule << " " << c.length;
        for (const CommunicatorCommand &block : blocks) {
            EXPECT_EQ(block.dataType, CommunicatorCommand::WordType);
            EXPECT_EQ(block.scanTime, 1);
        }
    }
}

TEST_F(CommandInformationTalbeTest, ABlockSizeBelowOneUnitGivesNoBlocksInsteadOfLoopingForever)
{
    struct Case
    {
        const char *rule;
        int blocksize;
        unsigned int datasize;
    };
    // A zero block size, and a bit-counted type whose unit has no bytes.
    for (const Case &c : {Case{"", 0, 2}, Case{"m16", 0, 2}, Case{"m16", 4, 0}}) {
        TypeRow row = wordType(R"(D(\d+))", "D");
        row.rule = QLatin1String(c.rule);
        row.blocksize = c.blocksize;
        row.datasize = c.datasize;
        MessageCapture capture;
        EXPECT_TRUE(table({row}).makeBlockCommand(-1, 0, 0, 10).isEmpty()) << c.rule << c.blocksize;
        EXPECT_TRUE(capture.contains("block size below one unit"));
    }
}

TEST_F(CommandInformationTalbeTest, ABlockWithoutSizeLimitRoundsBitCountedLengthsToWholeUnits)
{
    struct Case
    {
        const char *rule;
        int length;
        int expectedLength;
    };
    for (const Case &c : {Case{"m16", 16, 2}, Case{"m16", 17, 2}, Case{"m16", 33, 3}, Case{"", 17, 17}}) {
        TypeRow row = wordType(R"(D(\d+))", "D");
        row.rule = QLatin1String(c.rule);
        const CommunicatorCommand block = table({row}).makeBlockCommandWithoutSizeLimit(4, 0, 32, c.length);
        EXPECT_EQ(block.address, "4-D32");
        EXPECT_EQ(block.length, c.expectedLength) << c.rule << " " << c.length;
    }

    TypeRow noBytes = wordType(R"(D(\d+))", "D");
    noBytes.rule = QStringLiteral("m16");
    noBytes.datasize = 0;
    EXPECT_EQ(table({noBytes}).makeBlockCommandWithoutSizeLimit(-1, 0, 0, 16).address, "S>NULL");
}

TEST_F(CommandInformationTalbeTest, FormatAndPrefixListsFollowTheTypeClasses)
{
    auto row = [](const char *pattern, int type, const char *prefix, const char *format) {
        TypeRow r = wordType(pattern, prefix);
        r.type = type;
        r.format = QLatin1String(format);
        return r;
    };
    const CommandInformationTalbe types = table({row(R"(X(\d+))", 0, "X", "Xn"), row(R"(D(\d+))", 2, "D", "Dn"),
                                                 row(R"(DD(\d+))", 3, "D", "DDn"), row(R"(S(\d+))", 5, "S", "Sn"),
                                                 row(R"(M(\d+))", 0, "M", "Mn"), row(R"(W(\d+))", 2, "D", "Wn")});
    EXPECT_EQ(types.formatStrings(), QStringList({"Xn", "Dn", "DDn", "Sn", "Mn", "Wn"}));
    EXPECT_EQ(types.registerCommandFormats(), QStringList({"Dn", "DDn", "Sn", "Wn"}));
    EXPECT_EQ(types.bitCommandFormats(), QStringList({"Xn", "Mn"}));
    EXPECT_EQ(types.reserveCommandFormats(), QStringList({"Sn"}));
    EXPECT_EQ(types.formatStringsByType(label::WordType), QStringList({"Dn", "Wn"}));
    EXPECT_EQ(types.prefixSymbols(), QStringList({"X", "D", "D", "S", "M", "D"}));
    EXPECT_EQ(types.prefixSymbolsByType(label::WordType), QStringList({"D", "D"}));
    EXPECT_EQ(sorted(types.registerPrefixSymbols()), QStringList({"D", "S"}));
    EXPECT_EQ(sorted(types.bitPrefixSymbols()), QStringList({"M", "X"}));
    EXPECT_EQ(types.reservePrefixSymbols(), QStringList({"S"}));
}

class BitConversionTest : public CommandInformationTalbeTest
{
protected:
    // M bits are held 16 to a D word, counted from D0.
    const CommandInformationTalbe types = table({bitType(R"(M(\d+))", "M", "union-dec:rm16_D"),
                                                 wordType(R"(D(\d+))", "D")});
    int registerTypeIndex = -7;
    QString registerAddress = QStringLiteral("untouched");
};

TEST_F(BitConversionTest, ABitConvertsToTheRegisterThatHoldsIt)
{
    const CommunicatorCommand converted =
        types.convertBitCommandToRegisterCommand(command("2-M100", 0), registerTypeIndex, registerAddress);
    EXPECT_EQ(converted.address, "2-D96");
    EXPECT_EQ(converted.dataType, CommunicatorCommand::WordType);
    EXPECT_EQ(converted.length, 1);
    EXPECT_EQ(converted.scanTime, 1);
    EXPECT_EQ(registerTypeIndex, 1);
    EXPECT_EQ(registerAddress, "2-D96");
}

TEST_F(BitConversionTest, CommandsThatCannotConvertGiveTheDefaultCommand)
{
    {
        MessageCapture capture;
        EXPECT_EQ(types.convertBitCommandToRegisterCommand(command("D100", 2), registerTypeIndex, registerAddress)
                      .address,
                  "S>NULL");
        EXPECT_TRUE(capture.contains("Argument cmd is not bit type"));
    }
    {
        MessageCapture capture;
        EXPECT_EQ(types.convertBitCommandToRegisterCommand(command("Q1", 0), registerTypeIndex, registerAddress)
                      .address,
                  "S>NULL");
        EXPECT_TRUE(capture.contains("No match address (Q1) in specific type (0)"));
    }
    EXPECT_EQ(registerTypeIndex, -7);
    EXPECT_EQ(registerAddress, "untouched");

    const CommandInformationTalbe withoutRegisters = table({bitType(R"(M(\d+))", "M", "union-dec:rm16_D")});
    MessageCapture capture;
    EXPECT_EQ(withoutRegisters.convertBitCommandToRegisterCommand(command("M100", 0), registerTypeIndex,
                                                                   registerAddress)
                  .address,
              "S>NULL");
    EXPECT_EQ(registerTypeIndex, -1);
    EXPECT_EQ(registerAddress, "D96");
    EXPECT_TRUE(capture.contains("ERROR: D96 cant not match any type. "));
}

TEST_F(BitConversionTest, ABitOffsetBeyondTheRegisterGivesTheDefaultCommand)
{
    TypeRow narrow = wordType(R"(D(\d+))", "D");
    narrow.datasize = 0;
    const CommandInformationTalbe narrowTypes = table({bitType(R"(M(\d+))", "M", "union-dec:rm16_D"), narrow});
    MessageCapture capture;
    EXPECT_EQ(narrowTypes.convertBitCommandToRegisterCommand(command("M100", 0), registerTypeIndex, registerAddress)
                  .address,
              "S>NULL");
    EXPECT_TRUE(capture.contains("ERROR: [M100] bit offset(4) is bigger than converted command [D96] datasize(0). "))
        << qPrintable(capture.lines().join('\n'));
    // The offset of M96 is 0, which a register of no bits still holds.
    EXPECT_EQ(narrowTypes.convertBitCommandToRegisterCommand(command("M96", 0), registerTypeIndex, registerAddress).address,
              "D96");
}

TEST_F(CommandInformationTalbeTest, AnItemGroupsFormattersItDoesNotOwn)
{
    CommandFormatter word = formatter(wordType(R"(D(\d+))", "D"));
    CommandFormatter bit = formatter(bitType(R"(M(\d+))", "M", "union-dec:"));
    CommandInformationItem item(2, QStringLiteral("data"));
    item.addCommandFormatter(&word);
    item.addCommandFormatter(nullptr);
    item.addCommandFormatter(&bit);

    EXPECT_EQ(item.countCommands(), 2);
    EXPECT_EQ(item.datasize(), 2);
    EXPECT_EQ(item.itemName(), "data");
    EXPECT_TRUE(item.hasType(label::WordType));
    EXPECT_FALSE(item.hasType(label::DWordType));
    EXPECT_TRUE(item.isValid("M5"));
    EXPECT_FALSE(item.isValid("X5"));
    EXPECT_TRUE(item.isBlockValid("X5", 1000));
    EXPECT_EQ(CommandInformationItem().datasize(), 0);
}

} // namespace
