/*
 * Checks the lookups that need the address dictionary of a link's model: prefix symbols, runs of
 * consecutive addresses and reads split into blocks. The first fixture builds a project with
 * deliberately small blocks, so that splits can be followed by hand, and runs with the tag cache
 * and with the tag table. The second uses the delivered dictionaries, where Modbus registers come
 * in blocks of 125. For each lookup the path is tag, link, model, dictionary, and several tags are
 * set up to break it at a different point. Dictionaries outlive a project, which is why both
 * fixtures free them after each test.
 */
#include "commandtesting.h"
#include "labeldatabase.h"
#include "messagecapture.h"
#include "tagdbproject.h"
#include "tagsystem.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The only link with a working dictionary in this project. Link 9, used by one tag, is left out of
// the list of links.
constexpr int TinyLink = 4;
constexpr int UnknownModelLink = 5;

// Tag ids of the project below.
constexpr int WordInt16 = 1;  // "W0"
constexpr int WordInt32 = 2;  // "W10"
constexpr int WordInt8 = 3;  // "W0"
constexpr int SingleInt32 = 4;  // "S0": blocks of one word cannot hold a double word
constexpr int SingleInt16 = 5;  // "S0"
constexpr int BadAddress = 6;  // "Q77": no type of the model takes it
constexpr int NoModel = 7;  // on a link whose model has no dictionary
constexpr int NoLink = 8;  // on a link that does not exist
constexpr int StationWord = 9;  // "2-W3"
constexpr int BitTag = 10;  // "B0"
constexpr int NearEnd = 11;  // "W995": the word area ends at 999
constexpr int UnknownTag = 999;

QJsonObject tag(int id, const QString &name, int link, int type, const QString &address)
{
    return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
}

// Each type covers the addresses 0 to 999; only pattern, type, prefix and block size vary between
// callers. Type 0 is the bit type and needs its own data size and a rule.
QJsonObject addressType(const QString &pattern, int type, const QString &prefix, int blocksize)
{
    QJsonObject row{{"pattern", pattern}, {"type", type},         {"start", "0"},          {"end", "999"},
                    {"group", 1},         {"prefix", prefix},     {"blocksize", blocksize}};
    row["dataSize"] = type == 0 ? 1 : 2;
    if (type == 0)
        row["rule"] = "union-dec:";
    return row;
}

// A model with small blocks: words in blocks of 4, single-word blocks and
// bits in blocks of 8.
QJsonObject description()
{
    // Two tags share "W0" and two share "S0", so that their results differ only through the data
    // type of the tag.
    const QJsonArray tags{
        tag(WordInt16, "w_int16", TinyLink, 3, "W0"),      tag(WordInt32, "w_int32", TinyLink, 5, "W10"),
        tag(WordInt8, "w_int8", TinyLink, 1, "W0"),        tag(SingleInt32, "s_int32", TinyLink, 5, "S0"),
        tag(SingleInt16, "s_int16", TinyLink, 3, "S0"),    tag(BadAddress, "bad_address", TinyLink, 3, "Q77"),
        tag(NoModel, "no_model", UnknownModelLink, 3, "W0"), tag(NoLink, "no_link", 9, 3, "W0"),
        tag(StationWord, "station_word", TinyLink, 3, "2-W3"), tag(BitTag, "b_bit", TinyLink, 0, "B0"),
        tag(NearEnd, "near_end", TinyLink, 3, "W995"),
    };
    const QJsonArray links{
        QJsonObject{{"id", TinyLink}, {"name", "Tiny"}, {"driver", "tiny_drv"}, {"model", "Tiny Blocks"}},
        QJsonObject{{"id", UnknownModelLink}, {"name", "Odd"}, {"driver", "odd_drv"}, {"model", "Unknown Model"}},
    };
    // Station 2 belongs to the tag at "2-W3".
    const QJsonArray nodes{QJsonObject{{"id", 1}, {"link", TinyLink}, {"station", 2}}};
    const QJsonArray types{
        addressType("B(\\d+)", 0, "B", 8),
        addressType("W(\\d+)", 2, "W", 4),
        addressType("S(\\d+)", 2, "S", 1),
    };
    // The block size is given for the model and again for each type. The S type sets 1 against the
    // model's 4, and its tags split by 1.
    const QJsonArray dictionaries{
        QJsonObject{{"model", "Tiny Blocks"}, {"blockSize", 4}, {"bitBlockSize", 8}, {"types", types}}};
    return QJsonObject{{"tags", tags}, {"links", links}, {"nodes", nodes}, {"dictionaries", dictionaries}};
}

