// The COM port operations of a macro runner's back end: each borrows its
// port from the pool for the call and moves bytes between the port and
// buffer tags of the internal memory.
#include "macroexec.h"

#include "comportpool.h"
#include "communicatorinterface.h"
#include "heldserialports.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int HighestPort = 255;

// Runs `operation` on the port, lent for the call; `failed` when the port
// number is out of range or another call has the port.
template<typename Result, typename Operation>
Result onPort(MacroServiceInterface &service, int port, Result failed, Operation operation)
{
    // Checked before the cast below, which would turn 257 into port 1.
    if (port < 1 || port > HighestPort) {
        service.setErrNo(MacroError::InvalidArgument);
        return failed;
    }
    // The handle lives until `operation` has returned, so the loan covers the entire operation.
    ComPortHandle handle(static_cast<unsigned char>(port));
    if (!handle.get()) {
        service.setErrNo(MacroError::PortLent);
        return failed;
    }
    return operation(*handle.get());
}

// The address text moved by `offset` bytes, in whole words: "@100" and 6 give "@103".
QString movedAddress(const QString &address, int offset)
{
    if (address.isEmpty())
        return address;
    // The division drops an odd byte: offsets 6 and 7 both give "@103". Callers make up for it
    // with `offset % 2`.
    return address.left(1) + QString::number(address.mid(1).toInt() + offset / 2);
}

// Reads from the port into `area` from `size` on until the area is full, a
// read gives nothing or `enough(size)` holds; false after a stop request.
template<typename Enough>
bool readInto(MacroServiceInterface &service, ComPort &com, int interruptFd, QByteArray &area, int &size,
              Enough enough)
{
    while (size < area.size()) {
        bool interrupted = false;
        const int read = com.read(area.data() + size, area.size() - size, interruptFd, interrupted);
        if (interrupted) {
            service.setErrNo(MacroError::Interrupted);
            return false;
        }
        // A read that gives nothing is not a failure here; the caller tells from `size` whether
        // anything came in.
        if (read == 0)
            return true;
        size += read;
        if (enough(size))
            return true;
    }
    return true;
}

// Writes `bytes` in as many writes as it takes, or in one when `once`:
// the count written, -1 after a stop request. Fewer than all sets error 10.
int writeOut(MacroServiceInterface &service, ComPort &com, int interruptFd, const QByteArray &bytes, bool once)
{
    // Empty input skips the loop and returns 0 without an error.
    int written = 0;
    while (written < bytes.size()) {
        bool interrupted = false;
        const int sent = com.write(bytes.constData() + written, bytes.size() - written, interruptFd, interrupted);
        if (interrupted) {
            service.setErrNo(MacroError::Interrupted);
            return -1;
        }
        written += sent;
        // A write that takes nothing ends the loop, which would otherwise spin for as long as the
        // port accepts no bytes.
        if (sent == 0 || once)
            break;
    }
    if (written < bytes.size())
        service.setErrNo(MacroError::Incomplete);
    return written;
}

} // namespace

// A port counts as taken when a link's device string names it or when it is among the paths
// HeldSerialPorts lists.
bool MacroExec::isPortOfALink(int port) const
{
    for (CommunicatorInterface *link : m_links) {
        if (link && ComPort::namesPort(link->getDeviceString(), port))
            return true;
    }
    const QStringList held = HeldSerialPorts::paths();
    return std::any_of(held.cbegin(), held.cend(),
                       [port](const QString &path) { return ComPort::namesPort(path, port); });
}

// Turns a span of a buffer tag into a byte command that starts on a word. For a tag at "@100",
// offset 7 and count 4 give address "@103" and length 5: the extra first byte is byte 6, which
// callers must drop after a read and supply for a write.
bool MacroExec::bufferCommand(int tagId, int offset, int count, CommunicatorCommand &command)
{
    bool ok = false;
    command = getCommunicatorCommand(tagId, ok);
    if (!internalMemory() || !ok) {
        setErrNo(MacroError::NoLinkOrCommand);
        return false;
    }
    // A macro's count never reaches past its buffer tag.
    if (offset < 0 || count < 1 || offset > command.getDataSize() - count) {
        // In a 10-byte tag, offset 6 with count 4 just fits and offset 7 is refused. Taking count
        // from the size, instead of adding it to the offset, avoids an overflow with large numbers
        // from a macro.
        setErrNo(MacroError::InvalidArgument);
        return false;
    }
    // From the word that holds byte `offset`.
    command.address = movedAddress(command.address, offset);
    // Type and length change only after the range check, which needs the tag's own size. The
    // command is a copy, so the cached one keeps its values.
    command.dataType = CommunicatorCommand::ByteType;
    command.length = count + offset % 2;
    return true;
}

