/*
 * Checks how an address rule beginning with F> finds a script, runs it and turns its answers into
 * numbers, texts and commands. The tests write a script below the temporary application folder,
 * build a parser from the rule text and call init(), which evaluates the script and then runs the
 * script's own init function; hooks are asked after that. A parser whose script did not load stays
 * inactive and answers with fixed values such as -1, an empty text or an empty list. Where
 * messages matter, a MessageCapture is created before the step under test, so that the lines of
 * that step can be counted.
 */
#include "externscriptparser.h"
#include "messagecapture.h"

#include "tempappdir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include "qtprinters.h"

#include <gtest/gtest.h>

using label::ExternScriptParser;

namespace {

// Sets every variable in init() and answers every hook.
const char goodScript[] = R"(
function init() {
    bitBase = 16;
    needOptimize = true;
    needAligment = true;
    aligmentSize = 16;
    canConvertToRegister = true;
    addressStartPos = 1;
    print("init", bitBase, needAligment);
}
function getAddressRange(address) { return parseInt(address.substring(1), 10); }
function bitoffset(address) { return parseInt(address.split(".")[1], 16); }
function convertToRegisterAddress(address) { return address.split(".")[0].replace("X", "W"); }
function makeBitContinueCommand(address, count, step) {
    var run = [];
    for (var i = 0; i < count; ++i)
        run.push(address + "+" + i * step);
    return run;
}
)";

// Keeps state between calls, to tell engines apart.
const char countingScript[] = "var calls = 0;\n"
                              "function init() { aligmentSize = 16; }\n"
                              "function getAddressRange(a) { return ++calls; }\n";

// GoogleTest builds a new fixture object for each test, so appDir is new each time too. The test
// for the missing scripts folder depends on this, because it asserts that no earlier test has left
// a folder behind.
class ExternScriptParserTest : public ::testing::Test
{
protected:
    // ASSERT_TRUE needs a function that returns void and leaves only this helper. After a failed
    // write the test is marked as failed, but its body goes on and will show further failures
    // about a script that is not there.
    void writeScript(const QString &name, const QByteArray &text)
    {
        ASSERT_TRUE(appDir.writeFile(QStringLiteral("scripts/") + name, text));
    }

    // The result of init() is dropped here. A script that fails to load therefore shows up later
    // as wrong answers, unless the test asserts isActive() first, as the tests for missing and
    // endless hooks do.
    ExternScriptParser loadedParser(const QString &ruleText)
    {
        ExternScriptParser parser(ruleText);
        parser.init();
        return parser;
    }

    // Sets four fields and leaves the rest, auxValue among them, as a new command has them. A test
    // that needs another field sets it on the returned copy.
    static CommunicatorCommand command(const QString &address, CommunicatorCommand::DataType type,
                                       int length, int scanTime)
    {
        CommunicatorCommand c;
        c.address = address;
        c.dataType = type;
        c.length = length;
        c.scanTime = scanTime;
        return c;
    }

    // Constructed before the test body and destroyed after it, so the folder exists for the whole
    // life of the parsers, which are locals of the tests.
    TempAppDir appDir;
};

// Every value the script sets differs from what an unloaded parser reports where that is tested
// elsewhere: bitBase is 10 and aligmentSize is 1 without a script, and both are 16 here. A parser
// that ignored init would fail these checks.
TEST_F(ExternScriptParserTest, GoodScriptSetsItsVariablesInInit)
{
    writeScript(QStringLiteral("good.js"), goodScript);
    MessageCapture capture;
    ExternScriptParser parser(QStringLiteral("F>good.js"));
    ASSERT_TRUE(parser.init());

    EXPECT_TRUE(parser.isActive());
    EXPECT_EQ(parser.scriptPath(), appDir.filePath(QStringLiteral("scripts/good.js")));
    EXPECT_EQ(parser.bitBase(), 16);
    EXPECT_TRUE(parser.needOptimize());
    EXPECT_TRUE(parser.needAligment());
    EXPECT_EQ(parser.aligmentSize(), 16);
    EXPECT_TRUE(parser.canConvertToRegister());
    EXPECT_EQ(parser.addressStartPos(), 1);
    // The script passes three arguments to print(). They arrive as one message line, joined by
    // blanks: the text, then 16, then true.
    EXPECT_EQ(capture.linesContaining(QStringLiteral("Script debug: init 16 true")).size(), 1)
        << capture.lines().join('|').toStdString();
}

