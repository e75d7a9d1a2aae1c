/*
 * Runs the file protocol over a block volume: a numbered command goes to the command area, the
 * reply area is polled until a block with the same number and the expected code shows up, and file
 * contents pass through the data area. sendFile and fetchFile share one course: clear the command,
 * start, loop over chunks, end, clear again. sendCommand advances m_sequence and awaitReply
 * compares against it, so a command's reply has to be awaited before the next command is sent.
 * Helpers print what went wrong and report it as false or nullopt.
 */
#include "mailboxtransfer.h"

#include "blockvolume.h"
#include "clock.h"

#include <QFile>
#include <QSaveFile>

using namespace MailboxBlock;

namespace {

// Callers only subtract these readings from one another to get elapsed milliseconds.
qint64 now()
{
    return Clock::instance()->monotonicMs();
}

// The name a written file goes by on the panel: what follows the last
// folder separator of either kind.
QString baseName(const QString &path)
{
    // lastIndexOf gives -1 for a missing separator, so a path without any is returned whole, and
    // "a\b/c.bin" gives "c.bin". A path that ends in a separator gives an empty name.
    const int separator = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(separator + 1);
}

// The number printed is Qt's FileError value, not errno.
QString fileErrorLine(const char *call, const QFileDevice &file)
{
    return QStringLiteral("%1 failed with error %2: %3")
        .arg(QLatin1String(call))
        .arg(int(file.error()))
        .arg(file.errorString());
}

} // namespace

MailboxTransfer::MailboxTransfer(BlockVolume &volume, QTextStream &out)
    : m_volume(volume)
    , m_out(out)
{
}

bool MailboxTransfer::sendFile(const QString &path)
{
    m_out << QStringLiteral("file \"%1\" will %2 to disk").arg(path, QLatin1String("write")) << Qt::endl;
    if (!clearCommand(__LINE__))
        return false;
    const qint64 started = now();
    if (!startWrite(path)) {
        m_out << "Error: StartToWriteFileToDisk failed" << Qt::endl;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_out << fileErrorLine("open", file) << Qt::endl;
        m_out << QStringLiteral("Terminal failure: unable to open file \"%1\" for read.").arg(path) << Qt::endl;
        return false;
    }
    const qint64 size = file.size();
    m_out << QStringLiteral("File \"%1\" size: %2.").arg(path).arg(size) << Qt::endl;

    // Counts file bytes without sector padding, so it reaches exactly 0 when the whole file has
    // gone out. An empty file starts at 0, sends no chunk and still counts as whole.
    qint64 remaining = size;
    qint64 passStart = now();
    for (;;) {
        // Once remaining is 0 this asks for no bytes and gets an empty array, which is the
        // ordinary way out of the loop. A file of 1500000 bytes passes as 1048576, then 451424,
        // then nothing.
        const QByteArray data = file.read(qMin<qint64>(remaining, MaxChunk));
        // Tested before the empty case, because a failed read also returns an empty array and
        // would otherwise be logged as the end of the data.
        if (file.error() != QFileDevice::NoError) {
            m_out << fileErrorLine("read", file) << Qt::endl;
            m_out << "Terminal failure: Unable to read from file." << Qt::endl;
            break;
        }
        if (data.isEmpty()) {
            m_out << QStringLiteral("No data read from file %1").arg(path) << Qt::endl;
            break;
        }
        const int blocks = (data.size() + SectorSize - 1) / SectorSize;
        const quint32 transfer = transferSize(quint32(data.size()));
        m_out << QStringLiteral("Data read from %1: %2 bytes block count %3 transfer bytes %4")
                     .arg(path)
                     .arg(data.size())
                     .arg(blocks)
                     .arg(transfer)
              << Qt::endl;
        // The volume is written in whole sectors, so the last chunk is padded with zeros: 451424
        // bytes become 451584. The unpadded size travels beside it, as the padding can't be told
        // from file contents.
        QByteArray sectors = data;
        sectors.append(QByteArray(int(transfer) - data.size(), '\0'));
        // A failed chunk leaves at once, without the end handshake or the final clearing that
        // follow a local read error.
        if (!sendChunk(sectors, data.size()))
            return false;
        remaining -= data.size();
        printBandwidth(passStart, transfer);
    }
    file.close();
    // A file that could not be read whole is ended on the panel all the
    // same, but the run has failed: only part of it arrived.
    const bool whole = remaining == 0;

    handshake(WriteEnd, AvailableForWriteEnd, "error: SendRhweCommand", "Error: CheckAfweCommand",
              "got AVAILABLE_FOR_WRITE_END");
    m_out << QStringLiteral("File \"%1\" size is %2 bytes cost %3 ms.").arg(path).arg(size).arg(now() - started)
          << Qt::endl;
    // clearCommand stands first so that the short circuit can't skip it when the file was not
    // whole.
    return clearCommand(__LINE__) && whole;
}

