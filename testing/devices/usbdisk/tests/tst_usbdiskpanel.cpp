/*
 * Plays the PC against the scripted panel: commands are written into a mailbox inside the volume
 * file and the panel's answers are polled from another part of it. A sequence number ties each
 * reply to its command. A transfer runs through a start, a ready, a data and an end exchange, with
 * the file's bytes passing through a data area beside the mailbox. What the panel received or
 * offers is checked or set through UsbDiskPanel, away from the volume.
 */
#include "usbdiskpanel.h"
#include "waituntil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Command and reply blocks are 1024 bytes each, so at 0 and 2048 they overlap neither each other
// nor the data at 4096.
const qint64 commandOffset = 0;
const qint64 replyOffset = 2048;
const qint64 dataOffset = 4096;
const int blockSize = 1024;

// Each request is followed by the code of its reply, one higher: 0x105A is answered with 0x105B.
// The first two rows send a file to the panel, the last two fetch one from it.
enum Code : quint32 {
    Rhws = 0x105A, AvailableForWriteStart = 0x105B, Rhwe = 0x105C, AvailableForWriteEnd = 0x105D,
    Rts = 0x105E, AvailableForSend = 0x105F, Rtf = 0x1060, AvailableForFetch = 0x1061,
    Rhrs = 0x20A5, AvailableForReadStart = 0x20A6, Rhre = 0x20A7, AvailableForReadEnd = 0x20A8,
    Rtr = 0x20A9, AvailableForReceive = 0x20AA, Rtb = 0x20AB, AvailableForObtain = 0x20AC,
};

// Reads a little-endian word at any alignment. Four bytes from `offset` on must lie inside `data`.
quint32 wordAt(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

void putWord(QByteArray &data, int offset, quint32 value)
{
    qToLittleEndian(value, data.data() + offset);
}

// The payload of the transfer commands, two words: for a report of 680 bytes, words(1024, 680)
// gives the padded length first and the true size second.
QByteArray words(quint32 first, quint32 second)
{
    QByteArray payload(8, '\0');
    putWord(payload, 0, first);
    putWord(payload, 4, second);
    return payload;
}

// Names travel in a fixed field of 64 bytes filled up with zeros, so `name` may be at most 64
// bytes long.
QByteArray nameField(const QByteArray &name)
{
    return name + QByteArray(64 - name.size(), '\0');
}

// The PC's side of the mailbox, on its own descriptor of the volume file.
class Mailbox
{
public:
    // Opens without creating, so the panel must have laid out the volume before. A failed open
    // leaves -1, which isOpen() reports and the destructor skips.
    explicit Mailbox(const QString &volume) : m_fd(::open(QFile::encodeName(volume).constData(), O_RDWR)) {}
    ~Mailbox()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }

    // Writes one command block in a single write and returns its sequence number for replyTo().
    // The number stands at 4 and again at 1016, and the payload from 32 is closed by a marker
    // word. With a 64-byte name that marker sits at 96.
    quint32 send(quint32 code, const QByteArray &payload = QByteArray())
    {
        QByteArray block(blockSize, '\0');
        ++m_sequence;
        putWord(block, 0, 0x55464F53);
        putWord(block, 4, m_sequence);
        putWord(block, 8, code);
        putWord(block, 12, quint32(payload.size()));
        block.replace(32, payload.size(), payload);
        putWord(block, 32 + payload.size(), 0x454F46AA);
        putWord(block, 1016, m_sequence);
        putWord(block, 1020, 0x55A5AA5A);
        write(commandOffset, block);
        return m_sequence;
    }

    // The reply block once it carries `sequence` (at 4), "" after 5 s.
    QByteArray replyTo(quint32 sequence)
    {
        QByteArray reply;
        // Each poll reads the block afresh from the file. The number is compared once more after
        // the wait, because the wait may also have ended by running out of time.
        waitUntil([&] {
            reply = read(replyOffset, blockSize);
            return wordAt(reply, 4) == sequence;
        });
        return wordAt(reply, 4) == sequence ? reply : QByteArray();
    }

    // The payload of the reply to a new command, checked as a whole block.
    QByteArray exchange(quint32 code, quint32 replyCode, const QByteArray &payload = QByteArray())
    {
        const quint32 sequence = send(code, payload);
        const QByteArray reply = replyTo(sequence);
        // The size is tested first, so that the words read after it lie inside the block. Any
        // mismatch returns a text that no test expects as a payload, which makes the caller's
        // comparison fail.
        if (reply.size() != blockSize || wordAt(reply, 0) != 0x55464F53 || wordAt(reply, 8) != replyCode
            || wordAt(reply, 1016) != sequence || wordAt(reply, 1020) != 0x55A5AA5A)
            return "broken reply";
        const int length = int(wordAt(reply, 12));
        // 980 is the largest payload that fits: 32 + 980 + 4 for the marker is 1016, where the
        // second copy of the sequence number begins.
        if (length > 980 || wordAt(reply, 32 + length) != 0x454F46AA)
            return "broken reply";
        return reply.mid(32, length);
    }

    // Returns nothing because an ASSERT may only stand in a function returning void.
    void write(qint64 offset, const QByteArray &data) { ASSERT_EQ(::pwrite(m_fd, data.constData(), size_t(data.size()), offset), data.size()); }
    // A short read shrinks the result and a failed one empties it, so callers can judge by the
    // size.
    QByteArray read(qint64 offset, int count)
    {
        QByteArray data(count, '\0');
        const ssize_t got = ::pread(m_fd, data.data(), size_t(count), offset);
        data.resize(int(qMax<ssize_t>(got, 0)));
        return data;
    }

private:
    int m_fd;
    // Counting starts above zero, so a reply area full of zeros cannot pass for the answer to the
    // first command, 1001.
    quint32 m_sequence = 1000;
};