// With a unit of 16 and a start of 1 the fitting numbers are 1 + 16k. So 17 - 1 = 16 and -15 - 1 =
// -16 pass, while 16 - 1 = 15 does not. The 16 and the -15 guard against testing the bare number
// and against mishandling negative ones.
TEST_F(ExternScriptParserTest, AlignmentCountsFromTheStartPosition)
{
    writeScript(QStringLiteral("good.js"), goodScript);
    const ExternScriptParser parser = loadedParser(QStringLiteral("F>good.js"));
    for (int n : {1, 17, 33, -15})
        EXPECT_TRUE(parser.validateMultiple(n)) << n;
    for (int n : {0, 16, 18, -1})
        EXPECT_FALSE(parser.validateMultiple(n)) << n;
}

TEST_F(ExternScriptParserTest, HooksAnswerFromTheScript)
{
    writeScript(QStringLiteral("good.js"), goodScript);
    const ExternScriptParser parser = loadedParser(QStringLiteral("F>good.js"));

    // The script cuts off the first character and reads "120" as decimal.
    EXPECT_EQ(parser.getAddressRange(QStringLiteral("W120")), 120);
    // The script reads the part after the dot with radix 16, so "a" becomes 10.
    EXPECT_EQ(parser.bitOffset(QStringLiteral("X3.a")), 10);
    // The register hook sees the whole address text, station included.
    EXPECT_EQ(parser.convertToRegisterAddress(
                  command(QStringLiteral("2-X3.a"), CommunicatorCommand::BitType, 1, 1)),
              "2-W3");
}

// The script returns addresses only. The parser has to make a full command from each one by
// copying the given command and replacing its address.
TEST_F(ExternScriptParserTest, BitRunCopiesTheCommandForEveryAddress)
{
    writeScript(QStringLiteral("good.js"), goodScript);
    const ExternScriptParser parser = loadedParser(QStringLiteral("F>good.js"));
    CommunicatorCommand given = command(QStringLiteral("X3.1"), CommunicatorCommand::BitType, 1, 0);
    // A value other than zero, so that a command built from scratch instead of copied would be
    // noticed.
    given.auxValue = 7;

    const QList<CommunicatorCommand> run = parser.makeBitContinueCommand(given, 3, 2);

    ASSERT_EQ(run.size(), 3);
    // The script appends i * step for i = 0, 1, 2 with step 2, which gives 0, 2 and 4. Count and
    // step must reach it in this order; swapped, they would give two addresses, +0 and +3.
    const QStringList expected = {"X3.1+0", "X3.1+2", "X3.1+4"};
    for (int i = 0; i < run.size(); ++i) {
        EXPECT_EQ(run.at(i).address, expected.at(i));
        EXPECT_EQ(run.at(i).dataType, CommunicatorCommand::BitType);
        EXPECT_EQ(run.at(i).length, 1);
        EXPECT_EQ(run.at(i).scanTime, 0);
        EXPECT_EQ(run.at(i).auxValue, 7);
    }
}

TEST_F(ExternScriptParserTest, SyntaxErrorLeavesTheParserInactiveWithTheLine)
{
    writeScript(QStringLiteral("broken.js"), "function init() {\n  bitBase = ;\n}\n");
    MessageCapture capture;
    ExternScriptParser parser(QStringLiteral("F>broken.js"));

    EXPECT_FALSE(parser.init());
    EXPECT_FALSE(parser.isActive());
    // The file was found, so this stays true although its content is unusable. Only isActive()
    // tells whether the script can answer.
    EXPECT_TRUE(parser.hasScriptFile());
    const QStringList lines = capture.linesContaining(QStringLiteral("uncaught exception at line 2 :"));
    ASSERT_EQ(lines.size(), 1) << capture.lines().join('|').toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("SyntaxError")));
    // The faulty assignment never ran, so the default radix is still in place.
    EXPECT_EQ(parser.bitBase(), 10);
    EXPECT_EQ(parser.getAddressRange(QStringLiteral("W1")), -1);
    EXPECT_EQ(parser.bitOffset(QStringLiteral("X1.1")), -1);
}

TEST_F(ExternScriptParserTest, ScriptThatThrowsWhileEvaluatedIsInactive)
{
    writeScript(QStringLiteral("throws.js"), "function init() {}\nthrow new Error('boom');\n");
    MessageCapture capture;
    ExternScriptParser parser(QStringLiteral("F>throws.js"));
    EXPECT_FALSE(parser.init());
    EXPECT_EQ(capture.linesContaining(QStringLiteral("uncaught exception at line 2 : Error: boom")).size(), 1)
        << capture.lines().join('|').toStdString();
}

