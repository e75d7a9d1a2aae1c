// The class-wide compile state, its carry data and the session that
// serialises compiles.
#include "functionpool.h"
#include "custommacrofunction.h"
#include "kdatastream.h"
#include "macrocompilesession.h"
#include "macrocompiletools.h"
#include "mflua.h"
#include "waituntil.h"

#include <QDataStream>
#include <QSet>

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Tools = MacroCompileTools;

// Builds the expected bytes of a dump. QDataStream writes big-endian by default, four bytes for
// each qint32, which is also how it writes the element count of a short list.
QByteArray bigEndianInts(const QList<int> &values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (int value : values)
        stream << qint32(value);
    return bytes;
}

} // namespace

TEST(MacroCompileState, TheResetLeavesThreeEmptyEntriesAndKeepsTheLastError)
{
    // The state below is shared by the whole process, so the test holds a session while it changes
    // it. The braces matter: with parentheses this line would declare a function, and no session
    // would exist.
    MacroCompileSession session{MacroCompileSession::CustomMacros()};
    // Five entries, so that the reset has to shorten the list as well as empty it.
    Tools::step_carry_data = {{1, 2}, {1}, {2}, {QStringLiteral("block")}, {7}};
    Tools::function_tags = {1};
    Tools::function_write_tags = {2};
    Tools::current_step = 2;
    Tools::g_last_error_line = 12;
    Tools::g_last_error_msg = QStringLiteral("earlier failure");
    Tools::g_line_offset = 4;
    // Drops what earlier tests may have left in the static list, so that "kept" is its only
    // element below.
    Tools::clearRunOnce();
    Tools::appendRunOnce(QStringLiteral("kept"));

    Tools::InitialMacroCompileState();

    EXPECT_EQ(Tools::step_carry_data, (Tools::CarryData{{}, {}, {}}));
    EXPECT_TRUE(Tools::function_tags.isEmpty());
    EXPECT_TRUE(Tools::function_write_tags.isEmpty());
    EXPECT_EQ(Tools::current_step, 0);
    // From here on come the values the reset must not touch: the last error, the line offset and
    // the run-once list. Code that needs them fresh has to set or clear them itself.
    EXPECT_EQ(Tools::g_last_error_line, 12);
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("earlier failure"));
    EXPECT_EQ(Tools::g_line_offset, 4);
    EXPECT_EQ(Tools::getRunOnce(), QStringList{QStringLiteral("kept")});
}

TEST(MacroCompileState, APlainMacroDumpsTheVersionAndThreeEmptyEntries)
{
    MacroCompileSession session{MacroCompileSession::CustomMacros()};
    Tools::InitialMacroCompileState();
    // Indexing works only because the reset has just created the three entries.
    Tools::step_carry_data[0] = {1, 2};
    Tools::step_carry_data[1] = {1};
    Tools::step_carry_data[2] = {2};

    const QByteArray bytes = Tools::dumpCarryData();

    // Five numbers of four bytes: the version, the count of 3 entries, and a count of 0 for each
    // of them. Comparing as hex makes a mismatch readable in the test's output.
    EXPECT_EQ(bytes.toHex(), bigEndianInts({KDataStream::applicationKVersion(), 3, 0, 0, 0}).toHex());
    // The dump empties these entries in the state itself and not just in its output, so anyone who
    // needs the tag lists must read them before dumping.
    EXPECT_EQ(Tools::step_carry_data, (Tools::CarryData{{}, {}, {}}));
}

// The run time reads the entries back by index: 3 and up go out whole.
TEST(MacroCompileState, InstructionEntriesGoOutWholeInTheirOrder)
{
    MacroCompileSession session{MacroCompileSession::CustomMacros()};
    // Entries 0 and 1 hold values on purpose, to show that they are dropped while 3 and 4 survive.
    // The empty entries must still be written, or the later ones would move to other indexes.
    const Tools::CarryData data{{5}, {5}, {}, {QStringLiteral("HR1"), 2}, {QVariant(3.5)}};
    Tools::SetStepCarryData(data);

    const QByteArray bytes = Tools::dumpCarryData();

    KDataStream stream(bytes);
    Tools::CarryData read;
    stream >> read;
    EXPECT_EQ(stream.status(), QDataStream::Ok);
    // Nothing may follow the last entry.
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(read, (Tools::CarryData{{}, {}, {}, {QStringLiteral("HR1"), 2}, {QVariant(3.5)}}));
    // Version, 5 entries, 0, 0, 0, then entry 3 with its two values.
    EXPECT_TRUE(bytes.startsWith(bigEndianInts({KDataStream::applicationKVersion(), 5, 0, 0, 0, 2})));
}

TEST(MacroCompileState, TheRunOnceListKeepsRepeatsUntilCleared)
{
    MacroCompileSession session{MacroCompileSession::CustomMacros()};
    Tools::clearRunOnce();
    Tools::appendRunOnce(QStringLiteral("x"));
    Tools::appendRunOnce(QStringLiteral("x"));
    // The reset between the appends and the check shows that a new compile state does not clear
    // this list; only clearRunOnce() does.
    Tools::InitialMacroCompileState();
    EXPECT_EQ(Tools::getRunOnce(), (QStringList{QStringLiteral("x"), QStringLiteral("x")}));
    Tools::clearRunOnce();
    EXPECT_TRUE(Tools::getRunOnce().isEmpty());
}

