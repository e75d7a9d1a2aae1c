#include "hostcommandline.h"

#include "kaction.h"

#include <QCommandLineParser>

namespace {

const char *Description =
    "Runs a compiled project's links headless, the way the panel host brings the runtime up.\n"
    "Prints one line per value change of a watched tag: time, tag name, value.\n"
    "Exit status: 0 done, 1 the project cannot run or a write was refused, 2 bad command line\n"
    "(unknown option, unknown tag name, malformed value).";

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
    const QCommandLineOption action("action", QStringLiteral("Runs a stored action (the text a control keeps) "
                                                             "after the writes, as a press would. Repeatable."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption simulate("simulate", QStringLiteral("Runs every link on the offline simulation driver."));
    const QCommandLineOption duration("duration", QStringLiteral("Ends the run after this time (default: at SIGINT "
                                                                 "or SIGTERM)."),
                                      QStringLiteral("SECONDS"));
    const QCommandLineOption usb("usb", QStringLiteral("Mount point of the USB disk for debug log backups."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption verbose("verbose", QStringLiteral("Shows the runtime's debug messages on stderr."));
    const QCommandLineOption gui("gui", QStringLiteral("Shows the project's screens in a window of the panel's size."));
    const QCommandLineOption screenshot("screenshot", QStringLiteral("Saves the window as a PNG file when the run "
                                                                     "ends (with --gui and --duration)."),
                                        QStringLiteral("file"));
    const QCommandLineOption recipes("recipes", QStringLiteral("Prints the project's recipes with their values at "
                                                               "start."));
    parser.addOptions({help, project, watch, write, action, simulate, duration, usb, verbose, gui, screenshot, recipes});
    m_help = parser.helpText();

    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help))
        return ShowHelp;
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    m_options = HostOptions();
    m_options.projectDir = parser.isSet(project) ? parser.value(project) : defaultProjectDir;
    if (m_options.projectDir.isEmpty())
        return fail(QStringLiteral("--project wants a folder, not an empty name"));
    for (const QString &list : parser.values(watch)) {
        for (const QString &name : list.split(QLatin1Char(','))) {
            const QString trimmed = name.trimmed();
            if (!trimmed.isEmpty() && !m_options.watchedTags.contains(trimmed))
                m_options.watchedTags.append(trimmed);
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
    if (parser.isSet(duration)) {
        bool ok = false;
        const double seconds = parser.value(duration).toDouble(&ok);
        if (!ok || !(seconds > 0) || seconds > 1e6)
            return fail(QStringLiteral("--duration wants a number of seconds above 0, not \"%1\"")
                            .arg(parser.value(duration)));
        m_options.durationMs = qint64(seconds * 1000 + 0.5);
    }
    m_options.simulate = parser.isSet(simulate);
    m_options.usbMountPoint = parser.value(usb);
    m_options.verbose = parser.isSet(verbose);
    m_options.gui = parser.isSet(gui);
    m_options.screenshotFile = parser.value(screenshot);
    m_options.listRecipes = parser.isSet(recipes);
    if (!m_options.screenshotFile.isEmpty() && (!m_options.gui || m_options.durationMs < 0))
        return fail(QStringLiteral("--screenshot wants --gui and --duration"));
    return Run;
}

HostCommandLine::Result HostCommandLine::fail(const QString &error)
{
    m_error = error;
    return Error;
}
