// The program transfer on a scripted channel, in a worker thread as the
// driver runs it: the file commands of a read and a write job, the program
// file and error log on a temporary USB stick, the progress and end
// signals, the messages, and the controller's misbehaviour.
#include "clock.h"
#include "dcpfilecommands.h"
#include "dcpsegmentblock.h"
#include "dcptesting.h"
#include "fileaccessor.h"
#include "kcsvloader.h"
#include "kcsvsaver.h"
#include "testhost.h"
#include "waituntil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QByteArray block1 = QByteArray("FFFB005A0000") + QByteArray("7FFF").repeated(16) + "00010000" + "7FFF7FFF"
    + "000100020003" + "4142202020202020";
const QByteArray block2 = QByteArray("0064176F0000") + QByteArray("7FFF").repeated(16) + "00000000" + "00140028";

// What stands between a command's address and its ETX.
QByteArray commandText(const QByteArray &frame)
{
    return frame.mid(6, frame.size() - 9);
}

QStringList commandsOf(const QList<QByteArray> &frames)
{
    QStringList commands;
    for (const QByteArray &frame : frames)
        commands << QString::fromLatin1(commandText(frame));
    return commands;
}

class FileAccessorJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mount.isValid());
        storage.usbStick = mount.path();
        channel.setResponder([this](const QByteArray &frame) { return controller(commandText(frame)); });
        accessor = new FileAccessor;
        accessor->setInterface(&channel);
        accessor->moveToThread(&worker);
        record(&FileAccessor::setRF, "RF");
        record(&FileAccessor::setWF, "WF");
        record(&FileAccessor::setRE, "RE");
        record(&FileAccessor::setWE, "WE");
        QObject::connect(accessor, &FileAccessor::setReadProgress, &recorder,
                         [this](quint8 percent) { events << QStringLiteral("RP%1").arg(percent); });
        QObject::connect(accessor, &FileAccessor::setWriteProgress, &recorder,
                         [this](quint8 percent) { events << QStringLiteral("WP%1").arg(percent); });
        worker.start();
    }
    void TearDown() override
    {
        worker.quit();
        worker.wait();
        delete accessor;
    }

    void record(void (FileAccessor::*signal)(bool), const char *name)
    {
        QObject::connect(accessor, signal, &recorder,
                         [this, name](bool on) { events << QLatin1String(name) + QString::number(on); });
    }

    // The default controller: program 3 holds two segments.
    QByteArray controller(const QByteArray &command)
    {
        if (command == "FR,3,1")
            return blockReply(3, 1, block1);
        if (command == "FR,3,2")
            return blockReply(3, 2, block2);
        return dcpReply();
    }

    void runRead(int program, int segments, int storageType = FileAccessor::UsbStick)
    {
        QMetaObject::invokeMethod(
            accessor, [=] { accessor->readProgramFileProcess(program, segments, storageType); }, Qt::QueuedConnection);
        ASSERT_TRUE(waitUntil([this] { return events.contains(QStringLiteral("RF0")); }));
    }
    void runWrite(int program, int segments, const QList<int> &ranges = {-200, 200, 0, 0, 0},
                  int storageType = FileAccessor::UsbStick)
    {
        QMetaObject::invokeMethod(
            accessor, [=] { accessor->writeProgramFileProcess(ranges, program, segments, storageType); },
            Qt::QueuedConnection);
        ASSERT_TRUE(waitUntil([this] { return events.contains(QStringLiteral("WF0")); }));
    }

    QString onStick(const QString &name) const { return mount.filePath(name); }
    QList<QStringList> programFile(int program)
    {
        KCSVLoader loader;
        return loader.openFile(onStick(QStringLiteral("PROG_%1.txt").arg(program))) ? loader.fileContent()
                                                                                     : QList<QStringList>();
    }
    void saveProgramFile(int program, const QList<QStringList> &rows)
    {
        KCSVSaver saver;
        ASSERT_TRUE(saver.saveFile(rows, onStick(QStringLiteral("PROG_%1.txt").arg(program))));
    }
    QStringList errorLog(const char *kind, int program)
    {
        QFile file(onStick(QStringLiteral("%1_PROG_%2_ERROR.txt").arg(QLatin1String(kind)).arg(program)));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringList();
        return QTextStream(&file).readAll().split(QLatin1Char('\n'));
    }
    QStringList messages()
    {
        QStringList texts;
        for (const auto &message : host.messageCenter().posted())
            texts << message.title + QLatin1Char('|') + message.text;
        return texts;
    }

    TestHost host;
    SteppedClock clock;
    FakeStorage storage;
    QTemporaryDir mount;
    LockedChannel channel;
    QThread worker;
    QObject recorder;
    FileAccessor *accessor = nullptr;
    QStringList events;
};