bool MacroExec::comOpen(int port)
{
    return onPort(*this, port, false, [&](ComPort &com) {
        // A port that belongs to a link is not opened at all; the macro gets the same error number
        // as for an open that failed.
        const bool opened = isPortOfALink(port) ? com.fail(EBUSY) : com.open(port);
        if (!opened)
            setErrNo(MacroError::PortOpenFailed);
        return opened;
    });
}

bool MacroExec::comClose(int port)
{
    // False means only that the port could not be lent; closing itself reports nothing.
    return onPort(*this, port, false, [](ComPort &com) {
        com.close();
        return true;
    });
}

// `error` is left untouched when the result is false.
bool MacroExec::comErr(int port, int &error)
{
    return onPort(*this, port, false, [&error](ComPort &com) {
        error = com.lastErr();
        return true;
    });
}

bool MacroExec::comConfig(int port, unsigned char serialType, unsigned long baud, unsigned char parity,
                          unsigned char byteSize, unsigned char stopBits)
{
    return onPort(*this, port, false, [&](ComPort &com) {
        const bool configured = com.config(serialType, baud, parity, byteSize, stopBits);
        if (!configured)
            setErrNo(MacroError::PortSetupFailed);
        return configured;
    });
}

bool MacroExec::comSetTimeout(int port, unsigned long ms)
{
    return onPort(*this, port, false, [ms](ComPort &com) {
        com.setTimeout(ms);
        return true;
    });
}

bool MacroExec::comClear(int port)
{
    return onPort(*this, port, false, [&](ComPort &com) {
        const bool flushed = com.flush();
        if (!flushed)
            setErrNo(MacroError::PortSetupFailed);
        return flushed;
    });
}

int MacroExec::comNumBytesInQue(int port)
{
    // Failure is -1 because 0 is a valid answer: an empty queue.
    return onPort(*this, port, -1, [](ComPort &com) { return com.numBytesInQue(); });
}

int MacroExec::comWrite(int port, int bufferTag, int count)
{
    return comWriteFrom(port, bufferTag, 0, count, false);
}

// Makes a single write, where comWrite repeats until all bytes are out or the port takes no more.
int MacroExec::comWrite2(int port, int bufferTag, int offset, int count)
{
    return comWriteFrom(port, bufferTag, offset, count, true);
}

int MacroExec::comWriteFrom(int port, int bufferTag, int offset, int count, bool once)
{
    return onPort(*this, port, 0, [&](ComPort &com) {
        CommunicatorCommand command;
        if (!bufferCommand(bufferTag, offset, count, command))
            return 0;
        // Drops the byte in front of an odd offset: for offset 7 and count 4, five bytes are read
        // and the last four kept.
        const QByteArray bytes = syncRead(internalMemory(), m_internalMemoryLinkId, command).mid(offset % 2);
        // A short read is refused before anything goes out, so the port never gets part of a
        // buffer that could not be read.
        if (bytes.size() < count) {
            setErrNo(MacroError::NoLinkOrCommand);
            return 0;
        }
        // Macros see 0 after a stop request, not the -1 of writeOut; the error number tells the
        // two zeros apart.
        return qMax(writeOut(*this, com, cancelIoHandle(), bytes.left(count), once), 0);
    });
}

