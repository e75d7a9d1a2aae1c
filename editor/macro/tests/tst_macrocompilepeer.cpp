// Macros that use tags, sub macros and instructions, compiled, checked by
// Debian's luac5.2, and run by a macro runner on a Modbus TCP link to the
// libmodbus test slave.
#include "actionmacroservicesmanager.h"
#include "compiledmacrofiles.h"
#include "fakerecipeservice.h"
#include "luaccheck.h"
#include "luahost.h"
#include "macroexamples.h"
#include "macrocompilesession.h"
#include "macrocompiletools.h"
#include "macrolinks.h"
#include "modbustestslave.h"
#include "recipemacrowrapper.h"
#include "reciperuntimeprocessor.h"
#include "recipeservice.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>


#include <gtest/gtest.h>

namespace {

using Tools = MacroCompileTools;

// These ids show up in the generated Lua: a tag with id 1 is written there as tag.__tag__1, so the
// expected texts below depend on these values.
enum Tag { Hr1 = 1, Hr2 = 2 };

// Macro text refers to a tag by the "name" put in here, as in #hr1_u16, while the generated code
// refers to it by id. Both tags are words on neighbouring registers, HR1 and HR2, which the slave
// counts as 0 and 1.
QJsonArray tags()
{
    QJsonObject hr1 = MacroLinks::tag(Hr1, 2, 4, "HR1");
    hr1.insert("name", "hr1_u16");
    QJsonObject hr2 = MacroLinks::tag(Hr2, 2, 4, "HR2");
    hr2.insert("name", "hr2_u16");
    return QJsonArray{hr1, hr2};
}

// What one compile leaves behind. After a failure the fields stay empty, which is what the tests
// look for with isEmpty().
struct Compiled
{
    QByteArray code;
    QByteArray carryData;
    QString luaText;
};

// A whole compile; on failure the error state tells.
Compiled compile(const MacroCompileSession::CustomMacros &macros, QString name)
{
    // The session holds the macro set that test_compile looks the name up in, so it has to exist
    // before that call and stay in scope until the carry data is read.
    MacroCompileSession session(macros);
    Compiled result;
    result.code = Tools::test_compile(name);
    // A null array means that the compile failed. The carry data is taken just after a success,
    // while it still belongs to this macro.
    if (!result.code.isNull()) {
        result.luaText = QString::fromLatin1(result.code);
        result.carryData = Tools::dumpCarryData();
    }
    return result;
}

class MacroCompilePeerTest : public ::testing::Test
{
protected:
    // The slave starts first because the link needs its port. A failed ASSERT here makes gtest
    // skip the test body but still run TearDown, so TearDown must cope with links being null.
    void SetUp() override
    {
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        links = std::make_unique<MacroLinks>(slave.port(), tags(), 1000);
        ASSERT_TRUE(links->isValid()) << qPrintable(links->error());
    }

    // The manager was handed the links, so it is dropped here, before the fixture's members are
    // destroyed.
    void TearDown() override { ActionMacroServicesManager::drop(); }

    // Puts a compiled macro where the services look for it, then starts them. The pool and mapping
    // files are written before startAllServices(), so that the services start with this macro in
    // place.
    void install(const QString &name, const Compiled &compiled)
    {
        const QList<RuntimeMacro> pool{
            RuntimeMacro{compiled.code, name, CompiledMacroFiles::readInfoLists(compiled.carryData)}};
        ASSERT_TRUE(CompiledMacroFiles::writePool(CompiledMacroFiles::poolFilePath(), pool));
        // The pool has a single entry, and the mapping ties the macro's name to it by its
        // position, 0.
        ASSERT_TRUE(CompiledMacroFiles::writeMapping(CompiledMacroFiles::mappingFilePath(), {{name, 0}}));
        ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
        manager->setComs(links->links());
        manager->startAllServices();
    }

    // Register 0 starts at 41 and register 1 at 7. Neither 42 nor 41, the results awaited in
    // register 1, is there beforehand, so seeing one proves that the macro wrote it. Declared
    // before links, the slave is destroyed after them.
    ModbusTestSlave slave{{QStringLiteral("HR:0=41,7")}};
    std::unique_ptr<MacroLinks> links;
};

} // namespace