QList<QStringList> programRows()
{
    return {DcpSegmentBlock::headerRow(), DcpSegmentBlock::row(1, QString::fromLatin1(block1)),
            DcpSegmentBlock::row(2, QString::fromLatin1(block2))};
}

} // namespace

TEST(DcpFileCommands, CommandsCarryTheLinksStation)
{
    const struct
    {
        QByteArray frame;
        QByteArray expected;
    } cases[] = {
        {DcpFileCommands::openForRead(1, 3), dcpCommand("0100XFO,3,R,0")},
        {DcpFileCommands::openForWrite(1, 19), dcpCommand("0100XFO,19,W,0")},
        {DcpFileCommands::blockRead(1, 10, 12), dcpCommand("0100XFR,10,12")},
        {DcpFileCommands::blockWrite(2, 3, 1, QStringLiteral("FFFB")), dcpCommand("0200XFW,3,1,FFFB")},
        {DcpFileCommands::close(31, 7), dcpCommand("1F00XFC,7")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.frame, c.expected);
    EXPECT_TRUE(DcpFileCommands::isFromStation(dcpCommand("0500X00"), 5));
    EXPECT_FALSE(DcpFileCommands::isFromStation(dcpCommand("0100X00"), 5));
    EXPECT_FALSE(DcpFileCommands::isFromStation("\x02" "01", 1));
}

TEST(DcpFileCommands, BlockDataStartBehindTheEchoedNumbers)
{
    EXPECT_EQ(DcpFileCommands::blockDataOffset(3, 1), 16);
    EXPECT_EQ(DcpFileCommands::blockDataOffset(10, 1), 17);
    EXPECT_EQ(DcpFileCommands::blockDataOffset(10, 12), 18);
    EXPECT_EQ(DcpFileCommands::blockDataOffset(1, 30), 17);
}

TEST(DcpFileCommands, EndCodesHaveTheirMessages)
{
    EXPECT_TRUE(DcpFileCommands::isNormalEnd("00"));
    EXPECT_TRUE(DcpFileCommands::isNormalEnd("01"));
    EXPECT_FALSE(DcpFileCommands::isNormalEnd("52"));
    EXPECT_EQ(DcpFileCommands::endCodeMessage("51"), QStringLiteral("File is not open yet."));
    EXPECT_EQ(DcpFileCommands::endCodeMessage("99"), QStringLiteral("The command is undefined."));
    EXPECT_EQ(DcpFileCommands::endCodeMessage("77"), QString());
}

TEST_F(FileAccessorJob, AReadJobSavesTheProgramsSegments)
{
    ASSERT_NO_FATAL_FAILURE(runRead(3, 2));
    EXPECT_EQ(commandsOf(channel.frames()), QStringList({"FO,3,R,0", "FR,3,1", "FR,3,2", "FC,3"}));
    EXPECT_EQ(events, QStringList({"RP50", "RP100", "RF0"}));
    const QList<QStringList> rows = programFile(3);
    EXPECT_EQ(rows, programRows());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).at(1), QStringLiteral("-5"));
    EXPECT_EQ(rows.at(2).at(2), QStringLiteral("99:59"));
    EXPECT_FALSE(QFile::exists(onStick(QStringLiteral("READ_PROG_3_ERROR.txt"))));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FileAccessorJob, AWriteJobWritesTheFilesRowsAsBlocks)
{
    ASSERT_NO_FATAL_FAILURE(saveProgramFile(3, programRows()));
    ASSERT_NO_FATAL_FAILURE(runWrite(3, 2));
    const QList<QByteArray> frames = channel.frames();
    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(frames.at(0), dcpCommand("0100XFO,3,W,0"));
    EXPECT_EQ(frames.at(1), dcpCommand("0100XFW,3,1," + block1));
    EXPECT_EQ(frames.at(2), dcpCommand("0100XFW,3,2," + block2));
    EXPECT_EQ(frames.at(3), dcpCommand("0100XFC,3"));
    EXPECT_EQ(events, QStringList({"WP50", "WP100", "WF0"}));
    EXPECT_TRUE(errorLog("WRITE", 3).isEmpty());
}

