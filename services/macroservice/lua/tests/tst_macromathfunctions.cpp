// The integer, bit, code-conversion, trigonometric and logarithmic macro
// functions, called from macros run by the Lua host.
#include "luahost.h"
#include "macrotesting.h"
#include "mflua.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kmacro::MFLua;

namespace {

// A default QVariant is invalid, so it differs from a result of 0: it stands for "the function
// gave nothing".
const QVariant Nil;
const double Infinity = std::numeric_limits<double>::infinity();

struct Case
{
    const char *expression;
    QVariant value;
};

class MacroMathFunctionsTest : public MacroFunctionTest
{
protected:
    void expectAll(std::initializer_list<Case> cases)
    {
        // The expression is streamed into the failure text because the rows of a table share one
        // assertion line; a failing row does not stop the rest.
        for (const Case &c : cases)
            EXPECT_EQ(evaluate(c.expression), c.value) << c.expression;
    }
};

} // namespace

TEST_F(MacroMathFunctionsTest, ArithmeticWrapsAtThirtyTwoBits)
{
    // Results are taken as signed 32-bit words: 2147483647 + 1 becomes -2147483648, and 65536 *
    // 65536 = 2^32 leaves 0. Division cuts toward zero and the remainder keeps the dividend's
    // sign, so -7 by 2 gives -3 and -1.
    expectAll({
        {"ADD(2147483647, 1)", -2147483648.0},
        {"ADD('40', 2)", 42.0},
        {"ADD(nil, 5)", 5.0},
        {"ADD(4294967297, 0)", 1.0},
        {"SUB(-2147483648, 1)", 2147483647.0},
        {"MUL(65536, 65536)", 0.0},
        {"MUL(-3, 7)", -21.0},
        {"DIV(7, -2)", -3.0},
        {"MOD(7, -2)", 1.0},
        {"DIV(-7, 2)", -3.0},
        {"MOD(-7, 2)", -1.0},
        {"NEG(-2147483648)", -2147483648.0},
        {"NEG(5)", -5.0},
        {"ABS(-2147483648)", -2147483648.0},
        {"ABS(-9)", 9.0},
        {"LG(3, 8)", 8.0},
        {"LG(8, 3)", 8.0},
        {"SM(3, 8)", 3.0},
        {"SM(8, -3)", -3.0},
    });
}

// A zero divisor gives no result; the one quotient no word holds sets the
// error number and gives 0, and the macro goes on.
TEST_F(MacroMathFunctionsTest, DivisionsThatCannotBeDoneDoNotStopTheMacro)
{
    expectAll({{"DIV(5, 0)", Nil}, {"MOD(5, 0)", Nil}});
    EXPECT_EQ(service.number, MacroError::None);
    // The quotient would be 2147483648, one more than a signed word holds.
    for (const char *expression : {"DIV(-2147483648, -1)", "MOD(-2147483648, -1)"}) {
        // Reset for each expression, so that the second cannot pass on the number the first one
        // left.
        service.number = MacroError::None;
        EXPECT_EQ(evaluate(expression), QVariant(0.0)) << expression;
        EXPECT_EQ(service.number, MacroError::InvalidArgument) << expression;
    }
    // The failed division counts as 0 in the sum, 0 + 3; a nil there would raise a Lua error.
    EXPECT_EQ(evaluate("DIV(-2147483648, -1) + DIV(9, 3)"), QVariant(3.0));
}

