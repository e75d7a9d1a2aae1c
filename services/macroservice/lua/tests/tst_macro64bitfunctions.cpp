// 64-bit arithmetic and comparison on the tags of a fixture project: the
// tag's type decides between signed and unsigned, values travel as
// eight-byte strings.
#include "controllertesting.h"
#include "luahost.h"
#include "macrotesting.h"

#include <QJsonArray>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Runs one-line macros that add, subtract, multiply, divide or compare a tag's value with an
// operand, and checks the result, the error number or the error text. A case stores the tag's
// value in `service.dataValues`, then passes the macro text to `evaluate` or `run`, so the value
// must be in place before the call. The project built here gives each tag its type, which selects
// signed or unsigned arithmetic for the same 64 bits. Results of arithmetic are compared as eight
// bytes, results of comparisons as the numbers 1 and 0.
constexpr int SignedTag = 1;
constexpr int UnsignedTag = 2;
constexpr int WordTag = 3;

QJsonObject project()
{
    const auto tag = [](int id, int type, const char *address) {
        return QJsonObject{{"id", id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", 2}, {"type", type},
                           {"address", address}};
    };
    // The macro texts below spell these ids as digits, as in `_SUB64Bit(2, 1)`, so a changed
    // constant needs the calls changed too.
    const QJsonArray tags{tag(SignedTag, 10, "HR10"), tag(UnsignedTag, 11, "HR20"), tag(WordTag, 5, "HR30")};
    const QJsonArray links{QJsonObject{{"id", 2}, {"name", "PLC"}, {"port", 2000}, {"driver", "test_bytemap_drv"}}};
    const QJsonArray nodes{QJsonObject{{"id", 2}, {"link", 2}, {"station", 1}, {"default", 1}}};
    return QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", tags}};
}

QByteArray valueString(quint64 value)
{
    QByteArray bytes(8, '\0');
    // The byte order is fixed whatever the host: 5 becomes a byte 5 followed by seven zero bytes.
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A Lua string literal holding `bytes`.
QByteArray luaLiteral(const QByteArray &bytes)
{
    QByteArray literal = "'";
    // Every byte becomes a decimal escape, so zero bytes and quotes survive and no plain digit can
    // follow an escape and be read as part of it. Without the `uchar` cast a byte such as 0xFB
    // could print as -5 instead of 251.
    for (const char byte : bytes)
        literal += "\\" + QByteArray::number(uchar(byte));
    return literal + "'";
}

constexpr qint64 Min = std::numeric_limits<qint64>::min();
constexpr qint64 Max = std::numeric_limits<qint64>::max();
constexpr quint64 AllOnes = std::numeric_limits<quint64>::max();

class Macro64BitFunctionsTest : public MacroFunctionTest
{
protected:
    void SetUp() override
    {
        MacroFunctionTest::SetUp();
        // A fatal failure here keeps the test body from running, so no case is judged against a
        // project that did not load.
        ASSERT_TRUE(fixture.isValid()) << qPrintable(fixture.error());
    }

    void hold(qint64 value) { service.dataValues.insert(SignedTag, value); }
    void holdUnsigned(quint64 value) { service.dataValues.insert(UnsignedTag, value); }

    ControllerProject fixture{project()};
};

} // namespace

TEST_F(Macro64BitFunctionsTest, ArithmeticOnSignedAndUnsignedTags)
{
    // Values and results are kept as bit patterns. -7 by 2 gives -3 remainder -1 on the signed
    // tag, rounding towards zero; on the unsigned tag the same bits are 2^64 - 7 and give 2^63 - 4
    // remainder 1. Overflow wraps: 2^32 times 2^32 is 2^64, which leaves 0. The one-byte operand
    // '\1' counts as 1.
    const struct
    {
        int tag;
        quint64 value;
        QByteArray call;
        quint64 result;
    } cases[] = {
        {SignedTag, 5000000000, "_ADD64Bit(1, 1)", 5000000001},
        {SignedTag, 5000000000, "_ADD64Bit(1, -1)", 4999999999},
        {SignedTag, quint64(Max), "_ADD64Bit(1, 1)", quint64(Min)},
        {UnsignedTag, 0, "_SUB64Bit(2, 1)", AllOnes},
        {UnsignedTag, 5, "_ADD64Bit(2, -1)", 4},
        {SignedTag, quint64(-7), "_DIV64Bit(1, 2)", quint64(-3)},
        {SignedTag, quint64(-7), "_MOD64Bit(1, 2)", quint64(-1)},
        {UnsignedTag, quint64(-7), "_DIV64Bit(2, 2)", (quint64(1) << 63) - 4},
        {UnsignedTag, quint64(-7), "_MOD64Bit(2, 2)", 1},
        {SignedTag, 4294967296, "_MUL64Bit(1, " + luaLiteral(valueString(4294967296)) + ")", 0},
        {SignedTag, 3, "_MUL64Bit(1, " + luaLiteral(valueString(quint64(-5))) + ")", quint64(-15)},
        {SignedTag, 1, "_ADD64Bit(1, '\\1')", 2},
    };
    for (const auto &c : cases) {
        // Both branches are wrapped in `QVariant` because a bare `qint64` and `quint64` would meet
        // in the unsigned type, and -7 would be stored as 2^64 - 7 for the signed tag.
        service.dataValues.insert(c.tag, c.tag == SignedTag ? QVariant(qint64(c.value)) : QVariant(c.value));
        EXPECT_EQ(evaluate(c.call), QVariant(valueString(c.result))) << c.call.constData() << " of " << c.value;
    }
}

// A divisor of 0, or the most negative value by -1, sets the error number
// and gives 0; the macro goes on.
TEST_F(Macro64BitFunctionsTest, DivisionsThatCannotBeDoneGiveZero)
{
    // Min by -1 would be 2^63, one more than Max, and C++ leaves both that quotient and its
    // remainder undefined.
    const struct
    {
        int tag;
        quint64 value;
        const char *call;
    } cases[] = {
        {SignedTag, 5, "_DIV64Bit(1, 0)"},
        {SignedTag, 5, "_MOD64Bit(1, 0)"},
        {UnsignedTag, 5, "_DIV64Bit(2, 0)"},
        {UnsignedTag, 5, "_MOD64Bit(2, '')"},
        {SignedTag, quint64(Min), "_DIV64Bit(1, -1)"},
        {SignedTag, quint64(Min), "_MOD64Bit(1, -1)"},
    };
    for (const auto &c : cases) {
        service.dataValues.insert(c.tag, c.tag == SignedTag ? QVariant(qint64(c.value)) : QVariant(c.value));
        // Cleared for each row, or the number left by the row before would satisfy the check
        // below.
        service.number = MacroError::None;
        EXPECT_EQ(evaluate(c.call), QVariant(valueString(0))) << c.call;
        EXPECT_EQ(service.number, MacroError::InvalidArgument) << c.call;
    }
    // The unsigned reading of the most negative pattern divides normally.
    holdUnsigned(quint64(Min));
    service.number = MacroError::None;
    // Here -1 is read as 2^64 - 1, which is larger than 2^63, so the quotient is 0 and the whole
    // value remains.
    EXPECT_EQ(evaluate("_DIV64Bit(2, -1)"), QVariant(valueString(0)));
    EXPECT_EQ(evaluate("_MOD64Bit(2, -1)"), QVariant(valueString(quint64(Min))));
    EXPECT_EQ(service.number, MacroError::None);
}

TEST_F(Macro64BitFunctionsTest, ComparisonsFollowTheTagsSign)
{
    // All 64 bits set is -1 on the signed tag and so less than 1, but 2^64 - 1 on the unsigned tag
    // and so greater; there the operand -1 takes the same bits and compares equal. The operator
    // text must match exactly: with blanks around it, 5 > 4 still gives 0.
    const struct
    {
        int tag;
        quint64 value;
        QByteArray call;
        double result;
    } cases[] = {
        {SignedTag, quint64(-1), "_COMPARE64Bit(1, '<', 1)", 1},
        {SignedTag, quint64(-1), "_COMPARE64Bit(1, '>', 1)", 0},
        {UnsignedTag, AllOnes, "_COMPARE64Bit(2, '<', 1)", 0},
        {UnsignedTag, AllOnes, "_COMPARE64Bit(2, '>', 1)", 1},
        {UnsignedTag, AllOnes, "_COMPARE64Bit(2, '==', -1)", 1},
        {SignedTag, 5, "_COMPARE64Bit(1, '>=', 5)", 1},
        {SignedTag, 5, "_COMPARE64Bit(1, '<=', 5)", 1},
        {SignedTag, 5, "_COMPARE64Bit(1, '<=', 4)", 0},
        {SignedTag, 5, "_COMPARE64Bit(1, '==', " + luaLiteral(valueString(5)) + ")", 1},
        {SignedTag, 5, "_COMPARE64Bit(1, '!=', 4)", 0},
        {SignedTag, 5, "_COMPARE64Bit(1, '!=', 5)", 0},
        {SignedTag, 5, "_COMPARE64Bit(1, ' > ', 4)", 0},
    };
    for (const auto &c : cases) {
        service.dataValues.insert(c.tag, c.tag == SignedTag ? QVariant(qint64(c.value)) : QVariant(c.value));
        EXPECT_EQ(evaluate(c.call), QVariant(c.result)) << c.call.constData() << " of " << c.value;
    }
}

TEST_F(Macro64BitFunctionsTest, ATagOfAnotherTypeIsNoError)
{
    service.dataValues.insert(WordTag, 100);
    // The operand comes back as it was given, number or text; the tag's 100 takes no part, or the
    // sum would be 105.
    EXPECT_EQ(evaluate("_ADD64Bit(3, 5)"), QVariant(5.0));
    EXPECT_EQ(evaluate("_ADD64Bit(3, 'abc')"), QVariant(QByteArray("abc")));
    EXPECT_EQ(evaluate("_COMPARE64Bit(3, '<', 500)"), QVariant(0.0));
}

TEST_F(Macro64BitFunctionsTest, FailuresEndTheMacroWithTheirTexts)
{
    // Tag 1 can be read, so its rows fail on their arguments alone; tag 9 is neither in the
    // project nor given a value.
    hold(1);
    const struct
    {
        const char *source;
        const char *error;
    } cases[] = {
        {"x = _ADD64Bit(1, 2, 3)", "OP64Bit: invalid argument"},
        {"x = _DIV64Bit(1)", "OP64Bit: invalid argument"},
        {"x = _ADD64Bit(9, 1)", "OP64Bit: can't read data from tag id:9"},
        {"x = _ADD64Bit(1, true)", "OP64Bit: invalid argument"},
        {"x = _COMPARE64Bit(1, '<')", "COMPARE64Bit: invalid argument"},
        {"x = _COMPARE64Bit(9, '<', 1)", "COMPARE64Bit: can't read tag id 9"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.source), QStringLiteral("[string \"test\"]:1: ") + c.error)
            << c.source;
    }
}