bool MailboxTransfer::fetchFile(const QString &name)
{
    m_out << QStringLiteral("file \"%1\" will %2 from disk").arg(name, QLatin1String("read")) << Qt::endl;
    if (!clearCommand(__LINE__))
        return false;
    const qint64 started = now();
    quint32 size = 0;
    if (!startRead(name, size)) {
        m_out << "Error: StartToReadFileFromDisk failed" << Qt::endl;
        return false;
    }
    m_out << QStringLiteral("File \"%1\" size is %2 bytes.").arg(name).arg(size) << Qt::endl;
    // An existing file is replaced only by a whole new one.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        m_out << fileErrorLine("open", file) << Qt::endl;
        m_out << QStringLiteral("Terminal failure: unable to open file \"%1\" for write.").arg(name) << Qt::endl;
        return false;
    }

    quint32 remaining = size;
    qint64 passStart = now();
    // A size of 0 skips the loop, and the commit below then creates an empty local file.
    while (remaining > 0) {
        int failedAt = 0;
        const std::optional<QByteArray> data = fetchChunk(failedAt);
        if (!data) {
            m_out << QStringLiteral("Error: ReceiceTranscation %1").arg(failedAt) << Qt::endl;
            break;
        }
        // An empty chunk would leave remaining as it is and the loop could go on forever, so it
        // ends the transfer as incomplete.
        if (data->isEmpty()) {
            m_out << QStringLiteral("No data to be written to file \"%1\".").arg(name) << Qt::endl;
            break;
        }
        // More than the announced size would never end the loop.
        if (quint32(data->size()) > remaining) {
            m_out << QStringLiteral("Error: ReceiceTranscation %1").arg(__LINE__) << Qt::endl;
            break;
        }
        const qint64 written = file.write(*data);
        if (written < 0) {
            m_out << fileErrorLine("write", file) << Qt::endl;
            m_out << QStringLiteral("Terminal failure: Unable to write to %1.").arg(name) << Qt::endl;
            break;
        }
        if (written != data->size()) {
            m_out << "Error: dwBytesWritten != dwBytesToWrite" << Qt::endl;
            break;
        }
        remaining -= quint32(data->size());
        m_out << QStringLiteral("remain size %1").arg(remaining) << Qt::endl;
        if (remaining == 0)
            m_out << QStringLiteral("No data to be written to file \"%1\".").arg(name) << Qt::endl;
        printBandwidth(passStart, quint32(data->size()));
    }
    // The panel's side is ended whatever came; the local file is kept
    // only when it arrived whole.
    bool whole = remaining == 0;
    // Committing is what puts the new file in place of the old one, and it can still fail after
    // every write succeeded; the result then turns to failure too.
    if (whole && !file.commit()) {
        m_out << fileErrorLine("write", file) << Qt::endl;
        m_out << QStringLiteral("Terminal failure: Unable to write to %1.").arg(name) << Qt::endl;
        whole = false;
    } else if (!whole) {
        // The partial contents are discarded, and a local file that already had this name stays as
        // it was.
        file.cancelWriting();
    }

    handshake(ReadEnd, AvailableForReadEnd, "error: SendRhreCommand", "Error: CheckAfreCommand",
              "got AVAILABLE_FOR_READ_END");
    m_out << QStringLiteral("File \"%1\" size is %2 bytes cost %3 ms.").arg(name).arg(size).arg(now() - started)
          << Qt::endl;
    return clearCommand(__LINE__) && whole;
}

