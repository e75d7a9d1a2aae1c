// hmi_panel_host [--project DIR] [--watch NAME,...] [--write NAME=VALUE]
//                [--simulate] [--duration SECONDS] [--usb DIR] [--verbose]
//
// Our stand-in for the panel host: runs a compiled project's links
// headless until the duration ends or SIGINT/SIGTERM arrives.
#include "apppaths.h"
#include "hostcommandline.h"
#include "messageboxhook.h"
#include "panelhost.h"
#include "unixsignalnotifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

namespace {

// Every link keeps sixteen socket pairs for its tag clients, so a project
// with many links needs more descriptors than the usual soft limit of 1024.
void raiseDescriptorLimit()
{
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char **argv)
{
    raiseDescriptorLimit();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    HostCommandLine commandLine;
    switch (commandLine.parse(app.arguments(), AppPaths::applicationDir())) {
    case HostCommandLine::ShowHelp:
        out << commandLine.helpText();
        return PanelHost::Done;
    case HostCommandLine::Error:
        err << "hmi_panel_host: " << commandLine.errorText() << "\nTry hmi_panel_host --help.\n";
        return PanelHost::BadCommandLine;
    case HostCommandLine::Run:
        break;
    }
    const HostOptions &options = commandLine.options();
    // Drivers, dictionaries and the compiled project all come from there.
    AppPaths::setApplicationDir(QDir(options.projectDir).absolutePath());

    // Headless: a message box becomes a line on stderr.
    MessageBoxHook::setHandler([&err](const MessageBoxHook::Request &request) {
        err << "hmi_panel_host: " << request.title << ": " << request.text << '\n';
        err.flush();
        return MessageBoxHook::unattendedAnswer(request);
    });

    UnixSignalNotifier unixSignals;
    QObject::connect(&unixSignals, &UnixSignalNotifier::received, &app, &QCoreApplication::quit);

    PanelHost host(options, out, err);
    if (host.start()) {
        if (options.durationMs > 0)
            QTimer::singleShot(options.durationMs, &app, &QCoreApplication::quit);
        app.exec();
    }
    host.shutDown();
    return host.exitCode();
}
