// The program transfer of the DMC50 driver's "VVT_" tags, with the driver
// and its polling thread on a scripted channel against controllers the
// test plays (dmc50testing.h), on a clock 20 times faster than the
// machine's: the tag interface, a write of a program file into the step
// registers and a read of them into a file, the steps the project lacks,
// and the failures with their error files and messages.
#include "csvimexporter.h"
#include "dmc50programfile.h"
#include "dmc50testing.h"
#include "driveryamatakedmc.h"
#include "kcsvloader.h"
#include "kcsvsaver.h"
#include "scriptedchannel.h"
#include "tempappdir.h"
#include "testhost.h"
#include "waituntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Fault = FakeDmc50::Fault;
namespace File = Dmc50ProgramFile;

// Data rows of a program: step s holds 1000 x s + register index.
QList<QStringList> programRows(int steps, int cells = File::CellsPerRow)
{
    QList<QStringList> rows{File::header()};
    for (int s = 1; s <= steps; ++s) {
        QStringList row{File::stepLabel(s)};
        for (int i = 0; i < cells - 1; ++i)
            row.append(QString::number(1000 * s + i));
        rows.append(row);
    }
    return rows;
}

class CsvImExporterTest : public ::testing::Test
{
public:
    CsvImExporterTest()
    {
        channel.deviceSetting.portName = QStringLiteral("COM2");
        channel.setResponder([this](const QByteArray &request) { return dmc.answer(request); });
    }
    ~CsvImExporterTest() override { driver.reset(); }

    // The default station's node with `retry` retries.
    void build(const QStringList &addresses, int retry = 0)
    {
        QString error;
        ASSERT_TRUE(FixtureProject::build(dmcProject(addresses, 1002, retry), app.path(), &error))
            << qPrintable(error);
    }
    void saveProgram(const QString &name, const QList<QStringList> &rows)
    {
        KCSVSaver saver;
        ASSERT_TRUE(saver.saveFile(rows, QDir(app.path()).filePath(name)));
    }

    static CommunicatorCommand tagCommand(const QString &address, CommunicatorCommand::DataType type)
    {
        CommunicatorCommand command;
        command.address = address;
        command.dataType = type;
        command.length = 1;
        return command;
    }
    // A tag written through a 16-bit tag, or with the bytes given.
    bool setTag(const QString &address, int value)
    {
        return setTagBytes(address, le32({quint32(value)}).left(2));
    }
    bool setTagBytes(const QString &address, const QByteArray &bytes)
    {
        const auto type = bytes.size() == 1 ? CommunicatorCommand::ByteType
            : bytes.size() == 2             ? CommunicatorCommand::WordType
                                            : CommunicatorCommand::DWordType;
        return driver->write(&channel, tagCommand(address, type), bytes);
    }
    QByteArray tagBytes(const QString &address, CommunicatorCommand::DataType type = CommunicatorCommand::DWordType)
    {
        return driver->read(&channel, tagCommand(address, type));
    }
    qint64 tag(const QString &address)
    {
        const QByteArray bytes = tagBytes(address);
        return bytes.size() == 4 ? qint64(qint32(quint32(quint8(bytes.at(0))) | quint32(quint8(bytes.at(1))) << 8
                                                 | quint32(quint8(bytes.at(2))) << 16 | quint32(quint8(bytes.at(3))) << 24))
                                 : -1000;
    }
    bool waitTag(const QString &address, qint64 value, int ms = 20000)
    {
        return waitUntil([&] { return tag(address) == value; }, ms);
    }