// Overwrites the command block with zeros. Without the head magic they don't form a block, so no
// old command is left standing. The sequence number is not touched, and `line` is the caller's
// source line, used only for the log.
bool MailboxTransfer::clearCommand(int line)
{
    if (m_volume.write(QByteArray(Size, '\0'), CommandOffset))
        return true;
    m_out << QStringLiteral("Error: ClearCommand failed at line %1").arg(line) << Qt::endl;
    return false;
}

bool MailboxTransfer::sendCommand(Code code, const QByteArray &payload)
{
    // Advanced before the write and not taken back if that fails, so a number is not used for two
    // commands and a late reply to an earlier one can't match.
    ++m_sequence;
    return m_volume.write(encode({m_sequence, code, payload}), CommandOffset);
}

// Reads the reply area up to maxReplyReads times. A failed read, a torn block, an old sequence
// number or another code all count as "not there yet" and use up one read. Only a block that
// passes these tests reaches `check`, which accepts it, refuses it and so ends the wait early, or
// asks for more polling. Running out of reads and a refusal both give nullopt.
std::optional<Block> MailboxTransfer::awaitReply(Code code, const ReplyCheck &check, Pacing pacing)
{
    for (int reads = 1; reads <= maxReplyReads; ++reads) {
        // This pacing looks at once and sleeps only between reads, so a quick reply costs no
        // delay; giving up takes 100 sleeps of 100 ms, about 10 seconds.
        if (pacing == Pacing::SleepBetweenReads && reads > 1)
            Clock::instance()->sleepMs(pollIntervalMs);
        QByteArray bytes;
        const bool read = m_volume.read(bytes, Size, ReplyOffset);
        // Here the sleep follows every read, even the one that brought the answer, so a start
        // request takes at least 100 ms.
        if (pacing == Pacing::ReadThenSleep)
            Clock::instance()->sleepMs(pollIntervalMs);
        const std::optional<Block> reply = read ? decode(bytes) : std::nullopt;
        if (!reply || reply->sequence != m_sequence || reply->code != code)
            continue;
        switch (check(*reply)) {
        case Verdict::Accept:
            return reply;
        case Verdict::Refuse:
            return std::nullopt;
        // The break leaves the switch, not the loop, so polling goes on.
        case Verdict::Wait:
            break;
        }
    }
    return std::nullopt;
}

// Accepts only a payload equal byte for byte. A different one is not an error by itself: polling
// goes on until it changes or the reads run out.
std::optional<Block> MailboxTransfer::awaitPayload(Code code, const QByteArray &payload)
{
    return awaitReply(code, [&payload](const Block &reply) {
        return reply.payload == payload ? Verdict::Accept : Verdict::Wait;
    });
}

// The panel echoes the name it starts on; another name means it has no
// such file or took another request for ours.
std::optional<Block> MailboxTransfer::awaitStart(Code code, const QByteArray &name, int payloadSize)
{
    // Padded in the same way as the name in the request, so the comparison covers all 64 bytes and
    // a longer name with the same beginning doesn't match.
    const QByteArray expected = namePayload(name);
    return awaitReply(
        code,
        [&](const Block &reply) {
            // The size separates the two kinds of start reply, 64 bytes for a write and 68 for a
            // read. Another size keeps the wait going, while a wrong name ends it.
            if (reply.payload.size() != payloadSize)
                return Verdict::Wait;
            if (reply.payload.left(NameSize) == expected)
                return Verdict::Accept;
            m_out << "Error: file may be not exist" << Qt::endl;
            return Verdict::Refuse;
        },
        Pacing::ReadThenSleep);
}

