// The host's command line.
#include "hostcommandline.h"

#include <gtest/gtest.h>

namespace {

// Puts the program's name in front, as in a real argument list, and gives /app as the application
// folder.
HostCommandLine::Result parse(HostCommandLine &commandLine, const QStringList &arguments)
{
    return commandLine.parse(QStringList{"hmi_panel_host"} + arguments, QStringLiteral("/app"));
}

} // namespace

TEST(HostCommandLine, DefaultsRunTheApplicationFolderUntilASignal)
{
    HostCommandLine commandLine;
    ASSERT_EQ(parse(commandLine, {}), HostCommandLine::Run);
    const HostOptions &options = commandLine.options();
    // With no --project the folder handed to parse() is taken.
    EXPECT_EQ(options.projectDir, QStringLiteral("/app"));
    EXPECT_TRUE(options.watchedTags.isEmpty());
    EXPECT_TRUE(options.writes.isEmpty());
    EXPECT_FALSE(options.simulate);
    EXPECT_FALSE(options.verbose);
    // -1 stands for no limit given; --duration itself accepts only values above 0, so the two
    // cannot be confused. requestEveryMs below uses -1 in the same way.
    EXPECT_EQ(options.durationMs, -1);
    EXPECT_TRUE(options.usbMountPoint.isEmpty());
    EXPECT_TRUE(options.requests.isEmpty());
    EXPECT_EQ(options.requestEveryMs, -1);
    EXPECT_EQ(options.firstValuesWaitMs, 2000);
}

TEST(HostCommandLine, TakesEveryOption)
{
    HostCommandLine commandLine;
    // Options that take lists are given more than once here, to show that later ones add to the
    // earlier ones and do not replace them.
    ASSERT_EQ(parse(commandLine, {"--project", "/p", "--watch", "a, b", "--watch", "c,a,", "--write", "x=1",
                                  "--write", "y=a=b", "--write", "z=", "--write-wait", "40.5", "--simulate",
                                  "--duration", "2.5", "--usb", "/media/usb", "--verbose", "--gui", "--screenshot",
                                  "/tmp/s.png", "--request", "Pub, Pub2", "--request", "Pub3", "--request-every",
                                  "0.25", "--recipes"}),
              HostCommandLine::Run)
        << qPrintable(commandLine.errorText());
    const HostOptions &options = commandLine.options();
    EXPECT_EQ(options.projectDir, QStringLiteral("/p"));
    // "a, b" and then "c,a," give three names: spaces are trimmed, the second a is dropped, and so
    // is the empty piece after the last comma.
    EXPECT_EQ(options.watchedTags, QStringList({"a", "b", "c"}));
    // The text is split at its first equals sign: "y=a=b" writes "a=b" to y, and "z=" writes an
    // empty text to z.
    const QList<QPair<QString, QString> > writes{{"x", "1"}, {"y", "a=b"}, {"z", ""}};
    EXPECT_EQ(options.writes, writes);
    // Seconds on the command line become milliseconds, fractions included: 40.5 gives 40500, and
    // below 2.5 gives 2500 and 0.25 gives 250.
    EXPECT_EQ(options.firstValuesWaitMs, 40500);
    EXPECT_TRUE(options.simulate);
    EXPECT_TRUE(options.verbose);
    EXPECT_EQ(options.durationMs, 2500);
    EXPECT_EQ(options.usbMountPoint, QStringLiteral("/media/usb"));
    EXPECT_TRUE(options.gui);
    EXPECT_EQ(options.screenshotFile, QStringLiteral("/tmp/s.png"));
    EXPECT_EQ(options.requests, QStringList({"Pub", "Pub2", "Pub3"}));
    EXPECT_EQ(options.requestEveryMs, 250);
    EXPECT_TRUE(options.listRecipes);
}

TEST(HostCommandLine, TakesSettingsMemoryRequestsInOrder)
{
    HostCommandLine commandLine;
    ASSERT_EQ(parse(commandLine, {"--setting", "12=0", "--setting", "8", "--setting", " 99 = 65535 "}),
              HostCommandLine::Run)
        << qPrintable(commandLine.errorText());
    // An index alone gets the value -1, which no request can carry itself since values run from 0
    // to 65535. Spaces around the index and the value are ignored, and the order of the command
    // line is kept.
    const QList<QPair<int, int> > settings{{12, 0}, {8, -1}, {99, 65535}};
    EXPECT_EQ(commandLine.options().settings, settings);
    // Just past each end of the ranges (index 100 and -1, value 65536 and -1), then text that is
    // no number, a missing value, a second equals sign and a missing index. The error quotes the
    // argument as it was given.
    for (const char *bad : {"100", "-1", "x", "8=", "8=65536", "8=-1", "8=1=2", "=3"}) {
        HostCommandLine refused;
        EXPECT_EQ(parse(refused, {"--setting", bad}), HostCommandLine::Error) << bad;
        EXPECT_EQ(refused.errorText(),
                  QStringLiteral("--setting wants INDEX (0 to 99) or INDEX=VALUE (0 to 65535), not \"%1\"").arg(bad));
    }
}