TEST_F(MacroCompilePeerTest, AMainMacroCallingSubALeavesHr2OneAboveHr1)
{
    // SubA reads HR1 and writes HR2, so with 41 in HR1 the run must leave 42 in HR2. Main does no
    // tag access of its own, which means the result can come only through the call.
    const MacroCompileSession::CustomMacros macros{
        {QStringLiteral("Main"), QStringLiteral("local ready = true\r\nSubA()\r\n")},
        {QStringLiteral("SubA"), QStringLiteral("#hr2_u16 = #hr1_u16 + 1")},
    };
    const Compiled compiled = compile(macros, QStringLiteral("Main"));
    ASSERT_FALSE(compiled.code.isEmpty()) << Tools::g_last_error_line << ": " << qPrintable(Tools::g_last_error_msg);
    // The sub macro becomes a numbered function ahead of the main text, because Lua has to execute
    // the definition before the call to it. Main's SubA() turns into __func__0(), and the tag
    // names turn into ids.
    EXPECT_EQ(compiled.luaText, QStringLiteral("function __func__0()\r\ntag.__tag__2 = tag.__tag__1 + 1\r\nend\r\n"
                                               "--start--qzt_main_stamp_0x001\r\nlocal ready = true\r\n\r\n"
                                               "__func__0()\r\n\r\n\r\n\r\n"));
    QString luacError;
    EXPECT_TRUE(acceptedByLuac(compiled.luaText.toUtf8(), luacError)) << qPrintable(luacError);
    // This macro has nothing to carry over to the run time, so the three lists read back empty.
    EXPECT_EQ(CompiledMacroFiles::readInfoLists(compiled.carryData), (Tools::CarryData{{}, {}, {}}));

    install(QStringLiteral("Main"), compiled);
    ASSERT_TRUE(ActionMacroServicesManager::instance()->processOnce(QStringLiteral("Main")));
    // The macro's write reaches the slave over the TCP link, so the register is polled up to a
    // time limit instead of being read once.
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(1) == 42; }, 5000)) << slave.readRegister(1);
    EXPECT_EQ(slave.readRegister(0), 41);
}

TEST_F(MacroCompilePeerTest, ErrorsPointAtTheMainMacroLineOrNameTheSubMacro)
{
    const struct
    {
        const char *main;
        const char *subA;
        int line;
        const char *message;
    } cases[] = {
        {"SubA()\nx = = 1", "#hr2_u16 = 1", 2, "unexpected symbol near '='"},
        {"SubA()", "y = 1\n#hr2_u16 = = 1", 0, "Syntax error in sub macro [SubA]"},
        {"SubA()\n#nothing = 1", "y = 1", 2, "Tag name 'nothing' doesn't exist"},
        {"SubA()", "#nothing = 1", 0, "Syntax error in sub macro [SubA]"},
        {"SubA()\nFOO()", "#hr2_u16 = 1", 2, "unknown symbol 'FOO'"},
        {"x = 1\nSubA()", "Main()", 0, "Macro contains recursive calling"},
    };
    for (const auto &c : cases) {
        const MacroCompileSession::CustomMacros macros{{QStringLiteral("Main"), QString::fromLatin1(c.main)},
                                                        {QStringLiteral("SubA"), QString::fromLatin1(c.subA)}};
        // The compile has to come before the two checks below, which read the error state it
        // leaves behind. EXPECT lets the remaining rows run after a mismatch.
        EXPECT_TRUE(compile(macros, QStringLiteral("Main")).code.isEmpty()) << c.main;
        EXPECT_EQ(Tools::g_last_error_line, c.line) << c.main;
        EXPECT_EQ(Tools::g_last_error_msg, QString::fromLatin1(c.message)) << c.main;
    }
}