TEST_F(MacroMathFunctionsTest, BitsAndShiftsCountTheLowEightBitsOfTheBitNumber)
{
    // The bit number is taken modulo 256 first and then has to be below 32 to have an effect: 258
    // becomes 2, while -1 becomes 255 and changes nothing. SHR fills with zeros, so -8
    // (0xFFFFFFF8) becomes 0x7FFFFFFC. NOT turns 0 and 1 into each other but inverts all bits of
    // 2, giving -3.
    expectAll({
        {"AND(12, 10)", 8.0},
        {"OR(12, 10)", 14.0},
        {"XOR(12, 10)", 6.0},
        {"NOT(0)", 1.0},
        {"NOT(1)", 0.0},
        {"NOT(2)", -3.0},
        {"NOT(-1)", 0.0},
        {"SET(4)", 5.0},
        {"RST(5)", 4.0},
        {"INV(5)", 4.0},
        {"INV(4)", 5.0},
        {"SETB(0, 31)", -2147483648.0},
        {"SETB(0, 32)", 0.0},
        {"SETB(0, 256)", 1.0},
        {"SETB(0, -1)", 0.0},
        {"RSTB(-1, 0)", -2.0},
        {"RSTB(-1, 40)", -1.0},
        {"INVB(1, 3)", 9.0},
        {"RDB(-1, 31)", 1.0},
        {"RDB(-1, 32)", 0.0},
        {"RDB(4, 2)", 1.0},
        {"RDB(4, 258)", 1.0},
        {"WRB(5, 0, 0)", 4.0},
        {"WRB(5, 1, 7)", 7.0},
        {"SHL(1, 31)", -2147483648.0},
        {"SHL(1, 33)", 0.0},
        {"SHL(1, 257)", 2.0},
        {"SHR(-1, 28)", 15.0},
        {"SHR(-8, 1)", 2147483644.0},
        {"SHR(-1, 32)", 0.0},
    });
}

TEST_F(MacroMathFunctionsTest, SwapTurnsTheBytesOfTheSourceWidth)
{
    // With width 16 the expected value is the source moved up 8 bits plus its high byte: 0x123400
    // + 0x12. Width 0 leaves the source as it is, and width 8 gives nothing.
    expectAll({
        {"_SWAP(0x1234, 16)", double(0x00123412)},
        {"_SWAP(0x12345678, 32)", double(0x78563412)},
        {"_SWAP(0x78, 32)", double(0x78000000)},
        {"_SWAP(0x12345678, 0)", double(0x12345678)},
        {"_SWAP(9, 8)", Nil},
    });
}

TEST_F(MacroMathFunctionsTest, CodeConversions)
{
    // BCD puts each decimal digit in four bits: 2765 becomes 0x2765, which is 10085. Eight digits
    // are the limit, and a leading 9 sets the sign bit, hence the 2^32 taken off. BIN(26) is 0
    // because 26 is 0x1A and A is no decimal digit. HEX reads 'ff' as hexadecimal but '10' as ten.
    expectAll({
        {"BCD(2765)", 10085.0},
        {"BCD(99999999)", double(0x99999999u) - 4294967296.0},
        {"BCD(100000000)", 0.0},
        {"BCD(-1)", -1.0},
        {"BIN(10085)", 2765.0},
        {"BIN(26)", 0.0},
        {"BIN(BCD(12345678))", 12345678.0},
        {"HEX('ff')", 255.0},
        {"HEX('10')", 10.0},
        {"HEX('0x1F')", 31.0},
        {"HEX('xyz')", 0.0},
        {"HEX('FFFFFFFF')", 0.0},
        {"HEX('7FFFFFFF')", 2147483647.0},
        {"HEX(12)", 12.0},
        {"HEX(nil)", Nil},
        {"ASC(10)", QByteArray("a")},
        {"ASC(15)", QByteArray("f")},
        {"ASC(16)", QByteArray("0")},
        {"ASC(3)", QByteArray("3")},
        {"ASC(-1)", QByteArray("-1")},
        {"ASC(-2147483648)", QByteArray("-80000000")},
        {"ASC('AB')", QByteArray("AB")},
        {"ASC('A\\0B')", QByteArray("A")},
    });
    // A value that is neither number nor text is given back.
    EXPECT_EQ(run("result = HEX(true)"), QString());
    // Looked up in the Lua state itself, since the Lua type of the result is what counts here.
    lua_State *L = lua.lua_get_buffer();
    lua_getglobal(L, "result");
    EXPECT_EQ(lua_type(L, -1), LUA_TBOOLEAN);
    lua_pop(L, 1);
}