// Sends a command without payload and waits for a reply that has none either. The three texts let
// each caller keep its own log lines for a failed send, a missing reply and success.
bool MailboxTransfer::handshake(Code request, Code reply, const char *sendError, const char *waitError,
                                const char *gotLine)
{
    if (!sendCommand(request)) {
        m_out << sendError << Qt::endl;
        return false;
    }
    if (!awaitPayload(reply, QByteArray())) {
        m_out << waitError << Qt::endl;
        return false;
    }
    m_out << gotLine << Qt::endl;
    return true;
}

bool MailboxTransfer::startWrite(const QString &path)
{
    const QByteArray utf8 = path.toUtf8();
    m_out << QStringLiteral("file path: %1").arg(path) << Qt::endl;
    const QString name = baseName(path);
    m_out << QStringLiteral("file name: %1").arg(name) << Qt::endl;
    const QByteArray utf8Name = name.toUtf8();
    // The limit counts UTF-8 bytes, not characters: 40 two-byte letters make 80 and are refused.
    // Checking here keeps namePayload from cutting the name short.
    if (utf8Name.size() > maxWriteName) {
        m_out << "error: converted UTF8 > LENGTH_OF_FILE_NAME" << Qt::endl;
        return false;
    }
    if (!sendCommand(WriteStart, namePayload(utf8Name))) {
        m_out << "error: SendRhwsCommand" << Qt::endl;
        return false;
    }
    if (!awaitStart(AvailableForWriteStart, utf8Name, NameSize)) {
        m_out << "Error: CheckAfwsCommand" << Qt::endl;
        return false;
    }
    m_out << "got AVAILABLE_FOR_WRITE_START" << Qt::endl;
    return true;
}

// Moves one chunk in two exchanges: the panel first agrees to take data, then confirms the sizes
// it was told. `data` is already padded to whole sectors, and `dataSize` is the number of file
// bytes in it.
bool MailboxTransfer::sendChunk(const QByteArray &data, int dataSize)
{
    if (!handshake(ReadyToSend, AvailableForSend, "Error: SendRtsCommand", "Error: CheckAfsCommand",
                   "got AVAILABLE_FOR_SEND"))
        return false;
    // The data has to be on the volume before DataWritten announces it, or the panel could fetch
    // what the previous chunk left there.
    if (!m_volume.write(data, DataOffset)) {
        m_out << "Error: write data failed" << Qt::endl;
        return false;
    }
    const QByteArray sizes = sizesPayload(quint32(data.size()), quint32(dataSize));
    if (!sendCommand(DataWritten, sizes)) {
        m_out << "Error: SendRtfCommand" << Qt::endl;
        return false;
    }
    // The reply must repeat both sizes, for example 451584 and 451424, before the next chunk may
    // overwrite the data area.
    if (!awaitPayload(AvailableForFetch, sizes)) {
        m_out << "Error: CheckAfsCommand" << Qt::endl;
        return false;
    }
    m_out << "got AVAILABLE_FOR_FETCH" << Qt::endl;
    return true;
}

// Sets `fileSize` only on success; on failure the caller's value is left alone.
bool MailboxTransfer::startRead(const QString &name, quint32 &fileSize)
{
    const QByteArray utf8Name = name.toUtf8();
    if (utf8Name.size() > maxReadName) {
        m_out << "error: converted UTF8 > LENGTH_OF_FILE_NAME" << Qt::endl;
        return false;
    }
    if (!sendCommand(ReadStart, namePayload(utf8Name))) {
        m_out << "error: SendRhrsCommand" << Qt::endl;
        return false;
    }
    const std::optional<Block> reply = awaitStart(AvailableForReadStart, utf8Name, NameSize + 4);
    if (!reply) {
        m_out << "Error: CheckAfrsCommand" << Qt::endl;
        return false;
    }
    // Word 16 covers bytes 64 to 67, right behind the name. It exists because awaitStart accepts
    // nothing but a payload of 68 bytes here.
    fileSize = *word(reply->payload, NameSize / 4);
    m_out << "got AVAILABLE_FOR_READ_START" << Qt::endl;
    return true;
}