TEST_F(MacroCompilePeerTest, AnExpandedMultiMoveCopiesHr1IntoHr2)
{
    // Register 1 starts at 7, so finding 41 there shows that the instruction copied HR1.
    const MacroCompileSession::CustomMacros macros{
        {QStringLiteral("Copy"), QStringLiteral("ERRNO(0)\nMMOV(#hr1_u16, #hr2_u16)")}};
    const Compiled compiled = compile(macros, QStringLiteral("Copy"));
    ASSERT_FALSE(compiled.code.isEmpty()) << Tools::g_last_error_line << ": " << qPrintable(Tools::g_last_error_msg);
    // The instruction gets its tags as quoted names, not as values, so that it can write to the
    // second one. With no sub macro called, the text has neither a function nor a start line.
    EXPECT_EQ(compiled.luaText, QStringLiteral("_ERRNO(0)\r\n_MMOV(\"tag.__tag__1\",\"tag.__tag__2\")\r\n"));
    QString luacError;
    EXPECT_TRUE(acceptedByLuac(compiled.code, luacError)) << qPrintable(luacError);

    install(QStringLiteral("Copy"), compiled);
    ASSERT_TRUE(ActionMacroServicesManager::instance()->processOnce(QStringLiteral("Copy")));
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(1) == 41; }, 5000)) << slave.readRegister(1);
}

namespace {

// The word fields of the recipe group the Recipe example uses.
constexpr int RecipeFields = 7;

// The built-in examples, each its header's name and its lines.
QList<QPair<QString, QString>> builtInExamples()
{
    QList<QPair<QString, QString>> examples;
    // A header is a whole line in brackets: "[For Loop]" gives the name "For Loop". The anchors
    // keep a Lua line that merely contains an index, such as x[1], from being taken for one.
    const QRegularExpression header(QStringLiteral("^\\[(.+)\\]$"));
    // Lines ahead of the first header belong to no example and are dropped. Later ones are added
    // to the example opened last, each with its newline put back.
    for (const QString &line : MacroExamples::instance()->exampleLines()) {
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch())
            examples.append({match.captured(1), QString()});
        else if (!examples.isEmpty())
            examples.last().second += line + QLatin1Char('\n');
    }
    return examples;
}

// Every tag the examples name, each a register of its own on the slave
// (Tag_Result a 32-bit pair), far enough apart for the block instructions'
// runs.
QJsonArray exampleTags(QMap<QString, int> &addresses)
{
    // The marker a run sets when the example's last line is done, and the
    // tags of the recipe fields.
    QSet<QString> names{QStringLiteral("Tag_Done")};
    for (int field = 1; field <= RecipeFields; ++field)
        names.insert(QStringLiteral("Field%1").arg(field));
    // Takes the word after each '#', the way macro text names a tag. The set folds a name used by
    // several examples into one tag, which they then share.
    const QRegularExpression symbol(QStringLiteral("#(\\w+)"));
    for (const auto &example : builtInExamples()) {
        for (auto it = symbol.globalMatch(example.second); it.hasNext();)
            names.insert(it.next().captured(1));
    }
    // A QSet has no fixed order, so the names are sorted to give a tag the same id and address in
    // each run of the tests.
    QStringList sorted = names.values();
    sorted.sort();
    QJsonArray tags;
    for (int i = 0; i < sorted.size(); ++i) {
        // The first name gets id 100 at HR100, the fourth id 103 at HR130. A tag thus has ten
        // registers to itself; the longest run given below takes five.
        const int address = 100 + 10 * i;
        // The loops' product of 1 to 10 needs 32 bits.
        const int type = sorted.at(i) == QLatin1String("Tag_Result") ? 6 : 4;
        QJsonObject tag = MacroLinks::tag(100 + i, 2, type, QStringLiteral("HR%1").arg(address));
        tag.insert("name", sorted.at(i));
        tags.append(tag);
        // The caller's map is filled along the way. The fixture's register helpers find a tag
        // through it, so it must be complete before they are used.
        addresses.insert(sorted.at(i), address);
    }
    return tags;
}

// Two recipe groups: the Recipe example moves fields 3 to 6 of the
// third recipe of the second group, whose fields are all words.
QJsonObject exampleRecipes()
{
    QJsonArray fields;
    for (int field = 1; field <= RecipeFields; ++field)
        fields.append(QJsonObject{{"id", field}, {"name", QStringLiteral("F%1").arg(field)},
                                  {"tag", QStringLiteral("Field%1").arg(field)}});
    // The seven values match RecipeFields one for one, so a change of that constant needs a change
    // here too.
    QJsonArray recipes;
    for (int recipe = 1; recipe <= 3; ++recipe)
        recipes.append(QJsonObject{{"id", recipe}, {"name", QStringLiteral("R%1").arg(recipe)},
                                   {"values", QJsonArray{1, 2, 3, 4, 5, 6, 7}}});
    const QJsonObject first{
        {"id", 1}, {"name", "First"},
        {"fields", QJsonArray{QJsonObject{{"id", 1}, {"name", "F"}, {"tag", "Field1"}}}},
        {"recipes", QJsonArray{QJsonObject{{"id", 1}, {"name", "R"}, {"values", QJsonArray{1}}}}}};
    const QJsonObject words{{"id", 2}, {"name", "Words"}, {"fields", fields}, {"recipes", recipes}};
    return {{"recipes", QJsonArray{first, words}}};
}