// A rule may name a script that does not exist, and this is no reason for a message: neither
// init() nor the hooks may write a line. The capture is therefore created before the parser.
TEST_F(ExternScriptParserTest, MissingScriptIsInactiveAndSilent)
{
    MessageCapture capture;
    ExternScriptParser parser(QStringLiteral("F>missing.js"));

    EXPECT_FALSE(parser.init());
    EXPECT_FALSE(parser.isActive());
    EXPECT_FALSE(parser.isScriptExist());
    EXPECT_FALSE(parser.hasScriptFile());
    EXPECT_EQ(parser.convertToRegisterAddress(CommunicatorCommand()), "");
    EXPECT_TRUE(parser.makeBitContinueCommand(CommunicatorCommand(), 3, 1).isEmpty());
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join('|').toStdString();
}

TEST_F(ExternScriptParserTest, RuleWithoutScriptNameNeverLooksForAFile)
{
    // Every type gets a parser: "m16" names the file "6".
    EXPECT_EQ(ExternScriptParser(QStringLiteral("F>")).scriptPath(), "not exist");
    // The script name is what follows the first two characters. Here nothing is left, and the path
    // becomes the fixed text "not exist" instead of the scripts folder itself.
    EXPECT_EQ(ExternScriptParser(QStringLiteral("m")).scriptPath(), "not exist");
    // Dropping two characters from "m16" leaves "6". The path is built although there is no such
    // file, and init() then fails.
    ExternScriptParser plain(QStringLiteral("m16"));
    EXPECT_EQ(plain.scriptPath(), appDir.filePath(QStringLiteral("scripts/6")));
    EXPECT_FALSE(plain.init());
}

// Scripts that never finish are stopped at the run-time limit and refused;
// the limit is well below the one of the test itself.
TEST_F(ExternScriptParserTest, ScriptsThatRunForeverAreStoppedAndRefused)
{
    // The loops differ in how hard they are to stop: a plain loop, a loop whose catch block would
    // swallow an ordinary exception and start again, a loop inside a callback run by the built-in
    // sort, and a loop at the top level that is met before init is called.
    const struct
    {
        // The name the message gives to the part that was running: "init" for the function, "the
        // script" for the evaluation of the text.
        const char *where;
        const char *text;
    } cases[] = {
        {"init", "function init() { while (true) {} }"},
        {"init", "function init() { for (;;) { try { while (true); } catch (e) {} } }"},
        {"init", "function init() { [3, 2, 1].sort(function () { for (;;) {} }); }"},
        {"the script", "function init() {}\nwhile (true) {}"},
    };
    for (const auto &c : cases) {
        writeScript(QStringLiteral("forever.js"), c.text);
        MessageCapture capture;
        ExternScriptParser parser(QStringLiteral("F>forever.js"));
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(parser.init()) << c.text;
        // Four times the limit leaves room for a slow machine. A script that was not stopped at
        // all would hang in init() and never reach this check.
        EXPECT_LT(clock.elapsed(), 4 * ExternScriptParser::RunTimeLimitMs) << c.text;
        EXPECT_FALSE(parser.isActive()) << c.text;
        // The expected line spells out 1000 ms, while the time check uses RunTimeLimitMs. A change
        // to the limit has to be followed here by hand if the message shows it.
        EXPECT_EQ(capture.linesContaining(QStringLiteral("stopped: %1 ran longer than 1000 ms; the script is refused")
                                              .arg(QLatin1String(c.where)))
                      .size(),
                  1)
            << capture.lines().join('|').toStdString();
        // Refused for good: a copy loads nothing and hooks answer at once.
        const ExternScriptParser copy(parser);
        EXPECT_FALSE(copy.isActive());
        EXPECT_EQ(parser.getAddressRange(QStringLiteral("W1")), -1);
    }
}