TEST_F(MacroMathFunctionsTest, AnglesInWholeDegreesInFloatPrecision)
{
    // The expected values are floats widened to double, so COS(60) is the float just below 0.5. At
    // the poles the functions give infinity, not a large finite number.
    expectAll({
        {"SIN(30)", 0.5},
        {"SIN(390)", 0.5},
        {"SIN(180)", 0.0},
        {"SIN(0)", 0.0},
        {"SIN(360)", 0.0},
        {"COS(60)", 0.4999999701976776},
        {"COS(90)", 0.0},
        {"COS(270)", 0.0},
        {"TAN(45)", 1.0},
        {"TAN(90)", Infinity},
        {"TAN(270)", Infinity},
        {"TAN(180)", 0.0},
        {"CSC(30)", 2.0},
        {"CSC(180)", Infinity},
        {"CSC(0)", Infinity},
        {"SEC(60)", 2.0},
        {"SEC(90)", Infinity},
        {"COT(45)", 0.9999999403953552},
        {"COT(90)", 0.0},
        {"COT(180)", Infinity},
        {"COT(0)", Infinity},
        {"LOG(1)", 0.0},
        {"LOG(10)", 2.3025851249694824},
        {"LOG10(100)", 2.0},
        {"LOG10(0)", -Infinity},
        {"SIN()", Nil},
    });
    // Negative angles are not reduced, so the float computation shows.
    const double cosMinus90 = evaluate("COS(-90)").toDouble();
    // In float, -90 degrees is not quite a quarter turn, so a small remainder is left where
    // COS(90) gives 0.
    EXPECT_LT(cosMinus90, -4.37e-8);
    EXPECT_GT(cosMinus90, -4.38e-8);
    const double tanMinus90 = evaluate("TAN(-90)").toDouble();
    // The tangent is about 1 / 4.37e-8, or 2.29e7: large but finite, unlike TAN(90).
    EXPECT_TRUE(std::isfinite(tanMinus90));
    EXPECT_GT(tanMinus90, 2.2e7);
    EXPECT_LT(tanMinus90, 2.4e7);
    // NaN equals nothing, itself included, so this case cannot stand in the table above.
    EXPECT_TRUE(std::isnan(evaluate("LOG(-1)").toDouble()));
}

// With a wrong argument count a function gives nothing and raises nothing.
TEST_F(MacroMathFunctionsTest, AWrongArgumentCountYieldsNil)
{
    MFLua::initFuncList();
    const QStringList names{"ADD", "SUB", "MUL", "DIV", "MOD", "NEG", "ABS", "LG", "SM", "AND", "OR", "XOR",
                            "NOT", "SET", "RST", "INV", "SETB", "RSTB", "INVB", "RDB", "WRB", "SHL", "SHR", "_SWAP",
                            "BCD", "BIN", "HEX", "ASC", "SIN", "COS", "TAN", "CSC", "SEC", "COT", "LOG", "LOG10"};
    int checked = 0;
    for (int i = 0; i < MFLua::luaFuncCount(); ++i) {
        if (!names.contains(MFLua::name(i)))
            continue;
        ++checked;
        const int count = MFLua::countParameter(i);
        // One argument too few and one too many: ADD is called as ADD(1) and ADD(1, 1, 1), NEG as
        // NEG() and NEG(1, 1).
        for (const int given : {count - 1, count + 1}) {
            QByteArrayList arguments;
            for (int a = 0; a < given; ++a)
                arguments << "1";
            const QByteArray call = MFLua::name(i).toLatin1() + "(" + arguments.join(", ") + ")";
            EXPECT_EQ(evaluate(call), Nil) << call.constData();
        }
    }
    // Without this count, a name absent from the function table would be skipped and the test
    // would still pass.
    EXPECT_EQ(checked, names.size());
}