    // Starts a job and waits for its end: the busy flag drops.
    void runWrite(int program, int steps)
    {
        ASSERT_TRUE(setTag("VVT_PROG_ID0", program));
        ASSERT_TRUE(setTag("VVT_PROG_COUNT0", steps));
        ASSERT_TRUE(setTag("VVT_ENABLE0", 1));
        EXPECT_EQ(tag("VVT_ENABLE0"), 1);
        ASSERT_TRUE(waitTag("VVT_ENABLE0", 0));
    }
    void runRead(int program, int steps)
    {
        ASSERT_TRUE(setTag("VVT_PROG_ID0", program));
        ASSERT_TRUE(setTag("VVT_PROG_COUNT0", steps));
        ASSERT_TRUE(setTag("VVT_ENABLE1", 1));
        EXPECT_EQ(tag("VVT_ENABLE1"), 1);
        ASSERT_TRUE(waitUntil([&] { return tag("VVT_PROGRESS1") == 100; }, 20000));
        EXPECT_EQ(tag("VVT_ENABLE1"), 1);
        ASSERT_TRUE(waitTag("VVT_ENABLE1", 0));
    }

    QString appFile(const QString &name) const { return QDir(app.path()).filePath(name); }
    QByteArray fileBytes(const QString &name) const
    {
        QFile file(appFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The lines of a saved program file, after its byte-order mark.
    QStringList savedLines(const QString &name) const
    {
        const QByteArray bytes = fileBytes(name);
        if (!bytes.startsWith("\xff\xfe"))
            return {};
        const QString text = QString::fromUtf16(reinterpret_cast<const ushort *>(bytes.constData() + 2),
                                                (bytes.size() - 2) / 2);
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QList<QStringList> loaded(const QString &name)
    {
        KCSVLoader loader;
        return loader.openFile(appFile(name)) ? loader.fileContent() : QList<QStringList>();
    }
    QList<FakeDmc50::Request> writes() const
    {
        QList<FakeDmc50::Request> found;
        for (const FakeDmc50::Request &request : dmc.requests()) {
            if (request.command == "WN")
                found.append(request);
        }
        return found;
    }
    QStringList messages()
    {
        QStringList texts;
        for (const TestMessageCenter::Message &message : host.messageCenter().posted())
            texts.append(message.title + QLatin1Char('|') + message.text);
        return texts;
    }

    TestHost host;
    TempAppDir app;
    ScaledClock clock{20};
    FakeDmc50 dmc;
    ScriptedChannel channel;
    std::unique_ptr<DriverYamatakeDmc> driver = std::make_unique<DriverYamatakeDmc>();
};

TEST_F(CsvImExporterTest, TagsHoldTheProgramNumberAndAStepCountOfAtMost32)
{
    build(programRegisters({1}));
    EXPECT_EQ(tag("VVT_PROG_COUNT0"), 0);
    ASSERT_TRUE(setTag("VVT_PROG_COUNT0", 32));
    EXPECT_TRUE(setTag("VVT_PROG_COUNT0", 33));
    EXPECT_EQ(tag("VVT_PROG_COUNT0"), 32);
    EXPECT_TRUE(setTagBytes("VVT_PROG_COUNT0", le32({0xFFFFFFFFu})));
    EXPECT_EQ(tag("VVT_PROG_COUNT0"), 32);

    // 0xFFFF through a 16-bit tag is -1; read the same way, its low bytes.
    ASSERT_TRUE(setTag("VVT_PROG_ID0", 0xFFFF));
    EXPECT_EQ(tag("VVT_PROG_ID0"), -1);
    EXPECT_EQ(tagBytes("VVT_PROG_ID0", CommunicatorCommand::WordType), QByteArray("\xff\xff", 2));
    ASSERT_TRUE(setTagBytes("VVT_PROG_ID0", QByteArray("\x01\x02\x83", 3)));
    EXPECT_EQ(tag("VVT_PROG_ID0"), 0x830201);
    ASSERT_TRUE(setTagBytes("VVT_PROG_ID0", QByteArray("\xfe", 1)));
    EXPECT_EQ(tag("VVT_PROG_ID0"), -2);

    // A name in lower case reaches the transfer but matches no tag.
    EXPECT_TRUE(setTag("vvt_prog_id0", 9));
    EXPECT_EQ(tag("VVT_PROG_ID0"), -2);
    EXPECT_EQ(tagBytes("vvt_prog_id0"), QByteArray(4, '\0'));
    EXPECT_EQ(tagBytes("VVT_ENABLE0", CommunicatorCommand::ByteType), QByteArray(1, '\0'));
}

TEST_F(CsvImExporterTest, ZeroOrANegativeByteOnEnableStartsNothing)
{
    build(programRegisters({1}));
    for (int value : {0, 128, 255}) {
        ASSERT_TRUE(setTagBytes("VVT_ENABLE0", QByteArray(1, char(value))));
        ASSERT_TRUE(setTagBytes("VVT_ENABLE1", QByteArray(1, char(value))));
        EXPECT_EQ(tag("VVT_ENABLE0"), 0) << value;
        EXPECT_EQ(tag("VVT_ENABLE1"), 0) << value;
    }
}

TEST_F(CsvImExporterTest, AWriteQueuesTheStepsAndEndsOnceTheQueueDrained)
{
    build(programRegisters({1, 2, 3}));
    saveProgram("PROG_7_recipe.txt", programRows(5));
    runWrite(7, 3);
    // Three steps of 24 registers in frames of 25 pairs.
    const QList<FakeDmc50::Request> frames = writes();
    ASSERT_EQ(frames.size(), 3);
    for (int s = 1; s <= 3; ++s) {
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(dmc.value(1, 0x1000 + 0x20 * (s - 1) + i), quint32(1000 * s + i)) << s << " " << i;
    }
    EXPECT_EQ(dmc.value(1, 0x1060), 0u);
    EXPECT_EQ(tag("VVT_ERROR0"), 0);
    EXPECT_EQ(tag("VVT_PROGRESS0"), 0);
    EXPECT_FALSE(QFile::exists(appFile("WRITE_PROG_7_ERROR.txt")));
}

TEST_F(CsvImExporterTest, AStepTheProjectLacksIsNeitherWrittenNorRead)
{
    build(programRegisters({1, 3}));
    saveProgram("PROG_2.txt", programRows(3));
    runWrite(2, 3);
    EXPECT_EQ(tag("VVT_ERROR0"), 0);
    EXPECT_EQ(dmc.value(1, 0x1000), 1000u);
    EXPECT_EQ(dmc.value(1, 0x1020), 0u);
    EXPECT_EQ(dmc.value(1, 0x1040), 3000u);

    dmc.clearRequests();
    runRead(4, 3);
    for (const FakeDmc50::Request &request : dmc.requests()) {
        for (quint32 address : request.fields)
            EXPECT_FALSE(address >= 0x1020 && address < 0x1040) << address;
    }
    const QList<QStringList> rows = loaded("PROG_4.txt");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).first(), QStringLiteral("程序1"));
    EXPECT_EQ(rows.at(2).first(), QStringLiteral("程序3"));
    EXPECT_EQ(rows.at(2).at(24), QStringLiteral("3023"));
    EXPECT_EQ(tag("VVT_ERROR1"), 0);
}

// The read saves the file of data/dmc50_program.txt: step 2 is none of the
// project's, step 1 holds the top bit alone, 70000 and all bits.
TEST_F(CsvImExporterTest, AReadSavesTheStepsAsTheIconvFile)
{
    build(programRegisters({1, 3}));
    dmc.set(1, 0x1000, 2147483648u);
    dmc.set(1, 0x1001, 70000u);
    dmc.set(1, 0x1002, 4294967295u);
    for (int i = 3; i < 24; ++i)
        dmc.set(1, 0x1000 + i, quint32(i));
    runRead(5, 3);
    QFile expected(QStringLiteral(DMC50_TEST_DATA "/dmc50_program.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(fileBytes("PROG_5.txt").toHex(), expected.readAll().toHex());
    EXPECT_EQ(tag("VVT_PROGRESS1"), 0);
    EXPECT_FALSE(QFile::exists(appFile("READ_PROG_5_ERROR.txt")));

    // A count of 0 saves the header alone.
    runRead(6, 0);
    EXPECT_EQ(savedLines("PROG_6.txt"), QStringList(File::header().join('\t')));
}

TEST_F(CsvImExporterTest, ProgramMinusOneSavesTheTemplateAndShows100ForHalfASecond)
{
    build(programRegisters({1}));
    ASSERT_TRUE(setTag("VVT_PROG_ID0", 0xFFFF));
    ASSERT_TRUE(setTag("VVT_PROG_COUNT0", 2));
    // The 100 is timed from before the last look that did not see it: a
    // clock started once it is seen misses however long a busy test took
    // to look, and the half second began before.
    QElapsedTimer beforeShown;
    beforeShown.start();
    ASSERT_TRUE(setTag("VVT_ENABLE1", 1));
    ASSERT_TRUE(waitUntil([&] {
        QElapsedTimer looking;
        looking.start();
        if (tag("VVT_PROGRESS1") == 100)
            return true;
        beforeShown = looking;
        return false;
    }));
    QElapsedTimer shown;
    shown.start();
    ASSERT_TRUE(waitTag("VVT_ENABLE1", 0));
    EXPECT_EQ(tag("VVT_PROGRESS1"), 0);
    EXPECT_GE(beforeShown.elapsed(), 300);
    EXPECT_LT(shown.elapsed(), 1500);
    EXPECT_EQ(loaded("PROG_template.txt"), File::templateRows(2));
    EXPECT_TRUE(dmc.requests().isEmpty());
}

// Nothing to queue: the queue is empty at the first look, and the job ends
// as a success after its opening and closing pauses.
TEST_F(CsvImExporterTest, AWriteOfStepsTheProjectLacksEndsWithoutWatching)
{
    build(programRegisters({5}));
    saveProgram("PROG_1.txt", programRows(2));
    const qint64 started = clock.monotonicMs();
    runWrite(1, 2);
    const qint64 took = clock.monotonicMs() - started;
    EXPECT_GE(took, 2500);
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(tag("VVT_ERROR0"), 0);
}

struct WriteFailure
{
    const char *name;
    std::function<void(CsvImExporterTest &)> arrange;
    const char *errorFile; // empty: no error file
    const char *message;   // the error file's text, or the message center's
};

class WriteFailures : public CsvImExporterTest, public ::testing::WithParamInterface<WriteFailure>
{
};

// Every failed write leaves VVT_ERROR0 set and sends nothing wrong.
TEST_P(WriteFailures, AreReportedAndFlagged)
{
    const WriteFailure &c = GetParam();
    build(programRegisters({1, 2}));
    c.arrange(*this);
    runWrite(7, 2);
    EXPECT_EQ(tag("VVT_ERROR0"), 1);
    EXPECT_EQ(tag("VVT_PROGRESS0"), 0);
    if (*c.errorFile) {
        EXPECT_EQ(QString::fromLocal8Bit(fileBytes(c.errorFile)), QString::fromUtf8(c.message));
        EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join('\n'));
    } else {
        EXPECT_FALSE(QFile::exists(appFile("WRITE_PROG_7_ERROR.txt")));
        ASSERT_TRUE(waitUntil([&] { return !messages().isEmpty(); }));
        EXPECT_EQ(messages(), QStringList(QStringLiteral("DMC50|") + QString::fromUtf8(c.message)));
    }
    // A 0 written to VVT_ERROR0 clears it.
    ASSERT_TRUE(setTag("VVT_ERROR0", 0));
    EXPECT_EQ(tag("VVT_ERROR0"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFailures,
    ::testing::Values(
        WriteFailure{"NoFile", [](CsvImExporterTest &) {}, "WRITE_PROG_7_ERROR.txt",
                     "The file name is empty.\nFile cannot be loaded.\nPlease select a file."},
        WriteFailure{"TwoFiles",
                     [](CsvImExporterTest &t) {
                         t.saveProgram("PROG_7.txt", programRows(2));
                         t.saveProgram("prog_7_old.TXT", programRows(2));
                     },
                     "WRITE_PROG_7_ERROR.txt", "The file name is empty.\nFile cannot be loaded.\nPlease select a file."},
        // The loader fills a short row up to the header's width.
        WriteFailure{"ARowOf24Cells",
                     [](CsvImExporterTest &t) {
                         QList<QStringList> rows = programRows(2);
                         rows[2].removeLast();
                         t.saveProgram("PROG_7.txt", rows);
                     },
                     "WRITE_PROG_7_ERROR.txt", "The value [] at row 1 and column 24 is invalid, please check it.\n"},
        WriteFailure{"ARowOf24CellsUnderAShortHeader",
                     [](CsvImExporterTest &t) {
                         QList<QStringList> rows = programRows(2);
                         rows[0] = QStringList{"a", "b", "c"};
                         rows[2].removeLast();
                         t.saveProgram("PROG_7.txt", rows);
                     },
                     "", "The field Num is not 25."},
        WriteFailure{"InvalidCells",
                     [](CsvImExporterTest &t) {
                         QList<QStringList> rows = programRows(2);
                         rows[1][2] = QStringLiteral("-1");
                         rows[2][24] = QStringLiteral("4294967296");
                         t.saveProgram("PROG_7.txt", rows);
                     },
                     "WRITE_PROG_7_ERROR.txt",
                     "The value [-1] at row 0 and column 2 is invalid, please check it.\n\n"
                     "The value [4294967296] at row 1 and column 24 is invalid, please check it.\n"},
        WriteFailure{"ASilentController",
                     [](CsvImExporterTest &t) {
                         t.saveProgram("PROG_7.txt", programRows(2));
                         t.dmc.setFault(Fault::Silent);
                     },
                     "WRITE_PROG_7_ERROR.txt", "Writing Data Fail,No Response in communication."}),
    [](const ::testing::TestParamInfo<WriteFailure> &info) { return std::string(info.param.name); });

// Seven readings 1000 ms apart show the queue standing: the job fails about
// 6 s after its opening pause and ends after the closing one.
TEST_F(CsvImExporterTest, AQueueThatStandsFailsTheWriteAfterSevenReadings)
{
    build(programRegisters({1, 2}));
    saveProgram("PROG_7.txt", programRows(2));
    // The first frame of the job stays unanswered: the line stands still.
    dmc.holdNext();
    const qint64 started = clock.monotonicMs();
    runWrite(7, 2);
    const qint64 took = clock.monotonicMs() - started;
    ASSERT_TRUE(dmc.waitHeld(0));
    dmc.release();
    EXPECT_GE(took, 500 + 6000 + 2000);
    EXPECT_EQ(tag("VVT_ERROR0"), 1);
    EXPECT_EQ(QString::fromLocal8Bit(fileBytes("WRITE_PROG_7_ERROR.txt")),
              QStringLiteral("Writing Data Fail,No Response in communication."));
}

// The driver refuses a step with a register the project lacks: the job
// fails instead of ending as a success.
TEST_F(CsvImExporterTest, AStepTheDriverRefusedFailsTheWrite)
{
    QStringList addresses = programRegisters({1, 2});
    addresses.removeAll(QStringLiteral("NA1025"));
    build(addresses);
    saveProgram("PROG_7.txt", programRows(2));
    runWrite(7, 2);
    EXPECT_EQ(tag("VVT_ERROR0"), 1);
    EXPECT_EQ(QString::fromLocal8Bit(fileBytes("WRITE_PROG_7_ERROR.txt")),
              QStringLiteral("Writing Data Fail,the step [NA1020] was not queued: "
                             "write station id#1 address 00001025 is not in the project"));
    // Step 1 went out; nothing of step 2.
    EXPECT_EQ(dmc.value(1, 0x1017), 1023u);
    EXPECT_EQ(dmc.value(1, 0x1020), 0u);
    EXPECT_FALSE(driver->hasError());
}

TEST_F(CsvImExporterTest, TheEnableTagReturnsAtOnceAndASecondRequestStartsNothing)
{
    build(programRegisters({1, 2, 3}));
    saveProgram("PROG_7.txt", programRows(3));
    ASSERT_TRUE(setTag("VVT_PROG_ID0", 7));
    ASSERT_TRUE(setTag("VVT_PROG_COUNT0", 3));
    const qint64 before = clock.monotonicMs();
    ASSERT_TRUE(setTag("VVT_ENABLE0", 1));
    // The 500 ms pause runs in the worker, not here.
    EXPECT_LT(clock.monotonicMs() - before, 500);
    ASSERT_TRUE(setTag("VVT_ENABLE0", 1));
    ASSERT_TRUE(waitUntil([&] { return tag("VVT_PROGRESS0") == 100; }));
    ASSERT_TRUE(setTag("VVT_ENABLE0", 1));
    ASSERT_TRUE(waitTag("VVT_ENABLE0", 0));
    // One job's frames only.
    EXPECT_EQ(writes().size(), 3);
    EXPECT_EQ(tag("VVT_ERROR0"), 0);
}

TEST_F(CsvImExporterTest, AStepReadOverFiveSecondsFailsTheReadWithoutAFile)
{
    // The driver gives up after (1 + 1) x 3000 ms.
    build(programRegisters({1, 2}), 1);
    ASSERT_TRUE(setTag("VVT_PROG_ID0", 3));
    ASSERT_EQ(tag("VVT_PROG_ID0"), 3);
    dmc.setFault(Fault::Silent);
    runRead(3, 2);
    EXPECT_EQ(tag("VVT_ERROR1"), 1);
    EXPECT_FALSE(QFile::exists(appFile("PROG_3.txt")));
    EXPECT_EQ(QString::fromLocal8Bit(fileBytes("READ_PROG_3_ERROR.txt")),
              QStringLiteral("Reading Data Timeout,Please check the communication or the address [NA1000] is valid "
                             "or not."));

    // The flag stays through a read that succeeds, until 0 is written.
    dmc.setFault(Fault::None);
    runRead(4, 2);
    EXPECT_EQ(loaded("PROG_4.txt").size(), 3);
    EXPECT_EQ(tag("VVT_ERROR1"), 1);
    ASSERT_TRUE(setTag("VVT_ERROR1", 0));
    EXPECT_EQ(tag("VVT_ERROR1"), 0);
}

// A step read that fails at once (the tag's station has no registers in
// the project) is reported, not left out silently.
TEST_F(CsvImExporterTest, AStepReadThatFailsIsReportedInTheErrorFile)
{
    build(programRegisters({1}));
    ASSERT_EQ(tag("VVT_ENABLE1"), 0);
    channel.setStation(2);
    runRead(8, 1);
    EXPECT_EQ(tag("VVT_ERROR1"), 1);
    EXPECT_EQ(savedLines("PROG_8.txt"), QStringList(File::header().join('\t')));
    EXPECT_EQ(QString::fromLocal8Bit(fileBytes("READ_PROG_8_ERROR.txt")),
              QStringLiteral("Reading Data Fail,the step [NA1000] was not read: station id#2 has no registers in "
                             "the project"));
}

// Ending the driver while a job runs ends the job at its next step.
TEST_F(CsvImExporterTest, TheDriverEndsWhileAJobRuns)
{
    build(programRegisters({1, 2}));
    saveProgram("PROG_7.txt", programRows(2));
    dmc.setFault(Fault::Silent);
    ASSERT_TRUE(setTag("VVT_PROG_ID0", 7));
    ASSERT_TRUE(setTag("VVT_PROG_COUNT0", 2));
    ASSERT_TRUE(setTag("VVT_ENABLE0", 1));
    ASSERT_TRUE(setTag("VVT_ENABLE1", 1));
    ASSERT_TRUE(waitUntil([&] { return tag("VVT_PROGRESS0") > 0 || !dmc.requests().isEmpty(); }));
    QElapsedTimer ending;
    ending.start();
    driver.reset();
    EXPECT_LT(ending.elapsed(), 2000);
    EXPECT_FALSE(QFile::exists(appFile("WRITE_PROG_7_ERROR.txt")));
}

} // namespace
