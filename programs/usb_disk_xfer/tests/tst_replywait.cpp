#include "blockvolume.h"
#include "clock.h"
#include "mailboxblock.h"
#include "mailboxtransfer.h"
#include "panelroot.h"
#include "recordingopen.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace MailboxBlock;

namespace {

void putReply(const QString &volume, const QByteArray &block)
{
    QFile file(volume);
    if (file.open(QIODevice::ReadWrite) && file.seek(ReplyOffset))
        file.write(block);
}

QByteArray startReply(quint32 sequence, const QByteArray &name)
{
    return encode({sequence, AvailableForWriteStart, namePayload(name)});
}

} // namespace

// The start of a write, where the first request carries 1001: the reply is
// laid into the volume before the read of the given number, as a panel
// would answer late, stale or wrong.
TEST(ReplyWait, acceptsOnlyTheRightReplyWithinOneHundredAndOneReads)
{
    QByteArray wrongEnd = startReply(1001, "a.txt");
    wrongEnd[32 + 64] = 0;
    const struct {
        const char *what;
        QByteArray reply;
        int onRead;
        bool started;
        int reads;
        const char *printed;
    } cases[] = {
        {"at once", startReply(1001, "a.txt"), 1, true, 1, "got AVAILABLE_FOR_WRITE_START\n"},
        {"on the last read", startReply(1001, "a.txt"), 101, true, 101, "got AVAILABLE_FOR_WRITE_START\n"},
        {"too late", startReply(1001, "a.txt"), 102, false, 101, "Error: CheckAfwsCommand\n"},
        {"stale sequence", startReply(1000, "a.txt"), 1, false, 101, "Error: CheckAfwsCommand\n"},
        {"sequence copy stale", [] {
             QByteArray block = startReply(1001, "a.txt");
             block[1016] = char(0xe8); // 1000
             return block;
         }(), 1, false, 101, "Error: CheckAfwsCommand\n"},
        {"wrong end magic", wrongEnd, 1, false, 101, "Error: CheckAfwsCommand\n"},
        {"another code", encode({1001, AvailableForReadStart, namePayload("a.txt")}), 1, false, 101,
         "Error: CheckAfwsCommand\n"},
        {"another file name", startReply(1001, "b.txt"), 1, false, 1,
         "Error: file may be not exist\nError: CheckAfwsCommand\n"},
    };
    for (const auto &test : cases) {
        PanelRoot root;
        ASSERT_TRUE(root.isValid());
        root.addVolume("sdz");
        SteppedClock clock;
        const qint64 startedAt = clock.monotonicMs();
        QString printed;
        QTextStream out(&printed);
        BlockVolume volume(root.devicePath("sdz"), out);
        RecordingOpen open;
        open.beforeRead = [&](int read) {
            if (read == test.onRead)
                putReply(root.devicePath("sdz"), test.reply);
        };
        open.install(volume);
        MailboxTransfer transfer(volume, out);

        // The local file is missing, so a started write ends right after the start.
        EXPECT_FALSE(transfer.sendFile(root.path() + "/a.txt")) << test.what;
        EXPECT_EQ(open.reads, test.reads) << test.what;
        // Each read is followed by the poll interval, nothing waits for real.
        EXPECT_EQ(clock.monotonicMs() - startedAt, test.reads * MailboxTransfer::pollIntervalMs) << test.what;
        EXPECT_TRUE(printed.contains(test.printed)) << test.what << "\n" << qPrintable(printed);
        EXPECT_EQ(printed.contains("Error: StartToWriteFileToDisk failed"), !test.started) << test.what;
    }
}

TEST(ReplyWait, sendsTheNameAfterTheLastSeparatorUpToSixtyFourBytes)
{
    const struct {
        QString path;
        QByteArray sent;
    } cases[] = {
        {"C:\\panel\\data\\a.txt", "a.txt"},
        {"/home/op/a.txt", "a.txt"},
        {"dir\\sub/a.txt", "a.txt"},
        {"a.txt", "a.txt"},
        {"\\a.txt", "a.txt"},
        {"/tmp/" + QString(64, 'n'), QByteArray(64, 'n')},
        {"/tmp/" + QString(32, QChar(0x00e9)), QString(32, QChar(0x00e9)).toUtf8()},
        {"/tmp/" + QString(65, 'n'), QByteArray()},
        {"/tmp/" + QString(63, 'n') + QChar(0x00e9), QByteArray()},
    };
    for (const auto &test : cases) {
        PanelRoot root;
        root.addVolume("sdz");
        SteppedClock clock;
        QString printed;
        QTextStream out(&printed);
        BlockVolume volume(root.devicePath("sdz"), out);
        MailboxTransfer transfer(volume, out);
        EXPECT_FALSE(transfer.sendFile(test.path));
        QFile file(root.devicePath("sdz"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::optional<Block> command = decode(file.read(Size));
        if (test.sent.isEmpty()) {
            EXPECT_FALSE(command) << qPrintable(test.path);
            EXPECT_TRUE(printed.contains("error: converted UTF8 > LENGTH_OF_FILE_NAME\n"
                                         "Error: StartToWriteFileToDisk failed\n")) << qPrintable(printed);
            continue;
        }
        ASSERT_TRUE(command) << qPrintable(test.path);
        EXPECT_EQ(command->sequence, 1001u);
        EXPECT_EQ(command->code, quint32(WriteStart));
        EXPECT_EQ(command->payload, namePayload(test.sent)) << qPrintable(test.path);
    }
}