// The script loads and answers normally, so the limit has to guard each hook call too and not just
// loading.
TEST_F(ExternScriptParserTest, HookThatRunsForeverIsStoppedAndTheScriptRefused)
{
    writeScript(QStringLiteral("hook.js"), "function init() {}\n"
                                           "function getAddressRange(a) { return 5; }\n"
                                           "function bitoffset(a) { while (a.length > 0) {} }\n");
    ExternScriptParser parser = loadedParser(QStringLiteral("F>hook.js"));
    ASSERT_TRUE(parser.isActive());
    EXPECT_EQ(parser.getAddressRange(QStringLiteral("W1")), 5);

    MessageCapture capture;
    QElapsedTimer clock;
    clock.start();
    // The loop ends only for an empty address. "X1.1" has length 4 and is never changed, so the
    // call runs until it is stopped.
    EXPECT_EQ(parser.bitOffset(QStringLiteral("X1.1")), -1);
    EXPECT_LT(clock.elapsed(), 4 * ExternScriptParser::RunTimeLimitMs);
    EXPECT_EQ(capture.linesContaining(QStringLiteral("stopped: bitoffset ran longer than 1000 ms")).size(), 1)
        << capture.lines().join('|').toStdString();
    EXPECT_FALSE(parser.isActive());
    // The same call returned 5 above. One endless hook makes the whole parser inactive, not only
    // the hook that was stopped.
    EXPECT_EQ(parser.getAddressRange(QStringLiteral("W1")), -1);
}

