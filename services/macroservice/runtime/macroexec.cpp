/*
 * Gives a running macro access to tags, info lists, delays and error reports. A tag id is resolved
 * to a link and a command, both remembered after the first successful lookup, and the sync methods
 * then choose the path: internal memory is accessed directly, other links through m_requests, with
 * reads trying the link's cache first where it is switched on. Many failures leave their reason in
 * m_errNo beside the plain return value. setComs has to come before any tag access, because links
 * are found in the map it stores.
 */
#include "macroexec.h"
#include "communicatorinterface.h"
#include "internalmemory.h"
#include "macroerrortext.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>
#include <limits>

namespace {

// The failure value of idRead; 0 would look like a value read from the tag.
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

TagSystem *tags()
{
    return TagSystem::instance();
}

} // namespace

MacroExec::MacroExec()
    : m_readCache(ReadCacheSwitches::forThisPanel())
{
    // Not fatal: the map stays empty and getMacroIdInterval finds no macros.
    if (!CompiledMacroFiles::readScreenMacroMap(CompiledMacroFiles::screenFilePath(), m_screenMacros))
        qDebug() << "screen not exists";
    m_readCache.setAll(true);
    m_lua.setRegistry(kmacro::Lua::ServiceKey, static_cast<MacroServiceInterface *>(this));
}

MacroExec::~MacroExec() = default;

void MacroExec::setComs(const QMap<int, CommunicatorInterface *> &coms)
{
    m_links = coms;
    m_internalMemoryLinkId = 0;
    // A separate pass, so that the internal memory's id is settled before links are sorted below.
    // With the memory at id 7, both 0 and 7 count as internal and the other links go to
    // m_requests.
    for (auto it = coms.cbegin(); it != coms.cend(); ++it) {
        if (it.key() != 0 && dynamic_cast<InternalMemory *>(it.value()))
            m_internalMemoryLinkId = it.key();
    }
    for (auto it = coms.cbegin(); it != coms.cend(); ++it) {
        if (!isInternalMemory(it.key()))
            m_requests.addLink(it.key(), it.value());
    }
}

bool MacroExec::isInternalMemory(int linkId) const
{
    return linkId == 0 || linkId == m_internalMemoryLinkId;
}

CommunicatorInterface *MacroExec::link(int linkId) const
{
    CommunicatorInterface *found = m_links.value(linkId);
    // System and recipe tags belong to link 0, whatever id the project
    // gives the internal memory.
    if (!found && linkId == 0)
        found = m_links.value(m_internalMemoryLinkId);
    return found;
}

std::unique_ptr<RuntimeMacro> MacroExec::getMacroById(int id) const
{
    // The pool is read anew on each call, and the macro comes back without a name, which the
    // caller has to set.
    return CompiledMacroFiles::loadMacro(CompiledMacroFiles::poolFilePath(), id);
}

bool MacroExec::getMacroIdInterval(QList<int> &ids, int screenId, int key) const
{
    // Screen -1 is another way to ask for the project's own entry, 65536. `ids` stays unchanged
    // when nothing is found.
    const auto screen = m_screenMacros.constFind(screenId == -1 ? CompiledMacroFiles::ProjectScreenId : screenId);
    if (screen == m_screenMacros.cend() || !screen->contains(key))
        return false;
    ids = screen->value(key);
    return true;
}

int MacroExec::processMacro(const RuntimeMacro *macro)
{
    // Only the pointer is kept, and infoList reads through it while the script runs, so the caller
    // must keep the macro alive. A null macro runs nothing and gives 0.
    m_currentMacro = macro;
    return macro ? m_lua.runLuaBytecode(macro->code, macro->name.toUtf8()) : 0;
}

void MacroExec::clearExit()
{
    // A stop of the run outlasts this call; only resetStopRun lifts it.
    if (!m_runStopped.load())
        m_requests.clearExit();
}

void MacroExec::stopRun()
{
    // The flag is set before the exit request, so a clearExit that starts in between can't take
    // the request back.
    m_runStopped.store(true);
    m_requests.requestExit();
}

void MacroExec::resetStopRun()
{
    m_runStopped.store(false);
    m_requests.clearExit();
}

bool MacroExec::allSync()
{
    if (exitFlag())
        return false;
    QCoreApplication::processEvents();
    return true;
}

int MacroExec::getCommID(int tagId)
{
    const auto cached = m_linkIds.constFind(tagId);
    if (cached != m_linkIds.cend())
        return *cached;
    const int linkId = tags() ? tags()->getCommunicatorID(tagId) : -1;
    // Only ids that were found are remembered, so a tag unknown now is looked up again next time.
    if (linkId >= 0)
        m_linkIds.insert(tagId, linkId);
    return linkId;
}

