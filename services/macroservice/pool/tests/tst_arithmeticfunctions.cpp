// The arithmetic functions the editor evaluates: operands, results on
// 32-bit words, and divisions that cannot be done.
#include "arithmeticfunctions.h"
#include "functionpool.h"
#include "macrotagpools.h"
#include "macrowords.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace kmacro;

TEST(ArithmeticFunctions, ComputeOnThirtyTwoBitWords)
{
    const struct
    {
        std::shared_ptr<MacroFunction> function;
        int a;
        int b;
        int result;
    } cases[] = {
        {std::make_shared<MFAdd>(), 5, 7, 12},
        {std::make_shared<MFAdd>(), INT_MAX, 1, INT_MIN},
        {std::make_shared<MFSub>(), 5, 7, -2},
        {std::make_shared<MFMul>(), 65536, 65536, 0},
        {std::make_shared<MFMul>(), -3, 7, -21},
        {std::make_shared<MFDiv>(), 7, -2, -3},
        {std::make_shared<MFMod>(), -7, 2, -1},
        {std::make_shared<MFAnd>(), 12, 10, 8},
        {std::make_shared<MFOr>(), 12, 10, 14},
        {std::make_shared<MFXor>(), 12, 10, 6},
        {std::make_shared<MFShl>(), 1, 31, INT_MIN},
        {std::make_shared<MFShl>(), 1, 32, 0},
        {std::make_shared<MFShl>(), 1, 257, 2},
        {std::make_shared<MFShr>(), -8, 1, -4},
        {std::make_shared<MFShr>(), -8, 40, -1},
        {std::make_shared<MFShr>(), 8, 40, 0},
    };
    for (const auto &c : cases) {
        QString error;
        const QVariant result = c.function->run({c.a, c.b}, error, nullptr);
        EXPECT_EQ(result, QVariant(c.result)) << qPrintable(c.function->name()) << " " << c.a << " " << c.b;
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST(ArithmeticFunctions, ADivisionThatCannotBeDoneReportsAnErrorAndGivesZero)
{
    for (const auto &function : {std::shared_ptr<MacroFunction>(std::make_shared<MFDiv>()),
                                 std::shared_ptr<MacroFunction>(std::make_shared<MFMod>())}) {
        for (const auto &operands : {std::make_pair(5, 0), std::make_pair(INT_MIN, -1)}) {
            QString error;
            EXPECT_EQ(function->run({operands.first, operands.second}, error, nullptr), QVariant(0));
            EXPECT_EQ(error, QStringLiteral("Division Error")) << qPrintable(function->name());
        }
    }
    QString error;
    EXPECT_FALSE(MFAdd().run({5}, error, nullptr).isValid());
    EXPECT_EQ(error, QStringLiteral("Parameters Error"));
}

TEST(ArithmeticFunctions, ATextOperandIsReadThroughTheContextsTagPool)
{
    MemoryTagPool tags;
    tags.writeTag(QStringLiteral("Speed"), 41);
    ContextStruct context;
    context.tagPool = &tags;
    QString error;
    EXPECT_EQ(MFAdd().run({QStringLiteral("Speed"), 1}, error, &context), QVariant(42));
    EXPECT_EQ(MFAdd().run({QStringLiteral("Speed"), 1}, error, nullptr), QVariant(1));
    EXPECT_EQ(MFAdd::getValue(QVariant(qlonglong(9)), &context), 9);
}

TEST(ArithmeticFunctions, NamesAndTexts)
{
    MFAdd add;
    EXPECT_EQ(add.name(), QStringLiteral("ADD"));
    EXPECT_EQ(add.description(), QStringLiteral("A1 = ADD(A2,A3)    To sum up A2 and A3 and store it in A1"));
    EXPECT_EQ(add.group(), QStringLiteral("System"));
    EXPECT_EQ(add.signatures(), QStringLiteral("vnn"));
    EXPECT_EQ(MFShr().description(),
              QStringLiteral("A1 = SHR(A2,A3)    Shifts A2 right by A3 bits and saves the result in A1"));
    EXPECT_EQ(MFXor().name(), QStringLiteral("XOR"));
}

TEST(ArithmeticFunctions, LogicalShiftRight)
{
    EXPECT_EQ(lsr(-1, 28), 15);
    EXPECT_EQ(lsr(-1, 32), 0);
    EXPECT_EQ(lsr(-1, 0), -1);
    EXPECT_EQ(lsr(16, 260), 1);
}
