#include "hostcommandline.h"

#include "kaction.h"
#include "kstatusbar.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QSet>

namespace {

const char *Description =
    "Runs a compiled project's links headless, the way the panel host brings the runtime up.\n"
    "Prints one line per value change of a watched tag: time, tag name, value.\n"
    "Exit status: 0 done, 1 the project cannot run or a write was refused, 2 bad command line\n"
    "(unknown option, unknown tag name, malformed value).";

// A time of the Modbus server's options: 10 ms to an hour.
bool parseMilliseconds(const QString &text, int &ms)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 10 || value > 3600000)
        return false;
    ms = value;
    return true;
}

} // namespace

HostCommandLine::Result HostCommandLine::parse(const QStringList &arguments, const QString &defaultProjectDir)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    const QCommandLineOption help({"h", "help"}, QStringLiteral("Shows this help."));
    const QCommandLineOption project("project", QStringLiteral("The application folder of the compiled project "
                                                               "(default: the program's folder)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption watch("watch", QStringLiteral("Prints the value changes of these tags. Repeatable."),
                                   QStringLiteral("NAME,..."));
    const QCommandLineOption write("write", QStringLiteral("Writes a tag once the links run. Repeatable."),
                                   QStringLiteral("NAME=VALUE"));
    const QCommandLineOption writeWait("write-wait",
                                       QStringLiteral("How long the writes and actions wait for the first values of "
                                                      "the watched tags and for the written tags' stations to answer "
                                                      "(default: 2 seconds, or longer for the first round a written "
                                                      "station needs: its time-out twice for each try and five times "
                                                      "more, and 2 seconds)."),
                                       QStringLiteral("SECONDS"));
    const QCommandLineOption action("action", QStringLiteral("Runs a stored action (the text a control keeps) "
                                                             "after the writes, as a press would. Repeatable."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption request("request", QStringLiteral("Runs these REST or MQTT works of the project after the "
                                                               "actions (MQTT publishers so far). Repeatable."),
                                     QStringLiteral("NAME,..."));
    const QCommandLineOption requestEvery("request-every", QStringLiteral("Runs the --request works again at this "
                                                                          "period."),
                                          QStringLiteral("SECONDS"));
    const QCommandLineOption simulate("simulate", QStringLiteral("Runs every link on the offline simulation driver."));
    const QCommandLineOption pc("pc", QStringLiteral("Runs as the PC runtime (the simulator): prints the panel the "
                                                     "project is made for and the driver folder at start."));
    const QCommandLineOption duration("duration", QStringLiteral("Ends the run after this time (default: at SIGINT "
                                                                 "or SIGTERM)."),
                                      QStringLiteral("SECONDS"));
    const QCommandLineOption clockOffset(
        "clock-offset", QStringLiteral("Runs the panel's wall clock this many milliseconds ahead of the machine's "
                                       "(behind for a negative number), as if its clock had been set; the machine's "
                                       "clock is left alone."),
        QStringLiteral("MS"));
    const QCommandLineOption usb("usb", QStringLiteral("Mount point of the USB disk for debug log backups "
                                                       "(default: the USB stick found under the automounter's "
                                                       "folder)."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption verbose("verbose", QStringLiteral("Shows the runtime's debug messages on stderr."));
    const QCommandLineOption gui("gui", QStringLiteral("Shows the project's screens in a window of the panel's size."));
    const QCommandLineOption screenshot("screenshot", QStringLiteral("Saves the window as a PNG file when the run "
                                                                     "ends (with --gui and --duration)."),
                                        QStringLiteral("file"));
    const QCommandLineOption recipes("recipes", QStringLiteral("Prints the project's recipes with their values at "
                                                               "start; asked for alone, the host then ends."));
    parser.addOptions({help, project, watch, write, writeWait, action, request, requestEvery, simulate, duration, usb,
                       verbose, gui, screenshot, recipes});
    const QCommandLineOption setting("setting", QStringLiteral("Stores VALUE (0 to 65535) at INDEX (0 to 99) of the "
                                                               "panel's settings memory, then prints what INDEX "
                                                               "holds as \"settingINDEX\". Repeatable."),
                                     QStringLiteral("INDEX[=VALUE]"));
    parser.addOption(setting);
    parser.addOption(clockOffset);
    parser.addOption(pc);
    const QCommandLineOption modbusServer(
        "modbus-server",
        QStringLiteral("With --pc: serves the project's tags to Modbus TCP masters on PORT of ADDRESS (default: every "
                       "local address), through the project's Modbus maps; \"cache\" answers reads from the links' "
                       "caches, \"timeout\" bounds the wait for the links (default 3000 ms), \"prevent\" writes "
                       "single values at once, \"idle\" closes a master that neither sends nor takes anything "
                       "for so long (default 30000 ms)."),
        QStringLiteral("[ADDRESS:]PORT[,cache][,timeout=MS][,prevent][,idle=MS]"));
    parser.addOption(modbusServer);
    // Its value is optional, which the parser does not know: it is taken
    // out before the parser sees the arguments.
    const QCommandLineOption dbSelfTest(
        "db-selftest", QStringLiteral("With --pc: writes one sample row into a copy of the alarm history database "
                                      "in a folder of its own and backs it up, once the links run; \"=live\" "
                                      "works on the live database."),
        QStringLiteral("=live"));
    parser.addOption(dbSelfTest);
    const QCommandLineOption statusBar(
        "status-bar",
        QStringLiteral("With --pc --gui: the status bar along edge POSITION of the panel (0 bottom, 1 top, 2 left, 3 "
                       "right; default 0 with the date and the time), with these items on (Com1, Com2, Com3, Eth, "
                       "USBIO, USBVolume, SDIO, SDVolume, BackLight, BatteryVolume, Buzzer, RAM, Alarm, SystemDate, "
                       "SystemTime) or set to VALUE (BackGroundColor=0xAARRGGBB, SystemDate=0 ...). Each lamp watches "
                       "the first link on its port; RAM is the \"R\" button, which opens the debug information "
                       "dialog."),
        QStringLiteral("POSITION[,ITEM[=VALUE]...]"));
    parser.addOption(statusBar);
    const QCommandLineOption perform("perform", QStringLiteral("With --pc --gui: shows the processor and memory "
                                                               "usage meter under the window."));
    parser.addOption(perform);
    m_help = parser.helpText();

    QStringList remaining;
    HostOptions::DbSelfTest selfTest = HostOptions::DbSelfTest::None;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--db-selftest"))
            selfTest = HostOptions::DbSelfTest::OnACopy;
        else if (argument == QLatin1String("--db-selftest=live"))
            selfTest = HostOptions::DbSelfTest::Live;
        else if (argument.startsWith(QLatin1String("--db-selftest")))
            return fail(QStringLiteral("--db-selftest takes no value but \"=live\", not \"%1\"").arg(argument));
        else
            remaining.append(argument);
    }
    if (!parser.parse(remaining))
        return fail(parser.errorText());
    if (parser.isSet(help))
        return ShowHelp;
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    m_options = HostOptions();
    m_options.dbSelfTest = selfTest;
    m_options.projectDir = parser.isSet(project) ? parser.value(project) : defaultProjectDir;
    if (m_options.projectDir.isEmpty())
        return fail(QStringLiteral("--project wants a folder, not an empty name"));
    QSet<QString> watched;
    for (const QString &list : parser.values(watch)) {
        for (const QString &name : list.split(QLatin1Char(','))) {
            const QString trimmed = name.trimmed();
            if (!trimmed.isEmpty() && !watched.contains(trimmed)) {
                watched.insert(trimmed);
                m_options.watchedTags.append(trimmed);
            }
        }
    }
    for (const QString &assignment : parser.values(write)) {
        const int equals = assignment.indexOf(QLatin1Char('='));
        const QString name = assignment.left(equals).trimmed();
        if (equals < 0 || name.isEmpty())
            return fail(QStringLiteral("--write wants NAME=VALUE, not \"%1\"").arg(assignment));
        m_options.writes.append({name, assignment.mid(equals + 1)});
    }
    for (const QString &text : parser.values(action)) {
        if (KAction(text).isNone())
            return fail(QStringLiteral("--action wants the text of a stored action, not \"%1\"").arg(text));
        m_options.actions.append(text);
    }
    for (const QString &list : parser.values(request)) {
        for (const QString &name : list.split(QLatin1Char(','))) {
            if (!name.trimmed().isEmpty())
                m_options.requests.append(name.trimmed());
        }
    }
    if (parser.isSet(requestEvery)) {
        bool ok = false;
        const double seconds = parser.value(requestEvery).toDouble(&ok);
        if (!ok || !(seconds >= 0.1) || seconds > 1e6 || m_options.requests.isEmpty())
            return fail(QStringLiteral("--request-every wants --request and a number of seconds from 0.1 on, not \"%1\"")
                            .arg(parser.value(requestEvery)));
        m_options.requestEveryMs = qint64(seconds * 1000 + 0.5);
    }
    if (parser.isSet(writeWait)) {
        bool ok = false;
        const double seconds = parser.value(writeWait).toDouble(&ok);
        const bool nothingWaits = m_options.writes.isEmpty() && m_options.actions.isEmpty();
        if (!ok || !(seconds >= 0) || seconds > 1e6 || nothingWaits)
            return fail(QStringLiteral("--write-wait wants --write or --action and a number of seconds from 0 on, "
                                       "not \"%1\"")
                            .arg(parser.value(writeWait)));
        m_options.firstValuesWaitMs = qint64(seconds * 1000 + 0.5);
        m_options.firstValuesWaitGiven = true;
    }
    if (parser.isSet(duration)) {
        bool ok = false;
        const double seconds = parser.value(duration).toDouble(&ok);
        if (!ok || !(seconds > 0) || seconds > 1e6)
            return fail(QStringLiteral("--duration wants a number of seconds above 0, not \"%1\"")
                            .arg(parser.value(duration)));
        m_options.durationMs = qint64(seconds * 1000 + 0.5);
    }
    if (parser.isSet(clockOffset)) {
        bool ok = false;
        m_options.wallClockOffsetMs = parser.value(clockOffset).toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("--clock-offset wants a number of milliseconds, not \"%1\"")
                            .arg(parser.value(clockOffset)));
    }
    for (const QString &request : parser.values(setting)) {
        const QStringList parts = request.split(QLatin1Char('='));
        bool indexOk = false;
        bool valueOk = parts.size() == 1;
        const int index = parts.first().trimmed().toInt(&indexOk);
        const int value = parts.size() == 2 ? int(parts.at(1).trimmed().toUShort(&valueOk)) : -1;
        if (!indexOk || !valueOk || parts.size() > 2 || index < 0 || index > 99)
            return fail(QStringLiteral("--setting wants INDEX (0 to 99) or INDEX=VALUE (0 to 65535), not \"%1\"")
                            .arg(request));
        m_options.settings.append({index, value});
    }
    m_options.simulate = parser.isSet(simulate);
    m_options.pc = parser.isSet(pc);
    if (parser.isSet(modbusServer)) {
        if (!m_options.pc)
            return fail(QStringLiteral("--modbus-server wants --pc"));
        if (!parseModbusServer(parser.value(modbusServer), m_options.modbusServer))
            return fail(QStringLiteral("--modbus-server wants [ADDRESS:]PORT[,cache][,timeout=MS][,prevent][,idle=MS], "
                                       "not \"%1\"")
                            .arg(parser.value(modbusServer)));
    }
    if (m_options.dbSelfTest != HostOptions::DbSelfTest::None && !m_options.pc)
        return fail(QStringLiteral("--db-selftest wants --pc"));
    m_options.usbMountPoint = parser.value(usb);
    m_options.verbose = parser.isSet(verbose);
    m_options.gui = parser.isSet(gui);
    if ((parser.isSet(statusBar) || parser.isSet(perform)) && !(m_options.pc && m_options.gui))
        return fail(QStringLiteral("--status-bar and --perform want --pc and --gui"));
    if (parser.isSet(statusBar) && !parseStatusBar(parser.value(statusBar), m_options.statusBar))
        return fail(QStringLiteral("--status-bar wants POSITION[,ITEM[=VALUE]...] with the items' names, not \"%1\"")
                        .arg(parser.value(statusBar)));
    m_options.perform = parser.isSet(perform);
    m_options.screenshotFile = parser.value(screenshot);
    m_options.listRecipes = parser.isSet(recipes);
    if (!m_options.screenshotFile.isEmpty() && (!m_options.gui || m_options.durationMs < 0))
        return fail(QStringLiteral("--screenshot wants --gui and --duration"));
    return Run;
}

bool HostCommandLine::parseModbusServer(const QString &text, ModbusServerOptions &options)
{
    QStringList parts = text.split(QLatin1Char(','));
    const QString endpoint = parts.takeFirst().trimmed();
    const int colon = endpoint.lastIndexOf(QLatin1Char(':'));
    options.address = colon < 0 ? QString() : endpoint.left(colon);
    bool ok = false;
    const uint port = endpoint.mid(colon + 1).toUInt(&ok);
    static const QRegularExpression ipv4(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch address = ipv4.match(options.address);
    if (!ok || port > 0xFFFF || (colon >= 0 && !address.hasMatch()))
        return false;
    for (int part = 1; address.hasMatch() && part <= 4; ++part) {
        if (address.captured(part).toInt() > 255)
            return false;
    }
    options.port = quint16(port);
    for (const QString &part : qAsConst(parts)) {
        const QString flag = part.trimmed();
        if (flag == QLatin1String("cache")) {
            options.readCache = true;
        } else if (flag == QLatin1String("prevent")) {
            options.preventTimeout = true;
        } else if (flag.startsWith(QLatin1String("timeout="))) {
            if (!parseMilliseconds(flag.mid(8), options.timeoutMs))
                return false;
        } else if (flag.startsWith(QLatin1String("idle="))) {
            if (!parseMilliseconds(flag.mid(5), options.idleMs))
                return false;
        } else {
            return false;
        }
    }
    options.enabled = true;
    return true;
}

bool HostCommandLine::parseStatusBar(const QString &text, StatusBarOptions &options)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool ok = false;
    options.position = parts.first().trimmed().toInt(&ok);
    if (!ok)
        return false;
    options.properties.clear();
    for (const QString &part : parts.mid(1)) {
        const int equals = part.indexOf(QLatin1Char('='));
        const QString name = part.left(equals).trimmed();
        int value = 1;
        if (equals >= 0) {
            // Colours are whole 32-bit words, alpha first.
            value = int(part.mid(equals + 1).trimmed().toUInt(&ok, 0));
            if (!ok)
                return false;
        }
        if (name == QLatin1String("Position") || !KStatusBar::propertyNames().contains(name))
            return false;
        options.properties.append({name, value});
    }
    return true;
}

HostCommandLine::Result HostCommandLine::fail(const QString &error)
{
    m_error = error;
    return Error;
}
