#include "labelloader.h"
#include "labeltestsupport.h"
#include "messagecapture.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

using label::LabelLoader;

namespace {

// Recognises the W area, whose words no table row lists, and names the
// template "W_TEMPLATE" (or another one, to test a missing template).
class WAreaCreator : public DynamicLabelCreatorInterface
{
public:
    explicit WAreaCreator(const char *templatePattern = "W_TEMPLATE")
        : m_templatePattern(QLatin1String(templatePattern))
    {
    }

    bool getNewLabelData(const QString &address, tagDynamicLabelData &data) override
    {
        questions.append(address);
        if (!QRegExp(QStringLiteral(R"(W\d+)")).exactMatch(address))
            return false;
        data.templatePattern = m_templatePattern;
        data.newPattern = QStringLiteral(R"((W)(\d+))");
        data.newPrefixSymbol = QStringLiteral("W");
        return true;
    }

    QStringList questions;

private:
    QString m_templatePattern;
};

TypeRow row(const char *pattern, int type, const char *prefix, const char *rule = "")
{
    TypeRow r;
    r.pattern = QLatin1String(pattern);
    r.type = type;
    r.prefix = QLatin1String(prefix);
    r.rule = QLatin1String(rule);
    return r;
}

class LabelLoaderTest : public ::testing::Test
{
protected:
    TempAppDir app;
};

TEST_F(LabelLoaderTest, CountsCoverEveryTypeAndBlockLimitsAreKept)
{
    LabelLoader loader(table({row(R"(X(\d+))", 0, "X", "union-oct:"), row(R"(M(\d+))", 0, "M", "union-dec:"),
                              row(R"(D(\d+))", 2, "D"), row(R"(R(\d+))", 2, "R"), row(R"(DD(\d+))", 3, "DD"),
                              row(R"(L(\d+))", 4, "L"), row(R"(S(\d+))", 5, "S")}));
    EXPECT_EQ(loader.countRegisterTypes(), 7);
    EXPECT_EQ(loader.countBitTypes(), 7);
    EXPECT_EQ(loader.countReservTypes(), 0);
    EXPECT_EQ(loader.getBlockCommandMaxSize(), 0);
    loader.setMaxBlockSize(125);
    loader.setMaxBitBlockSize(2008);
    EXPECT_EQ(loader.getBlockCommandMaxSize(), 125);
    EXPECT_EQ(loader.getBitCommandMaxSize(), 2008);
}

TEST_F(LabelLoaderTest, EachTypeEndsWhereItsRangeEnds)
{
    TypeRow words = row(R"(D(\d+))", 2, "D");
    words.end = QStringLiteral("8191");
    LabelLoader loader(table({row(R"(M(\d+))", 0, "M", "union-dec:"), words}));
    EXPECT_EQ(loader.rangeEnd(0), 999);
    EXPECT_EQ(loader.rangeEnd(1), 8191);
    EXPECT_EQ(loader.rangeEnd(2), -1);
    EXPECT_EQ(loader.rangeEnd(-1), -1);
}

TEST_F(LabelLoaderTest, OnlyYesRulesMustContinue)
{
    struct Case
    {
        const char *rule;
        bool mustContinue;
    };
    for (const Case &c : {Case{"Y", true}, Case{"y", true}, Case{"Yes", true}, Case{"YES", true},
                          Case{"N", false}, Case{"", false}, Case{"1", false}, Case{"true", false}}) {
        TypeRow r = row(R"(D(\d+))", 2, "D");
        r.continueRule = QLatin1String(c.rule);
        LabelLoader loader(table({r}));
        EXPECT_EQ(loader.isMustContinue(0), c.mustContinue) << c.rule;
    }
    LabelLoader loader(table({row(R"(D(\d+))", 2, "D")}));
    EXPECT_FALSE(loader.isMustContinue(-1));
}

TEST_F(LabelLoaderTest, ParseAddressGivesPrefixAndRangeOfTheFirstType)
{
    LabelLoader loader(table({row(R"(D(\d+))", 2, "D")}));
    QString prefix = QStringLiteral("p");
    QString range = QStringLiteral("r");
    EXPECT_FALSE(loader.parseAddress("Q1", prefix, range));
    EXPECT_EQ(prefix, "p");
    EXPECT_EQ(range, "r");
    EXPECT_TRUE(loader.parseAddress("D100", prefix, range));
    EXPECT_EQ(prefix, "D");
    EXPECT_EQ(range, "100");
    EXPECT_EQ(loader.getEditUsedPrifixSymbolByTypeId(-1), "");
    EXPECT_EQ(loader.getEditUsedPrifixSymbolByTypeId(1), "");
    EXPECT_EQ(loader.getEditUsedPrifixSymbolByTypeId(0), "D");
}

TEST_F(LabelLoaderTest, AnUnknownAddressWithoutCreatorLeavesTheTableAlone)
{
    LabelLoader loader(table({row(R"(D(\d+))", 2, "D")}));
    EXPECT_EQ(loader.addressValidation("W7", -1), -1);
    EXPECT_EQ(loader.countType(0), 1);
    EXPECT_EQ(loader.addressValidation("D7", 2), 0);
}

TEST_F(LabelLoaderTest, TheCreatorAddsATypeOnceForAnAddressOfItsArea)
{
    TypeRow templateRow = row("W_TEMPLATE", 2, "TW");
    templateRow.group = 2;
    templateRow.format = QStringLiteral("Wn");
    auto *creator = new WAreaCreator;
    LabelLoader loader(table({row(R"(D(\d+))", 2, "D"), templateRow}), creator);

    EXPECT_EQ(loader.addressValidation("W7", 2), 2);
    EXPECT_EQ(loader.countType(0), 3);
    EXPECT_EQ(loader.addressValidation("W7", 2), 2);
    EXPECT_EQ(loader.addressValidation("W9", -1), 2);
    EXPECT_EQ(loader.countType(0), 3);
    EXPECT_EQ(creator->questions, QStringList({"W7"}));

    // The new type is the template with the creator's pattern and prefix.
    EXPECT_EQ(loader.getPrefixSymbolByTypeID(2), "W");
    EXPECT_EQ(loader.getEditUsedPrifixSymbolByTypeId(2), "TW");
    EXPECT_EQ(loader.getFormatString(2), "Wn");
    EXPECT_EQ(loader.addressRange(2, "W9"), 9);
    EXPECT_EQ(loader.datatype(2), 2);

    EXPECT_EQ(loader.addressValidation("Q1", -1), -1);
    EXPECT_EQ(loader.countType(0), 3);
}

TEST_F(LabelLoaderTest, ACreatorWhoseTemplateIsMissingAddsNothing)
{
    LabelLoader loader(table({row(R"(D(\d+))", 2, "D")}), new WAreaCreator("NO_SUCH_TEMPLATE"));
    EXPECT_EQ(loader.addressValidation("W7", -1), -1);
    EXPECT_EQ(loader.countType(0), 1);
}

TEST_F(LabelLoaderTest, BitConversionAsksTheCreatorForAnUnknownRegisterArea)
{
    TypeRow templateRow = row("W_TEMPLATE", 2, "TW");
    templateRow.group = 2;
    auto *creator = new WAreaCreator;
    // B bits are held by the W word of the same number.
    LabelLoader loader(table({row(R"(B(\d+\.\d+))", 0, "B", "dot-dec:r_W"), templateRow}), creator);

    int registerTypeIndex = -7;
    const CommunicatorCommand converted = loader.convertBitCommandToRegisterCommand(command("B7.3", 0),
                                                                                    registerTypeIndex);
    EXPECT_EQ(converted.address, "W7");
    EXPECT_EQ(converted.dataType, CommunicatorCommand::WordType);
    EXPECT_EQ(registerTypeIndex, 2);
    EXPECT_EQ(loader.countType(0), 3);
    EXPECT_TRUE(loader.canConvertToRegisterCommand(0));
}

TEST_F(LabelLoaderTest, ARegisterCommandDoesNotConvertAndTheCreatorAddsNothing)
{
    auto *creator = new WAreaCreator;
    LabelLoader loader(table({row(R"(D(\d+))", 2, "D"), row("W_TEMPLATE", 2, "TW")}), creator);
    int registerTypeIndex = -7;
    EXPECT_EQ(loader.convertBitCommandToRegisterCommand(command("D1", 2), registerTypeIndex).address, "S>NULL");
    EXPECT_EQ(registerTypeIndex, -7);
    EXPECT_EQ(creator->questions, QStringList({""}));
    EXPECT_EQ(loader.countType(0), 2);
}

TEST_F(LabelLoaderTest, WordBlocksContainTheirStationsAddresses)
{
    LabelLoader loader(table({row(R"(D(\d+))", 2, "D")}));
    const CommunicatorCommand block = command("2-D100", 2, 10);
    struct Case
    {
        const char *address;
        bool inside;
    };
    for (const Case &c : {Case{"2-D100", true}, Case{"2-D109", true}, Case{"2-D110", false}, Case{"2-D99", false},
                          Case{"D105", false}, Case{"3-D105", false}, Case{"2-Q105", false}}) {
        EXPECT_EQ(loader.isCommandInBlockRange(0, command(QLatin1String(c.address), 2), block), c.inside)
            << c.address;
    }
    // A block of another type is no block of this one.
    EXPECT_FALSE(loader.isCommandInBlockRange(0, command("2-D100", 2), command("2-D100", 0, 10)));

    EXPECT_EQ(loader.calculateOffsetByte(0, command("D100", 2, 10), command("D105", 2)), 10);
    EXPECT_EQ(loader.calculateOffsetByte(0, command("1-D100", 2, 10), command("2-D100", 2)), 0);
    MessageCapture capture;
    EXPECT_EQ(loader.calculateOffsetByte(0, command("D100", 2, 10), command("D99", 2)), -1);
    EXPECT_TRUE(capture.contains("calculateOffsetByte \"D99\" range is less then \"D100\""))
        << qPrintable(capture.lines().join('\n'));
    EXPECT_EQ(loader.calculateOffsetByte(3, command("D100", 2, 10), command("D105", 2)), -1);
}

TEST_F(LabelLoaderTest, BitCountedBlocksCompareInBytes)
{
    // Address numbers of an m16 type count bits: a word is 16 numbers.
    LabelLoader loader(table({row(R"(X(\d+))", 2, "X", "m16")}));
    const CommunicatorCommand block = command("X0", 2, 4);
    EXPECT_TRUE(loader.isCommandInBlockRange(0, command("X0", 2), block));
    EXPECT_TRUE(loader.isCommandInBlockRange(0, command("X48", 2), block));
    EXPECT_FALSE(loader.isCommandInBlockRange(0, command("X64", 2), block));
    EXPECT_EQ(loader.calculateOffsetByte(0, block, command("X24", 2)), 3);
}

TEST_F(LabelLoaderTest, ForwardedQueriesAnswerForTheirTypes)
{
    TypeRow word = row(R"(D(\d+))", 2, "D");
    word.blocksize = 32;
    LabelLoader loader(table({row(R"(M(\d+))", 0, "M", "union-dec:"), word}));
    EXPECT_EQ(loader.datasize(1), 2);
    EXPECT_EQ(loader.blocksize(1), 32);
    EXPECT_EQ(loader.base(1), 10);
    EXPECT_EQ(addressesOf(loader.makeContinueCommand(1, command("D100", 3), 3)),
              QStringList({"D100", "D102", "D104"}));
    EXPECT_EQ(addressesOf(loader.makeContinueCommandwithCap(1, command("D100", 2), 3, 5, true)),
              QStringList({"D100", "D105", "D110"}));
    EXPECT_EQ(addressesOf(loader.normalizeCommand(1, command("D100", 5, 10))),
              QStringList({"D100", "D101", "D102", "D103", "D104"}));
    EXPECT_EQ(lengthsOf(loader.makeBlockCommand(1, 1, 0, 70)), (QList<int>{32, 32, 6}));
    EXPECT_EQ(loader.makeBlockCommandWithoutSizeLimit(1, 1, 0, 70).address, "1-D0");
    EXPECT_EQ(loader.getAllMatchedSymbol("M", 0), (QList<int>{0}));
    EXPECT_EQ(loader.getAllMatchedIndex("D", -1), (QList<int>{1}));
    EXPECT_FALSE(loader.canConvertToRegisterCommand(0));
    EXPECT_EQ(loader.bitOffset(0, "M7"), 0);
}

} // namespace