int MacroExec::comRead(int port, int bufferTag, int count)
{
    return onPort(*this, port, 0, [&](ComPort &com) {
        CommunicatorCommand command;
        if (!bufferCommand(bufferTag, 0, count, command))
            return 0;
        QByteArray received(count, '\0');
        int size = 0;
        // The condition never holds, so reading goes on until `count` bytes are in or a read gives
        // nothing. After a stop request the bytes received so far are discarded.
        if (!readInto(*this, com, cancelIoHandle(), received, size, [](int) { return false; }))
            return 0;
        if (size == 0) {
            setErrNo(MacroError::Incomplete);
            return 0;
        }
        // Only the received bytes are written, and the rest of the buffer tag keeps its content.
        command.length = size;
        if (!syncWrite(internalMemory(), m_internalMemoryLinkId, command, received.left(size)))
            return 0;
        // A partial read is stored and counted, and still sets the error, so a macro has to look
        // at both.
        if (size < count)
            setErrNo(MacroError::Incomplete);
        return size;
    });
}

// Stores what a single read delivers, at any byte offset. Unlike in comRead, fewer bytes than
// `count` set no error as long as there is at least one.
int MacroExec::comRead2(int port, int bufferTag, int offset, int count)
{
    return onPort(*this, port, 0, [&](ComPort &com) {
        CommunicatorCommand command;
        if (!bufferCommand(bufferTag, offset, count, command))
            return 0;
        QByteArray received(count, '\0');
        int size = 0;
        // One read.
        if (!readInto(*this, com, cancelIoHandle(), received, size, [](int) { return true; }))
            return 0;
        if (size == 0) {
            setErrNo(MacroError::Incomplete);
            return 0;
        }
        received.truncate(size);
        if (offset % 2) {
            // The byte in front of the offset keeps its value.
            CommunicatorCommand word = command;
            // Memory is written from the start of a word, so an odd offset needs the byte before
            // it. With offset 7, byte 6 is read from "@103" and put in front; 4 received bytes
            // then make a write of 5, while the result stays 4.
            word.dataType = CommunicatorCommand::WordType;
            word.length = 1;
            const QByteArray first = syncRead(internalMemory(), m_internalMemoryLinkId, word);
            if (first.isEmpty()) {
                setErrNo(MacroError::NoLinkOrCommand);
                return 0;
            }
            received.prepend(first.at(0));
        }
        command.length = received.size();
        return syncWrite(internalMemory(), m_internalMemoryLinkId, command, received) ? size : 0;
    });
}

// Collects bytes until the received data ends with the pattern. The buffer tag is written only
// when that happens; a full area or a silent port leaves it unchanged and sets an error.
int MacroExec::comRead3(int port, int bufferTag, int bufferSize, int patternTag, int patternLength)
{
    return onPort(*this, port, 0, [&](ComPort &com) {
        if (bufferSize < 1 || bufferSize < patternLength) {
            setErrNo(MacroError::InvalidArgument);
            return 0;
        }
        CommunicatorCommand command;
        if (!bufferCommand(bufferTag, 0, bufferSize, command))
            return 0;
        bool ok = false;
        CommunicatorCommand patternCommand = getCommunicatorCommand(patternTag, ok);
        // The pattern may live on any link, so its own link is looked up, while the buffer is
        // always in the internal memory.
        const int patternLink = getCommID(patternTag);
        if (!ok || !link(patternLink)) {
            setErrNo(MacroError::NoLinkOrCommand);
            return 0;
        }
        patternCommand.dataType = CommunicatorCommand::ByteType;
        const QByteArray pattern = syncRead(link(patternLink), patternLink, patternCommand);
        if (pattern.isEmpty()) {
            // An empty pattern would match after the first read, whatever was received.
            setErrNo(MacroError::ReadFailed);
            return 0;
        }
        QByteArray area(bufferSize, '\0');
        int size = 0;
        bool found = false;
        const auto endsWithPattern = [&](int received) {
            // The length test keeps the comparison from starting before the area. With 5 bytes
            // received and a pattern of 2, bytes 3 and 4 are compared.
            found = received >= pattern.size()
                    && std::memcmp(area.constData() + received - pattern.size(), pattern.constData(),
                                   size_t(pattern.size())) == 0;
            return found;
        };
        if (!readInto(*this, com, cancelIoHandle(), area, size, endsWithPattern))
            return 0;
        if (!found) {
            setErrNo(MacroError::Incomplete);
            return 0;
        }
        // The full area is written, so the bytes of the buffer behind the received ones become
        // zero; the result still counts only those received.
        return syncWrite(internalMemory(), m_internalMemoryLinkId, command, area) ? size : 0;
    });
}