QByteArray fileText(const QString &path)
{
    QFile file(path);
    // An absent file reads as "missing", which keeps it apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

TEST(UsbDiskPanelTest, TheRootShowsTheDisksAsTheKernelDoes)
{
    UsbDiskPanel panel;
    ASSERT_TRUE(panel.start()) << panel.lastError().toStdString();
    const QDir root(panel.rootPath());
    EXPECT_EQ(panel.volumePath(), root.filePath(QStringLiteral("dev/sdz")));
    // Short names are filled with spaces, the vendor to 8 characters and the model to 16. The 11
    // characters of "othervendor" below stay uncut.
    EXPECT_EQ(fileText(root.filePath(QStringLiteral("sys/block/sdz/device/vendor"))), QByteArray("quenith \n"));
    EXPECT_EQ(fileText(root.filePath(QStringLiteral("sys/block/sdz/device/model"))), QByteArray("rav-iriz-0319   \n"));
    EXPECT_EQ(QFileInfo(panel.volumePath()).size(), 4096 + 1048576);

    UsbDiskPanel::Disk other;
    other.name = QStringLiteral("sdy");
    other.vendor = QStringLiteral("othervendor");
    other.partitions = 2;
    EXPECT_EQ(panel.addDisk(other), root.filePath(QStringLiteral("dev/sdy2")));
    EXPECT_EQ(fileText(root.filePath(QStringLiteral("sys/block/sdy/device/vendor"))), QByteArray("othervendor\n"));
    EXPECT_EQ(fileText(root.filePath(QStringLiteral("sys/block/sdy/sdy2/partition"))), QByteArray("2\n"));
    EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("dev/sdy1"))));
}

