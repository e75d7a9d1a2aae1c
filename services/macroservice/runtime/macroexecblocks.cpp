// The block moves and fills of macros: segments of PLC data copied between
// tags' info lists, or filled with a tag's bytes or a constant.
#include "macroexec.h"

#include "communicatorinterface.h"
#include "macroinfolists.h"
#include "macrowritedata.h"

// Checks the id before at(), which needs an index inside the list. On failure info keeps what the
// caller passed in.
bool MacroExec::infoListAt(int id, QList<QVariant> &info)
{
    if (!hasInfoList(id)) {
        m_errNo = MacroError::NoLinkOrCommand;
        return false;
    }
    info = m_currentMacro->infoLists.at(id);
    return true;
}

// Element 0 is left out of the pairs, so they start at index 1. Both lookups set the error number
// themselves, and callers just pass the false on.
bool MacroExec::segmentsOf(int tagId, int infoListId, CommunicatorInterface *&link, int &linkId,
                           QList<CommunicatorCommand> &segments)
{
    CommunicatorCommand command;
    QList<QVariant> info;
    if (!resolve(tagId, link, linkId, command) || !infoListAt(infoListId, info))
        return false;
    segments = MacroInfoLists::segmentCommands(command, info, 1);
    return true;
}

// On one device link the link's poll thread copies the block in place;
// otherwise the source segments are read in one request and their bytes
// written over the destination segments in another.
bool MacroExec::bmov(int sourceTag, int sourceList, int destinationTag, int destinationList)
{
    CommunicatorInterface *source = nullptr;
    CommunicatorInterface *destination = nullptr;
    int sourceLink = -1;
    int destinationLink = -1;
    QList<CommunicatorCommand> from;
    QList<CommunicatorCommand> to;
    // Both sides are resolved before any transfer, so an unknown tag or info list on either side
    // leaves the destination unchanged.
    if (!segmentsOf(sourceTag, sourceList, source, sourceLink, from)
        || !segmentsOf(destinationTag, destinationList, destination, destinationLink, to))
        return false;
    if (sourceLink == destinationLink && !isInternalMemory(sourceLink)) {
        const bool moved = syncInplaceBmov(source, sourceLink, from, to);
        // The copy changes device values behind the read cache, so later reads must go to the
        // device. The switch goes off even when the move failed.
        setReadCacheEnabled(sourceLink, false);
        if (!moved)
            m_errNo = MacroError::WriteFailed;
        return moved;
    }
    QList<QByteArray> answers;
    if (!syncMultiRead(source, sourceLink, from, answers)) {
        m_errNo = MacroError::ReadFailed;
        return false;
    }
    // Joining drops the source's segment borders, so the two sides may be divided differently: two
    // source segments of 4 bytes can fill one destination segment of 8.
    const QByteArray bytes = answers.join();
    if (destinationLink != 0)
        setReadCacheEnabled(destinationLink, false);
    QList<CommunicatorCommand> served;
    QList<QByteArray> data;
    int used = 0;
    for (const CommunicatorCommand &segment : to) {
        const int size = segment.getDataSize();
        // Only segments that the source can fill completely are written. With 10 source bytes and
        // destination segments of 4, 4 and 4 bytes, the first two are served and the third keeps
        // its data.
        if (used + size > bytes.size())
            break;
        served.append(segment);
        data.append(bytes.mid(used, size));
        used += size;
    }
    if (!syncMultiWrite(destination, destinationLink, served, data)) {
        m_errNo = MacroError::WriteFailed;
        return false;
    }
    return true;
}

bool MacroExec::fill(int sourceTag, int destinationTag, int destinationList)
{
    // An empty value means the read gave nothing to fill with, so the destination is not touched.
    const QByteArray value = readTag(sourceTag);
    return !value.isEmpty() && fillWith(value, destinationTag, destinationList);
}

bool MacroExec::constFill(double value, int destinationTag, int destinationList)
{
    bool known = false;
    const CommunicatorCommand command = getCommunicatorCommand(destinationTag, known);
    // A constant has no type of its own and takes that of the destination tag. An unknown tag and
    // a value without bytes for that type both end in the same error.
    const QByteArray bytes = known ? MacroWriteData::doubleToByteArray(command.dataType, value) : QByteArray();
    if (bytes.isEmpty()) {
        m_errNo = MacroError::NoLinkOrCommand;
        return false;
    }
    return fillWith(bytes, destinationTag, destinationList);
}

bool MacroExec::fillWith(const QByteArray &value, int destinationTag, int destinationList)
{
    CommunicatorInterface *destination = nullptr;
    int linkId = -1;
    QList<CommunicatorCommand> segments;
    if (!segmentsOf(destinationTag, destinationList, destination, linkId, segments))
        return false;
    if (linkId != 0)
        setReadCacheEnabled(linkId, false);
    QList<QByteArray> data;
    // One entry is built per segment, in segment order, because the write pairs commands and data
    // by position.
    for (const CommunicatorCommand &segment : segments)
        data.append(MacroWriteData::makeWriteData(segment, value));
    if (!syncMultiWrite(destination, linkId, segments, data)) {
        m_errNo = MacroError::WriteFailed;
        return false;
    }
    return true;
}
