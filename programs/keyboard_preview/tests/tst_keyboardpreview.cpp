// The keyboard preview's command line, run as a user runs it.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct PreviewRun
{
    int status = -1;
    QString output;
    QString errors;
};

PreviewRun runPreview(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HMI_KEYBOARD_PREVIEW), arguments);
    PreviewRun run;
    // A bad command line ends at once; a keyboard that opens would wait
    // for the operator.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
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
        const PreviewRun run = runPreview(c.arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.message)))
            << qPrintable(c.arguments.join(' ')) << ": " << qPrintable(run.errors);
    }
}

TEST(KeyboardPreview, HelpEndsWithStatusZero)
{
    const PreviewRun run = runPreview({QStringLiteral("--help")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.contains(QLatin1String("--screenshot"))) << qPrintable(run.output);
}