class MacroExamplesOnTheSlave : public ::testing::Test
{
protected:
    // Building the links also fills addresses, through exampleTags(), and passes in the recipes.
    // The recipe service is checked after that, and the registry and the processor are built on it
    // last.
    void SetUp() override
    {
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        links = std::make_unique<MacroLinks>(slave.port(), exampleTags(addresses), 1000, exampleRecipes());
        ASSERT_TRUE(links->isValid()) << qPrintable(links->error());
        // The recipe service as the host sets it up: found by the compiler
        // in the registry, reached by the run-time transfers through the
        // macro wrapper.
        ASSERT_TRUE(RecipeService::instance() && RecipeService::isInit());
        registry = std::make_unique<FakeServiceFactory>(RecipeService::instance());
        recipeRuntime = std::make_unique<RecipeRuntimeProcessor>();
        recipeRuntime->setRecipeService(RecipeService::instance());
        // The wrapper gets a bare pointer, and the fixture keeps ownership of the processor. The
        // wrapper therefore has to be dropped before the processor is reset.
        RecipeMacroWrapper::instance()->setProcessor(recipeRuntime.get());
    }

    // Takes things down from the user to the used: first the manager that runs the macros, then
    // the wrapper they transfer recipes through, then what was built on the service, and the
    // service itself last.
    void TearDown() override
    {
        ActionMacroServicesManager::drop();
        RecipeMacroWrapper::drop();
        registry.reset();
        // The processor lets go of the service as it goes, so it goes first.
        recipeRuntime.reset();
        RecipeService::drop();
    }

    // The slave's index of holding register HR1 is 0.
    int registerIndex(const char *tag, int offset) const
    {
        // A tag at HR130 with offset 2 gives index 131; a null tag with offset 2000 gives 1999. A
        // name missing from the map counts as address 0, so a misspelt tag leads to a wrong index
        // and not to an error.
        return (tag ? addresses.value(QLatin1String(tag)) + offset : offset) - 1;
    }
    // Writes straight into the slave, without going through the link. The result must be checked
    // by the caller.
    bool writeTag(const char *tag, int offset, quint16 value)
    {
        return slave.writeRegister(registerIndex(tag, offset), value);
    }

    // The value of a tag's register, or of Tag_Result's pair, low word first.
    quint32 valueOf(const QString &name)
    {
        // The address is one above the slave's index, so address - 1 is the tag's own register and
        // address the one after it. For Tag_Result, 0x5f00 and 0x37 combine to 0x375f00, which is
        // 3628800.
        const int address = addresses.value(name);
        const quint32 low = quint32(slave.readRegister(address - 1));
        return name == QLatin1String("Tag_Result") ? low | quint32(slave.readRegister(address)) << 16 : low;
    }

    ModbusTestSlave slave{{QStringLiteral("HR:0=0")}};
    std::unique_ptr<MacroLinks> links;
    QMap<QString, int> addresses;
    std::unique_ptr<FakeServiceFactory> registry;
    std::unique_ptr<RecipeRuntimeProcessor> recipeRuntime;
};

} // namespace

TEST_F(MacroExamplesOnTheSlave, EveryBuiltInExampleCompiles)
{
    const auto examples = builtInExamples();
    // The fixed count keeps the loop below from passing on a list that was parsed short or empty.
    // It has to be raised when an example is added.
    ASSERT_EQ(examples.size(), 17);
    for (const auto &example : examples) {
        const Compiled compiled = compile({{QStringLiteral("Example"), example.second}}, QStringLiteral("Example"));
        EXPECT_FALSE(compiled.code.isEmpty()) << qPrintable(example.first) << ": line " << Tools::g_last_error_line
                                              << ": " << qPrintable(Tools::g_last_error_msg);
    }
}

