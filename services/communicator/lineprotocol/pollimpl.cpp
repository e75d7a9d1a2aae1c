/*
 * Serves line-protocol requests that arrive on a link's server ends. pollRequests asks the pool
 * which ends are ready, receives from each and passes it to processCmd, which picks a handler by
 * the code in the request. The handlers hand over to four shared serve methods, apart from the
 * single read, which does its own work. A serve method parses the line, runs it on the link or its
 * reading thread and sends the response under the request's sequence number. The received request
 * stays in the pool, and position tells how far it has been served.
 */
#include "pollimpl.h"

#include "communicator.h"
#include "communicatorthread.h"
#include "panelmodel.h"
#include "synccommtools.h"
#include "writequeuecommand.h"

namespace {

// A further request line of the same receive is served only when it starts
// before this offset. Every request line with a four-digit sequence number
// is longer, so one receive yields one request; the rest is dropped.
constexpr int nextLineLimit = 12;

} // namespace

// Indexed by the code from ParseSyncCommand, so the order must follow the code values. Slot 0 is
// null because that function returns 0 only together with ok false.
const PollImpl::Handler PollImpl::handlers[] = {
    nullptr,
    &PollImpl::procesSyncWriteCmd,
    &PollImpl::processSyncReadCmd,
    &PollImpl::processSyncWriteOnlyCmd,
    &PollImpl::processSyncMultiReadCmd,
    &PollImpl::processSyncMultiWriteCmd,
    &PollImpl::processSyncMultiWriteOnlyCmd,
    &PollImpl::processSyncInplaceBmovDirectCmd,
    &PollImpl::procesSyncInplaceBmovCmd,
    &PollImpl::processSyncMultiReadCmdWithCache,
};

PollImpl::PollImpl(Communicator *link)
    : PollImpl(link, PanelModel::linePairCount())
{
}

PollImpl::PollImpl(Communicator *link, int pairCount)
    : m_link(link)
    , m_pool(pairCount)
{
}

int PollImpl::allocSocket()
{
    return m_pool.allocSocket();
}

void PollImpl::freeSocket(int clientEnd)
{
    m_pool.freeSocket(clientEnd);
}

void PollImpl::pollRequests()
{
    const QVector<int> ready = m_pool.readyServerEnds();
    for (int serverEnd : ready) {
        if (m_pool.receiveRequest(serverEnd))
            processCmd(serverEnd);
    }
}

void PollImpl::processCmd(int serverEnd)
{
    // Used for the loop's bounds; the handlers read their text through lineAt.
    const QByteArray request = m_pool.request();
    int position = 0;
    // A request such as "02\t0001\tM_0_1\n" takes 14 bytes, which moves position to 14 and ends
    // the loop.
    while (position < nextLineLimit && position < request.size() && request.at(position) != '\0') {
        bool ok = false;
        const int code = ParseSyncCommand(lineAt(position), ok);
        // ok must be tested first, since a bad code would select the null slot. A handler that
        // returns false has not moved position, so going on would parse the same line again.
        if (!ok || !(this->*handlers[code])(serverEnd, position))
            return;
    }
}

QByteArray PollImpl::lineAt(int position) const
{
    return m_pool.request().mid(position);
}

bool PollImpl::procesSyncWriteCmd(int serverEnd, int &position)
{
    return serveWrite(serverEnd, position, true, PackSyncWriteRsp);
}

bool PollImpl::processSyncReadCmd(int serverEnd, int &position)
{
    quint16 sequence = 0;
    CommunicatorCommand command;
    const int length = LineToReadCommand(lineAt(position), sequence, command);
    if (length < 0)
        return false;
    // An empty value from the device is packed as a failure answer, so the client does not have to
    // wait for its time-out.
    respond(serverEnd, PackSyncReadRsp, sequence, m_link->directRead(command));
    position += length;
    return true;
}

bool PollImpl::processSyncWriteOnlyCmd(int serverEnd, int &position)
{
    return serveWrite(serverEnd, position, false, PackSyncWriteOnlyRsp);
}