// The table holds exactly the catalogue's instructions but COMERR.
TEST(MacroInstructionTable, NamesEveryInstructionOfTheCatalogue)
{
    // Comes before the loop, which reads the catalogue by index.
    kmacro::MFLua::initFuncList();
    QSet<QString> instructions;
    for (int i = 0; i < kmacro::MFLua::luaFuncCount(); ++i) {
        // Only Pseudo entries are replaced by an expansion; functions of other types need no row
        // in the table.
        if (kmacro::MFLua::functionType(i) == kmacro::LuaFuncItem::Pseudo)
            instructions.insert(kmacro::MFLua::name(i));
    }

    // The fifty the editor knows and COMERR, which the catalogue declares too.
    const QHash<QString, Tools::ExpandFunction> &table = Tools::expandFunctionTable();
    EXPECT_EQ(table.size(), 51);
    EXPECT_TRUE(table.contains(QStringLiteral("COMERR")));
    // Comparing whole sets finds a missing instruction as well as a surplus one, which the size
    // alone would not.
    EXPECT_EQ(QSet<QString>(table.keyBegin(), table.keyEnd()), instructions);
    // The same address on a second call: the table is handed out by reference and not built anew
    // for each caller.
    EXPECT_EQ(&Tools::expandFunctionTable(), &table);
    // Names are matched with their case, so "iwr" is not the instruction IWR.
    EXPECT_FALSE(table.contains(QStringLiteral("iwr")));
}

TEST(MacroInstructionTable, TheRecipeInstructionsAreCompiledToo)
{
    MacroCompileSession session{MacroCompileSession::CustomMacros()};
    Tools::g_last_error_msg = QStringLiteral("untouched");
    // Calls the table's function directly with the argument texts, without the line scanner. For
    // an unknown name value() would return a default-constructed entry, which cannot be called.
    EXPECT_EQ(Tools::expandFunctionTable().value(QStringLiteral("RCNT"))({"1"}), QStringLiteral("_RCNT(1)"));
    // A successful expansion leaves the last error as it was.
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("untouched"));
}

// A compile that starts while another runs waits for it to end.
TEST(MacroCompileSessionTest, ASecondCompileWaitsForTheFirst)
{
    // Written by one thread and polled by the other, hence atomic.
    std::atomic<bool> secondStarted{false};
    // Declared outside the block so that "first" ends before the join. Joining inside the block
    // would wait forever, since the thread cannot finish while "first" holds the lock.
    std::thread second;
    {
        MacroCompileSession first{MacroCompileSession::CustomMacros{{QStringLiteral("Main"), QStringLiteral("x = 1")}}};
        Tools::InitialMacroCompileState();
        second = std::thread([&] {
            // The constructor is where the thread has to wait, so the flag after it is set only
            // once the lock is free.
            MacroCompileSession session{MacroCompileSession::CustomMacros()};
            secondStarted = true;
        });
        // Give the second caller the time to reach the lock; it must stay there.
        EXPECT_FALSE(waitUntil([&] { return secondStarted.load(); }, 200));
        // While the second caller waits, the shared state belongs to the first session alone, so
        // the appended value is the only one there.
        Tools::step_carry_data[0].append(1);
        EXPECT_EQ(Tools::step_carry_data.value(0), QList<QVariant>{1});
    }
    // The 5000 ms are only an upper bound; the wait ends as soon as the flag is set.
    EXPECT_TRUE(waitUntil([&] { return secondStarted.load(); }, 5000));
    // Needed on every path, since destroying a joinable std::thread ends the program. The checks
    // above are EXPECTs, so a failure still gets here.
    second.join();
}

// Edits in the editor while a compile runs do not reach that compile.
TEST(MacroCompileSessionTest, TheCompileWorksOnTheMacrosAsTheyWereAtItsStart)
{
    kmacro::FunctionPool pool;
    pool.appendCustomFunction(new kmacro::CustomMacroFunction(QStringLiteral("Main"), QString(), QString(),
                                                              QStringLiteral("SubA()")));
    pool.appendCustomFunction(
        new kmacro::CustomMacroFunction(QStringLiteral("SubA"), QString(), QString(), QStringLiteral("y = 2")));
    // The macros are taken from the pool at this point; all changes to the pool below come after
    // it.
    MacroCompileSession session(pool);

    // Keeps hold of the old Main and deletes it at the end of the test, after a new function has
    // taken its name in the pool.
    std::unique_ptr<kmacro::CustomMacroFunction> replaced(pool.getCustomFunction(QStringLiteral("Main")));
    // The new Main calls itself. If the session looked into the live pool, InlineCollect would
    // refuse it as recursive and the ASSERT below would fail.
    pool.appendCustomFunction(
        new kmacro::CustomMacroFunction(QStringLiteral("Main"), QString(), QString(), QStringLiteral("Main()")));
    pool.deleteCustomFunction(QStringLiteral("SubA"));

    QVector<QString> subMacros;
    QString main = QStringLiteral("Main");
    // The same name goes in twice: as the macro to scan and as the top macro that no sub macro may
    // call.
    ASSERT_TRUE(Tools::InlineCollect(subMacros, main, main));
    EXPECT_EQ(subMacros, QVector<QString>{QStringLiteral("SubA")});
    QMap<int, QString> headers;
    // SubA is no longer in the pool, so its body can only come from the session's own macros.
    EXPECT_TRUE(Tools::InlineExpand(QStringLiteral("SubA()"), subMacros, headers).contains(QStringLiteral("y = 2")));
}
