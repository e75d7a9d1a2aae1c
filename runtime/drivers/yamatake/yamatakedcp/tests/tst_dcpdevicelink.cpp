// Program transfers through the serial channel against the scripted DCP
// controller on a socat pty pair: a program read into its file on a
// temporary USB stick and written back, and the controller's faults on
// open and on a block, a segment cut before its trailer and silence.
#include "dcptesting.h"
#include "fileaccessor.h"
#include "kcsvloader.h"
#include "serialdevicelink.h"
#include "testhost.h"
#include "waituntil.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The mask turns a negative value into its 16-bit two's complement, so -5 becomes FFFB, and the
// padding keeps four digits to a word, so 90 becomes 005A. With a word of another length, the
// words after it would shift.
QByteArray words(const QList<int> &values)
{
    QByteArray text;
    for (int value : values)
        text += QByteArray::number(value & 0xFFFF, 16).toUpper().rightJustified(4, '0');
    return text;
}

// SP1, TIME, EV1 1st, T1 1st and 2nd as given, the rest not used; the
// first segment with P.STA 1, CYCL 2, P.LIN 3 and the tag "HMI".
QByteArray block(int segment, int sp1, int time, int event, int t1, int t2)
{
    // The 0 after `time` and the 0 after the 2 of PID1 belong to no column of the row. The 23
    // words make 92 characters, which is the whole block of a later segment.
    QByteArray text = words({sp1, time, 0, event}) + QByteArray("7FFF").repeated(5) + words({t1, t2})
        + QByteArray("7FFF").repeated(8) + words({2, 0}) + "7FFF7FFF";
    // Three words and the tag's eight characters as 16 hex digits add 28 characters, 120 in all.
    // The tag is padded with spaces to eight, or the block would come out short.
    if (segment == 1)
        text += words({1, 2, 3}) + QByteArray("HMI     ").toHex().toUpper();
    return text;
}

// Runs a FileAccessor in `worker` against the scripted controller. Its signals are connected with
// `recorder` as context, which lives in the test's thread, so the lambdas are queued to that
// thread and `events` needs no lock.
class DcpDeviceLink : public ::testing::Test
{
protected:
    // Station 5 is also the one that each link.useStation() call below names; the two have to
    // agree for the controller to be addressed.
    DcpDeviceLink()
        : link(QStringLiteral("yamatake/cplcontroller.py"),
               {QStringLiteral("--model"), QStringLiteral("dcp"), QStringLiteral("--station"), QStringLiteral("5")})
    {
    }
    // The controller must be up before setProgram() can talk to it, and the accessor is fully
    // wired before its thread starts. GoogleTest calls TearDown() even when an assertion here
    // fails; `accessor` is then still null and the thread not running, which quit(), wait() and
    // delete all accept.
    void SetUp() override
    {
        ASSERT_TRUE(mount.isValid());
        storage.usbStick = mount.path();
        ASSERT_NO_FATAL_FAILURE(link.start());
        link.useStation(0, 5);
        ASSERT_TRUE(setProgram(3, {first, second}));
        accessor = new FileAccessor;
        accessor->setInterface(&link.channel);
        // Moved from the thread that created it, and without a parent, as moveToThread() demands.
        // From here on its slots have to be invoked through the event loop of `worker`.
        accessor->moveToThread(&worker);
        QObject::connect(accessor, &FileAccessor::setRF, &recorder,
                         [this](bool on) { events << QStringLiteral("RF%1").arg(on); });
        QObject::connect(accessor, &FileAccessor::setWF, &recorder,
                         [this](bool on) { events << QStringLiteral("WF%1").arg(on); });
        QObject::connect(accessor, &FileAccessor::setRE, &recorder,
                         [this](bool on) { events << QStringLiteral("RE%1").arg(on); });
        QObject::connect(accessor, &FileAccessor::setWE, &recorder,
                         [this](bool on) { events << QStringLiteral("WE%1").arg(on); });
        QObject::connect(accessor, &FileAccessor::setReadProgress, &recorder,
                         [this](quint8 p) { events << QStringLiteral("RP%1").arg(p); });
        QObject::connect(accessor, &FileAccessor::setWriteProgress, &recorder,
                         [this](quint8 p) { events << QStringLiteral("WP%1").arg(p); });
        worker.start();
    }
    void TearDown() override
    {
        // quit() ends the event loop only after a running slot has returned. The accessor may be
        // deleted from this thread only once wait() has seen the worker finish.
        worker.quit();
        worker.wait();
        delete accessor;
    }

