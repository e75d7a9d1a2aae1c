/*
 * Tests the chip driver and the file memory behind PFram. The driver runs on a recording
 * transport, whose list of messages shows the exact bytes and their order. The file memory works
 * on real files, checked for size, allocated blocks, wrapping and behaviour when the file cannot
 * be had. The last test goes through PFram::instance() and looks at the file it leaves.
 */
#include "filefram.h"
#include "fm25v02fram.h"
#include "spitransport.h"
#include "filesizelimit.h"
#include "tempappdir.h"
#include "testhost.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

// Bytes of storage the file holds, holes not counted.
qint64 allocatedBytes(const QString &path)
{
    struct stat info = {};
    // st_blocks counts units of 512 bytes whatever the block size of the file system. The -1 for a
    // file that cannot be examined fails the checks for at least a chip's size.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : -1;
}

// Records every message and answers reads with a running byte pattern.
class RecordingSpi : public SpiTransport
{
public:
    struct Message
    {
        QByteArray tx;
        int rxLength;
    };

    bool transfer(const QByteArray &tx, int rxLength, QByteArray *rx) override
    {
        // Recorded before the failure is decided, so refused messages are listed too.
        messages.append({tx, rxLength});
        // The size already includes this message: with failFrom at 1 the first passes and all
        // later ones fail. A negative value turns failures off.
        if (failFrom >= 0 && messages.size() > failFrom)
            return false;
        if (rx) {
            rx->clear();
            for (int i = 0; i < rxLength; ++i)
                rx->append(char(0xA0 + i));
        }
        return true;
    }

    QList<QByteArray> sent() const
    {
        QList<QByteArray> frames;
        for (const Message &message : messages)
            frames.append(message.tx);
        return frames;
    }

    QList<Message> messages;
    int failFrom = -1;  // messages after this many fail
};

class Fm25v02Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto transport = std::make_unique<RecordingSpi>();
        // Taken before the ownership moves into `fram`; the pointer is good only while `fram`
        // lives.
        spi = transport.get();
        fram = std::make_unique<Fm25v02Fram>(std::move(transport));
    }

    RecordingSpi *spi = nullptr;
    std::unique_ptr<Fm25v02Fram> fram;
};

} // namespace

TEST_F(Fm25v02Test, ReadSendsOpcodeAndFifteenBitAddressThenReceives)
{
    char buffer[2] = {0, 0};
    ASSERT_TRUE(fram->read(300, buffer, 2));

    ASSERT_EQ(spi->messages.size(), 1);
    // 300 is 0x012C, sent high byte first after the read opcode 03.
    EXPECT_EQ(spi->messages.at(0).tx, QByteArray::fromHex("03012c"));
    EXPECT_EQ(spi->messages.at(0).rxLength, 2);
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray::fromHex("a0a1"));
}

TEST_F(Fm25v02Test, WriteIsFramedByWriteEnableAndDisable)
{
    ASSERT_TRUE(fram->write(4392, "\x01\x02\x03\x04", 4));

    // 4392 is 0x1128. Opcode, address and the four data bytes form one frame; the two adjacent
    // literals are joined into its hex text.
    EXPECT_EQ(spi->sent(), QList<QByteArray>({QByteArray::fromHex("06"), QByteArray::fromHex("0211280102030" "4"),
                                              QByteArray::fromHex("04")}));
}

TEST_F(Fm25v02Test, AddressesWrapAtThirtyTwoKibibytes)
{
    char byte = 0;
    fram->read(32768, &byte, 1);
    // 32767 + 5 is 32772, which is 4 past the chip's size and so address 4.
    fram->read(32767 + 5, &byte, 1);

    EXPECT_EQ(spi->messages.at(0).tx, QByteArray::fromHex("030000"));
    EXPECT_EQ(spi->messages.at(1).tx, QByteArray::fromHex("030004"));
}

