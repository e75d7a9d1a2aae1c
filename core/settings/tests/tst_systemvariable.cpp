/*
 * Exercises a table of run-time values looked up by key, and the splitting of a text into "%...&"
 * tokens and the literal runs between them. The tests go from building keys and splitting to
 * translate(), which puts stored values in place of tokens, and on to defaults, typed updates and
 * the settings record held beside the variables. The last test lets one thread write while another
 * reads the same object.
 */
#include "systemvariable.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

const QString timeKey = QStringLiteral("%System:Time&");
const QString dateKey = QStringLiteral("%System:Date&");

} // namespace

TEST(SystemVariable, MakeKeyReplacesEveryWhiteSpaceCharacter)
{
    SystemVariable variables;
    EXPECT_EQ(variables.makeKey("Alarm", "Last alarm time"), "%Alarm:Last_alarm_time&");
    // A tab counts as white space, and two spaces give two underscores because runs are not
    // collapsed.
    EXPECT_EQ(variables.makeKey("Sys tem", "a\tb  c"), "%Sys_tem:a_b__c&");
}

TEST(SystemVariable, SplitsTokensAndLiteralRuns)
{
    // The expected pieces, joined in order, always give the input back: splitting loses no
    // character.
    struct Case {
        QString text;
        QStringList pieces;
    };
    // A colon, "=", spaces and parentheses may stand inside a token, but "-" may not, so "%a-b& "
    // stays a literal run. In "%%A&&" the token is the inner "%A&", and the outer characters
    // become literal pieces.
    const QList<Case> cases = {
        {"", {}},
        {"plain", {"plain"}},
        {"%System:Time&", {"%System:Time&"}},
        {"%System:Time&tail", {"%System:Time&", "tail"}},
        {"head%System:Time&", {"head", "%System:Time&"}},
        {"%A&%B&", {"%A&", "%B&"}},
        {"%%A&&", {"%", "%A&", "&"}},
        {"x%System:Time(arg 1)&y", {"x", "%System:Time(arg 1)&", "y"}},
        {"%a-b& %A=B&", {"%a-b& ", "%A=B&"}},
        {"%a b&", {"%a b&"}},
        {"%()&", {"%()&"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitRegex(c.text), c.pieces) << c.text.toStdString();
}

TEST(SystemVariable, TranslateSubstitutesStoredKeys)
{
    SystemVariable variables;
    variables.updateVariable(timeKey, QStringLiteral("12:00:01"));
    variables.updateVariable(QStringLiteral("%A=B&"), QStringLiteral("eq"));
    // This key has no "%" and "&" around it. It is replaced when it makes up the whole text, but
    // not when it follows "a ".
    variables.updateVariable(QStringLiteral("widgettablepressedcircuit"), 4);

    struct Case {
        QString text;
        QString expected;
    };
    // A token whose key is not stored stays as it is, which is why the date token survives.
    // "%System:Time(x)&" stays too: its argument is not stripped to find the stored time key.
    const QList<Case> cases = {
        {"Current%System:Time& is %System:Date&", "Current12:00:01 is %System:Date&"},
        {"%System:Time&", "12:00:01"},
        {"%System:Time&!", "12:00:01!"},
        {"at %System:Time&", "at 12:00:01"},
        {"%System:Time&%System:Time&", "12:00:0112:00:01"},
        {"%%System:Time&&", "%12:00:01&"},
        {"%System:Time(x)&", "%System:Time(x)&"},
        {"%NoSuchKey&", "%NoSuchKey&"},
        {"%A=B&", "eq"},
        {"widgettablepressedcircuit", "4"},
        {"a widgettablepressedcircuit", "a widgettablepressedcircuit"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(variables.translate(c.text), c.expected) << c.text.toStdString();
}

TEST(SystemVariable, TranslateAsksTheVirtualLookup)
{
    // The override changes what the lookup returns, so upper-case output shows that translate()
    // gets its values through the virtual getStringVariable().
    class Upper : public SystemVariable
    {
    public:
        QString getStringVariable(const QString &key) override { return SystemVariable::getStringVariable(key).toUpper(); }
    };
    Upper variables;
    variables.updateVariable(dateKey, QStringLiteral("mon"));
    EXPECT_EQ(variables.translate("[%System:Date&]"), "[MON]");
}

TEST(SystemVariable, AbsentKeysAnswerDefaults)
{
    SystemVariable variables;
    // An absent key gets a different default from each getter: a message naming the key, -1, and
    // true.
    EXPECT_EQ(variables.getStringVariable("K"), "K not exist!");
    EXPECT_EQ(variables.getIntVariable("K"), -1);
    EXPECT_TRUE(variables.getBoolVariable("K"));
    EXPECT_FALSE(variables.isKeyExist("K"));

    // A null text still creates the entry. The text getter then answers an empty text in place of
    // the message, while the other two keep their defaults.
    variables.updateVariable("K", QString());
    EXPECT_TRUE(variables.isKeyExist("K"));
    EXPECT_EQ(variables.getStringVariable("K"), "");
    EXPECT_EQ(variables.getIntVariable("K"), -1);
    EXPECT_TRUE(variables.getBoolVariable("K"));
}

TEST(SystemVariable, TypedUpdates)
{
    SystemVariable variables;
    variables.updateVariable("n", 5);
    // A number can be read back both as text and as a number.
    EXPECT_EQ(variables.getStringVariable("n"), "5");
    EXPECT_EQ(variables.getIntVariable("n"), 5);
    variables.updateVariable("b", false);
    EXPECT_FALSE(variables.getBoolVariable("b"));
    variables.updateVariable("b", true);
    EXPECT_EQ(variables.getStringVariable("b"), "true");
    EXPECT_TRUE(variables.getBoolVariable("b"));
    // An update may change the kind of value: "five" replaces 5 and, not being a number, reads as
    // -1.
    variables.updateVariable("n", QStringLiteral("five"));
    EXPECT_EQ(variables.getIntVariable("n"), -1);
}

TEST(SystemVariable, SettingsDataComeFromTheRecord)
{
    SystemVariable variables;
    // Before any setSettings() call the object answers from a record with the constructor's
    // defaults.
    EXPECT_EQ(variables.systemVariableStringData(NUM_WIDGET_DEFAULT_VALUE), "0");
    EXPECT_FALSE(variables.isDebugMode());

    SystemVariableSettings settings;
    settings.setStringData(NUM_WIDGET_DEFAULT_VALUE, "--");
    settings.setIntData(DATALOG_DEFAULT_VALUE, 9);
    settings.setBoolData(FRAM_IS_FILE, true);
    settings.setBoolData("debug_enable", true);
    variables.setSettings(settings);
    // Changes the local record after it was handed over. The next check still expects "--", so
    // setSettings() has to take a copy.
    settings.setStringData(NUM_WIDGET_DEFAULT_VALUE, "changed later");

    EXPECT_EQ(variables.systemVariableStringData(NUM_WIDGET_DEFAULT_VALUE), "--");
    EXPECT_EQ(variables.systemVariableIntData(DATALOG_DEFAULT_VALUE), 9);
    EXPECT_TRUE(variables.systemVariableBoolData(FRAM_IS_FILE));
    EXPECT_TRUE(variables.isDebugMode());
    EXPECT_TRUE(variables.dump().contains("debug_enable : true\n"));
    // Settings are not variables.
    EXPECT_FALSE(variables.isKeyExist(FRAM_IS_FILE));
}

TEST(SystemVariable, CreatedWithoutParent)
{
    QObject owner;
    SystemVariable variables(&owner);
    // The owner passed in does not become the parent, so it will not delete the object.
    EXPECT_EQ(variables.parent(), nullptr);
    EXPECT_TRUE(variables.test());
    // An empty filter takes the whole group: Time, Date and Current screen.
    EXPECT_EQ(variables.catalog().items("System", QString()).size(), 3);
}

TEST(SystemVariable, WritersAndReadersInTwoThreads)
{
    SystemVariable variables;
    // The writer counts from 1 up to this number and the reader runs until it has seen it, which
    // gives both an end.
    constexpr int updates = 20000;
    // Atomic because the reader thread sets it and the test's own thread reads it.
    std::atomic<bool> readerFailed{false};

    // QThread::create() leaves ownership with the caller, hence the smart pointer.
    std::unique_ptr<QThread> writer(QThread::create([&] {
        for (int i = 1; i <= updates; ++i) {
            variables.updateVariable(timeKey, i);
            // New keys too, so the table itself grows under the reader.
            variables.updateVariable(QStringLiteral("k%1").arg(i), i);
        }
    }));
    // The loop ends normally only when last reaches the final count. Each break leaves last below
    // it, and that is what readerFailed records.
    std::unique_ptr<QThread> reader(QThread::create([&] {
        int last = 0;
        while (last < updates) {
            // Written values start at 1, so -1 can only mean that the key was not found.
            const int now = variables.getIntVariable(timeKey);
            if (now == -1) {
                if (last > 0)
                    break;  // a stored value vanished
                continue;   // not written yet
            }
            // Substitution reads after `now`: a whole number, never an older one.
            bool ok = false;
            // The angle brackets mark the ends of the substituted value, and mid() removes them
            // again. A token left in place would fail to parse as a number.
            const QString text = variables.translate(QStringLiteral("<%System:Time&>"));
            const int translated = text.mid(1, text.size() - 2).toInt(&ok);
            if (now < last || !ok || translated < now)
                break;
            last = now;
        }
        readerFailed = last < updates;
    }));
    writer->start();
    reader->start();
    // Both waits come before the checks below, since the flag and the final values are settled
    // only once the threads have ended.
    ASSERT_TRUE(writer->wait(30000));
    ASSERT_TRUE(reader->wait(30000));
    EXPECT_FALSE(readerFailed);
    EXPECT_EQ(variables.getIntVariable(timeKey), updates);
    EXPECT_EQ(variables.getIntVariable(QStringLiteral("k%1").arg(updates)), updates);
}