TEST_F(MacroExamplesOnTheSlave, TheLoopExamplesCountATagUpToElevenAndMultiplyUpToTen)
{
    for (const char *name : {"For Loop", "While Loop"}) {
        // Without this the second pass would meet the manager of the first, already started with
        // the For Loop macro. Dropping it makes instance() below start afresh from the files just
        // written.
        ActionMacroServicesManager::drop();
        for (const auto &example : builtInExamples()) {
            if (example.first != QLatin1String(name))
                continue;
            const Compiled compiled = compile({{QStringLiteral("Loop"), example.second}}, QStringLiteral("Loop"));
            ASSERT_FALSE(compiled.code.isEmpty()) << name << ": " << qPrintable(Tools::g_last_error_msg);
            const QList<RuntimeMacro> pool{
                RuntimeMacro{compiled.code, QStringLiteral("Loop"), CompiledMacroFiles::readInfoLists(compiled.carryData)}};
            ASSERT_TRUE(CompiledMacroFiles::writePool(CompiledMacroFiles::poolFilePath(), pool));
            ASSERT_TRUE(CompiledMacroFiles::writeMapping(CompiledMacroFiles::mappingFilePath(), {{"Loop", 0}}));
        }
        // The first pass leaves 11 in TagNum and the product in Tag_Result. With TagNum back at 0,
        // the wait below cannot be satisfied by those old values before the second macro runs.
        ASSERT_TRUE(slave.writeRegister(addresses.value("TagNum") - 1, 0));
        ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
        manager->setComs(links->links());
        manager->startAllServices();
        ASSERT_TRUE(manager->processOnce(QStringLiteral("Loop")));
        // 3628800 is the product of 1 to 10. The counter ends at 11, one past the last factor.
        EXPECT_TRUE(waitUntil([&] { return valueOf("TagNum") == 11u && valueOf("Tag_Result") == 3628800u; }, 30000))
            << name << ": TagNum " << valueOf("TagNum") << ", Tag_Result " << valueOf("Tag_Result");
    }
}