TEST(UsbDiskPanelTest, AFileSentThroughTheVolumeIsReceived)
{
    UsbDiskPanel panel;
    ASSERT_TRUE(panel.start()) << panel.lastError().toStdString();
    Mailbox mailbox(panel.volumePath());
    ASSERT_TRUE(mailbox.isOpen());
    const QByteArray content = QByteArray("line of a report\n").repeated(40); // 680 bytes, two sectors
    EXPECT_EQ(mailbox.exchange(Rhws, AvailableForWriteStart, nameField("report.csv")), nameField("report.csv"));
    EXPECT_EQ(mailbox.exchange(Rts, AvailableForSend), QByteArray());
    // The data must be in place before the next command, which tells the panel to take them. The
    // 344 zeros of padding must not end up in the file, hence the size of 680 checked further
    // down.
    mailbox.write(dataOffset, content + QByteArray(1024 - content.size(), '\0'));
    EXPECT_EQ(mailbox.exchange(Rtf, AvailableForFetch, words(1024, 680)), words(1024, 680));
    EXPECT_EQ(mailbox.exchange(Rhwe, AvailableForWriteEnd), QByteArray());

    const QList<UsbDiskPanel::ReceivedFile> files = panel.receivedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].name, QStringLiteral("report.csv"));
    EXPECT_EQ(files[0].size, 680);
    EXPECT_EQ(files[0].sha256, QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(panel.receivedFile(QStringLiteral("report.csv")), content);
    EXPECT_TRUE(panel.receivedFile(QStringLiteral("other.csv")).isEmpty());
    // An empty result could also be an empty file; the error text tells the two apart.
    EXPECT_FALSE(panel.lastError().isEmpty());
}

TEST(UsbDiskPanelTest, AFilePutOrInTheFolderIsFetched)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This file is written and closed before the panel starts on the folder; the other one is put
    // while the panel is running.
    QFile offered(QDir(folder.path()).filePath(QStringLiteral("recipe.dat")));
    ASSERT_TRUE(offered.open(QIODevice::WriteOnly));
    offered.write("from the folder");
    offered.close();
    UsbDiskPanel panel;
    ASSERT_TRUE(panel.start(UsbDiskPanel::Disk(), folder.path())) << panel.lastError().toStdString();
    ASSERT_TRUE(panel.put(QStringLiteral("put.bin"), QByteArray(600, 'p')));
    Mailbox mailbox(panel.volumePath());

    const struct
    {
        QByteArray name;
        QByteArray content;
    } cases[] = {{"put.bin", QByteArray(600, 'p')}, {"recipe.dat", "from the folder"}};
    for (const auto &file : cases) {
        SCOPED_TRACE(file.name.constData());
        // The reply to a read start is the name field followed by the file's size, 68 bytes in
        // all.
        QByteArray start = nameField(file.name) + QByteArray(4, '\0');
        putWord(start, 64, quint32(file.content.size()));
        EXPECT_EQ(mailbox.exchange(Rhrs, AvailableForReadStart, nameField(file.name)), start);
        const quint32 size = quint32(file.content.size());
        // Rounds up to whole 512-byte sectors: 600 bytes become 1024, and the 15 bytes from the
        // folder become 512.
        const quint32 transfer = (size + 511) / 512 * 512;
        EXPECT_EQ(mailbox.exchange(Rtr, AvailableForReceive), words(0, size));
        EXPECT_EQ(mailbox.exchange(Rtb, AvailableForObtain, words(transfer, size)), words(transfer, size));
        EXPECT_EQ(mailbox.read(dataOffset, int(transfer)), file.content + QByteArray(int(transfer - size), '\0'));
        EXPECT_EQ(mailbox.exchange(Rhre, AvailableForReadEnd), QByteArray());
    }
}

TEST(UsbDiskPanelTest, AFaultOrderedThroughTheDeviceChangesTheReply)
{
    UsbDiskPanel panel;
    ASSERT_TRUE(panel.start()) << panel.lastError().toStdString();
    ASSERT_TRUE(panel.device().fault(QStringLiteral("stale")));
    Mailbox mailbox(panel.volumePath());
    const quint32 sequence = mailbox.send(Rhws, nameField("a.bin"));
    // The stale reply has the right code but the previous number, 1000 for command 1001, at both
    // places. Waiting for the command's own number would find nothing.
    const QByteArray stale = mailbox.replyTo(sequence - 1);
    ASSERT_EQ(stale.size(), blockSize);
    EXPECT_EQ(wordAt(stale, 8), quint32(AvailableForWriteStart));
    EXPECT_EQ(wordAt(stale, 1016), sequence - 1);
    EXPECT_EQ(mailbox.exchange(Rts, AvailableForSend), QByteArray());
}

} // namespace
