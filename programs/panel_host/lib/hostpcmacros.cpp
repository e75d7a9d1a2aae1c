/*
 * Runs a project's macros through two process-wide services: one for the macros filed under the
 * project's own entry in the macro screen table, one for those of the main screens. Both starters
 * read the table afresh and do nothing without a matching entry. Once a service runs, a flag is
 * set, and stop() touches just the services whose flag is set. stop() ends the screen macros
 * before the project's, then delivers what is still queued for the links, so the links must
 * outlive that call.
 */
#include "hostpcmacros.h"

#include "communicatorinterface.h"
#include "compiledmacrofiles.h"
#include "globalbackgroundmacroservice.h"
#include "macroservice.h"
#include "screencontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace {

// The macro screen table of the project; empty when it has none.
ScreenMacroMap screenTable()
{
    ScreenMacroMap table;
    if (QFile::exists(CompiledMacroFiles::screenFilePath()))
        CompiledMacroFiles::readScreenMacroMap(CompiledMacroFiles::screenFilePath(), table);
    return table;
}

// Words one table entry for the started() signal. An entry with all three kinds and a looping list
// of {7, 250} reads "open, looping every 250 ms, close"; a looping list with fewer than two
// numbers is shown with 5000.
QString describe(const QMap<int, QList<int>> &entries)
{
    QStringList kinds;
    if (entries.contains(MacroExecutor::Open))
        kinds << QStringLiteral("open");
    if (entries.contains(MacroExecutor::Looping))
        kinds << QStringLiteral("looping every %1 ms").arg(entries.value(MacroExecutor::Looping).value(1, 5000));
    if (entries.contains(MacroExecutor::Close))
        kinds << QStringLiteral("close");
    return kinds.join(QStringLiteral(", "));
}

} // namespace

bool HostPcMacros::startProjectMacros(const QMap<int, CommunicatorInterface *> &links)
{
    // Kept even when no macro starts, because stop() goes through these links at the end.
    m_links = links;
    const ScreenMacroMap table = screenTable();
    if (!table.contains(CompiledMacroFiles::ProjectScreenId))
        return false;
    GlobalBackgroundMacroService *service = GlobalBackgroundMacroService::instance();
    service->setComs(links);
    // A thread the system refuses is told in the message center.
    if (!service->startService()) {
        GlobalBackgroundMacroService::dropInstance();
        return false;
    }
    m_projectMacros = true;
    emit started(QStringLiteral("pc.project_macros"), describe(table.value(CompiledMacroFiles::ProjectScreenId)));
    return true;
}

void HostPcMacros::followScreens(ScreenController *screens, const QMap<int, CommunicatorInterface *> &links)
{
    m_links = links;
    ScreenMacroMap table = screenTable();
    // The project's own entry belongs to the other service; with it gone, an empty table means no
    // screen has macros and the screen service is not created.
    table.remove(CompiledMacroFiles::ProjectScreenId);
    if (table.isEmpty())
        return;
    MacroService *service = MacroService::getInstance();
    service->setComs(links);
    // The screen left runs its close macro before the next one's widgets
    // show; only main screens carry macros.
    using Screen = ScreenController::Screen;
    m_closing = connect(screens, &ScreenController::screenClosing, this, [service](const Screen &screen) {
        if (!screen.subScreen)
            service->processOnClose();
    });
    m_opened = connect(screens, &ScreenController::screenOpened, this, [service](const Screen &screen) {
        if (!screen.subScreen)
            service->changeScreen(screen.id);
    });
    // The screen already showing sends no screenOpened for these new connections, so it is handed
    // over by hand.
    service->changeScreen(screens->currentScreenID());
    if (!service->startLooping()) {
        disconnect(m_closing);
        disconnect(m_opened);
        MacroService::dropInstance();
        return;
    }
    m_screenMacros = true;
    QStringList names;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        names << QStringLiteral("%1 (%2)").arg(screens->screenName(it.key()), describe(it.value()));
    emit started(QStringLiteral("pc.screen_macros"), names.join(QStringLiteral("; ")));
}

void HostPcMacros::stop()
{
    // The signals are cut first, so a screen closing during shut-down cannot run its close macro a
    // second time.
    if (m_screenMacros) {
        disconnect(m_closing);
        disconnect(m_opened);
        MacroService *service = MacroService::getInstance();
        service->processOnClose();
        service->stopLooping();
        MacroService::dropInstance();
        m_screenMacros = false;
    }
    if (m_projectMacros) {
        GlobalBackgroundMacroService *service = GlobalBackgroundMacroService::instance();
        service->stopLoopingMacro();
        if (!service->waitUntilCloseMacroFinished())
            emit message(QStringLiteral("the project's close macro did not end in time"));
        GlobalBackgroundMacroService::dropInstance();
        m_projectMacros = false;
    }
    // The memories tell their observers of the macros' last writes later,
    // from the event loop, which runs no more.
    for (CommunicatorInterface *link : qAsConst(m_links)) {
        // The interface type need not be a QObject, hence the cast. sendPostedEvents() delivers
        // the queued calls at once, while the links still exist.
        if (auto *object = dynamic_cast<QObject *>(link))
            QCoreApplication::sendPostedEvents(object, QEvent::MetaCall);
    }
    m_links.clear();
}
