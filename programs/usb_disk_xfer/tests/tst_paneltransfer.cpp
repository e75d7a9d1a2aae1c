// The tool against the scripted panel: a separate program that watches
// the same volume file with descriptors of its own and answers in the
// mailbox as the panel does.
#include "blockvolume.h"
#include "clock.h"
#include "mailboxtransfer.h"
#include "recordingopen.h"
#include "scopedrootfolder.h"
#include "usbdiskpanel.h"
#include "usbdiskxfer.h"
#include "waituntil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QByteArray content(int size, int seed)
{
    QByteArray bytes(size, '\0');
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The working folder for the life of the object: a fetched file lands in it.
class ScopedCurrentFolder
{
public:
    explicit ScopedCurrentFolder(const QString &dir)
        : m_before(QDir::currentPath())
    {
        QDir::setCurrent(dir);
    }
    ~ScopedCurrentFolder() { QDir::setCurrent(m_before); }

private:
    QString m_before;
};

class PanelTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(panel.isValid());
        ASSERT_TRUE(panel.start()) << qPrintable(panel.lastError());
        rootFolder = std::make_unique<ScopedRootFolder>(panel.rootPath());
        ASSERT_TRUE(QDir(panel.rootPath()).mkdir("local"));
        here = std::make_unique<ScopedCurrentFolder>(local());
    }

    QString local() const { return panel.rootPath() + "/local"; }

    int run(const QStringList &arguments)
    {
        QTextStream out(&printed);
        return runUsbDiskXfer("usb_disk_xfer", arguments, out);
    }

    // The files the panel received, by name, with their SHA-256.
    QMap<QString, QString> received()
    {
        QMap<QString, QString> files;
        for (const UsbDiskPanel::ReceivedFile &file : panel.receivedFiles())
            files.insert(file.name, QString::fromLatin1(file.sha256));
        return files;
    }

    // A run that failed leaves its command in the block, and the next run
    // starts at the same sequence number: the panel must have seen the
    // block empty in between to take the next command for a new one.
    bool emptyCommandBlock()
    {
        QFile volume(panel.volumePath());
        if (!volume.open(QIODevice::ReadWrite) || volume.write(QByteArray(1024, '\0')) != 1024)
            return false;
        volume.close();
        const int polls = status().value("polls").toInt();
        return waitUntil([&] { return status().value("polls").toInt() > polls + 1; });
    }

    QJsonObject status() { return panel.device().control({{"op", "status"}}); }

    struct FaultedRun
    {
        bool done;
        bool answered;
        int reads;
        qint64 waited;
    };

    // A send or a fetch on a clock whose sleeps pass at once, so that ten
    // seconds of polls take no time; the first poll waits until the panel
    // has answered the start (`startCode`), faults and all.
    FaultedRun runOnSteppedClock(bool writing, const QString &file, const QString &startCode)
    {
        QTextStream out(&printed);
        BlockVolume volume(panel.volumePath(), out);
        RecordingOpen open;
        FaultedRun run{false, false, 0, 0};
        open.beforeRead = [&](int read) {
            if (read == 1)
                run.answered = waitUntil([&] { return panelAnswered(startCode); }, 5000);
        };
        open.install(volume);
        MailboxTransfer transfer(volume, out);
        SteppedClock clock;
        const qint64 before = clock.monotonicMs();
        run.done = writing ? transfer.sendFile(file) : transfer.fetchFile(file);
        run.waited = clock.monotonicMs() - before;
        run.reads = open.reads;
        return run;
    }

    // Whether the panel has answered a command of this name ("RHWS").
    bool panelAnswered(const QString &code)
    {
        for (const QJsonValue &command : panel.device().control({{"op", "commands"}}).value("commands").toArray()) {
            const QJsonObject entry = command.toObject();
            if (entry.value("code").toString() == code && !entry.value("reply").isNull())
                return true;
        }
        return false;
    }

    static QString sha256(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    UsbDiskPanel panel;
    std::unique_ptr<ScopedRootFolder> rootFolder;
    std::unique_ptr<ScopedCurrentFolder> here;
    QString printed;
};

} // namespace

TEST_F(PanelTransfer, writesFilesOfEverySizeInChunksOfOneMebibyte)
{
    const struct {
        int size;
        QStringList chunkLines;
    } cases[] = {
        {0, {}},
        {1, {"1 bytes block count 1 transfer bytes 512"}},
        {1500000,
         {"1048576 bytes block count 2048 transfer bytes 1048576",
          "451424 bytes block count 882 transfer bytes 451584"}},
    };
    for (const auto &test : cases) {
        const QString name = QStringLiteral("part%1.bin").arg(test.size);
        const QByteArray bytes = content(test.size, test.size);
        ASSERT_TRUE(writeAll(local() + "/" + name, bytes));
        printed.clear();
        EXPECT_EQ(run({"rw=write", "file=" + local() + "/" + name}), 0) << qPrintable(printed);
        EXPECT_EQ(received().value(name), sha256(bytes)) << test.size;
        const QString path = local() + "/" + name;
        QStringList expected{"file \"" + path + "\" will write to disk", "got AVAILABLE_FOR_WRITE_START",
                             QStringLiteral("File \"%1\" size: %2.").arg(path).arg(test.size)};
        for (const QString &chunk : test.chunkLines)
            expected << "Data read from " + path + ": " + chunk << "got AVAILABLE_FOR_SEND" << "got AVAILABLE_FOR_FETCH";
        expected << "No data read from file " + path << "got AVAILABLE_FOR_WRITE_END";
        int at = 0;
        for (const QString &line : expected) {
            at = printed.indexOf(line + "\n", at);
            EXPECT_GE(at, 0) << qPrintable(line) << "\n" << qPrintable(printed);
        }
        EXPECT_EQ(printed.count("====  Bandwidth: "), test.chunkLines.size());
    }
}