bool PollImpl::processSyncMultiReadCmd(int serverEnd, int &position)
{
    return serveMultiRead(serverEnd, position, false);
}

bool PollImpl::processSyncMultiWriteCmd(int serverEnd, int &position)
{
    return serveMultiWrite(serverEnd, position, true, PackSyncMultiWriteRsp);
}

bool PollImpl::processSyncMultiWriteOnlyCmd(int serverEnd, int &position)
{
    return serveMultiWrite(serverEnd, position, false, PackSyncMultiWriteOnlyRsp);
}

bool PollImpl::processSyncInplaceBmovDirectCmd(int serverEnd, int &position)
{
    return serveBlockMove(serverEnd, position, true, PackSyncInplaceBmovDirectRsp);
}

bool PollImpl::procesSyncInplaceBmovCmd(int serverEnd, int &position)
{
    return serveBlockMove(serverEnd, position, false, PackSyncInplaceBmovRsp);
}

bool PollImpl::processSyncMultiReadCmdWithCache(int serverEnd, int &position)
{
    // Answered like a multi-read also when every value was cached before:
    // a client waits for its answer either way.
    return serveMultiRead(serverEnd, position, true);
}

// Shared by both single writes. writeBack and the packer must belong together, because the
// response code has to be the one the client's checker looks for.
bool PollImpl::serveWrite(int serverEnd, int &position, bool writeBack, SuccessPacker pack)
{
    quint16 sequence = 0;
    WriteQueueCommand entry;
    const int length = LineToWriteQueueCommand(lineAt(position), sequence, entry);
    if (length < 0)
        return false;
    const bool written = m_link->readingThread()->syncWriteProcess(entry, writeBack);
    // A failed write is answered too; only a line that cannot be parsed goes without a response.
    respond(serverEnd, pack, sequence, written);
    position += length;
    return true;
}

bool PollImpl::serveMultiWrite(int serverEnd, int &position, bool writeBack, SuccessPacker pack)
{
    quint16 sequence = 0;
    QList<WriteQueueCommand> entries;
    const int length = LineToWriteQueueCommandList(lineAt(position), sequence, entries);
    if (length < 0)
        return false;
    // The entries go over in one call, so the client gets one result for the whole list.
    const bool written = m_link->readingThread()->syncWriteProcess(entries, writeBack);
    respond(serverEnd, pack, sequence, written);
    position += length;
    return true;
}

bool PollImpl::serveMultiRead(int serverEnd, int &position, bool storeInCache)
{
    quint16 sequence = 0;
    QList<CommunicatorCommand> commands;
    const int length = LineToReadCommandList(lineAt(position), sequence, commands);
    if (length < 0)
        return false;
    QList<QByteArray> values;
    m_link->directRead(commands, values, storeInCache);
    // The cached variant answers with the plain multi-read code as well, so one checker on the
    // client reads both.
    respond(serverEnd, PackSyncMultiReadRsp, sequence, values);
    position += length;
    return true;
}

bool PollImpl::serveBlockMove(int serverEnd, int &position, bool direct, SuccessPacker pack)
{
    quint16 sequence = 0;
    QList<CommunicatorCommand> sources;
    QList<CommunicatorCommand> destinations;
    const int length = UnpackInplaceBmovCmd(lineAt(position), sequence, sources, destinations);
    if (length < 0)
        return false;
    // Moved before the work is done, since the line is valid even if the move then fails.
    position += length;
    // A direct move reads its sources from the device; the other takes
    // cached values where there are any and reads the written values back.
    const QByteArray run = direct ? m_link->directRead(sources) : m_link->fastRead(sources);
    QList<WriteQueueCommand> entries;
    // Evaluated left to right: nothing is written when the read gave no bytes or when they could
    // not be shared out among the destinations.
    const bool moved = !run.isEmpty() && CommunicatorCommandListToWriteQueueCommandList(destinations, run, entries)
                       && m_link->readingThread()->syncWriteProcess(entries, !direct);
    respond(serverEnd, pack, sequence, moved);
    return true;
}