    // An empty list leaves the program without segments. An answer that lacks "ok" counts as
    // false.
    bool setProgram(int number, const QList<QByteArray> &blocks)
    {
        QJsonArray segments;
        for (const QByteArray &text : blocks)
            segments.append(QString::fromLatin1(text));
        return link.device.control({{"op", "program"}, {"number", number}, {"segments", segments}})
            .value(QStringLiteral("ok"))
            .toBool();
    }
    QList<QByteArray> program(int number)
    {
        QList<QByteArray> blocks;
        const QJsonObject answer = link.device.control({{"op", "program"}, {"number", number}});
        for (const QJsonValue &text : answer.value(QStringLiteral("segments")).toArray())
            blocks.append(text.toString().toLatin1());
        return blocks;
    }
    // The controller's log grows from job to job, so a test that runs more than one job sends
    // "clear_log" before the next.
    QStringList commandsSent()
    {
        QStringList commands;
        const QJsonArray frames = link.device.control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray();
        for (const QJsonValue &frame : frames)
            commands << frame.toObject().value(QStringLiteral("command")).toString();
        return commands;
    }
    // The controller answers null when no program is open. An answer without the key is undefined
    // rather than null and counts as open, so a failed query cannot pass for a closed program.
    bool openProgram() { return !link.device.control({{"op", "file"}}).value(QStringLiteral("open")).isNull(); }
    bool fault(const char *mode, const QJsonObject &options)
    {
        return link.device.fault(QLatin1String(mode), 1, options);
    }

    void runRead(int program, int segments)
    {
        // An RF0 left from an earlier job would end the wait below at once. RF0 is the job's last
        // signal, so once it is here the job's other events are too.
        events.clear();
        // Queued, so that the slot runs in the worker thread; a direct call would do the serial
        // exchange in the test's thread. The wait of up to 30 seconds leaves room for timeouts and
        // retries.
        QMetaObject::invokeMethod(
            accessor, [=] { accessor->readProgramFileProcess(program, segments, FileAccessor::UsbStick); },
            Qt::QueuedConnection);
        ASSERT_TRUE(waitUntil([this] { return events.contains(QStringLiteral("RF0")); }, 30000));
    }
    void runWrite(int program, int segments)
    {
        // Same order as in runRead(): forget the earlier WF0, queue the job, then wait for its
        // own.
        events.clear();
        QMetaObject::invokeMethod(
            accessor,
            [=] { accessor->writeProgramFileProcess({-1999, 9999, 0, 0, 0}, program, segments, FileAccessor::UsbStick); },
            Qt::QueuedConnection);
        ASSERT_TRUE(waitUntil([this] { return events.contains(QStringLiteral("WF0")); }, 30000));
    }
    // An absent file gives an empty list, which the tests take as "nothing logged". A newline at
    // the end of the log would show up as an empty last entry.
    QStringList errorLog(const char *kind, int number)
    {
        QFile file(mount.filePath(QStringLiteral("%1_PROG_%2_ERROR.txt").arg(QLatin1String(kind)).arg(number)));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringList();
        return QTextStream(&file).readAll().split(QLatin1Char('\n'));
    }
    // Read with the loader class that the accessor uses too. A file that does not open gives no
    // rows, which the callers' size check catches before they index into them.
    QList<QStringList> programFile(int number)
    {
        KCSVLoader loader;
        return loader.openFile(mount.filePath(QStringLiteral("PROG_%1.txt").arg(number))) ? loader.fileContent()
                                                                                          : QList<QStringList>();
    }

    // The values are picked for their cells: -5 and -20 for the sign, 90 for both 01:30 and 1.30,
    // and 5999 = 99 * 60 + 59 for 99:59. T1 rises in both blocks (5 to 90, 60 to 61), as writing
    // back demands.
    const QByteArray first = block(1, -5, 90, -20, 5, 90);
    const QByteArray second = block(2, 250, 5999, 100, 60, 61);

    // Members go in reverse order, so `storage` withdraws its "KDevice" property, which needs
    // qApp, before `host` is destroyed.
    TestHost host;
    FakeStorage storage;
    QTemporaryDir mount;
    SerialDeviceLink link;
    QThread worker;
    QObject recorder;
    FileAccessor *accessor = nullptr;
    QStringList events;
};

} // namespace