TEST_F(PanelTransfer, readsFilesOfEverySize)
{
    const struct {
        int size;
        QStringList obtainLines;
    } cases[] = {
        {0, {}},
        {700, {"Read from disk transfer size 1024 bytes and data 700 bytes"}},
        {1500000,
         {"Read from disk transfer size 1048576 bytes and data 1048576 bytes",
          "Read from disk transfer size 451584 bytes and data 451424 bytes"}},
    };
    for (const auto &test : cases) {
        const QString name = QStringLiteral("fetched%1.bin").arg(test.size);
        const QByteArray bytes = content(test.size, test.size + 3);
        ASSERT_TRUE(panel.put(name, bytes));
        printed.clear();
        EXPECT_EQ(run({"file=" + name, "rw=read"}), 0) << qPrintable(printed);
        EXPECT_TRUE(QFile::exists(local() + "/" + name)) << test.size;
        EXPECT_EQ(readAll(local() + "/" + name), bytes) << test.size;
        EXPECT_TRUE(printed.contains(QStringLiteral("File \"%1\" size is %2 bytes.\n").arg(name).arg(test.size)));
        int at = 0;
        for (const QString &line : test.obtainLines) {
            at = printed.indexOf(line + "\n", at);
            EXPECT_GE(at, 0) << qPrintable(line) << "\n" << qPrintable(printed);
        }
        EXPECT_TRUE(printed.contains("got AVAILABLE_FOR_READ_END\n"));
    }
}

TEST_F(PanelTransfer, namesUpToTheLongestTheStartCarries)
{
    const struct {
        bool writing;
        int length;
        int exitCode;
    } cases[] = {
        {true, 64, 0}, {true, 65, 1}, {false, 62, 0}, {false, 63, 1},
    };
    for (const auto &test : cases) {
        const QString name(test.length, test.writing ? QChar('w') : QChar('r'));
        const QByteArray bytes = content(3000, test.length);
        if (test.writing)
            ASSERT_TRUE(writeAll(local() + "/" + name, bytes));
        else
            ASSERT_TRUE(panel.put(name, bytes));
        printed.clear();
        const QString file = test.writing ? local() + "/" + name : name;
        EXPECT_EQ(run({test.writing ? "rw=write" : "rw=read", "file=" + file}), test.exitCode) << test.length;
        if (test.exitCode == 0 && test.writing) {
            EXPECT_EQ(received().value(name), sha256(bytes));
        }
        if (test.exitCode == 0 && !test.writing) {
            EXPECT_EQ(readAll(local() + "/" + name), bytes);
        }
        EXPECT_EQ(printed.contains("error: converted UTF8 > LENGTH_OF_FILE_NAME\n"), test.exitCode != 0);
    }
}

TEST_F(PanelTransfer, aStaleOrDamagedReplyIsIgnoredUntilTheWaitGivesUp)
{
    const char *modes[] = {"stale", "end_magic", "garble"};
    const QString path = local() + "/a.txt";
    ASSERT_TRUE(writeAll(path, "abc"));
    for (const char *mode : modes) {
        ASSERT_TRUE(panel.device().fault(mode, 1, {{"on", "RHWS"}})) << qPrintable(panel.lastError());
        printed.clear();
        const FaultedRun run = runOnSteppedClock(true, path, "RHWS");
        EXPECT_FALSE(run.done) << mode;
        EXPECT_TRUE(run.answered) << mode;
        EXPECT_EQ(run.reads, MailboxTransfer::maxReplyReads) << mode;
        EXPECT_EQ(run.waited, MailboxTransfer::maxReplyReads * MailboxTransfer::pollIntervalMs) << mode;
        EXPECT_TRUE(printed.contains("Error: CheckAfwsCommand\nError: StartToWriteFileToDisk failed\n"))
            << mode << qPrintable(printed);
        EXPECT_TRUE(received().isEmpty());
        panel.device().clearFaults();
        panel.device().control({{"op", "clear_log"}});
        ASSERT_TRUE(emptyCommandBlock());
    }
}

TEST_F(PanelTransfer, aReplyThatTurnsRightInTimeIsTaken)
{
    const QString path = local() + "/late.txt";
    ASSERT_TRUE(writeAll(path, content(2000, 1)));
    ASSERT_TRUE(panel.device().fault("stale", 1, {{"on", "RTF"}, {"polls", 20}}));
    EXPECT_EQ(run({"rw=write", "file=" + path}), 0) << qPrintable(printed);
    EXPECT_EQ(received().value("late.txt"), sha256(content(2000, 1)));
}

