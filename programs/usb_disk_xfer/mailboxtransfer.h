#ifndef MAILBOXTRANSFER_H
#define MAILBOXTRANSFER_H

#include "mailboxblock.h"

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <functional>
#include <optional>

class BlockVolume;
class QFileDevice;

// One file moved to or from the panel through the mailbox on its volume:
// the tool writes a command, polls for the panel's reply, and moves the
// data a chunk at a time. Every line it prints is the operator's log.
class MailboxTransfer
{
public:
    // Replies are polled this often, and given up after this many reads.
    static constexpr int pollIntervalMs = 100;
    static constexpr int maxReplyReads = 101;
    // The longest names the start requests carry, in UTF-8 bytes: a read
    // reply adds the file size behind the name.
    static constexpr int maxWriteName = 64;
    static constexpr int maxReadName = 62;

    MailboxTransfer(BlockVolume &volume, QTextStream &out);

    // Sends the local file at `path` under the name after its last folder
    // separator.
    bool sendFile(const QString &path);
    // Fetches the panel's file `name` into the local file of that name.
    bool fetchFile(const QString &name);

private:
    enum class Verdict { Wait, Accept, Refuse };
    using ReplyCheck = std::function<Verdict(const MailboxBlock::Block &)>;
    enum class Pacing { ReadThenSleep, SleepBetweenReads };

    bool clearCommand(int line);
    bool sendCommand(MailboxBlock::Code code, const QByteArray &payload = QByteArray());
    std::optional<MailboxBlock::Block> awaitReply(MailboxBlock::Code code, const ReplyCheck &check,
                                                  Pacing pacing = Pacing::SleepBetweenReads);
    std::optional<MailboxBlock::Block> awaitPayload(MailboxBlock::Code code, const QByteArray &payload);
    std::optional<MailboxBlock::Block> awaitStart(MailboxBlock::Code code, const QByteArray &name, int payloadSize);
    bool handshake(MailboxBlock::Code request, MailboxBlock::Code reply, const char *sendError,
                   const char *waitError, const char *gotLine);

    bool startWrite(const QString &path);
    bool sendChunk(const QByteArray &data, int dataSize);
    bool startRead(const QString &name, quint32 &fileSize);
    std::optional<QByteArray> fetchChunk(int &failedAt);
    void printBandwidth(qint64 &passStart, quint32 transferSize);

    BlockVolume &m_volume;
    QTextStream &m_out;
    // The number of the last request; the first of a run is 1001.
    quint32 m_sequence = 1000;
};

#endif // MAILBOXTRANSFER_H