class TagDictionaryCommands : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        tags = TagSystem::instance(TagDbProject::key());
        ASSERT_NE(tags, nullptr);
    }

    // The dictionaries are cached for the whole process.
    void TearDown() override
    {
        // The description is loaded anew for each test, but a dictionary left in the process would
        // be handed to the next one, along with any switch to a custom dictionary.
        label::freeLabels();
        label::freeCustomLabels();
    }

    TagDbProject project{GetParam(), description()};
    TagSystem *tags = nullptr;
};

TEST_P(TagDictionaryCommands, EachLinkGetsTheDictionaryOfItsModelOnce)
{
    // Pointers are compared, not contents: the link and the model name must lead to the same
    // object, and a second request must not load another.
    label::LabelInterface *tiny = tags->getLable(TinyLink);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tags->getLable(TinyLink), tiny);
    QString error;
    EXPECT_EQ(label::createLabel("Tiny Blocks", error), tiny);
    EXPECT_EQ(tiny->blocksize(1), 4);

    EXPECT_EQ(tags->getLable(UnknownModelLink), nullptr);
    EXPECT_EQ(tags->getLable(9), nullptr);
    EXPECT_EQ(tags->getLable(0), nullptr);
}

TEST_P(TagDictionaryCommands, AModelSwitchedToItsCustomDictionaryGetsThatOne)
{
    ASSERT_TRUE(label::setupCustomLabel("Tiny Blocks"));
    QString error;
    label::LabelInterface *custom = label::createCustomLabel("Tiny Blocks", error);
    ASSERT_NE(custom, nullptr) << qPrintable(error);
    // The same link now answers with the other object, so a caller must not keep the pointer from
    // before a switch. createLabel() goes on returning the default dictionary.
    EXPECT_EQ(tags->getLable(TinyLink), custom);
    EXPECT_NE(tags->getLable(TinyLink), label::createLabel("Tiny Blocks", error));

    ASSERT_TRUE(label::setupDefaultLabel("Tiny Blocks"));
    EXPECT_EQ(tags->getLable(TinyLink), label::createLabel("Tiny Blocks", error));
}

TEST_P(TagDictionaryCommands, ThePrefixSymbolOfATagsAddressType)
{
    EXPECT_EQ(tags->getPrefixSymbol(WordInt16), QString("W"));
    EXPECT_EQ(tags->getPrefixSymbol(SingleInt32), QString("S"));
    // The station part is skipped when the address is matched against the types.
    EXPECT_EQ(tags->getPrefixSymbol(StationWord), QString("W"));
    EXPECT_EQ(tags->getPrefixSymbol(BitTag), QString("B"));

    // An empty prefix has two causes, and the log separates them. A bad address or an unknown tag
    // does not report a missing dictionary, whereas a tag whose link leads to none does.
    MessageCapture capture;
    for (int id : {BadAddress, UnknownTag, -1})
        EXPECT_TRUE(tags->getPrefixSymbol(id).isEmpty()) << id;
    EXPECT_FALSE(capture.contains("label is NULL"));
    for (int id : {NoModel, NoLink}) {
        // A new capture for each id, so that the message of the first cannot satisfy the check for
        // the second.
        MessageCapture missing;
        EXPECT_TRUE(tags->getPrefixSymbol(id).isEmpty()) << id;
        EXPECT_TRUE(missing.contains("error TagSystem::getPrefixSymbol label is NULL")) << id;
    }
}