CommunicatorCommand MacroExec::getCommunicatorCommand(int tagId, bool &ok)
{
    const auto cached = m_commands.constFind(tagId);
    ok = cached != m_commands.cend();
    if (ok)
        return *cached;
    // `ok` is already false here, so a missing tag system ends in the failure branch below.
    const CommunicatorCommand command = tags() ? tags()->getCommunicatorCommandByIndex(tagId, ok) : CommunicatorCommand();
    if (!ok)
        return CommunicatorCommand();
    m_commands.insert(tagId, command);
    return command;
}

// A missing link and a missing command set the same error. `command` is left alone when there is
// no link.
bool MacroExec::resolve(int tagId, CommunicatorInterface *&found, int &linkId, CommunicatorCommand &command)
{
    linkId = getCommID(tagId);
    found = link(linkId);
    bool ok = false;
    if (found)
        command = getCommunicatorCommand(tagId, ok);
    if (!ok)
        m_errNo = MacroError::NoLinkOrCommand;
    return ok;
}

QByteArray MacroExec::syncRead(CommunicatorInterface *link, int linkId, const CommunicatorCommand &command)
{
    if (isInternalMemory(linkId))
        return link->read(command, false);
    if (m_readCache.isOn(linkId)) {
        // An empty answer means the cache has nothing for this command, and the device is asked.
        const QByteArray cached = link->readCache(command);
        if (!cached.isEmpty())
            return cached;
    }
    return m_requests.read(linkId, command);
}

bool MacroExec::syncWrite(CommunicatorInterface *link, int linkId, const CommunicatorCommand &command,
                          const QByteArray &data)
{
    if (isInternalMemory(linkId))
        return link->write(command, data);
    // A link already in error fails at once, without a request to the device.
    if (link->hasError())
        return false;
    return m_requests.write(linkId, command, data, m_readCache.isOn(linkId));
}

bool MacroExec::syncMultiWrite(CommunicatorInterface *link, int linkId, const QList<CommunicatorCommand> &commands,
                               const QList<QByteArray> &data)
{
    if (commands.size() != data.size())
        return false;
    if (isInternalMemory(linkId)) {
        for (int i = 0; i < commands.size(); ++i) {
            // Stops at the first failure; the writes before it have been made and stay.
            if (!link->write(commands.at(i), data.at(i)))
                return false;
        }
        return true;
    }
    if (link->hasError())
        return false;
    return m_requests.multiWrite(linkId, commands, data, m_readCache.isOn(linkId));
}

bool MacroExec::syncMultiRead(CommunicatorInterface *link, int linkId, const QList<CommunicatorCommand> &commands,
                              QList<QByteArray> &values)
{
    values.clear();
    if (isInternalMemory(linkId)) {
        for (const CommunicatorCommand &command : commands) {
            values.append(link->read(command, false));
            // An empty value marks a failed read. `values` then holds only part of the results and
            // must not be used.
            if (values.last().isEmpty())
                return false;
        }
        return true;
    }
    if (link->hasError())
        return false;
    // What the poll thread's cache holds is not asked of the device again.
    QList<CommunicatorCommand> missing;
    // Remembers where each missing value belongs. If the cache has commands 0 and 2 of four, the
    // device is asked for 1 and 3, and its two answers go to positions 1 and 3.
    QList<int> missingAt;
    for (int i = 0; i < commands.size(); ++i) {
        values.append(m_readCache.isOn(linkId) ? link->readCache(commands.at(i)) : QByteArray());
        if (values.last().isEmpty()) {
            missing.append(commands.at(i));
            missingAt.append(i);
        }
    }
    QList<QByteArray> read;
    if (!missing.isEmpty() && !m_requests.multiRead(linkId, missing, read))
        return false;
    for (int i = 0; i < missingAt.size(); ++i)
        values[missingAt.at(i)] = read.at(i);
    return true;
}

bool MacroExec::syncInplaceBmov(CommunicatorInterface *link, int linkId, const QList<CommunicatorCommand> &from,
                                const QList<CommunicatorCommand> &to)
{
    // There is no path for internal memory here, and setComs does not register it with m_requests,
    // so the link must be a device link.
    if (link->hasError())
        return false;
    return m_requests.blockMove(linkId, from, to, m_readCache.isOn(linkId));
}