TEST_F(DcpDeviceLink, AProgramIsReadIntoItsFileAndWrittenBack)
{
    ASSERT_NO_FATAL_FAILURE(runRead(3, 2));
    EXPECT_EQ(commandsSent(), QStringList({"FO", "FR", "FR", "FC"}));
    // One of two segments is 50 percent. As the whole list is compared, an RE1 for a logged fault
    // would fail here as well.
    EXPECT_EQ(events, QStringList({"RP50", "RP100", "RF0"}));
    EXPECT_FALSE(openProgram());
    // The header row comes first, so segment n is row n. Columns 9 and 10 are T1, and from 22 on
    // come the four that only the first segment fills.
    const QList<QStringList> rows = programFile(3);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).mid(0, 4), QStringList({"SEG1", "-5", "01:30", "-20"}));
    EXPECT_EQ(rows.at(1).mid(9, 2), QStringList({"0.05", "1.30"}));
    EXPECT_EQ(rows.at(1).mid(22), QStringList({"1", "2", "3", "HMI     "}));
    EXPECT_EQ(rows.at(2).mid(0, 4), QStringList({"SEG2", "250", "99:59", "100"}));
    EXPECT_EQ(rows.at(2).mid(22), QStringList({"----", "----", "----", "----"}));
    EXPECT_TRUE(errorLog("READ", 3).isEmpty());

    // Emptied in the controller, the program comes back from its file.
    ASSERT_TRUE(setProgram(3, {}));
    // Leaves only the write job's frames for commandsSent().
    ASSERT_TRUE(link.device.control({{"op", "clear_log"}}).value(QStringLiteral("ok")).toBool());
    ASSERT_NO_FATAL_FAILURE(runWrite(3, 2));
    EXPECT_EQ(commandsSent(), QStringList({"FO", "FW", "FW", "FC"}));
    EXPECT_EQ(events, QStringList({"WP50", "WP100", "WF0"}));
    // With the program emptied before, equal blocks can only have come by way of the file, without
    // a word lost on either conversion.
    EXPECT_EQ(program(3), (QList<QByteArray>{first, second}));
    EXPECT_TRUE(errorLog("WRITE", 3).isEmpty());
}

TEST_F(DcpDeviceLink, TheControllersFaultsAreLoggedAndTheProgramIsClosed)
{
    // A failed open ends the job with FO alone, as there is nothing to close. After a failed block
    // the job still goes on to the next segment and sends FC: with segment 1 cut short, segment 2
    // is read all the same.
    const struct
    {
        const char *name;
        const char *mode;
        QJsonObject options;
        // With 3, the silent second block is asked for once more and then answered. FO still
        // appears once, so the retry repeats the block and not the open, and the failed attempt
        // stays in the log.
        int retries;
        QStringList commands;
        QStringList log;
    } cases[] = {
        {"a segment 1 of 120 characters", "no_trailer", {{"on", "FR"}, {"segment", 1}}, 0,
         {"FO", "FR", "FR", "FC"}, {"Program 3:", "Reading the Program 3 file fail. Error Code 2."}},
        {"an end code on open", "end_code", {{"on", "FO"}, {"code", "59"}}, 0, {"FO"},
         {"Program 3:", "File OPEN, File block WRITE and File DELETE are inhibited."}},
        {"an end code on a block", "end_code", {{"on", "FR"}, {"segment", 2}, {"code", "52"}}, 0,
         {"FO", "FR", "FR", "FC"}, {"Program 3:", "Seg2:Program number or segment number is in error. No program in "
                                                  "the segment."}},
        {"a silent block, retried", "ignore", {{"on", "FR"}, {"segment", 2}}, 3,
         {"FO", "FR", "FR", "FR", "FC"}, {"Program 3:", "Reading the Program 3 file fail. Error Code 1."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(link.device.control({{"op", "clear_log"}}).value(QStringLiteral("ok")).toBool());
        // Otherwise a log left by the case before could be taken for this one's.
        QFile::remove(mount.filePath(QStringLiteral("READ_PROG_3_ERROR.txt")));
        link.useStation(c.retries, 5);
        ASSERT_TRUE(fault(c.mode, c.options));
        ASSERT_NO_FATAL_FAILURE(runRead(3, 2));
        EXPECT_EQ(commandsSent(), c.commands);
        EXPECT_EQ(errorLog("READ", 3), c.log);
        EXPECT_EQ(events.last(), QStringLiteral("RF0"));
        EXPECT_FALSE(openProgram());
    }
}

TEST_F(DcpDeviceLink, ASilentControllerIsAskedOncePerAttempt)
{
    // Without retries there is one FO; with 3 there are four, and no FR or FC follows an open that
    // failed.
    for (int retries : {0, 3}) {
        SCOPED_TRACE(retries);
        ASSERT_TRUE(link.device.control({{"op", "clear_log"}}).value(QStringLiteral("ok")).toBool());
        link.useStation(retries, 5);
        ASSERT_TRUE(link.device.control({{"op", "away"}}).value(QStringLiteral("ok")).toBool());
        ASSERT_NO_FATAL_FAILURE(runRead(3, 2));
        // The controller has to be back before the next round's control calls and its own "away".
        ASSERT_TRUE(link.device.control({{"op", "away"}, {"ms", 0}}).value(QStringLiteral("ok")).toBool());
        // Away, the controller logs the frames it did not hear, undecoded.
        EXPECT_EQ(commandsSent().size(), retries + 1);
        const QStringList log = errorLog("READ", 3);
        // No log is removed between the rounds, so four lines in the second, and not five, also
        // means that a job's log replaces the one before.
        EXPECT_EQ(log.count(QStringLiteral("Opening the Program 3 file fail. Error Code 1.")), retries + 1);
        // The closing line appears only where retries were allowed and used up.
        EXPECT_EQ(log.contains(QStringLiteral("Read File retry time is over 3 times.")), retries == 3);
        EXPECT_TRUE(events.contains(QStringLiteral("RE1")));
    }
}