TEST_F(PanelTransfer, anotherFileNameFailsAtOnce)
{
    const QString path = local() + "/mine.txt";
    ASSERT_TRUE(writeAll(path, "abc"));
    ASSERT_TRUE(panel.put("mine.txt", "abc"));
    for (const bool writing : {true, false}) {
        ASSERT_TRUE(panel.device().fault("name", 1, {{"name", "other.bin"}}));
        printed.clear();
        const FaultedRun run = runOnSteppedClock(writing, writing ? path : "mine.txt", writing ? "RHWS" : "RHRS");
        EXPECT_FALSE(run.done) << writing;
        EXPECT_TRUE(run.answered) << writing;
        EXPECT_EQ(run.reads, 1) << writing;
        EXPECT_TRUE(printed.contains("Error: file may be not exist\n")) << qPrintable(printed);
    }
    EXPECT_TRUE(received().isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("abc"));
}

TEST_F(PanelTransfer, anAnnouncementBeyondOneChunkFailsTheFetch)
{
    const struct {
        const char *on;
        QJsonObject parameters;
        const char *printed;
    } cases[] = {
        {"RTR", {{"on", "RTR"}}, "Error: data size 2097152 > 1048576\n"},
        {"RTB", {{"on", "RTB"}}, "Error: data size 2097152 > 2048\n"},
        {"RTB transfer", {{"on", "RTB"}, {"size", 2000}, {"transfer", 2100}},
         "Error: outTransferSize != transferSize at line"},
        // Within the chunk but past the end of the file.
        {"RTB past the file", {{"on", "RTB"}, {"size", 2040}},
         "Read from disk transfer size 2048 bytes and data 2040 bytes\nError: ReceiceTranscation"},
    };
    const QByteArray bytes = content(2000, 9);
    // A local file of that name stays as it was.
    ASSERT_TRUE(writeAll(local() + "/big.bin", "before"));
    ASSERT_TRUE(panel.put("big.bin", bytes));
    for (const auto &test : cases) {
        ASSERT_TRUE(panel.device().fault("announce", 1, test.parameters)) << qPrintable(panel.device().lastError());
        printed.clear();
        EXPECT_EQ(run({"rw=read", "file=big.bin"}), 1) << test.on;
        EXPECT_TRUE(printed.contains(test.printed)) << test.on << "\n" << qPrintable(printed);
        EXPECT_TRUE(printed.contains("got AVAILABLE_FOR_READ_END\n")) << test.on;
        EXPECT_EQ(readAll(local() + "/big.bin"), QByteArray("before")) << test.on;
        panel.device().clearFaults();
    }
    printed.clear();
    EXPECT_EQ(run({"rw=read", "file=big.bin"}), 0) << qPrintable(printed);
    EXPECT_EQ(readAll(local() + "/big.bin"), bytes);
}

TEST_F(PanelTransfer, aFileThatCannotBeReadWholeEndsTheTransferButFails)
{
    const QString path = local() + "/shrinking.bin";
    ASSERT_TRUE(writeAll(path, content(1500000, 5)));
    QTextStream out(&printed);
    BlockVolume volume(panel.volumePath(), out);
    RecordingOpen open;
    // Once the first chunk is on its way, the file loses its second one.
    open.beforeRead = [&](int) {
        if (printed.contains("got AVAILABLE_FOR_SEND"))
            QFile(path).resize(1048576);
    };
    open.install(volume);
    MailboxTransfer transfer(volume, out);
    EXPECT_FALSE(transfer.sendFile(path));
    EXPECT_TRUE(printed.contains("No data read from file " + path + "\ngot AVAILABLE_FOR_WRITE_END\n"))
        << qPrintable(printed);
    EXPECT_EQ(printed.count("got AVAILABLE_FOR_FETCH"), 1);
}

TEST_F(PanelTransfer, movesFilesWhenTheVolumeRefusesDirectIo)
{
    const QByteArray bytes = content(1500000, 77);
    ASSERT_TRUE(writeAll(local() + "/sent.bin", bytes));
    ASSERT_TRUE(panel.put("back.bin", bytes));
    QTextStream out(&printed);
    for (const bool writing : {true, false}) {
        BlockVolume volume(panel.volumePath(), out);
        RecordingOpen open;
        open.refuseDirect = true;
        open.install(volume);
        MailboxTransfer transfer(volume, out);
        EXPECT_TRUE(writing ? transfer.sendFile(local() + "/sent.bin") : transfer.fetchFile("back.bin"))
            << qPrintable(printed);
        EXPECT_GT(open.directOpens(), 0);
        EXPECT_EQ(open.flags.size(), 2 * open.directOpens());
    }
    EXPECT_EQ(received().value("sent.bin"), sha256(bytes));
    EXPECT_EQ(readAll(local() + "/back.bin"), bytes);
}