namespace {

// A register of a tag's run: the tag's own at offset 0, the next at 1 ...;
// without a tag, holding register `offset` itself.
struct Register
{
    // Null means that offset is itself the holding register's number, which the indirect examples
    // need for registers such as 2000 that have no tag.
    const char *tag;
    int offset;
    quint16 value;
};

// An example run: the registers given before it, what they must hold once
// its last line is done, and the least time its pauses take.
struct ExampleRun
{
    const char *example;
    QList<Register> given;
    // May be empty: the run then passes when it reaches its end within the time limit.
    QList<Register> expected;
    // In milliseconds, and a lower bound only; 0 sets no bound.
    int pausedMs = 0;
};

// A failing run is named by its example.
void PrintTo(const ExampleRun &run, std::ostream *out)
{
    *out << run.example;
}

// Sentinel a result register holds before the run, so that a result not
// written shows.
constexpr quint16 Unwritten = 999;

// The expected values follow from the given ones. For the bit examples: 12 and 10 give 8 by AND
// and 14 by OR; 221 without bit 0 is 220, without bit 3 it is 213; 221 is 0xdd, which moves to the
// high byte as 0xdd00; 213 shifted by 2 gives 852 to the left and 53 to the right. The loops'
// product is split into its low word 0x5f00 and high word 0x37.
QList<ExampleRun> exampleRuns()
{
    return {
        {"Math Operation",
         {{"Tag_OP1", 0, 7}, {"Tag_OP2", 0, 3}, {"Tag_Result", 0, Unwritten}},
         {{"Tag_Result", 0, 1}}},
        {"Advanced Math Operation",
         {{"Tag_Val", 0, 3}, {"Tag_Val", 1, 9}, {"Tag_Val", 2, 4}, {"Tag_Val", 3, 1}, {"Tag_Val", 4, 5},
          {"Tag_OP1", 0, 7}, {"Tag_OP2", 0, 3}, {"Tag_Max", 0, Unwritten}, {"Tag_Min", 0, Unwritten},
          {"Tag_SM", 0, Unwritten}},
         {{"Tag_Max", 0, 9}, {"Tag_Min", 0, 1}, {"Tag_SM", 0, 3}}},
        {"System Functions", {{"Tag_msec", 0, 100}}, {}, 100 + 200 + 300},
        // The last write is of 20.
        {"Indirect Write Operation", {{"Tag_Val", 0, 55}, {"Tag_Addr", 0, 2000}}, {{nullptr, 2000, 20}}},
        {"Indirect Read Operation",
         {{"Tag_Addr", 0, 2001}, {nullptr, 2001, 77}, {"Tag_IRD", 0, Unwritten}}, {{"Tag_IRD", 0, 77}}},
        {"Recipe Operation",
         {{"Tag_SrcReg", 0, 11}, {"Tag_SrcReg", 1, 12}, {"Tag_SrcReg", 2, 13}, {"Tag_SrcReg", 3, 14}},
         {{"Tag_DestReg", 0, 11}, {"Tag_DestReg", 1, 12}, {"Tag_DestReg", 2, 13}, {"Tag_DestReg", 3, 14}}},
        {"Bit Operation",
         {{"Tag_OP1", 0, 12}, {"Tag_OP2", 0, 10}, {"Tag_Val", 0, 221}, {"Tag_Flag", 0, 1},
          {"Tag_AND", 0, Unwritten}, {"Tag_OR", 0, Unwritten}, {"Tag_RST", 0, Unwritten},
          {"Tag_RSTB", 0, Unwritten}, {"Tag_SWAP", 0, Unwritten}, {"Tag_WRB", 0, Unwritten}},
         {{"Tag_AND", 0, 8}, {"Tag_OR", 0, 14}, {"Tag_RST", 0, 220}, {"Tag_RSTB", 0, 213},
          {"Tag_SWAP", 0, 0xdd00}, {"Tag_WRB", 0, 221}}},
        {"Bitwise Shift Operators",
         {{"Tag_Val", 0, 213}, {"Tag_BitIndex", 0, 2}, {"Tag_SHL", 0, Unwritten}, {"Tag_SHR", 0, Unwritten}},
         {{"Tag_SHL", 0, 852}, {"Tag_SHR", 0, 53}}},
        {"Fill/Move Bit Block/Block Move Operators",
         {{"Tag_SrcReg_StartAddr", 0, 1}, {"Tag_SrcReg_StartAddr", 1, 2}, {"Tag_SrcReg_StartAddr", 2, 3},
          {"Tag_SrcReg_StartAddr", 3, 4}, {"Tag_SrcReg_StartAddr", 4, 5}},
         {{"Tag_StartAddr", 0, 20}, {"Tag_StartAddr", 1, 20}, {"Tag_StartAddr", 2, 20},
          {"Tag_DestReg_StartAddr", 0, 1}, {"Tag_DestReg_StartAddr", 1, 2}, {"Tag_DestReg_StartAddr", 2, 3},
          {"Tag_DestReg_StartAddr", 3, 4}, {"Tag_DestReg_StartAddr", 4, 5}}},
        {"Trigonometric functions",
         {{"Tag_Val", 0, 0}, {"Tag_SIN", 0, Unwritten}, {"Tag_TAN", 0, Unwritten}},
         {{"Tag_SIN", 0, 0}, {"Tag_TAN", 0, 0}}},
        // What these leave is what they found: the run ending is the result.
        {"Sync operations", {{"TagReadSync", 0, 5}}, {}},
        {"if_then", {{"Tag", 0, 5}}, {{"Tag", 0, 0}}},
        {"if_then_else", {{"TagFlag", 0, 3}, {"Tag", 0, Unwritten}}, {{"Tag", 0, 1}}},
        {"if_then_elseif", {{"TagFlag", 0, 1}, {"Tag", 0, Unwritten}}, {{"Tag", 0, 2}}},
        {"For Loop", {{"TagNum", 0, 0}}, {{"TagNum", 0, 11}, {"Tag_Result", 0, 0x5f00}, {"Tag_Result", 1, 0x37}}},
        {"While Loop", {{"TagNum", 0, 0}}, {{"TagNum", 0, 11}, {"Tag_Result", 0, 0x5f00}, {"Tag_Result", 1, 0x37}}},
        {"Goto and Label", {}, {}},
    };
}

} // namespace