TEST_F(Fm25v02Test, FailedWriteFrameIsReportedAndStillDisablesWriting)
{
    spi->failFrom = 1;  // write enable passes, the frame fails

    EXPECT_FALSE(fram->write(0, "\x55", 1));
    // Write enable, the failed frame and write disable. The last one fails as well, since failFrom
    // covers everything after the first message; what counts is that it was sent.
    ASSERT_EQ(spi->messages.size(), 3);
    EXPECT_EQ(spi->messages.at(2).tx, QByteArray::fromHex("04"));
}

TEST_F(Fm25v02Test, FailedReadLeavesTheBufferAlone)
{
    // Fails from the very first message on.
    spi->failFrom = 0;
    char buffer[2] = {'x', 'y'};

    EXPECT_FALSE(fram->read(10, buffer, 2));
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("xy"));
}

TEST_F(Fm25v02Test, StatusIdAndSleepCommands)
{
    EXPECT_EQ(fram->readStatus(), QByteArray::fromHex("a0"));
    EXPECT_TRUE(fram->writeStatus(0x0C));
    EXPECT_EQ(fram->readId().size(), 9);
    EXPECT_TRUE(fram->sleep());

    // Four calls make six messages, because the status write is framed by write enable and disable
    // like a memory write. That puts the id request at index 4 below.
    EXPECT_EQ(spi->sent(), QList<QByteArray>({QByteArray::fromHex("05"), QByteArray::fromHex("06"),
                                              QByteArray::fromHex("010c"), QByteArray::fromHex("04"),
                                              QByteArray::fromHex("9f"), QByteArray::fromHex("b9")}));
    EXPECT_EQ(spi->messages.at(0).rxLength, 1);
    EXPECT_EQ(spi->messages.at(4).rxLength, 9);
}

TEST(FileFram, MakesAChipSizedFileAndKeepsBytesAcrossInstances)
{
    TempAppDir app;
    const QString path = app.filePath(QStringLiteral("reserve/fram"));
    {
        FileFram fram(path);
        ASSERT_TRUE(fram.write(4394, "\x12\x34", 2));
    }
    // Two bytes written are enough for the full size, since the file is allocated before its first
    // write.
    EXPECT_EQ(QFile(path).size(), qint64(PFram::Size));

    FileFram again(path);
    char buffer[2] = {0, 0};
    ASSERT_TRUE(again.read(4394, buffer, 2));
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("\x12\x34"));
}

// A file with holes would let a full disk refuse a later write into one.
TEST(FileFram, TheFileHoldsEveryBlockAndAnOlderSparseOneGetsThemKeepingItsBytes)
{
    TempAppDir app;
    const QString made = app.filePath(QStringLiteral("made"));
    // The temporary FileFram ends with this statement, so the file is closed before its blocks are
    // counted.
    ASSERT_TRUE(FileFram(made).write(7, "\x01", 1));
    EXPECT_GE(allocatedBytes(made), qint64(PFram::Size));

    const QString sparse = app.filePath(QStringLiteral("sparse"));
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x12\x34");
        // Grows the file to 32767 bytes without writing them; the single byte put at the end then
        // completes the chip's size and leaves a hole between.
        ASSERT_TRUE(file.resize(PFram::Size - 1));
        ASSERT_TRUE(file.seek(PFram::Size - 1));
        file.write("\x56");
    }
    // Makes sure the file really has holes; on a file system that fills them the rest would prove
    // nothing.
    ASSERT_LT(allocatedBytes(sparse), qint64(PFram::Size));
    FileFram fram(sparse);
    char buffer[2] = {0, 0};
    // A read is enough to get the missing blocks, as openFile() tries for write access first.
    ASSERT_TRUE(fram.read(0, buffer, 2));
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("\x12\x34"));
    ASSERT_TRUE(fram.read(PFram::Size - 1, buffer, 1));
    EXPECT_EQ(buffer[0], '\x56');
    EXPECT_GE(allocatedBytes(sparse), qint64(PFram::Size));
}