TEST(HostCommandLine, RefusesWhatItCannotRun)
{
    // Each row is a command line and the exact text it is refused with. Some values are wrong in
    // themselves, such as 0.05 for --request-every, which is below 0.1. Others are good but lack
    // the option they depend on: "--write-wait 3" fails for want of --write or --action, and
    // --screenshot needs both --gui and --duration. In " =1" the name is only a space, which
    // counts as none.
    const struct {
        QStringList arguments;
        const char *error;
    } cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"project"}, "unexpected argument \"project\""},
        {{"--write", "x"}, "--write wants NAME=VALUE, not \"x\""},
        {{"--write", " =1"}, "--write wants NAME=VALUE, not \" =1\""},
        {{"--duration", "0"}, "--duration wants a number of seconds above 0, not \"0\""},
        {{"--duration", "-3"}, "--duration wants a number of seconds above 0, not \"-3\""},
        {{"--duration", "soon"}, "--duration wants a number of seconds above 0, not \"soon\""},
        {{"--watch"}, "Missing value after '--watch'."},
        {{"--project", ""}, "--project wants a folder, not an empty name"},
        {{"--action", "press"}, "--action wants the text of a stored action, not \"press\""},
        {{"--screenshot", "s.png", "--duration", "1"}, "--screenshot wants --gui and --duration"},
        {{"--screenshot", "s.png", "--gui"}, "--screenshot wants --gui and --duration"},
        {{"--write-wait", "3"},
         "--write-wait wants --write or --action and a number of seconds from 0 on, not \"3\""},
        {{"--write", "x=1", "--write-wait", "-1"},
         "--write-wait wants --write or --action and a number of seconds from 0 on, not \"-1\""},
        {{"--write", "x=1", "--write-wait", "later"},
         "--write-wait wants --write or --action and a number of seconds from 0 on, not \"later\""},
        {{"--request-every", "1"}, "--request-every wants --request and a number of seconds from 0.1 on, not \"1\""},
        {{"--request", "P", "--request-every", "0.05"},
         "--request-every wants --request and a number of seconds from 0.1 on, not \"0.05\""},
    };
    for (const auto &c : cases) {
        // A new parser for each row, so no option or error text is carried over from the row
        // before.
        HostCommandLine commandLine;
        EXPECT_EQ(parse(commandLine, c.arguments), HostCommandLine::Error) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(commandLine.errorText(), QString::fromLatin1(c.error));
    }
}

TEST(HostCommandLine, HelpNamesTheOptions)
{
    HostCommandLine commandLine;
    // Help is a result of its own, neither Run nor Error, so the caller can tell it from both.
    ASSERT_EQ(parse(commandLine, {"--help"}), HostCommandLine::ShowHelp);
    for (const char *option : {"--project", "--watch", "--write", "--write-wait", "--action", "--simulate",
                               "--duration", "--usb", "--verbose", "--gui", "--screenshot", "--request",
                               "--request-every", "--setting", "--recipes", "--status-bar", "--perform"})
        EXPECT_TRUE(commandLine.helpText().contains(QLatin1String(option))) << option;
}

