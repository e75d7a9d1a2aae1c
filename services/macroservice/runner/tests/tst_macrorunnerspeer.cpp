// Macros written as Lua text, compiled by the host and by Debian's
// luac5.2, run by the runners on links built by link control: the
// libmodbus test slave and the internal memory.
#include "actionmacroservicesmanager.h"
#include "compiledmacrofiles.h"
#include "internalmemory.h"
#include "luahost.h"
#include "macrolinks.h"
#include "messagecapture.h"
#include "modbustestslave.h"
#include "waituntil.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The values are the tag ids the Lua text spells out: Sum is tag.__tag__3 in AddRegisters, and
// Report is the 4 in _REPORTERR(4). Change them together.
enum Tag { A = 1, B = 2, Sum = 3, Report = 4 };

QJsonArray tags()
{
    const auto tag = &MacroLinks::tag;
    return QJsonArray{tag(A, 2, 4, "HR1", 0), tag(B, 2, 4, "HR2", 0), tag(Sum, 2, 4, "HR3", 0),
                      tag(Report, 1, 8, "@100", 48)};
}

const char AddRegisters[] = "tag.__tag__3 = tag.__tag__1 + tag.__tag__2\n";

QByteArray compiledByHost(const QString &name, const QByteArray &source)
{
    QByteArray code;
    QString error;
    EXPECT_EQ(kmacro::Lua::compileLua(source, code, error, {}, name, true), 0) << qPrintable(error);
    return code;
}

// Empty when the source can't be written, luac5.2 fails or does not finish within 10 seconds, or
// its output can't be opened. The caller has to check for that.
QByteArray compiledByLuac(const QByteArray &source)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("macro.lua")));
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size())
        return QByteArray();
    // Closing flushes what QFile still buffers, so luac finds the complete source on disk.
    file.close();
    QProcess luac;
    luac.start(QStringLiteral("luac5.2"), {QStringLiteral("-o"), folder.filePath(QStringLiteral("macro.luac")),
                                           file.fileName()});
    // waitForFinished also gives false when the program could not be started, so a machine without
    // luac5.2 ends up here as well.
    if (!luac.waitForFinished(10000) || luac.exitCode() != 0)
        return QByteArray();
    QFile compiled(folder.filePath(QStringLiteral("macro.luac")));
    return compiled.open(QIODevice::ReadOnly) ? compiled.readAll() : QByteArray();
}

class MacroRunnersPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The slave has to be running first, because the links are built with its port.
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        links = std::make_unique<MacroLinks>(slave.port(), tags(), 1000);
        ASSERT_TRUE(links->isValid()) << qPrintable(links->error());
    }

    // TearDown runs before the fixture's members are destroyed, so the manager is dropped while
    // the links that install gave it still exist.
    void TearDown() override { ActionMacroServicesManager::drop(); }

    void install(const QList<QPair<QString, QByteArray> > &macros)
    {
        QList<RuntimeMacro> pool;
        QHash<QString, int> mapping;
        for (const auto &macro : macros) {
            ASSERT_FALSE(macro.second.isEmpty()) << qPrintable(macro.first);
            // The pool's size before the append is the index this macro is about to get, which is
            // the id writePool gives it. Mapping and pool agree only while both follow this order.
            mapping.insert(macro.first, pool.size());
            pool.append(RuntimeMacro{macro.second, {}});
        }
        ASSERT_TRUE(CompiledMacroFiles::writePool(CompiledMacroFiles::poolFilePath(), pool));
        ASSERT_TRUE(CompiledMacroFiles::writeMapping(CompiledMacroFiles::mappingFilePath(), mapping));
        ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
        manager->setComs(links->links());
        manager->startAllServices();
    }

    QByteArray reportText()
    {
        // Reads the memory directly instead of through a runner. reportErr fills the tag up with
        // zero bytes, so callers compare the start of the text and not the whole of it.
        return InternalMemory::instance()->read(tagCommand(Report), false);
    }

    // Registers 0 and 1 start as 1200 and 34, and register 2, where the sum goes, is not set here.
    // Declared before the links, the slave is destroyed after them.
    ModbusTestSlave slave{{QStringLiteral("HR:0=1200,34")}};
    std::unique_ptr<MacroLinks> links;
};

} // namespace