// A new file on a full disk is refused at once and told, nothing of it is
// left, and the writes refused meanwhile are counted; once there is space
// the file is made whole and the fault's end told.
TEST(FileFram, ANewFileOnAFullDiskIsRefusedAndToldOnceThenMadeWhenThereIsSpace)
{
    TestHost host;
    TempAppDir app;
    const QString path = app.filePath(QStringLiteral("reserve/fram"));
    FileFram fram(path);
    char buffer[1] = {'k'};
    {
        // Holds only inside this block, so the write after it can have the whole file allocated.
        const FileSizeLimit full(4096);
        EXPECT_FALSE(fram.read(0, buffer, 1));
        EXPECT_FALSE(fram.write(10, "\x01", 1));
        EXPECT_FALSE(fram.write(11, "\x02", 1));
    }
    EXPECT_EQ(buffer[0], 'k');
    EXPECT_FALSE(QFile::exists(path));
    auto posted = host.messageCenter().posted();
    // Three refused calls give one message. The read is not counted as a loss, which is why the
    // message at the end speaks of 2 writes.
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).owner, &fram.fault());
    EXPECT_TRUE(posted.at(0).text.startsWith(QStringLiteral("Non-volatile memory: cannot write to %1, which is full")
                                                 .arg(QDir::toNativeSeparators(path))))
        << qPrintable(posted.at(0).text);

    // This call opens the file again and is stored itself, so it does not add to the count.
    ASSERT_TRUE(fram.write(12, "\x03", 1));
    EXPECT_GE(allocatedBytes(path), qint64(PFram::Size));
    posted = host.messageCenter().posted();
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted.at(1).owner, &fram.fault());
    EXPECT_EQ(posted.at(1).text, QStringLiteral("Non-volatile memory: writing to %1 again; 2 write(s) could not be "
                                                "stored while it was full")
                                     .arg(QDir::toNativeSeparators(path)));
}

TEST(FileFram, RunsPastTheLastAddressWrapToTheFirst)
{
    TempAppDir app;
    FileFram fram(app.filePath(QStringLiteral("fram")));
    // AA lands at 32767, BB and CC at 0 and 1.
    ASSERT_TRUE(fram.write(32767, "\xAA\xBB\xCC", 3));

    char buffer[2] = {0, 0};
    ASSERT_TRUE(fram.read(0, buffer, 2));
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("\xBB\xCC"));
    // The sum is 65535, whose low 15 bits are 32767 again.
    ASSERT_TRUE(fram.read(32768 + 32767, buffer, 1));
    EXPECT_EQ(buffer[0], '\xAA');
}

TEST(FileFram, UnwritableFileIsReportedAsFailure)
{
    TempAppDir app;
    // A folder where the file should be: it can be neither made nor opened.
    app.mkpath(QStringLiteral("fram"));
    FileFram fram(app.filePath(QStringLiteral("fram")));
    char buffer[1] = {'k'};

    EXPECT_FALSE(fram.write(0, "\x01", 1));
    // The read also tries opening read-only, which a folder does not satisfy either.
    EXPECT_FALSE(fram.read(0, buffer, 1));
    EXPECT_EQ(buffer[0], 'k');
}

TEST(PFramInstance, PcBuildUsesTheFileInTheReserveFolder)
{
    TempAppDir app;
    // The built-in memory takes its path when it is first made and keeps it for the rest of the
    // process, so the application folder has to be in place before this call.
    PFram *fram = PFram::instance();
    ASSERT_TRUE(fram->write(100, "\x07", 1));

    // Read through a second handle while the memory still holds the file open. That works because
    // FileFram opens it unbuffered, so the byte is in the file once write() returns.
    QFile file(app.filePath(QStringLiteral("reserve/fram")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().at(100), '\x07');
}
