// Macros edited with hmi_pc_dialogs macro-editor on the sample's macro file
// and filed in the sample project, then run by the host against the
// libmodbus test slave.
#include "compiledmacrofiles.h"
#include "hostrun.h"
#include "modbustestslave.h"
#include "programrun.h"
#include "sampleonslave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The subcommand name goes in front of the given options, so an empty list still starts the macro
// editor, just without its --macros. Status, output and errors come back separately: the tests
// look for check results in the output and for argument errors in the errors.
ProgramRun editMacros(const QStringList &arguments)
{
    return runWindowedProgram(QStringLiteral(HMI_PC_DIALOGS), QStringList{"macro-editor"} + arguments, false, 30000);
}

// An unreadable sample gives an empty array instead of a failure here; the test then fails later,
// on the texts it expects from the editor.
QByteArray sampleMacros()
{
    QFile file(QStringLiteral(HMI_SAMPLE_MACROS));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so a second call on the same path replaces the old macros. Comparing the
// count catches a short write as well as the -1 of a failed one, and the file is closed on return,
// before the editor opens it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QHash<QString, int> mapping(const SampleProject &project)
{
    QHash<QString, int> names;
    CompiledMacroFiles::readMapping(QDir(project.path()).filePath("compile/macros/mapping"), names);
    return names;
}

} // namespace

TEST(PanelHostMacroEditor, AnEditedMacroIsFiledInTheProjectAndRuns)
{
    SampleOnSlave sample({"HR:0=1200"});
    ASSERT_TRUE(sample.isReady());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString macros = folder.filePath("macros.txt");
    ASSERT_TRUE(writeFile(macros, sampleMacros()));
    // Taken before the editor first runs, as the baseline for both later comparisons. The TextMath
    // check guards against an empty mapping, since two empty ones would compare equal after the
    // refused run.
    const QHash<QString, int> before = mapping(sample.project);
    ASSERT_TRUE(before.contains("TextMath"));

    // The sample's macro file holds one that names an unknown tag: its
    // check says where, and OK files nothing while it does not compile.
    const ProgramRun refused = editMacros({"--macros", macros, "--project", sample.project.path(), "--check", "Broken",
                                           "--accept"});
    EXPECT_EQ(refused.status, 1) << qPrintable(refused.output + refused.errors);
    EXPECT_TRUE(refused.output.contains("Info: Syntax error at line 2: Tag name 'no_such_tag' doesn't exist"))
        << qPrintable(refused.output);
    EXPECT_TRUE(refused.output.contains("macro \"Broken\" does not compile")) << qPrintable(refused.output);
    EXPECT_EQ(mapping(sample.project), before);

    // Without it the rest compiles; the sample's own macros stay filed.
    QByteArray edited = sampleMacros();
    // Cuts from the heading to the end of the file, so a macro that has to stay must stand before
    // [Broken].
    edited.truncate(edited.indexOf("[Broken]"));
    ASSERT_TRUE(writeFile(macros, edited));
    const ProgramRun filed = editMacros({"--macros", macros, "--project", sample.project.path(), "--check", "TripleHr1",
                                         "--accept"});
    ASSERT_EQ(filed.status, 0) << qPrintable(filed.output + filed.errors);
    EXPECT_TRUE(filed.output.contains("Info: Syntax passed")) << qPrintable(filed.output);
    EXPECT_TRUE(filed.output.contains("compiled 1 macro(s)")) << qPrintable(filed.output);
    const QHash<QString, int> after = mapping(sample.project);
    EXPECT_EQ(after.value("TextMath"), before.value("TextMath"));
    // Numbers count from 0 without gaps, so the new macro gets the old count: with three macros
    // filed (0, 1, 2) it would be number 3.
    EXPECT_EQ(after.value("TripleHr1"), before.size());

    const HostRun run = runHost({"--project", sample.project.path(), "--action",
                                 systemActionText(QStringLiteral("RunMacro"), {{"Macro Name", "TripleHr1"}}),
                                 "--watch", "im_w0,hr2_u16", "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("hr2_u16").last(), "3600") << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("im_w0").last(), "1201") << qPrintable(run.out.join('\n'));
    // Register 1 is HR2, as HR1 is register 0. Reading the slave itself shows that 3 x 1200
    // reached the device and not only the host's tag.
    EXPECT_EQ(sample.slave.readRegister(1), 3600);
}

TEST(PanelHostMacroEditor, BadArgumentsAndFilesEndWithAMessage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString tooLong = folder.filePath("long.txt");
    QByteArray lines = "[Long]\n";
    // 501 body lines, one more than the limit of 500 named in the expected message.
    for (int line = 0; line < 501; ++line)
        lines += "x = 1\n";
    ASSERT_TRUE(writeFile(tooLong, lines));
    const QString notMacros = folder.filePath("notes.txt");
    // The text ahead of the first heading is what makes the file unacceptable; the [Macro] part
    // below it would pass for a macro.
    const QByteArray notes = "\nsome notes\n[Macro]\nx = 1\n";
    ASSERT_TRUE(writeFile(notMacros, notes));
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{"--macros", notMacros, "--accept"}, "is no macro text file"},
        {{}, "macro-editor needs --macros FILE"},
        {{"--macros", folder.filePath("missing.txt")}, "cannot read"},
        {{"--macros", tooLong}, "macro Long has more than 500 lines"},
        {{"--macros", tooLong, "--project", folder.path()}, "no compiled project"},
    };
    // Bad arguments and files end with status 2, unlike the 1 of a macro that does not compile.
    for (const auto &c : cases) {
        const ProgramRun run = editMacros(c.arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(c.message)) << qPrintable(run.errors);
    }
    // The first case passed --accept, so a file that was refused must still hold its bytes
    // unchanged.
    QFile kept(notMacros);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), notes);
}
