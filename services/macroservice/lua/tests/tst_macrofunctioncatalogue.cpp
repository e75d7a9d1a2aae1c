// The catalogue of macro functions: its order, kinds and texts.
#include "mflua.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using kmacro::LuaFuncItem;
using kmacro::MFLua;

namespace {

// Checks the static table behind `MFLua`: how many entries it has, in which order, of which kind,
// and with which parameter counts and texts. Entries are reached by position, so this search turns
// a name into an index, or -1 when no entry has it. The table is filled by `initFuncList`, which
// each test calls first so that it can also run alone. Adding, removing or moving an entry means
// changing the totals and, for a run-time function, the ordered name list as well.
int indexOf(const QString &name)
{
    for (int i = 0; i < MFLua::luaFuncCount(); ++i) {
        if (MFLua::name(i) == name)
            return i;
    }
    return -1;
}

} // namespace

TEST(MacroFunctionCatalogue, HoldsItsEntriesOnceInTheirOrder)
{
    MFLua::initFuncList();
    // The second call must leave the table as it is; appending again would give 282 entries.
    MFLua::initFuncList();
    ASSERT_EQ(MFLua::luaFuncCount(), 141);
    int kinds[3] = {};
    QSet<QString> names;
    for (int i = 0; i < MFLua::luaFuncCount(); ++i) {
        const QString name = MFLua::name(i);
        const int kind = MFLua::functionType(i);
        // These two bounds must be fatal, since `kind` is used as an index into the three counters
        // just below.
        ASSERT_GE(kind, 0);
        ASSERT_LE(kind, 2);
        ++kinds[kind];
        names.insert(name);
        // Both checks work in two directions: a leading underscore without the internal kind
        // fails, and so does an internal entry without the underscore. The same goes for the
        // placeholder function and the pseudo kind.
        EXPECT_EQ(name.startsWith(QLatin1Char('_')), kind == LuaFuncItem::Internal) << qPrintable(name);
        EXPECT_EQ(MFLua::function(i) == &MFLua::dummy_pseudo, kind == LuaFuncItem::Pseudo) << qPrintable(name);
        EXPECT_EQ(MFLua::signatures(i), QStringLiteral("vnn"));
        EXPECT_EQ(MFLua::group(i), QStringLiteral("System"));
    }
    // A set drops duplicates, so a name used twice would make it smaller than the table.
    EXPECT_EQ(names.size(), 141);
    // The three kinds add up to the whole table: 36 + 51 + 54 = 141.
    EXPECT_EQ(kinds[LuaFuncItem::Direct], 36);
    EXPECT_EQ(kinds[LuaFuncItem::Pseudo], 51);
    EXPECT_EQ(kinds[LuaFuncItem::Internal], 54);
}

TEST(MacroFunctionCatalogue, TheRunTimeNamesInTheirOrder)
{
    MFLua::initFuncList();
    const QStringList expected{
        "ADD", "SUB", "DIV", "MOD", "_SYNC", "_IDWRITE", "_IDREAD", "_RT2RT", "_R2T", "_T2R", "MUL", "_RCP2PLC",
        "_RCPName2PLC", "_PLC2RCPName", "_PLC2RCP", "AND", "OR", "XOR", "NOT", "SETB", "SET", "RSTB", "RST",
        "INVB", "INV", "RDB", "WRB", "_MOVB", "_BMOVB", "_BMOV", "_FILL", "_CFILL", "_DELAY", "SHL", "SHR",
        "_SWAP", "BCD", "BIN", "HEX", "ASC", "ABS", "NEG", "LOG", "LOG10", "SIN", "COS", "TAN", "CSC", "SEC",
        "COT", "LG", "SM", "_MAX", "_MIN", "_MMOV", "_FG", "_SUM", "_MEAN", "SYNCB", "_RIDX", "_RNID", "_SCMP",
        "_ADD64Bit", "_SUB64Bit", "_MUL64Bit", "_DIV64Bit", "_MOD64Bit", "_COMPARE64Bit", "_RCP2PLCS",
        "_IDWRITE_2", "_IDREAD_2", "_RSTR", "_DELR", "_INSR", "_RCNT", "_R2R", "_ERRNO", "_REPORTERR",
        "_COMOPEN", "_COMCLOSE", "_COMERR", "_COMWR", "_COMWR2", "_COMRD", "_COMRD2", "_COMRD3", "_COMCFG",
        "_COMTO", "_COMCLR", "_COMCINQUE",
    };
    QStringList runTime;
    for (int i = 0; i < MFLua::luaFuncCount(); ++i) {
        // Selecting by kind leaves the 36 direct and 54 internal entries, the 90 names expected
        // above, still in table order.
        if (MFLua::functionType(i) != LuaFuncItem::Pseudo)
            runTime << MFLua::name(i);
    }
    EXPECT_EQ(runTime, expected);
}

TEST(MacroFunctionCatalogue, CountsAndUsageTexts)
{
    MFLua::initFuncList();
    // A null description means the text is not checked, while an empty one demands that the entry
    // has an empty text. `AnyCount` stands in the count column for functions without one fixed
    // number of parameters, such as `ERRNO`, whose text shows it with and without an argument.
    const struct
    {
        const char *name;
        int count;
        const char *description;
    } cases[] = {
        {"ADD", 2, "A1 = ADD(A2,A3)\nSum up A2 and A3 and store result to A1"},
        {"NEG", 1, "A1 = NEG(A2)\nCompute 2's complement of A2"},
        {"SIN", 1, "A1 = SIN(A2)\nCompute sine of A2, unit is in degree"},
        {"SYNCB", 0, "SYNCB()\nInstant sync all value back to PLC"},
        {"ERRNO", MFLua::AnyCount,
         "A1 = ERRNO()\nget last error code\nA1 = ERRNO(A2)\nset/clear error code and return last error\n"
         "Example: ERRNO(0) clear and then return last error"},
        {"_ERRNO", MFLua::AnyCount, "get last error code"},
        {"_MAX", 2, "internal use _MAX(tagstr, infolistid)"},
        {"_CFILL", 3, "internal use _CFILL(const value, 'tag2', list2)"},
        {"COMPARE64Bit", 3, ""},
        {"_COMPARE64Bit", 3, ""},
        {"MMOV", MFLua::AnyCount, nullptr},
        {"_IDWRITE_2", 6, nullptr},
        {"_IDREAD", 4, nullptr},
        {"COMCINQUE", 1, nullptr},
    };
    for (const auto &c : cases) {
        const int index = indexOf(QString::fromLatin1(c.name));
        // Stops at an unknown name before -1 is used as an index.
        ASSERT_GE(index, 0) << c.name;
        EXPECT_EQ(MFLua::countParameter(index), c.count) << c.name;
        if (c.description) {
            EXPECT_EQ(MFLua::description(index), QString::fromLatin1(c.description)) << c.name;
        }
    }
    // The internal forms of the 64-bit and port functions repeat their public texts.
    EXPECT_EQ(MFLua::description(indexOf("_ADD64Bit")), MFLua::description(indexOf("ADD64Bit")));
    EXPECT_EQ(MFLua::description(indexOf("_COMRD3")), MFLua::description(indexOf("COMRD3")));
    // A public text begins with its call form.
    EXPECT_TRUE(MFLua::description(indexOf("BMOV")).startsWith(QStringLiteral("BMOV(A1, A2, A3)\n")));
}