TEST_F(MacroRunnersPeerTest, AMacroAddsTwoRegistersIntoAThird)
{
    install({{QStringLiteral("AddRegisters"), compiledByHost(QStringLiteral("AddRegisters"), AddRegisters)}});
    ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
    EXPECT_EQ(manager->refusal(QStringLiteral("AddRegisters")), QString());
    ASSERT_TRUE(manager->processOnce(QStringLiteral("AddRegisters")));
    // The run is queued, so the sum 1200 + 34 = 1234 may arrive after processOnce has returned.
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(2) == 1234; }, 5000)) << slave.readRegister(2);
}

// Lua does not verify bytecode, so a pool carrying some (here from Lua's own
// compiler) is refused and said so, and nothing of it runs.
TEST_F(MacroRunnersPeerTest, BytecodeInThePoolIsRefusedNotRun)
{
    const QByteArray bytecode = compiledByLuac(AddRegisters);
    // Precompiled Lua chunks start with these four bytes. The check also stops the test when
    // compiledByLuac came back empty.
    ASSERT_TRUE(bytecode.startsWith("\x1bLua"));
    MessageCapture messages;
    install({{QStringLiteral("AddRegistersLuac"), bytecode}});
    // A RunMacro is refused before it queues the run, and says why.
    ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
    EXPECT_EQ(manager->refusal(QStringLiteral("AddRegistersLuac")),
              QStringLiteral("macro code refused: \"AddRegistersLuac\" is not Lua text"));
    EXPECT_EQ(manager->refusal(QStringLiteral("Missing")), QStringLiteral("the project has no macro named \"Missing\""));
    // Queuing is still accepted for a refused macro; the refusal then shows up as a message once
    // its turn comes.
    ASSERT_TRUE(ActionMacroServicesManager::instance()->processOnce(QStringLiteral("AddRegistersLuac")));
    EXPECT_TRUE(waitUntil([&] { return messages.contains(QStringLiteral("macro code refused: ")); }, 5000));
    // Had the bytecode run, this register would hold 1234.
    EXPECT_EQ(slave.readRegister(2), 0);
}

// Each macro names tag 4 as its report tag before it tries the forbidden call, since reportErr
// drops an error while no report tag is set. The load case needs assert, because load returns its
// error instead of raising it.
TEST_F(MacroRunnersPeerTest, MacrosCannotReachBeyondTheirSandbox)
{
    QTemporaryDir outside;
    const QByteArray file = outside.filePath(QStringLiteral("touched")).toUtf8();
    const struct
    {
        const char *name;
        QByteArray source;
        // The start of the expected report. The texts stop mid-word because reportErr cuts a
        // message to the length of its tag: the Binary one is exactly 48 characters long.
        const char *report;
    } cases[] = {
        {"Execute", "_REPORTERR(4) os.execute('touch " + file + "')", "Execute:1: attempt to call field 'execute'"},
        {"Open", "_REPORTERR(4) io.open('" + file + "', 'w')", "Open:1: attempt to index global 'io' (a nil "},
        {"Dofile", "_REPORTERR(4) dofile('" + file + "')", "Dofile:1: attempt to call global 'dofile' (a n"},
        {"Binary", "_REPORTERR(4) assert(load(string.dump(function() end)))",
         "Binary:1: attempt to load a binary chunk (mode i"},
    };
    QList<QPair<QString, QByteArray> > macros;
    for (const auto &c : cases)
        macros.append({QString::fromLatin1(c.name), compiledByHost(QString::fromLatin1(c.name), c.source)});
    install(macros);
    for (const auto &c : cases) {
        ASSERT_TRUE(ActionMacroServicesManager::instance()->processOnce(QString::fromLatin1(c.name)));
        // Each expected text starts with its own macro's name, so a report left by the case before
        // can't satisfy the wait.
        EXPECT_TRUE(waitUntil([&] { return reportText().startsWith(c.report); }, 3000))
            << c.name << ": " << reportText().constData();
    }
    // The reports show that the calls failed; this shows that none of them left a file behind.
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(file)));
}
