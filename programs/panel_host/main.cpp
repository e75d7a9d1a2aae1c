// hmi_panel_host [--project DIR] [--watch NAME,...] [--write NAME=VALUE]
//                [--simulate] [--pc] [--duration SECONDS] [--usb DIR] [--verbose]
//                [--gui [--screenshot FILE]] [--request NAME,... [--request-every SECONDS]]
//                [--pc --gui [--status-bar POSITION[,ITEM[=VALUE]...]] [--perform]]
//
// Our stand-in for the panel host: runs a compiled project's links, headless
// or showing its screens, until the duration ends or SIGINT/SIGTERM arrives.
#include "apppaths.h"
#include "descriptorlimit.h"
#include "hostcommandline.h"
#include "internalmemory.h"
#include "khost.h"
#include "machinechanges.h"
#include "memoryreserve.h"
#include "ownedipc.h"
#include "panelhost.h"
#include "unixsignalnotifier.h"
#include "wallclockoffset.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

#include <malloc.h>

namespace {

// The allocator gives each new thread an arena of its own, 64 MiB of
// address space apiece, up to eight per core: a project of a hundred links
// would reserve gigabytes it never uses. The poll threads allocate little,
// and share a few.
constexpr int AllocatorArenas = 4;
// Blocks from this size on (a reply, a file read whole) are mapped apiece
// and go back to the system when freed, instead of pinning a heap; fixed,
// so that the allocator does not raise it after the first such block.
constexpr int AllocatorMappedFrom = 256 * 1024;

} // namespace

int main(int argc, char **argv)
{
    const bool reserved = MemoryReserve::install();
    // Every link keeps sixteen socket pairs for its tag clients, so a
    // project with many links needs more descriptors than the usual soft
    // limit of 1024.
    DescriptorLimit::raiseToHard();
    mallopt(M_ARENA_MAX, AllocatorArenas);
    mallopt(M_MMAP_THRESHOLD, AllocatorMappedFrom);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString tempFolderNote;
    OwnedIpc::useTempFolderOfOurOwn(&tempFolderNote);
    if (!tempFolderNote.isEmpty())
        err << "hmi_panel_host: " << tempFolderNote << '\n';
    if (!reserved)
        err << "hmi_panel_host: no memory for the reserve that lets a run stop in order when memory runs out\n";

    // The kind of application is chosen before the command line can be read.
    const bool gui = std::any_of(argv + 1, argv + argc, [](const char *arg) { return qstrcmp(arg, "--gui") == 0; });
    if (gui && !KHost::hasDisplay()) {
        err << "hmi_panel_host: --gui needs a display (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n";
        return PanelHost::Failed;
    }
    std::unique_ptr<QCoreApplication> application =
        gui ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;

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
    if (options.wallClockOffsetMs != 0 && !MachineChanges::allowed())
        WallClockOffset::setOffsetMs(options.wallClockOffsetMs);

    // Waits for an operator (a login, a confirmation) end on "isExit", not
    // on quit alone. Quitting also ends a message box that waits during the
    // start; the event loop then does not run at all.
    bool stopped = false;
    const auto stop = [&app, &stopped] {
        stopped = true;
        KHost::setExit(true);
        app.quit();
    };
    UnixSignalNotifier unixSignals;
    QObject::connect(&unixSignals, &UnixSignalNotifier::received, &app, stop);

    // This process is a panel's runtime: the "@" words of its root folder
    // are its own, not those of another host started there before.
    InternalMemory::instance()->setClaimsWords(true);
    PanelHost host(options, out, err);
    QObject::connect(&host, &PanelHost::cannotRun, &app, stop);
    // A failed allocation stops the run by SIGTERM, once the reserve has
    // given it room to stop in order; told as the signal is read, or after
    // a start that never came to read it.
    bool memoryTold = false;
    const auto tellMemory = [&host, &memoryTold] {
        if (!MemoryReserve::spent() || memoryTold)
            return;
        memoryTold = true;
        host.tellStopCause(QStringLiteral("memory"), MemoryReserve::text());
    };
    QObject::connect(&unixSignals, &UnixSignalNotifier::received, &host, tellMemory);
    MemoryReserve::stopBySignal();
    // Precise: a coarse timer may end a run of seconds some 5 % early.
    QTimer duration;
    duration.setSingleShot(true);
    duration.setTimerType(Qt::PreciseTimer);
    duration.setInterval(int(qMin<qint64>(options.durationMs, std::numeric_limits<int>::max())));
    QObject::connect(&duration, &QTimer::timeout, &app, stop);
    if (options.durationMs > 0) {
        QObject::connect(&host, &PanelHost::running, &duration, QOverload<>::of(&QTimer::start));
        QObject::connect(&host, &PanelHost::waitsForOperator, &duration, [&duration] {
            if (!duration.isActive())
                duration.start();
        });
    }
    const bool started = host.start();
    if (started && !stopped && !options.endsAfterListing())
        app.exec();
    // Also when the run ended during the start (a damaged start screen's
    // box waited out the run): the window shows what it came to. A project
    // that did not start has no window, and the screenshot says so.
    if (!options.screenshotFile.isEmpty())
        host.saveScreenshot(options.screenshotFile);
    tellMemory();
    host.shutDown();
    return host.exitCode();
}