TEST_P(TagDictionaryCommands, ContinuousCommandsRunFromTheTagsAddress)
{
    const QList<CommunicatorCommand> words = tags->getContinuousCommand(WordInt16, 3);
    EXPECT_EQ(addressesOf(words), QList<QString>({"W0", "W1", "W2"}));
    for (const CommunicatorCommand &command : words)
        EXPECT_EQ(command.dataType, CommunicatorCommand::WordType);
    EXPECT_EQ(addressesOf(tags->getContinuousCommand(StationWord, 3)), QList<QString>({"2-W3", "2-W4", "2-W5"}));
    // Double words on a word area take two words each.
    EXPECT_EQ(addressesOf(tags->getContinuousCommand(WordInt32, 3)), QList<QString>({"W10", "W12", "W14"}));
    // The third argument is the distance between neighbouring addresses: 2 gives W0, W2 and W4,
    // while 1 gives the same addresses as a plain run.
    EXPECT_EQ(addressesOf(tags->getContinuousCommandwithCap(WordInt16, 3, 2, true)),
              QList<QString>({"W0", "W2", "W4"}));
    EXPECT_EQ(addressesOf(tags->getContinuousCommandwithCap(StationWord, 2, 1, false)),
              QList<QString>({"2-W3", "2-W4"}));
}

TEST_P(TagDictionaryCommands, ContinuousCommandsOfTagsWithoutAUsableAddressAreEmpty)
{
    // One capture serves several calls, which works because each expected message names a
    // different method or cause.
    MessageCapture capture;
    EXPECT_TRUE(tags->getContinuousCommand(BadAddress, 3).isEmpty());
    EXPECT_TRUE(capture.contains("validation failed"));
    EXPECT_TRUE(tags->getContinuousCommand(NoModel, 3).isEmpty());
    EXPECT_TRUE(capture.contains("error TagSystem::getContinuousCommand label is null"));
    EXPECT_TRUE(tags->getContinuousCommandwithCap(NoModel, 3, 1, true).isEmpty());
    EXPECT_TRUE(capture.contains("error TagSystem::getContinuousCommandwithCap label is null"));
    for (int id : {NoLink, UnknownTag}) {
        EXPECT_TRUE(tags->getContinuousCommand(id, 3).isEmpty()) << id;
        EXPECT_TRUE(tags->getContinuousCommandwithCap(id, 3, 1, true).isEmpty()) << id;
    }

    // A failed validation with the cap writes no line of its own.
    MessageCapture quiet;
    // The result is empty, as without the cap, but this variant stays silent, so the log alone
    // does not reveal the bad address.
    EXPECT_TRUE(tags->getContinuousCommandwithCap(BadAddress, 3, 1, true).isEmpty());
    EXPECT_FALSE(quiet.contains("validation failed"));
}

struct BlockCase
{
    int id;
    int count;
    QList<QString> addresses;
    QList<int> lengths;
    int dataType;
};

// For WordInt32 a block of 4 words holds 2 double words. The five elements lie at W10, W12, W14,
// W16 and W18, and taking every second one as a start gives W10, W14 and W18 with lengths 2, 2 and
// 1. For WordInt8 the same block holds 8 bytes, so the second block starts at W4 with the
// remaining 2.
TEST_P(TagDictionaryCommands, BlocksSplitTheRunByTheTypesBlockSize)
{
    const BlockCase cases[] = {
        {WordInt16, 10, {"W0", "W4", "W8"}, {4, 4, 2}, 2},
        {WordInt16, 8, {"W0", "W4"}, {4, 4}, 2},
        {WordInt16, 3, {"W0"}, {3}, 2},               // one block: the tag's own command
        {WordInt32, 5, {"W10", "W14", "W18"}, {2, 2, 1}, 3}, // 4 words hold 2 double words
        {WordInt8, 10, {"W0", "W4"}, {8, 2}, 1},      // and 8 bytes
        {SingleInt16, 3, {"S0", "S1", "S2"}, {1, 1, 1}, 2},
        {StationWord, 6, {"2-W3", "2-W7"}, {4, 2}, 2},
        {BitTag, 20, {"B0", "B8", "B16"}, {8, 8, 4}, 0},
    };
    for (const BlockCase &c : cases) {
        // The list starts with a foreign command, so the comparison below also proves that a
        // successful call replaces the content and does not append to it.
        QList<CommunicatorCommand> blocks{CommunicatorCommand::noReadCommand()};
        ASSERT_TRUE(tags->creatBlockCommand(c.id, c.count, blocks)) << c.id << " x " << c.count;
        EXPECT_EQ(addressesOf(blocks), c.addresses) << c.id << " x " << c.count;
        EXPECT_EQ(lengthsOf(blocks), c.lengths) << c.id << " x " << c.count;
        for (const CommunicatorCommand &block : blocks)
            EXPECT_EQ(int(block.dataType), c.dataType) << c.id;
    }
}