TEST_F(FileAccessorJob, TheFramesGoToTheLinksStation)
{
    channel.setStation(5);
    // Station 5 answers the open; the block read's answer comes from station 1.
    channel.setResponder([](const QByteArray &frame) {
        return commandText(frame).startsWith("FR") ? dcpReply() : dcpCommand("0500X00");
    });
    ASSERT_NO_FATAL_FAILURE(runRead(4, 1));
    EXPECT_EQ(channel.frames(), QList<QByteArray>({dcpCommand("0500XFO,4,R,0"), dcpCommand("0500XFR,4,1"),
                                                   dcpCommand("0500XFC,4")}));
    EXPECT_EQ(errorLog("READ", 4),
              QStringList({"Program 4:", "Reading the Program 4 file fail. Error Code 1."}));
}

TEST_F(FileAccessorJob, WithoutAMediumNothingIsSentAndTheOperatorIsTold)
{
    storage.usbStick.clear();
    ASSERT_NO_FATAL_FAILURE(runRead(3, 2));
    ASSERT_NO_FATAL_FAILURE(runWrite(3, 2, {0, 0, 0, 0, 0}, FileAccessor::SdCard));
    EXPECT_TRUE(channel.frames().isEmpty());
    EXPECT_EQ(events, QStringList({"RF0", "WF0"}));
    EXPECT_EQ(messages(), QStringList({"YamatakeDcp|The system can't not detect the USB Stick.",
                                       "YamatakeDcp|The system can't not detect the SD Card."}));
}

TEST_F(FileAccessorJob, AMissingProgramFileIsShownAndNothingSent)
{
    ASSERT_NO_FATAL_FAILURE(runWrite(8, 1));
    EXPECT_TRUE(channel.frames().isEmpty());
    EXPECT_EQ(events, QStringList({"WF0"}));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("YamatakeDcp|File cannot be opened.")))
        << messages().first().toStdString();
}