// Adds the parameter to the fixture, so that each run gets a slave, links and recipe service of
// its own and finds no values from another example.
class MacroExampleRunsOnTheSlave : public MacroExamplesOnTheSlave, public ::testing::WithParamInterface<ExampleRun>
{
};

// Every built-in example has its run below.
TEST_F(MacroExamplesOnTheSlave, EveryBuiltInExampleHasItsRun)
{
    QStringList examples;
    for (const auto &example : builtInExamples())
        examples << example.first;
    QStringList runs;
    for (const ExampleRun &run : exampleRuns())
        runs << QString::fromLatin1(run.example);
    // The table need not follow the order of the examples, so both lists are sorted. Comparing
    // whole lists catches a missing run, a misspelt name and a duplicate alike.
    examples.sort();
    runs.sort();
    EXPECT_EQ(runs, examples);
}

// The example runs to its end, marked by a line added after its own, on the
// slave, leaving the results its lines compute.
TEST_P(MacroExampleRunsOnTheSlave, RunsToItsResults)
{
    const ExampleRun &run = GetParam();
    // Stays empty when no example has the run's name, which the ASSERT after the loop reports.
    QString text;
    for (const auto &example : builtInExamples()) {
        if (example.first == QLatin1String(run.example))
            text = example.second;
    }
    ASSERT_FALSE(text.isEmpty()) << run.example;
    // The marker must not read 1 before the macro sets it, or the wait below would end at once.
    ASSERT_TRUE(writeTag("Tag_Done", 0, 0));
    // The inputs and sentinels are in the slave before the services start, so the macro cannot run
    // on older values.
    for (const Register &r : run.given)
        ASSERT_TRUE(writeTag(r.tag, r.offset, r.value)) << (r.tag ? r.tag : "HR") << "+" << r.offset;
    // The indirect examples name a 'D' register, which a Modbus link has
    // none of: the user of this link writes its holding registers.
    text += QStringLiteral("\n#Tag_Done = 1\n");
    text.replace(QStringLiteral(",'D')"), QStringLiteral(",'HR')"));
    const Compiled compiled = compile({{QStringLiteral("Example"), text}}, QStringLiteral("Example"));
    ASSERT_FALSE(compiled.code.isEmpty()) << qPrintable(Tools::g_last_error_msg);
    const QList<RuntimeMacro> pool{RuntimeMacro{compiled.code, QStringLiteral("Example"),
                                                CompiledMacroFiles::readInfoLists(compiled.carryData)}};
    ASSERT_TRUE(CompiledMacroFiles::writePool(CompiledMacroFiles::poolFilePath(), pool));
    ASSERT_TRUE(CompiledMacroFiles::writeMapping(CompiledMacroFiles::mappingFilePath(), {{"Example", 0}}));
    ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
    manager->setComs(links->links());
    manager->startAllServices();
    // Started just before the macro is triggered, so that its pauses fall wholly within the
    // measured time. For System Functions that is at least 600 ms, 100 of them given through
    // Tag_msec.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(manager->processOnce(QStringLiteral("Example")));
    EXPECT_TRUE(waitUntil([&] { return valueOf("Tag_Done") == 1u; }, 30000)) << "did not end";
    // The end is seen no earlier than it comes, so this bound holds on a
    // loaded machine too.
    EXPECT_GE(clock.elapsed(), run.pausedMs);
    // These registers are read once, without waiting. That relies on the marker being written
    // after the example's own results, as its line comes last.
    for (const Register &r : run.expected)
        EXPECT_EQ(slave.readRegister(registerIndex(r.tag, r.offset)), r.value)
            << (r.tag ? r.tag : "HR") << "+" << r.offset;
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, MacroExampleRunsOnTheSlave, ::testing::ValuesIn(exampleRuns()),
                         [](const ::testing::TestParamInfo<ExampleRun> &info) {
                             QString name = QString::fromLatin1(info.param.example);
                             // gtest takes only letters, digits and underscores in a test name,
                             // and the names must differ. "Fill/Move Bit Block/Block Move
                             // Operators" becomes FillMoveBitBlockBlockMoveOperators, and if_then
                             // becomes ifthen. A new example must still be distinct after this
                             // stripping.
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
                             return name.toStdString();
                         });
