// The bit copies, statistics and text comparison of macros, and the
// argument checks of the multi-move and function generator, against a back
// end the tests play.
#include "macrotesting.h"

#include <cmath>

namespace {

class MacroBitStatFunctionsTest : public MacroFunctionTest
{
protected:
    void SetUp() override
    {
        MacroFunctionTest::SetUp();
        service.acceptDataWrites = true;
    }
    // The error a macro ended with, without the chunk and line in front.
    QString failure(const QByteArray &source) { return run(source).section(QStringLiteral(": "), 1); }
};

TEST_F(MacroBitStatFunctionsTest, MovbCopiesOneBit)
{
    service.dataValues = {{1, 0x8}, {2, 0xF0}};
    EXPECT_EQ(run("_MOVB('tag.__tag__1', 3, 'tag.__tag__2', 0)"), QString());
    EXPECT_EQ(service.dataValues.value(2).toInt(), 0xF1);
    EXPECT_EQ(run("_MOVB('tag.__tag__1', 0, 'tag.__tag__2', 31)"), QString());
    EXPECT_EQ(service.dataValues.value(2).toInt(), 0xF1);  // bit 31 cleared: it was clear

    service.dataValues.insert(1, 0x80000000u);
    EXPECT_EQ(run("_MOVB('tag.__tag__1', 31, 'tag.__tag__2', 31)"), QString());
    EXPECT_EQ(service.dataValues.value(2), QVariant(qint32(0x800000F1)));  // written as a signed word

    // Bits outside 0..31 and wrong argument counts change nothing.
    service.log.clear();
    EXPECT_EQ(run("_MOVB('tag.__tag__1', 32, 'tag.__tag__2', 0) _MOVB('tag.__tag__1', -1, 'tag.__tag__2', 0)"
                  " _MOVB('tag.__tag__1', 1, 'tag.__tag__2')"),
              QString());
    EXPECT_TRUE(service.log.isEmpty());

    EXPECT_EQ(failure("_MOVB('tag.__tag__9', 0, 'tag.__tag__2', 0)"), QStringLiteral("MOVB error(0), can't read tag id 9"));
    service.failingWrites.insert(2);
    EXPECT_EQ(failure("_MOVB('tag.__tag__1', 0, 'tag.__tag__2', 0)"), QStringLiteral("MOVB error(4), can't write tag id 2"));
}

TEST_F(MacroBitStatFunctionsTest, BmovbCopiesARunOfBitsUpToBit31)
{
    service.dataValues = {{1, 0b1011}, {2, 0}};
    EXPECT_EQ(run("_BMOVB('tag.__tag__1', 0, 'tag.__tag__2', 4, 4)"), QString());
    EXPECT_EQ(service.dataValues.value(2).toUInt(), 0b10110000u);

    service.dataValues = {{1, 0xFFFFFFFFu}, {2, 0}};
    EXPECT_EQ(run("_BMOVB('tag.__tag__1', 0, 'tag.__tag__2', 30, 8)"), QString());
    EXPECT_EQ(service.dataValues.value(2), QVariant(0xC0000000u));  // two bits fit, written unsigned

    service.dataValues.insert(2, 5u);
    EXPECT_EQ(run("_BMOVB('tag.__tag__1', 0, 'tag.__tag__2', 0, 0)"), QString());
    EXPECT_EQ(service.dataValues.value(2).toUInt(), 5u);  // written back unchanged
}

struct StatisticCase
{
    const char *function;
    double result;
};

class MacroStatistics : public MacroBitStatFunctionsTest, public ::testing::WithParamInterface<StatisticCase>
{
};

// The tag holds 7; its info list names three more addresses.
TEST_P(MacroStatistics, OverTheTagAndItsInfoList)
{
    service.dataValues.insert(4, 7);
    service.infoLists = {{"HR2", "HR3", "HR4"}};
    service.indirectValues = {{"HR2", 3}, {"HR3", 10}, {"HR4", -4}};
    EXPECT_EQ(evaluate(QByteArray(GetParam().function) + "(4, 0)"), QVariant(GetParam().result));
}

INSTANTIATE_TEST_SUITE_P(Modes, MacroStatistics,
                         ::testing::Values(StatisticCase{"_MAX", 10}, StatisticCase{"_MIN", -4},
                                           StatisticCase{"_SUM", 9},  // the tag's own value not included
                                           StatisticCase{"_MEAN", 3}),
                         [](const ::testing::TestParamInfo<StatisticCase> &info) {
                             return std::string(info.param.function + 1);
                         });

TEST_F(MacroBitStatFunctionsTest, StatisticsFailWithAnErrorNumber)
{
    service.dataValues.insert(4, 7);
    service.infoLists = {{}, {"HR2", "HR9"}, {"HR5"}};
    service.indirectValues = {{"HR2", 3}, {"HR5", 2.5}};
    EXPECT_EQ(evaluate("_MEAN(4, 0)"), QVariant(0.0));  // nothing to average: no division by zero
    EXPECT_EQ(service.number, MacroError::InvalidArgument);
    EXPECT_EQ(evaluate("_MAX(4, 1)"), QVariant(0.0));  // HR9 cannot be read
    EXPECT_EQ(service.number, MacroError::ReadFailed);
    EXPECT_EQ(evaluate("_SUM(4, 2)"), QVariant(0.0));  // no whole number
    EXPECT_EQ(service.number, MacroError::NoLinkOrCommand);
    EXPECT_EQ(evaluate("_MAX(4, 7)"), QVariant(0.0));  // an info list outside the macro's
    EXPECT_EQ(service.number, MacroError::NoLinkOrCommand);
    service.number = 0;
    EXPECT_EQ(evaluate("_MEAN(4, -1)"), QVariant(0.0));
    EXPECT_EQ(service.number, MacroError::NoLinkOrCommand);
    EXPECT_EQ(evaluate("_SUM(4)"), QVariant());
}

// An empty info list: the sum of nothing is 0, and nothing has a largest,
// smallest or mean value; the tag's own value is no answer.
TEST_F(MacroBitStatFunctionsTest, StatisticsOverAnEmptyListGiveTheEmptyListsAnswer)
{
    service.dataValues.insert(4, 7);
    service.infoLists = {{}};
    const struct
    {
        const char *call;
        int number;
    } cases[] = {{"_MAX(4, 0)", MacroError::InvalidArgument},
                 {"_MIN(4, 0)", MacroError::InvalidArgument},
                 {"_MEAN(4, 0)", MacroError::InvalidArgument},
                 {"_SUM(4, 0)", 0}};
    for (const auto &c : cases) {
        service.number = 0;
        EXPECT_EQ(evaluate(c.call), QVariant(0.0)) << c.call;
        EXPECT_EQ(service.number, c.number) << c.call;
    }
}

TEST_F(MacroBitStatFunctionsTest, ScmpComparesTextsUpToALength)
{
    service.tags = {{1, QByteArray("abcdef\0x", 8)}, {2, QByteArray("abcxyz", 6)}, {3, QByteArray("abcdef\0y", 8)}};
    EXPECT_EQ(evaluate("_SCMP(1, 2, 3)"), QVariant(1.0));
    EXPECT_EQ(evaluate("_SCMP(1, 2, 4)"), QVariant(0.0));
    EXPECT_EQ(evaluate("_SCMP(1, 3, 8)"), QVariant(1.0));  // up to the first zero byte
    EXPECT_EQ(failure("_SCMP(1, 9, 3)"), QStringLiteral("SCMP error(3)"));
    EXPECT_EQ(failure("_SCMP(1, 2)"), QStringLiteral("SCMP: invalid argument"));
}

struct ArgumentCase
{
    const char *call;
    const char *error;
};

class MacroMultiArguments : public MacroBitStatFunctionsTest, public ::testing::WithParamInterface<ArgumentCase>
{
};

TEST_P(MacroMultiArguments, AreCheckedBeforeTheBackEndIsAsked)
{
    EXPECT_EQ(failure(GetParam().call), QString::fromLatin1(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, MacroMultiArguments,
    ::testing::Values(ArgumentCase{"_MMOV('tag.__tag__1', 'tag.__tag__2', 3)", "MMOV(): invalid number of argument"},
                      ArgumentCase{"_MMOV('tag.__tag__1', {})", "MMOV(): invalid argument#2"},
                      ArgumentCase{"_MMOV('tag.__tag__1', 'nothing')", "MMOV(): invalid argument#2"},
                      ArgumentCase{"_FG(1)", "FG(): invalid number of argument"},
                      ArgumentCase{"_FG(0, 0, 'x', 1)", "FG(): invalid argument#3"},
                      // A back end without the operation refuses with error 1.
                      ArgumentCase{"_MMOV(5, 'tag.__tag__1')", "MMOV error(1)"}));

} // namespace