TEST(HostCommandLine, TakesTheModbusServerOfThePcRuntime)
{
    // The text given to --modbus-server and what each field must become. Fields the text leaves
    // out hold their defaults.
    struct Case
    {
        QString text;
        QString address;
        quint16 port;
        bool readCache;
        int timeoutMs;
        bool preventTimeout;
        int idleMs;
    };
    // A port, or an address and a port, then words after commas in any order. The first row shows
    // the defaults: no address, no cache, a timeout of 3000 ms and an idle time of 30000 ms. In
    // the last row idle comes before timeout, and each still reaches its own field.
    const Case cases[] = {
        {"502", "", 502, false, 3000, false, 30000},
        {"127.0.0.1:1502", "127.0.0.1", 1502, false, 3000, false, 30000},
        {"127.0.0.1:1502,cache,timeout=500", "127.0.0.1", 1502, true, 500, false, 30000},
        {"0.0.0.0:15020,prevent,cache", "0.0.0.0", 15020, true, 3000, true, 30000},
        {"1502,idle=1500,timeout=700", "", 1502, false, 700, false, 1500},
    };
    for (const Case &c : cases) {
        HostCommandLine commandLine;
        // Stops the test at a refused text, since the options compared below would mean nothing
        // then.
        ASSERT_EQ(parse(commandLine, {"--pc", "--modbus-server", c.text}), HostCommandLine::Run)
            << qPrintable(c.text) << ": " << qPrintable(commandLine.errorText());
        const ModbusServerOptions &server = commandLine.options().modbusServer;
        EXPECT_TRUE(server.enabled);
        EXPECT_EQ(server.address, c.address) << qPrintable(c.text);
        EXPECT_EQ(server.port, c.port) << qPrintable(c.text);
        EXPECT_EQ(server.readCache, c.readCache) << qPrintable(c.text);
        EXPECT_EQ(server.timeoutMs, c.timeoutMs) << qPrintable(c.text);
        EXPECT_EQ(server.preventTimeout, c.preventTimeout) << qPrintable(c.text);
        EXPECT_EQ(server.idleMs, c.idleMs) << qPrintable(c.text);
    }
    // --pc alone does not turn the server on.
    HostCommandLine without;
    ASSERT_EQ(parse(without, {"--pc"}), HostCommandLine::Run);
    EXPECT_FALSE(without.options().modbusServer.enabled);
    // The first lacks --pc. The others have a port past 65535, a host name where an IP address is
    // wanted, an address part above 255, an unknown word, a timeout of 0, an idle time too short
    // to be taken, one that is no number, and an empty text.
    for (const QStringList &bad : {QStringList{"--modbus-server", "1502"}, {"--pc", "--modbus-server", "65536"},
                                   {"--pc", "--modbus-server", "localhost:1502"},
                                   {"--pc", "--modbus-server", "127.0.0.256:1502"},
                                   {"--pc", "--modbus-server", "1502,fast"},
                                   {"--pc", "--modbus-server", "1502,timeout=0"},
                                   {"--pc", "--modbus-server", "1502,idle=5"},
                                   {"--pc", "--modbus-server", "1502,idle=soon"}, {"--pc", "--modbus-server", ""}}) {
        HostCommandLine refused;
        EXPECT_EQ(parse(refused, bad), HostCommandLine::Error) << qPrintable(bad.join(' '));
    }
}

TEST(HostCommandLine, TakesTheStatusBarAndTheUsageMeterOfThePcWindow)
{
    using Properties = QList<QPair<QString, int>>;
    // The text given to --status-bar, with the position and the name and value pairs it must give.
    struct Case
    {
        QString text;
        int position;
        Properties properties;
    };
    // The position comes first, then names, each with 1 when no value is given: "1, RAM
    // ,SystemDate=0" gives RAM 1 and SystemDate 0 at position 1. Values may be hexadecimal and use
    // all 32 bits, so 0xFFFFFFFF is stored as the int -1. A position of 7 is passed on as it is.
    const Case cases[] = {
        {"0", 0, {}},
        {"2", 2, {}},
        {"0,Com1,Eth,Alarm", 0, {{"Com1", 1}, {"Eth", 1}, {"Alarm", 1}}},
        {"1, RAM ,SystemDate=0", 1, {{"RAM", 1}, {"SystemDate", 0}}},
        {"3,BackGroundColor=0xFFFFFFFF", 3, {{"BackGroundColor", int(0xFFFFFFFF)}}},
        {"7", 7, {}},
    };
    for (const Case &c : cases) {
        HostCommandLine commandLine;
        ASSERT_EQ(parse(commandLine, {"--pc", "--gui", "--status-bar", c.text}), HostCommandLine::Run)
            << qPrintable(c.text) << ": " << qPrintable(commandLine.errorText());
        EXPECT_EQ(commandLine.options().statusBar.position, c.position) << qPrintable(c.text);
        // Compares lists of pairs, so the order of the properties counts too.
        EXPECT_EQ(commandLine.options().statusBar.properties, c.properties) << qPrintable(c.text);
        EXPECT_FALSE(commandLine.options().perform);
    }
    HostCommandLine plain;
    ASSERT_EQ(parse(plain, {"--pc", "--gui", "--perform"}), HostCommandLine::Run) << qPrintable(plain.errorText());
    EXPECT_TRUE(plain.options().perform);
    // Without --status-bar the options are the same as for "--status-bar 0": position 0 and no
    // properties.
    EXPECT_EQ(plain.options().statusBar.position, 0);
    EXPECT_TRUE(plain.options().statusBar.properties.isEmpty());
    // Both options need --pc and --gui together. Names are matched by case, so com1 is refused
    // where Com1 is taken; Position is no property to set here, and "on" is no number. An empty
    // piece between commas is an error, while --watch drops the one after its last comma.
    for (const QStringList &bad :
         {QStringList{"--gui", "--status-bar", "0"}, {"--pc", "--status-bar", "0"}, {"--pc", "--perform"},
          {"--pc", "--gui", "--status-bar", ""}, {"--pc", "--gui", "--status-bar", "bottom"},
          {"--pc", "--gui", "--status-bar", "0,com1"}, {"--pc", "--gui", "--status-bar", "0,Position=2"},
          {"--pc", "--gui", "--status-bar", "0,Eth=on"}, {"--pc", "--gui", "--status-bar", "0,,Eth"}}) {
        HostCommandLine refused;
        EXPECT_EQ(parse(refused, bad), HostCommandLine::Error) << qPrintable(bad.join(' '));
    }
}