// Fetches one chunk in two exchanges: the panel first tells how much it has, then puts that much
// in the data area on request. nullopt means failure, with `failedAt` set to the source line for
// the caller's log; an empty array is a successful answer without data.
std::optional<QByteArray> MailboxTransfer::fetchChunk(int &failedAt)
{
    if (!sendCommand(ReadyToReceive)) {
        m_out << "Error: SendRtrCommand" << Qt::endl;
        failedAt = __LINE__;
        return std::nullopt;
    }
    // An accepted reply has two words, the first 0 and the second the data size. A nonzero first
    // word is polled past, not treated as an error.
    const std::optional<Block> available = awaitReply(AvailableForReceive, [](const Block &reply) {
        return reply.payload.size() == 8 && word(reply.payload, 0) == 0u ? Verdict::Accept : Verdict::Wait;
    });
    if (!available) {
        m_out << "Error: CheckAfrCommand" << Qt::endl;
        failedAt = __LINE__;
        return std::nullopt;
    }
    m_out << "got AVAILABLE_FOR_RECEIVE" << Qt::endl;
    quint32 dataSize = *word(available->payload, 1);
    // The data area, and the buffer it is read into, hold one chunk.
    if (dataSize > quint32(MaxChunk)) {
        m_out << QStringLiteral("Error: data size %1 > %2").arg(dataSize).arg(MaxChunk) << Qt::endl;
        failedAt = __LINE__;
        return std::nullopt;
    }
    // Rounding up can't exceed MaxChunk, which is itself a whole number of sectors (2048).
    const quint32 transfer = transferSize(dataSize);
    const QByteArray sizes = sizesPayload(transfer, dataSize);
    if (!sendCommand(FetchRequest, sizes)) {
        m_out << "Error: SendRtbCommand" << Qt::endl;
        failedAt = __LINE__;
        return std::nullopt;
    }
    // Any two-word reply is accepted and its values are judged afterwards, so a wrong size is
    // reported at once instead of after the full wait.
    const std::optional<Block> obtain = awaitReply(AvailableForObtain, [](const Block &reply) {
        return reply.payload.size() == 8 ? Verdict::Accept : Verdict::Wait;
    });
    if (!obtain) {
        m_out << "Error: CheckAffCommand" << Qt::endl;
        failedAt = __LINE__;
        return std::nullopt;
    }
    if (*word(obtain->payload, 0) != transfer) {
        m_out << QStringLiteral("Error: outTransferSize != transferSize at line %1").arg(__LINE__) << Qt::endl;
        failedAt = __LINE__;
        return std::nullopt;
    }
    // This second size replaces the one announced first and may differ from it. It is held to the
    // transfer size, since no more than that is read from the volume.
    dataSize = *word(obtain->payload, 1);
    if (dataSize > transfer) {
        m_out << QStringLiteral("Error: data size %1 > %2").arg(dataSize).arg(transfer) << Qt::endl;
        failedAt = __LINE__;
        return std::nullopt;
    }
    m_out << "got AVAILABLE_FOR_OBTAIN" << Qt::endl;
    m_out << QStringLiteral("Read from disk transfer size %1 bytes and data %2 bytes").arg(transfer).arg(dataSize)
          << Qt::endl;
    QByteArray data;
    // With nothing to transfer the read is skipped and an empty array is returned.
    if (transfer > 0 && !m_volume.read(data, int(transfer), DataOffset)) {
        failedAt = __LINE__;
        return std::nullopt;
    }
    // Cuts off the sector padding, so that only file bytes reach the caller.
    return data.left(int(dataSize));
}

void MailboxTransfer::printBandwidth(qint64 &passStart, quint32 transferSize)
{
    const qint64 end = now();
    // A pass shorter than 1 ms counts as 1 ms, which avoids dividing by zero. 1048576 bytes in 500
    // ms print as 2048.00.
    const double kilobytesPerSecond = transferSize / 1024.0 * 1000.0 / double(qMax<qint64>(end - passStart, 1));
    m_out << QString::asprintf("====  Bandwidth: %6.2f KB  ====", kilobytesPerSecond) << Qt::endl;
    // The next pass is timed from here, so it includes the handshakes and file access as well as
    // the data itself.
    passStart = end;
}