// The hook in this script would return 5. The -1 shows that a script without an init function is
// not used, even for functions it does define.
TEST_F(ExternScriptParserTest, ScriptWithoutInitFailsOnceAndNeverRuns)
{
    writeScript(QStringLiteral("noinit.js"), "function getAddressRange(a) { return 5; }\n");
    MessageCapture capture;
    ExternScriptParser parser(QStringLiteral("F>noinit.js"));

    EXPECT_FALSE(parser.init());
    EXPECT_EQ(parser.getAddressRange(QStringLiteral("W1")), -1);
    const QStringList lines = capture.linesContaining(QStringLiteral("script init function call fail"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(parser.scriptPath()));
    // An inactive parser answers without a message. Only an active one reports a missing hook.
    EXPECT_TRUE(capture.linesContaining(QStringLiteral("getAddressRange")).isEmpty());
}

// Empty text evaluates without an error, so loading fails one step later, when there is no init
// function to call. The message is the same as for a script that lacks init.
TEST_F(ExternScriptParserTest, EmptyScriptFileIsInactiveWithTheInitLine)
{
    writeScript(QStringLiteral("empty.js"), "");
    MessageCapture capture;
    ExternScriptParser parser(QStringLiteral("F>empty.js"));
    EXPECT_FALSE(parser.init());
    EXPECT_FALSE(parser.isActive());
    EXPECT_EQ(capture.linesContaining(QStringLiteral("script init function call fail")).size(), 1);
}

TEST_F(ExternScriptParserTest, MissingHookReportsAndKeepsTheParserActive)
{
    writeScript(QStringLiteral("initonly.js"), "function init() {}\n");
    const ExternScriptParser parser = loadedParser(QStringLiteral("F>initonly.js"));
    ASSERT_TRUE(parser.isActive());
    CommunicatorCommand given;
    given.address = QStringLiteral("X1.1");
    given.dataType = CommunicatorCommand::BitType;

    // Created after loading, so the list compared below holds the lines of the four hook calls and
    // nothing else.
    MessageCapture capture;
    EXPECT_EQ(parser.getAddressRange(QStringLiteral("W7")), -1);
    EXPECT_EQ(parser.bitOffset(QStringLiteral("X1.1")), -1);
    EXPECT_EQ(parser.convertToRegisterAddress(given), "");
    EXPECT_TRUE(parser.makeBitContinueCommand(given, 2, 1).isEmpty());

    EXPECT_TRUE(parser.isActive());
    // Comparing the whole list also checks the order and that each call writes exactly one line.
    // The last line ends with the count 2 and the step 1.
    const QStringList expected = {
        "script getAddressRange function call fail W7",
        "script bitoffset function call fail X1.1",
        "script convertToRegisterAddress function call fail X1.1",
        "script makeBitContinueCommand function call fail X1.1_0_1 2 1"};
    EXPECT_EQ(capture.lines(), expected);
}

// A hook that throws counts as answered: the thrown Error is converted like a normal result. It
// gives 0 as a number, its own text as an address, and no commands as a list. So 0 here differs
// from the -1 of a missing hook.
TEST_F(ExternScriptParserTest, HookThatThrowsAnswersWithTheThrownValue)
{
    writeScript(QStringLiteral("throwing.js"),
                "function init() {}\n"
                "function getAddressRange(a) { throw new Error('no'); }\n"
                "function convertToRegisterAddress(a) { throw new Error('no'); }\n"
                "function makeBitContinueCommand(a, c, s) { throw new Error('no'); }\n");
    const ExternScriptParser parser = loadedParser(QStringLiteral("F>throwing.js"));

    EXPECT_EQ(parser.getAddressRange(QStringLiteral("W7")), 0);
    EXPECT_EQ(parser.convertToRegisterAddress(CommunicatorCommand()), "Error: no");
    EXPECT_TRUE(parser.makeBitContinueCommand(CommunicatorCommand(), 2, 1).isEmpty());
}

TEST_F(ExternScriptParserTest, NamesThatLeaveTheScriptsFolderAreRefused)
{
    // A script that would be found if the name were followed.
    ASSERT_TRUE(appDir.writeFile(QStringLiteral("evil.js"), "function init() {}\n"));
    ASSERT_TRUE(appDir.writeFile(QStringLiteral("scripts/sub/inner.js"), "function init() {}\n"));

    // Even "sub/inner.js", which stays below the scripts folder and exists, is refused, so a plain
    // file name is expected. The backslash form is refused on every platform the test runs on,
    // also where a backslash is no path separator.
    for (const char *rule : {"F>../evil.js", "F>..\\evil.js", "F>sub/inner.js", "F>/etc/passwd", "F>.."}) {
        MessageCapture capture;
        ExternScriptParser parser(QString::fromLatin1(rule));
        EXPECT_EQ(parser.scriptPath(), "not exist") << rule;
        EXPECT_FALSE(parser.init()) << rule;
        // One line covers constructor and init() together; init() must not report the refusal
        // again.
        EXPECT_EQ(capture.linesContaining(QStringLiteral("address script name refused")).size(), 1) << rule;
    }
}

// The script counts its calls in a global variable, so each answer shows which engine gave it.
TEST_F(ExternScriptParserTest, CopiesEvaluateTheScriptInTheirOwnEngine)
{
    writeScript(QStringLiteral("counting.js"), countingScript);
    const ExternScriptParser original = loadedParser(QStringLiteral("F>counting.js"));
    EXPECT_EQ(original.getAddressRange(QString()), 1);
    EXPECT_EQ(original.getAddressRange(QString()), 2);

    const ExternScriptParser copy(original);
    EXPECT_TRUE(copy.isActive());
    // Set by the script's init function, so the copy has either run init itself or taken over the
    // value.
    EXPECT_EQ(copy.aligmentSize(), 16);
    // Starts again at 1 although the original has reached 2. State that a script gathers between
    // calls is not carried into a copy.
    EXPECT_EQ(copy.getAddressRange(QString()), 1);
    // Continues with 3, so the call on the copy did not touch the counter of the original.
    EXPECT_EQ(original.getAddressRange(QString()), 3);

    ExternScriptParser assigned;
    assigned = original;
    EXPECT_EQ(assigned.getAddressRange(QString()), 1);
}

// The script is valid and present, but init() was never called on the source. Copying must not
// load it on its own: the alignment stays 1 instead of the script's 16.
TEST_F(ExternScriptParserTest, CopyOfAnInactiveParserLoadsNothing)
{
    writeScript(QStringLiteral("good.js"), goodScript);
    const ExternScriptParser notLoaded(QStringLiteral("F>good.js"));
    MessageCapture capture;
    const ExternScriptParser copy(notLoaded);
    EXPECT_FALSE(copy.isActive());
    EXPECT_EQ(copy.aligmentSize(), 1);
    EXPECT_TRUE(capture.lines().isEmpty());
}

// A remainder cannot be taken with a unit of 0, so validateMultiple() has to handle this before
// dividing. The script asks for alignment, yet 5 and -7 are both accepted.
TEST_F(ExternScriptParserTest, AlignmentUnitBelowOneMeansNoAlignment)
{
    writeScript(QStringLiteral("zero.js"), "function init() { needAligment = true; aligmentSize = 0; }\n");
    const ExternScriptParser parser = loadedParser(QStringLiteral("F>zero.js"));
    ASSERT_TRUE(parser.needAligment());
    EXPECT_TRUE(parser.validateMultiple(5));
    EXPECT_TRUE(parser.validateMultiple(-7));
}

// init() is not called here: building the parser is enough to create the folder, even though the
// named script does not exist.
TEST_F(ExternScriptParserTest, ScriptsFolderIsCreatedWhenMissing)
{
    ASSERT_FALSE(QFileInfo::exists(appDir.filePath(QStringLiteral("scripts"))));
    ExternScriptParser parser(QStringLiteral("F>any.js"));
    EXPECT_TRUE(QFileInfo(appDir.filePath(QStringLiteral("scripts"))).isDir());
    EXPECT_EQ(parser.scriptPath(), QDir(appDir.filePath(QStringLiteral("scripts"))).absoluteFilePath("any.js"));
}

} // namespace
