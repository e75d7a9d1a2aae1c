// The label printer driver on a scripted channel: the values
// it keeps, the status bits, printing with every refusal, and loading a
// command file through the file dialog on the GUI thread, also when the
// link stops while the dialog is open.
#include "labelprinter.h"
#include "labelprintertesting.h"
#include "scriptedchannel.h"
#include "stoppablepollthread.h"
#include "tempappdir.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// A file that cannot be opened reads like an empty one, so the tests compare with content that is
// not empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LabelPrinterTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // temporary folder.
    void SetUp() override { ASSERT_TRUE(app.isValid()); }

    bool writeCommandFile(const QByteArray &content)
    {
        // This has to name the same folder and file as commandFilePath, or the driver under test
        // would not find what is written here.
        return app.writeFile(QStringLiteral("labelPrinter/labelPrinter_setting.prn"), content);
    }

    // Sets V3 = 25, V4 = -7 and S0 = "ABC".
    void writeSampleValues(LabelPrinter &printer)
    {
        // The low byte comes first, so 19 00 is 25. An ASSERT leaves only this helper, which is
        // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(
            printer.write(&channel, driverCommand("V3", CommunicatorCommand::WordType), QByteArray("\x19\x00", 2)));
        // -7 is fff9 in 16 bits, sent as f9 ff.
        ASSERT_TRUE(
            printer.write(&channel, driverCommand("V4", CommunicatorCommand::WordType), QByteArray("\xf9\xff", 2)));
        // The zero that fills the block to four bytes is trimmed by the driver, so S0 holds three.
        ASSERT_TRUE(
            printer.write(&channel, driverCommand("S0", CommunicatorCommand::BlockType, 4), QByteArray("ABC\0", 4)));
    }

    // Each test gets its own fixture and so starts without a command file. As a member, the folder
    // outlives the printers created in the test bodies.
    TempAppDir app;
    ScriptedChannel channel;
};

} // namespace