TEST_P(TagDictionaryCommands, BlocksFailWithoutTouchingTheList)
{
    // SingleInt32: a one-word block holds no double word, which would split
    // forever; NearEnd: the area ends before the run does.
    for (int id : {SingleInt32, BadAddress, NoModel, NoLink, UnknownTag, NearEnd}) {
        // On failure the placeholder must still be the only entry, which shows that nothing is
        // cleared or added before the whole run has been found valid.
        QList<CommunicatorCommand> blocks{CommunicatorCommand::noReadCommand()};
        EXPECT_FALSE(tags->creatBlockCommand(id, 10, blocks)) << id;
        ASSERT_EQ(blocks.size(), 1) << id;
        EXPECT_EQ(blocks.first().address, QString("noreading")) << id;
    }
    QList<CommunicatorCommand> blocks;
    // Five words from W995 end exactly at 999, the last valid address, and split into 4 and 1. The
    // ten words tried above would have run to W1004.
    EXPECT_TRUE(tags->creatBlockCommand(NearEnd, 5, blocks));
    EXPECT_EQ(addressesOf(blocks), QList<QString>({"W995", "W999"}));
}

INSTANTIATE_TEST_SUITE_P(CacheAndTable, TagDictionaryCommands, ::testing::Values(true, false), cacheOrTable);

// The default tag project on the dictionaries the build delivers.
class DeliveredDictionaryCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tags = project.openOnDeliveredDictionaries();
        ASSERT_NE(tags, nullptr) << qPrintable(project.error());
    }

    void TearDown() override { label::freeLabels(); }

    // Fixed to the cache; these tests are not repeated with the tag table.
    TagDbProject project{true};
    TagSystem *tags = nullptr;
};

TEST_F(DeliveredDictionaryCommands, ModbusRegistersSplitIntoRequestsOf125)
{
    EXPECT_EQ(tags->getPrefixSymbol(4), QString("HR"));
    // A bit tag needs a bit address ("HR1.0"); "HR1" is none.
    EXPECT_TRUE(tags->getPrefixSymbol(1).isEmpty());

    QList<CommunicatorCommand> blocks;
    ASSERT_TRUE(tags->creatBlockCommand(4, 300, blocks)); // INT(16) at HR4
    // Each start is the previous one plus 125 registers: 4, 129, 254. The last request takes the
    // remaining 50 of 300.
    EXPECT_EQ(addressesOf(blocks), QList<QString>({"HR4", "HR129", "HR254"}));
    EXPECT_EQ(lengthsOf(blocks), QList<int>({125, 125, 50}));

    ASSERT_TRUE(tags->creatBlockCommand(6, 120, blocks)); // INT(32) at HR6: 62 double words a request
    // 125 registers hold 62 whole double words, which fill 124 registers, so the second request
    // starts at 6 + 124 = 130 and takes the other 58. The list still held three blocks from the
    // call before and now has two.
    EXPECT_EQ(addressesOf(blocks), QList<QString>({"HR6", "HR130"}));
    EXPECT_EQ(lengthsOf(blocks), QList<int>({62, 58}));

    EXPECT_EQ(addressesOf(tags->getContinuousCommand(41, 2)), QList<QString>({"3-HR41", "3-HR42"}));
}

} // namespace
