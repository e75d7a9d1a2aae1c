/*
 * Tests BlockVolume on plain files below a temporary root, with its log collected in a string.
 * RecordingOpen takes the place of the open call where a test has to count opens or force the
 * buffered fallback. Contents are checked through separate QFile access, so that a mistake shared
 * by the volume's read and write can't hide itself.
 */
#include "blockvolume.h"
#include "panelroot.h"
#include "recordingopen.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Neighbouring bytes differ and the seed shifts the whole run (seed 3 starts 3, 34, 65), so
// misplaced or leftover data shows up. The values repeat every 256 bytes.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) & 0xff);
    return bytes;
}

// Returns an empty array on failure, which then fails the caller's comparison.
QByteArray fileBytes(const QString &path, qint64 offset, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return QByteArray();
    return file.read(count);
}

} // namespace

TEST(BlockVolume, writesAndReadsSectorsDirectOrThroughTheFallback)
{
    for (const bool refuseDirect : {false, true}) {
        PanelRoot root;
        ASSERT_TRUE(root.isValid());
        root.addVolume("sdz");
        QString printed;
        QTextStream out(&printed);
        BlockVolume volume(root.devicePath("sdz"), out);
        RecordingOpen open;
        open.refuseDirect = refuseDirect;
        open.install(volume);

        const QByteArray data = pattern(3 * 512, refuseDirect ? 5 : 9);
        ASSERT_TRUE(volume.write(data, 4096));
        EXPECT_EQ(fileBytes(root.devicePath("sdz"), 4096, data.size()), data);
        QByteArray back;
        // 1000 bytes are not whole sectors: a read may ask for any count and must hand back
        // exactly that many.
        ASSERT_TRUE(volume.read(back, 1000, 4096));
        EXPECT_EQ(back, data.left(1000));
        EXPECT_TRUE(printed.isEmpty()) << qPrintable(printed);
        // Every call asks for direct I/O first; a refusal is answered by
        // a second, buffered open.
        EXPECT_EQ(open.directOpens(), 2);
        // One write and one read make two opens, or four when each direct attempt is refused
        // first. Entry 1 is then the write's buffered retry.
        EXPECT_EQ(open.flags.size(), refuseDirect ? 4 : 2);
        if (refuseDirect) {
            EXPECT_FALSE(open.flags.at(1) & O_DIRECT);
        }
    }
}

// A reply written by someone else must be seen by the next read. Refusing direct I/O forces the
// buffered path, where stale data would be the concern.
TEST(BlockVolume, seesWhatAnotherDescriptorWroteBetweenReads)
{
    PanelRoot root;
    root.addVolume("sdz");
    QString printed;
    QTextStream out(&printed);
    BlockVolume volume(root.devicePath("sdz"), out);
    RecordingOpen open;
    open.refuseDirect = true;
    open.install(volume);
    QByteArray back;
    ASSERT_TRUE(volume.read(back, 1024, 2048));
    EXPECT_EQ(back, QByteArray(1024, '\0'));
    {
        // The inner scope closes this file, and so flushes its buffer, before the volume reads
        // again.
        QFile other(root.devicePath("sdz"));
        ASSERT_TRUE(other.open(QIODevice::ReadWrite) && other.seek(2048));
        other.write(pattern(1024, 3));
    }
    ASSERT_TRUE(volume.read(back, 1024, 2048));
    EXPECT_EQ(back, pattern(1024, 3));
}

TEST(BlockVolume, reportsWhatFails)
{
    const struct {
        const char *what;
        bool writing;
        qint64 offset;
        QString printedEnd;
    } cases[] = {
        {"no volume for reading", false, 0, "Terminal failure: Unable to open file \"%1\" for read.\n"},
        {"no volume for writing", true, 0, "Terminal failure: Unable to open file \"%1\" for write.\n"},
        {"past the end", false, PanelRoot::defaultVolumeSize, "No data read from file %1\n"},
    };
    for (const auto &test : cases) {
        PanelRoot root;
        // Offset 0 marks the cases that need the volume to be missing.
        if (test.offset > 0)
            root.addVolume("sdz");
        QString printed;
        QTextStream out(&printed);
        BlockVolume volume(root.devicePath("sdz"), out);
        QByteArray back;
        const bool done = test.writing ? volume.write(QByteArray(512, 'x'), test.offset)
                                       : volume.read(back, 512, test.offset);
        EXPECT_FALSE(done) << test.what;
        // Only the end is compared, as other lines may be printed before it.
        EXPECT_TRUE(printed.endsWith(test.printedEnd.arg(root.devicePath("sdz")))) << qPrintable(printed);
    }
}

TEST(BlockVolume, refusesPartialSectors)
{
    PanelRoot root;
    root.addVolume("sdz");
    QString printed;
    QTextStream out(&printed);
    BlockVolume volume(root.devicePath("sdz"), out);
    EXPECT_FALSE(volume.write(QByteArray(100, 'x'), 0));
    // The refusal must come before anything is written, so the start of the volume is still zeros.
    EXPECT_EQ(fileBytes(root.devicePath("sdz"), 0, 100), QByteArray(100, '\0'));
}