TEST_F(LabelPrinterTest, NumbersAndStringsAreKeptAsWrittenAndReadBackInTheirWidths)
{
    LabelPrinter printer;
    const CommunicatorCommand v5Word = driverCommand("V5", CommunicatorCommand::WordType);
    const CommunicatorCommand v5Double = driverCommand("V5", CommunicatorCommand::DWordType);
    // The first two bytes go to V5 and the next two to V6, as the word reads below show one by
    // one.
    EXPECT_TRUE(printer.write(&channel, v5Double, QByteArray::fromHex("3412cdab")));
    EXPECT_EQ(printer.read(&channel, v5Word).toHex(), "3412");
    EXPECT_EQ(printer.read(&channel, driverCommand("V6", CommunicatorCommand::WordType)).toHex(), "cdab");
    EXPECT_EQ(printer.read(&channel, v5Double).toHex(), "3412cdab");
    // A byte is a number from 0 to 255.
    EXPECT_TRUE(printer.write(&channel, driverCommand("V5", CommunicatorCommand::ByteType), QByteArray("\xff", 1)));
    // The byte ff is stored as 255, not -1, and comes back as two bytes. The 12 that the double
    // word had left in the high byte is gone.
    EXPECT_EQ(printer.read(&channel, driverCommand("V5", CommunicatorCommand::ByteType)).toHex(), "ff00");

    // V127 as a double word sets V127 alone and reads back alone.
    const CommunicatorCommand v127Double = driverCommand("V127", CommunicatorCommand::DWordType);
    // Only 01 02 is stored; 03 04 would belong to a V128, which does not exist.
    EXPECT_TRUE(printer.write(&channel, v127Double, QByteArray::fromHex("01020304")));
    EXPECT_EQ(printer.read(&channel, v127Double).toHex(), "0102");
    // The neighbour below still has its initial 0.
    EXPECT_EQ(printer.read(&channel, driverCommand("V126", CommunicatorCommand::WordType)).toHex(), "0000");

    // Trailing zero bytes of a string are not kept; others are.
    const CommunicatorCommand s2 = driverCommand("S2", CommunicatorCommand::BlockType, 4);
    EXPECT_TRUE(printer.write(&channel, s2, QByteArray("AB\0\0", 4)));
    EXPECT_EQ(printer.read(&channel, s2), QByteArray("AB"));
    // The escape ends before the C, which is no octal digit, so these are the bytes 00, 43 and 00.
    // Only the last is trimmed.
    EXPECT_TRUE(printer.write(&channel, s2, QByteArray("\0C\0", 3)));
    EXPECT_EQ(printer.read(&channel, s2), QByteArray("\0C", 2));
    EXPECT_FALSE(printer.hasError());
    // Each access resets the error to this text, so it also stands after a success.
    EXPECT_EQ(printer.getLastError(), QStringLiteral("No Error"));
    // Keeping and reading values involves no traffic at all.
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(LabelPrinterTest, AWriteTheDriverRefusesSaysWhy)
{
    // The cases share the same two data bytes, so what differs in the outcome comes from the
    // address and the type.
    const struct
    {
        CommunicatorCommand command;
        const char *error;
    } cases[] = {
        {driverCommand("V200", CommunicatorCommand::WordType), "The address of the tag is beyond valid range"},
        {driverCommand("V128", CommunicatorCommand::DWordType), "The address of the tag is beyond valid range"},
        {driverCommand("V-1", CommunicatorCommand::WordType), "The address of the tag is beyond valid range"},
        {driverCommand("S16", CommunicatorCommand::BlockType, 2), "The address of the tag is beyond valid range"},
        {driverCommand("V", CommunicatorCommand::WordType), "Please insert the address for V tag"},
        {driverCommand("V1x", CommunicatorCommand::WordType), "The address of V tag are invalid"},
        {driverCommand("S", CommunicatorCommand::BlockType, 2), "Please insert the address for S tag"},
        {driverCommand("Sx", CommunicatorCommand::BlockType, 2), "The address of S tag are invalid"},
        {driverCommand("V1", CommunicatorCommand::BlockType, 2), "V1 takes no such type"},
        {driverCommand("S1", CommunicatorCommand::WordType), "S1 takes no such type"},
        {driverCommand("W1", CommunicatorCommand::WordType), "invalid address W1"},
        {driverCommand("print", CommunicatorCommand::WordType), "print takes no such type"},
        {bitCommand("noFile"), "noFile is read only"},
        {bitCommand("Print"), "invalid address Print"},
    };
    for (const auto &c : cases) {
        // A new driver for each case keeps the error of one case from passing for that of the
        // next.
        LabelPrinter printer;
        EXPECT_FALSE(printer.write(&channel, c.command, QByteArray("\x01\x00", 2))) << qPrintable(c.command.address);
        EXPECT_EQ(printer.getLastError(), QLatin1String(c.error)) << qPrintable(c.command.address);
        EXPECT_TRUE(printer.hasError()) << qPrintable(c.command.address);
    }
    // V127 as a double word whose first half is refused sets nothing.
    LabelPrinter printer;
    EXPECT_FALSE(printer.write(&channel, driverCommand("V200", CommunicatorCommand::DWordType), QByteArray(4, '\7')));
    EXPECT_TRUE(channel.sent.isEmpty());
}

// Nothing outside the table, nor a type its address does not take, reads as
// an empty value: each is refused with its reason, and a known address
// after it reads again.
TEST_F(LabelPrinterTest, ReadsOfAddressesOutsideTheTableAreRefused)
{
    // One driver serves all cases here, so the good read at the end also shows that a refusal does
    // not stick.
    LabelPrinter printer;
    const struct
    {
        CommunicatorCommand command;
        const char *reason;
    } cases[] = {
        {driverCommand("V128", CommunicatorCommand::WordType), "invalid address V128"},
        {driverCommand("V", CommunicatorCommand::WordType), "invalid address V"},
        {driverCommand("V1", CommunicatorCommand::BlockType, 2), "V1 takes no such type"},
        {driverCommand("S1", CommunicatorCommand::WordType), "S1 takes no such type"},
        {driverCommand("S16", CommunicatorCommand::BlockType, 2), "invalid address S16"},
        {driverCommand("X1", CommunicatorCommand::WordType), "invalid address X1"},
        {driverCommand("V1a", CommunicatorCommand::WordType), "invalid address V1a"},
    };
    for (const auto &c : cases) {
        // An empty result alone proves little, because a string never written reads as empty too;
        // the error kind makes the difference.
        EXPECT_TRUE(printer.read(&channel, c.command).isEmpty()) << qPrintable(c.command.address);
        EXPECT_EQ(printer.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << qPrintable(c.command.address);
        EXPECT_EQ(printer.getLastError(), QLatin1String(c.reason));
    }
    // A number that was never written reads as 0.
    EXPECT_EQ(printer.read(&channel, driverCommand("V1", CommunicatorCommand::WordType)).toHex(), "0000");
    EXPECT_FALSE(printer.hasError());
    // A status bit reads whatever the data type.
    EXPECT_EQ(printer.read(&channel, driverCommand("noFile", CommunicatorCommand::WordType)).toHex(), "01");
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(LabelPrinterTest, APrintSendsTheFilledJobInOnePieceAndSetsTheFinishedBit)
{
    // The file has to be there before the driver is constructed, since the constructor settles
    // "noFile".
    ASSERT_TRUE(writeCommandFile("A(#V3)B(#S0)(#V4)C"));
    LabelPrinter printer;
    EXPECT_EQ(printer.read(&channel, bitCommand("noFile")).toHex(), "00");
    ASSERT_NO_FATAL_FAILURE(writeSampleValues(printer));
    EXPECT_TRUE(printer.write(&channel, bitCommand("print"), on())) << qPrintable(printer.getLastError());
    // The values land as A, 25, B, ABC, -7 and C, ten bytes in all. A single list entry means a
    // single write to the channel.
    EXPECT_EQ(channel.sent, QList<QByteArray>{"A25BABC-7C"});
    EXPECT_EQ(printer.read(&channel, bitCommand("print")).toHex(), "01");
    EXPECT_EQ(printer.read(&channel, bitCommand("printFinished")).toHex(), "01");

    // Writing 0 to "printFinished" changes nothing, 1 clears it; neither counts as written.
    EXPECT_FALSE(printer.write(&channel, bitCommand("printFinished"), off()));
    EXPECT_EQ(printer.read(&channel, bitCommand("printFinished")).toHex(), "01");
    EXPECT_FALSE(printer.write(&channel, bitCommand("printFinished"), on()));
    EXPECT_EQ(printer.read(&channel, bitCommand("printFinished")).toHex(), "00");
    // The false results above came without an error, which sets an acknowledgement apart from a
    // refused write.
    EXPECT_FALSE(printer.hasError());
    EXPECT_TRUE(printer.write(&channel, bitCommand("print"), off()));
    EXPECT_EQ(printer.read(&channel, bitCommand("print")).toHex(), "00");
    // Writing 0 to "print" has sent nothing more.
    EXPECT_EQ(channel.sent.size(), 1);
}

TEST_F(LabelPrinterTest, APrintWithoutCommandFileFailsAndThePrintBitStaysSet)
{
    LabelPrinter printer;
    EXPECT_EQ(printer.read(&channel, bitCommand("noFile")).toHex(), "01");
    EXPECT_FALSE(printer.write(&channel, bitCommand("print"), on()));
    EXPECT_TRUE(printer.hasError());
    EXPECT_EQ(printer.getLastError(), QStringLiteral("Command File not found"));
    // The driver stores the bit before it looks for the file, and the failure does not take it
    // back.
    EXPECT_EQ(printer.read(&channel, bitCommand("print")).toHex(), "01");
    EXPECT_EQ(printer.read(&channel, bitCommand("printFinished")).toHex(), "00");
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(LabelPrinterTest, ABadPlaceholderOrAnUnreadableFileSendsNothing)
{
    // The first file has five index bytes where four are allowed. V128 and S16 are each one past
    // the last entry, and the last file ends inside an index.
    const struct
    {
        QByteArray file;
        const char *error;
    } cases[] = {
        {"(#V20000)", "(#V2000) has invalid length"},
        {"(#V128)", "(#V128) exceed the range of V tags"},
        {"(#S16)", "(#S16) exceed the range of S tags"},
        {"x(#V3", "V tag parentheses incomplete in command file, unable to print"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(writeCommandFile(c.file));
        // The bit "printFinished" starts at 0 in a new driver, so a 0 after the print shows that
        // this job did not set it.
        LabelPrinter printer;
        EXPECT_FALSE(printer.write(&channel, bitCommand("print"), on())) << c.file.constData();
        EXPECT_EQ(printer.getLastError(), QLatin1String(c.error));
        EXPECT_TRUE(printer.hasError());
        EXPECT_EQ(printer.read(&channel, bitCommand("printFinished")).toHex(), "00");
    }
    // A command file that is there but cannot be read prints nothing
    // rather than an empty label counted as printed.
    ASSERT_TRUE(QFile::remove(LabelPrinter::commandFilePath()));
    // A directory in the file's place passes the existence check but cannot be opened as a file.
    // The file left by the loop had to go first.
    ASSERT_TRUE(QDir().mkpath(LabelPrinter::commandFilePath()));
    LabelPrinter printer;
    EXPECT_FALSE(printer.write(&channel, bitCommand("print"), on()));
    EXPECT_EQ(printer.getLastError(), QStringLiteral("Command File cannot be read"));
    EXPECT_EQ(printer.read(&channel, bitCommand("printFinished")).toHex(), "00");
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(LabelPrinterTest, AJobTheChannelDoesNotTakeWholeFailsAndTheNextPrintStartsOver)
{
    ASSERT_TRUE(writeCommandFile("A(#V3)B(#S0)(#V4)C"));
    LabelPrinter printer;
    ASSERT_NO_FATAL_FAILURE(writeSampleValues(printer));
    // This channel takes 4 bytes of the ten-byte job "A25BABC-7C".
    ShortChannel shortLine(4);
    EXPECT_FALSE(printer.write(&shortLine, bitCommand("print"), on()));
    EXPECT_TRUE(printer.hasError());
    EXPECT_EQ(printer.getLastError(), QStringLiteral("The printer took 4 of the 10 bytes of the job"));
    // The bit can be read with the other channel, because reads do not use the channel passed to
    // them.
    EXPECT_EQ(printer.read(&channel, bitCommand("printFinished")).toHex(), "00");

    EXPECT_TRUE(printer.write(&channel, bitCommand("print"), on()));
    // The second print sends the job from its first byte, not the six bytes the short line had
    // left.
    EXPECT_EQ(channel.sent, QList<QByteArray>{"A25BABC-7C"});
    EXPECT_EQ(printer.read(&channel, bitCommand("printFinished")).toHex(), "01");
}

TEST_F(LabelPrinterTest, AnEmptyCommandFileSendsNothingAndCountsAsPrinted)
{
    // The file exists with no content, which is a different case from a missing file: the job is
    // valid and empty.
    ASSERT_TRUE(writeCommandFile(""));
    LabelPrinter printer;
    EXPECT_TRUE(printer.write(&channel, bitCommand("print"), on()));
    // An empty job does not even cause a write of zero bytes.
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_EQ(printer.read(&channel, bitCommand("printFinished")).toHex(), "01");
}

TEST_F(LabelPrinterTest, ThePickedFileBecomesTheCommandFileChosenOnTheGuiThread)
{
    ASSERT_TRUE(app.writeFile("stick/label.prn", "N(#V3)P"));
    // The chooser stores the thread it runs on, so the test can compare it with the application's
    // thread.
    QThread *chooserThread = nullptr;
    LabelPrinter printer([&] {
        chooserThread = QThread::currentThread();
        return app.filePath("stick/label.prn");
    });
    ASSERT_EQ(printer.read(&channel, bitCommand("noFile")).toHex(), "01");
    bool loaded = false;
    // The poll thread writes `loaded`, and the test reads it only once that thread has finished,
    // so no lock is needed.
    PollThread poll([&] { loaded = printer.write(&channel, bitCommand("setFile"), on()); });
    poll.start();
    // showDialogSlot is queued to this very thread, so the wait has to process events. A plain
    // blocking wait would leave the poll thread waiting for a dialog that cannot come up.
    ASSERT_TRUE(waitUntil([&] { return poll.isFinished(); }));
    EXPECT_TRUE(loaded) << qPrintable(printer.getLastError());
    EXPECT_EQ(chooserThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(readFile(LabelPrinter::commandFilePath()), QByteArray("N(#V3)P"));
    // The same driver noticed the new file: setCommandFile updates the bit after the copy.
    EXPECT_EQ(printer.read(&channel, bitCommand("noFile")).toHex(), "00");
    EXPECT_EQ(printer.read(&channel, bitCommand("setFile")).toHex(), "00");

    // Another pick replaces it; 0 only clears the load bit.
    ASSERT_TRUE(app.writeFile("stick/label.prn", "second"));
    PollThread again([&] { loaded = printer.write(&channel, bitCommand("setFile"), on()); });
    again.start();
    ASSERT_TRUE(waitUntil([&] { return again.isFinished(); }));
    EXPECT_TRUE(loaded);
    // The new content is one byte shorter than "N(#V3)P", so a remainder of the old file would
    // show up here.
    EXPECT_EQ(readFile(LabelPrinter::commandFilePath()), QByteArray("second"));
    EXPECT_TRUE(printer.write(&channel, bitCommand("setFile"), off()));
}

TEST_F(LabelPrinterTest, TheLoadBitIsSetWhileTheDialogIsOpen)
{
    ASSERT_TRUE(app.writeFile("stick/label.prn", "x"));
    // The chooser has to be passed in before the driver exists, so it reaches the driver through a
    // pointer that is set before the first write.
    LabelPrinter *shown = nullptr;
    QByteArray loadBit;
    LabelPrinter printer([&] {
        // A null channel will do, because read answers from memory.
        loadBit = shown->read(nullptr, bitCommand("setFile"));
        return app.filePath("stick/label.prn");
    });
    shown = &printer;
    // On the GUI thread itself the dialog runs at once.
    EXPECT_TRUE(printer.write(&channel, bitCommand("setFile"), on()));
    EXPECT_EQ(loadBit.toHex(), "01");
    // The bit is back to 0 once the write has returned.
    EXPECT_EQ(printer.read(&channel, bitCommand("setFile")).toHex(), "00");
}

TEST_F(LabelPrinterTest, ACancelledDialogOrAFailedCopyLeavesTheCommandFileAsItWas)
{
    ASSERT_TRUE(writeCommandFile("old"));
    const struct
    {
        // The empty path stands for a cancel; the other names a file that was never created, so
        // opening the source fails.
        QString chosen;
    } cases[] = {{QString()}, {app.filePath("stick/missing.prn")}};
    for (const auto &c : cases) {
        // The write comes from the test's own thread, so the chooser is called directly and no
        // event loop is involved.
        LabelPrinter printer([&] { return c.chosen; });
        EXPECT_FALSE(printer.write(&channel, bitCommand("setFile"), on())) << qPrintable(c.chosen);
        EXPECT_TRUE(printer.hasError());
        // Both cases end in the same text, because writeStatus replaces the more exact reason.
        EXPECT_EQ(printer.getLastError(), QStringLiteral("Command File set incomplete"));
        EXPECT_EQ(readFile(LabelPrinter::commandFilePath()), QByteArray("old"));
        // The failed load leaves the bit at 0, since the old file is still there to print from.
        EXPECT_EQ(printer.read(&channel, bitCommand("noFile")).toHex(), "00");
        EXPECT_EQ(printer.read(&channel, bitCommand("setFile")).toHex(), "00");
    }
    // Without a command file, a cancel keeps "noFile" set.
    ASSERT_TRUE(QFile::remove(LabelPrinter::commandFilePath()));
    LabelPrinter printer([] { return QString(); });
    EXPECT_FALSE(printer.write(&channel, bitCommand("setFile"), on()));
    // After a cancel the bit is not looked at again, so it keeps the 1 from the constructor.
    EXPECT_EQ(printer.read(&channel, bitCommand("noFile")).toHex(), "01");
}

TEST_F(LabelPrinterTest, TheDialogWaitEndsWhenTheLinkStopsAndALateChoiceIsNotTaken)
{
    ASSERT_TRUE(writeCommandFile("old"));
    ASSERT_TRUE(app.writeFile("stick/late.prn", "late"));
    // The chooser needs the thread, and the thread's work needs the printer, so a pointer closes
    // the circle. It is set before the thread starts.
    PollThread *poll = nullptr;
    bool shown = false;
    // The operator is still at the dialog when the link stops, and picks a
    // file only after the poll thread has moved on.
    LabelPrinter printer([&] {
        shown = true;
        // The waiting poll thread looks at `givenUp` every GiveUpCheckMs, so it notices this
        // within about 50 ms.
        poll->stopping = true;
        // Staying in the chooser until the thread is gone makes sure that the path is returned too
        // late. The slot then still stores it in the Choice, which its own shared_ptr keeps alive.
        waitUntil([&] { return poll->isFinished(); });
        return app.filePath("stick/late.prn");
    });
    bool loaded = true;
    PollThread thread([&] { loaded = printer.write(&channel, bitCommand("setFile"), on()); });
    poll = &thread;
    thread.start();
    // Both conditions count: the dialog must really have come up, and the caller must have left
    // it.
    ASSERT_TRUE(waitUntil([&] { return thread.isFinished() && shown; }));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(printer.getLastError(), QStringLiteral("Command File set incomplete"));
    // The late path did not reach the copy, so the old content stands.
    EXPECT_EQ(readFile(LabelPrinter::commandFilePath()), QByteArray("old"));

    // A link already stopping shows no dialog at all.
    shown = false;
    PollThread stopped([&] { loaded = printer.write(&channel, bitCommand("setFile"), on()); });
    // Set before the start, so the first look at `givenUp` in choose already ends the load, before
    // a wrapper is created.
    stopped.stopping = true;
    stopped.start();
    ASSERT_TRUE(waitUntil([&] { return stopped.isFinished(); }));
    // Had a dialog been queued all the same, it would run here and set `shown` before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(shown);
}

