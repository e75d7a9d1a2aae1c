// The keyboard preview's command line, run as a user runs it.
#include "programrun.h"

#include <gtest/gtest.h>

namespace {

// A bad command line ends at once; a keyboard that opens would wait for
// the operator.
ProgramRun runPreview(const QStringList &arguments)
{
    return runWindowedProgram(QStringLiteral(HMI_KEYBOARD_PREVIEW), arguments, false, 10000);
}

} // namespace

// Status 1 is the operator's ESC or the time-out: a bad argument must not
// look like one.
TEST(KeyboardPreview, EndsEveryBadArgumentWithStatusTwoAndAMessage)
{
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"--panel"}, "Missing value after '--panel'."},
        {{"extra"}, "unexpected argument \"extra\""},
        {{"--limit", "4", "extra"}, "unexpected argument \"extra\""},
        {{"--panel", "big"}, "--panel wants WIDTHxHEIGHT, not \"big\""},
        {{"--color", "nocolour"}, "unknown colour \"nocolour\""},
        {{"--limit", "-1"}, "--limit wants a number of characters"},
    };
    for (const auto &c : cases) {
        const ProgramRun run = runPreview(c.arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.message)))
            << qPrintable(c.arguments.join(' ')) << ": " << qPrintable(run.errors);
    }
}

TEST(KeyboardPreview, HelpEndsWithStatusZero)
{
    const ProgramRun run = runPreview({QStringLiteral("--help")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.contains(QLatin1String("--screenshot"))) << qPrintable(run.output);
}