QByteArray MacroExec::readTag(int tagId)
{
    CommunicatorInterface *found = nullptr;
    int linkId = -1;
    CommunicatorCommand command;
    if (!resolve(tagId, found, linkId, command))
        return QByteArray();
    const QByteArray bytes = syncRead(found, linkId, command);
    if (bytes.isEmpty())
        m_errNo = MacroError::ReadFailed;
    return bytes;
}

bool MacroExec::writeTag(int tagId, const QByteArray &data)
{
    CommunicatorInterface *found = nullptr;
    int linkId = -1;
    CommunicatorCommand command;
    if (!resolve(tagId, found, linkId, command))
        return false;
    if (!syncWrite(found, linkId, command, data)) {
        m_errNo = MacroError::WriteFailed;
        return false;
    }
    return true;
}

QVariant MacroExec::readData(int tagId)
{
    const QByteArray bytes = readTag(tagId);
    // After a failed read the conversion gets an empty array; m_errNo is what shows the failure.
    return tags() ? tags()->byteArrayToVarThreadSafe(tagId, bytes) : QVariant();
}

bool MacroExec::writeData(int tagId, const QVariant &value)
{
    return tags() && writeTag(tagId, tags()->varToByteArrayThreadSafe(tagId, value));
}

// The tag supplies the link, type and length, and only the address is replaced, in a copy, so
// later direct access to the tag is unaffected. Unlike resolve, this sets no error number.
bool MacroExec::indirectTarget(int tagId, const QString &address, CommunicatorInterface *&found, int &linkId,
                               CommunicatorCommand &command)
{
    bool ok = false;
    command = getCommunicatorCommand(tagId, ok);
    linkId = getCommID(tagId);
    found = link(linkId);
    command.address = address;
    return ok && found;
}

double MacroExec::idRead(int tagId, const QString &address)
{
    CommunicatorInterface *found = nullptr;
    int linkId = -1;
    CommunicatorCommand command;
    if (!indirectTarget(tagId, address, found, linkId, command))
        return NotANumber;
    const QByteArray bytes = syncRead(found, linkId, command);
    return bytes.isEmpty() ? NotANumber : tags()->byteArrayToVarThreadSafe(tagId, bytes).toDouble();
}

bool MacroExec::idWrite(int tagId, const QString &address, double value)
{
    CommunicatorInterface *found = nullptr;
    int linkId = -1;
    CommunicatorCommand command;
    return indirectTarget(tagId, address, found, linkId, command)
           && syncWrite(found, linkId, command, tags()->varToByteArrayThreadSafe(tagId, QVariant(value)));
}

bool MacroExec::reportErrTo(int tagId)
{
    // An unknown tag has link -1 and is refused here too. After a refusal the earlier report tag
    // stays in force.
    if (!isInternalMemory(getCommID(tagId))) {
        m_errNo = MacroError::ReportTagNotInternal;
        return false;
    }
    m_reportTag = tagId;
    return true;
}

bool MacroExec::reportErr(const QString &message)
{
    if (m_reportTag <= 0)
        return false;
    const int linkId = getCommID(m_reportTag);
    CommunicatorInterface *memory = link(linkId);
    bool ok = false;
    // The link is tested again because a later setComs can change which one is the internal
    // memory.
    const CommunicatorCommand command = memory && isInternalMemory(linkId)
                                            ? getCommunicatorCommand(m_reportTag, ok)
                                            : CommunicatorCommand();
    if (!ok)
        return false;
    QByteArray text = macroErrorText(message);
    if (text.isEmpty() || command.length <= 0)
        return false;
    // Cut or padded to the tag's length: never more than the tag holds.
    text = text.left(command.length);
    // The zeros wipe what a longer earlier report left: 30 characters in a 48-byte tag are
    // followed by 18 zero bytes.
    text.append(QByteArray(command.length - text.size(), '\0'));
    return syncWrite(memory, linkId, command, text);
}

bool MacroExec::delay(unsigned long milliseconds)
{
    switch (m_requests.delay(milliseconds)) {
    case MacroLinkRequests::DelayResult::Elapsed:
        return true;
    case MacroLinkRequests::DelayResult::Interrupted:
        m_errNo = MacroError::Interrupted;
        return false;
    case MacroLinkRequests::DelayResult::Failed:
        break;
    }
    m_errNo = MacroError::NoLinkOrCommand;
    return false;
}

QList<QVariant> MacroExec::infoList(int id) const
{
    // QList::value gives an empty list for an id out of range; hasInfoList tells that apart from a
    // list that is really empty.
    return m_currentMacro ? m_currentMacro->infoLists.value(id) : QList<QVariant>();
}

bool MacroExec::hasInfoList(int id) const
{
    return m_currentMacro && id >= 0 && id < m_currentMacro->infoLists.size();
}