TEST_F(FileAccessorJob, ControllerFaultsAreLoggedBesideTheFile)
{
    const struct
    {
        const char *name;
        std::function<QByteArray(const QByteArray &)> controller;
        int retries;
        QStringList commands;
        QStringList log;
        int savedRows; // -1: no file
    } cases[] = {
        {"120 characters of segment 1 without trailer",
         [](const QByteArray &command) {
             return command == "FR,3,1" ? blockReply(3, 1, block1).left(16 + 120) : command == "FR,3,2"
                     ? blockReply(3, 2, block2)
                     : dcpReply();
         },
         0, {"FO,3,R,0", "FR,3,1", "FR,3,2", "FC,3"},
         {"Program 3:", "Reading the Program 3 file fail. Error Code 2."}, 2},
        {"an end code on open",
         [](const QByteArray &) { return dcpReply("52"); }, 0, {"FO,3,R,0"},
         {"Program 3:", "Program number or segment number is in error. No program in the segment."}, -1},
        {"an end code on a block",
         [](const QByteArray &command) {
             return command == "FR,3,1" ? dcpReply("51") : command == "FR,3,2" ? blockReply(3, 2, block2) : dcpReply();
         },
         0, {"FO,3,R,0", "FR,3,1", "FR,3,2", "FC,3"}, {"Program 3:", "Seg1:File is not open yet."}, 2},
        {"open ended with 01",
         [](const QByteArray &command) {
             return command.startsWith("FR") ? blockReply(3, command.endsWith('1') ? 1 : 2,
                                                          command.endsWith('1') ? block1 : block2)
                                             : dcpReply("01");
         },
         0, {"FO,3,R,0", "FR,3,1", "FR,3,2", "FC,3"}, {}, 3},
        {"a silent controller, no retries", [](const QByteArray &) { return QByteArray(); }, 0, {"FO,3,R,0"},
         {"Program 3:", "Opening the Program 3 file fail. Error Code 1."}, -1},
        {"a silent controller, 3 retries", [](const QByteArray &) { return QByteArray(); }, 3,
         {"FO,3,R,0", "FO,3,R,0", "FO,3,R,0", "FO,3,R,0"},
         {"Program 3:", "Opening the Program 3 file fail. Error Code 1.", "First retry.",
          "Opening the Program 3 file fail. Error Code 1.", "Second retry.",
          "Opening the Program 3 file fail. Error Code 1.", "Opening the Program 3 file fail. Error Code 1.",
          "Read File retry time is over 3 times."},
         -1},
        {"segment 2 silent, 1 retry: the open program is closed",
         [](const QByteArray &command) {
             return command == "FR,3,1" ? blockReply(3, 1, block1) : command == "FR,3,2" ? QByteArray() : dcpReply();
         },
         1, {"FO,3,R,0", "FR,3,1", "FR,3,2", "FR,3,2", "FC,3", "FO,3,R,0", "FR,3,1", "FR,3,2", "FR,3,2", "FC,3"},
         {"Program 3:", "Reading the Program 3 file fail. Error Code 1.",
          "Reading the Program 3 file fail. Error Code 1.",
          "The retry time of reading the Program 3 file is over 1 times.",
          "Reading the Program 3 file fail. Error Code 1.", "Reading the Program 3 file fail. Error Code 1.",
          "The retry time of reading the Program 3 file is over 1 times.", "Read File retry time is over 1 times."},
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        channel.sent.clear();
        events.clear();
        QFile::remove(onStick(QStringLiteral("PROG_3.txt")));
        QFile::remove(onStick(QStringLiteral("READ_PROG_3_ERROR.txt")));
        channel.setResponder([&c](const QByteArray &frame) { return c.controller(commandText(frame)); });
        channel.setRetryTimes(c.retries);
        ASSERT_NO_FATAL_FAILURE(runRead(3, 2));
        EXPECT_EQ(commandsOf(channel.frames()), c.commands);
        EXPECT_EQ(errorLog("READ", 3), c.log);
        EXPECT_EQ(events.contains(QStringLiteral("RE1")), !c.log.isEmpty());
        EXPECT_EQ(events.last(), QStringLiteral("RF0"));
        EXPECT_EQ(programFile(3).size(), qMax(0, c.savedRows));
        EXPECT_EQ(QFile::exists(onStick(QStringLiteral("PROG_3.txt"))), c.savedRows >= 0);
    }
}

TEST_F(FileAccessorJob, AFrameThatDoesNotGoOutIsLogged)
{
    channel.failWrites = true;
    ASSERT_NO_FATAL_FAILURE(runRead(3, 2));
    ASSERT_NO_FATAL_FAILURE(saveProgramFile(3, programRows()));
    ASSERT_NO_FATAL_FAILURE(runWrite(3, 2));
    EXPECT_EQ(errorLog("READ", 3), QStringList({"Program 3:", "Opening the Program 3 file fail. Error Code 3."}));
    EXPECT_EQ(errorLog("WRITE", 3), QStringList({"Program 3:", "Opening the Program 3 file fail. Error Code 13."}));
    EXPECT_EQ(events, QStringList({"RE1", "RF0", "WE1", "WF0"}));
}

TEST_F(FileAccessorJob, AFileWithFewerRowsThanSegmentsWritesTheRowsItHas)
{
    ASSERT_NO_FATAL_FAILURE(saveProgramFile(3, programRows().mid(0, 2)));
    ASSERT_NO_FATAL_FAILURE(runWrite(3, 2));
    EXPECT_EQ(commandsOf(channel.frames()),
              QStringList({"FO,3,W,0", QStringLiteral("FW,3,1,") + QString::fromLatin1(block1), "FC,3"}));
    EXPECT_EQ(errorLog("WRITE", 3),
              QStringList({"Program 3:", "Segment 2 has no data in the csv file. Please check it."}));
    EXPECT_EQ(events, QStringList({"WP100", "WE1", "WF0"}));
}

TEST_F(FileAccessorJob, FaultyRowsAreLeftOutAndLogged)
{
    QList<QStringList> rows = programRows();
    rows[1][1] = QStringLiteral("500"); // SP1 above the controller's limit 200
    ASSERT_NO_FATAL_FAILURE(saveProgramFile(3, rows));
    ASSERT_NO_FATAL_FAILURE(runWrite(3, 2));
    EXPECT_EQ(commandsOf(channel.frames()),
              QStringList({"FO,3,W,0", QStringLiteral("FW,3,2,") + QString::fromLatin1(block2), "FC,3"}));
    EXPECT_EQ(errorLog("WRITE", 3), QStringList({"Program 3:", "", "\tSegment 1 has following format error : ",
                                                 "\t\tSP1 [500] is out of range (-200 ~ 200)."}));

    rows[2][2] = QStringLiteral("nonsense");
    ASSERT_NO_FATAL_FAILURE(saveProgramFile(3, rows));
    events.clear();
    channel.sent.clear();
    ASSERT_NO_FATAL_FAILURE(runWrite(3, 2));
    EXPECT_EQ(commandsOf(channel.frames()), QStringList({"FO,3,W,0", "FC,3"}));
    EXPECT_EQ(errorLog("WRITE", 3).mid(4),
              QStringList({"", "\tSegment 2 has following format error : ",
                           "\t\tThe format of TM is incorrect. There is no \":\" symbol.", "",
                           "There is no data to write out. Maybe the format of all segments are incorrect."}));
    EXPECT_EQ(events, QStringList({"WE1", "WF0"}));
}

TEST_F(FileAccessorJob, BlockWriteFaultsAreLogged)
{
    ASSERT_NO_FATAL_FAILURE(saveProgramFile(3, programRows()));
    channel.setRetryTimes(2);
    channel.setResponder([](const QByteArray &frame) {
        const QByteArray command = commandText(frame);
        return command.startsWith("FW,3,1") ? dcpReply("57") : command.startsWith("FW,3,2") ? QByteArray()
                                                                                             : dcpReply();
    });
    ASSERT_NO_FATAL_FAILURE(runWrite(3, 2));
    const QStringList commands = commandsOf(channel.frames());
    // Each job attempt: open, segment 1 (refused, not retried), segment 2
    // three times, close.
    ASSERT_EQ(commands.size(), 3 * 6);
    EXPECT_EQ(commands.mid(0, 6).join(QLatin1Char(' ')).count(QStringLiteral("FW,3,2")), 3);
    EXPECT_EQ(commands.at(5), QStringLiteral("FC,3"));
    const QStringList attempt = {"Seg1:Block data of File block WRITE is in error.", "Write File Fail. Error Code 21.",
                                 "Write File Fail. Error Code 21.", "Write File Fail. Error Code 21.",
                                 "\nThe retry time of writing the Program 3 file is over 2 times."};
    EXPECT_EQ(errorLog("WRITE", 3).join(QLatin1Char('\n')),
              (QStringList{"Program 3:"} + attempt + QStringList{"First retry."} + attempt + attempt
               + QStringList{"Write File retry time is over 2 times."})
                  .join(QLatin1Char('\n')));
}
