/*
 * Checks how an address becomes a word number, which file on disk backs the mapped words, and when
 * such a file is created, refused or remembered. Tests that touch the disk make a temporary
 * application folder before the memory object, then look at the folder directly as well as through
 * the object. What one object leaves for the next passes through the settings file and the memory
 * files.
 */
#include "filemappingmemory.h"
#include "filesizelimit.h"
#include "tempappdir.h"
#include "testhost.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString mappingFolder(const TempAppDir &app)
{
    return app.filePath(QStringLiteral("reserve/InternalMemory"));
}

CommunicatorCommand at(const char *address)
{
    CommunicatorCommand command;
    command.address = QString::fromLatin1(address);
    return command;
}

// Bytes of storage the file holds, holes not counted.
qint64 allocatedBytes(const QString &path)
{
    // st_blocks counts units of 512 bytes whatever the block size of the file system. A path that
    // cannot be examined gives -1, which fails the size comparisons of the callers.
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : -1;
}

} // namespace

TEST(FileMappingMemory, AddressParse)
{
    // The prefix is matched in any case and the number ends at the first character that is no
    // digit, so "Fm:7x" is word 7. Without the full prefix or a first digit the result is -1.
    const struct {
        const char *address;
        int word;
    } cases[] = {{"fm:0", 0}, {"FM:12", 12}, {"Fm:7x", 7}, {"F12", -1}, {"fm:", -1}, {"fm:x", -1}, {"@1", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(FileMappingMemory::offset(at(c.address)), c.word) << c.address;
}

TEST(FileMappingMemory, FreshSystemGetsFolderFilesAndTheDefaultFile)
{
    TempAppDir app;
    FileMappingMemory memory;
    memory.checkInitFiles();
    EXPECT_EQ(QFileInfo(mappingFolder(app) + QStringLiteral("/file_mapping_settings")).size(), 100);
    EXPECT_EQ(QFileInfo(mappingFolder(app) + QStringLiteral("/file_mapping_memory")).size(), 2097150);

    memory.init();
    EXPECT_EQ(memory.fileName(), QStringLiteral("file_mapping_memory"));
    EXPECT_TRUE(memory.isValid());
    QSettings settings(mappingFolder(app) + QStringLiteral("/file_mapping_settings"), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("FileName")).toString(), QStringLiteral("file_mapping_memory"));
    EXPECT_EQ(memory.filePath(), mappingFolder(app));
}

TEST(FileMappingMemory, ChosenFileIsCurrentAgainAfterARestart)
{
    TempAppDir app;
    ASSERT_TRUE(app.writeFile(QStringLiteral("reserve/InternalMemory/recipeA"), QByteArray(200, '\0')));
    {
        // The inner scope ends the first object, so the second can know the name only from what
        // was stored on disk.
        FileMappingMemory memory;
        memory.init();
        ASSERT_TRUE(memory.changeFile(QStringLiteral("recipeA")));
    }
    FileMappingMemory again;
    again.init();
    EXPECT_EQ(again.fileName(), QStringLiteral("recipeA"));
}

TEST(FileMappingMemory, MissingFileIsMadeOnlyWhenAllowed)
{
    TempAppDir app;
    FileMappingMemory memory;
    memory.init();
    EXPECT_FALSE(memory.changeFile(QStringLiteral("new")));
    EXPECT_EQ(memory.fileName(), QStringLiteral("file_mapping_memory"));

    memory.setCreateNewFile(true);
    memory.setDefaultNewFileSize(500);
    ASSERT_TRUE(memory.changeFile(QStringLiteral("new")));
    // The 500 asked for becomes a file of 1048 bytes, that is words 0 to 523. Two bytes at word
    // 523 end at 1046 + 2 = 1048 and fit; four would end at 1050.
    EXPECT_EQ(QFileInfo(mappingFolder(app) + QStringLiteral("/new")).size(), 1048);
    EXPECT_TRUE(memory.checkOffset(523, 2));
    EXPECT_FALSE(memory.checkOffset(523, 4));
}

TEST(FileMappingMemory, NamesOutsideTheFolderAreRefused)
{
    TempAppDir app;
    FileMappingMemory memory;
    memory.init();
    memory.setCreateNewFile(true);
    // Creating files is allowed here, so a missing file cannot be the reason for a refusal: the
    // name itself must be.
    for (const char *name : {"../escape", "a/b", "a\\b", ".", "..", ""})
        EXPECT_FALSE(memory.changeFile(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(QFile::exists(app.filePath(QStringLiteral("reserve/escape"))));
}

TEST(FileMappingMemory, TinyFilesAreNeverUsed)
{
    TempAppDir app;
    ASSERT_TRUE(app.writeFile(QStringLiteral("reserve/InternalMemory/tiny"), QByteArray(60, '\0')));
    FileMappingMemory memory;
    memory.init();
    // A file of 60 bytes can be chosen, yet even word 0 is out of range in it.
    ASSERT_TRUE(memory.changeFile(QStringLiteral("tiny")));
    EXPECT_FALSE(memory.checkOffset(0, 2));
    QFile::remove(mappingFolder(app) + QStringLiteral("/tiny"));
    EXPECT_FALSE(memory.isValid());
}

// Memory files hold every block, so that a full disk cannot refuse a word
// later; a new one the disk cannot hold is refused, told, and not left.
TEST(FileMappingMemory, MemoryFilesHoldEveryBlockAndOneAFullDiskCannotHoldIsRefused)
{
    TestHost host;
    TempAppDir app;
    FileMappingMemory memory;
    memory.init();
    EXPECT_GE(allocatedBytes(mappingFolder(app) + QStringLiteral("/file_mapping_memory")), 2097150);

    memory.setCreateNewFile(true);
    memory.setDefaultNewFileSize(500);
    {
        // The limit lasts for this scope only, so the same change of file succeeds further down.
        const FileSizeLimit full(100);
        EXPECT_FALSE(memory.changeFile(QStringLiteral("new")));
    }
    EXPECT_FALSE(QFile::exists(mappingFolder(app) + QStringLiteral("/new")));
    EXPECT_EQ(memory.fileName(), QStringLiteral("file_mapping_memory"));
    ASSERT_EQ(host.messageCenter().posted().size(), 1);
    EXPECT_TRUE(host.messageCenter().posted().at(0).text.contains(QStringLiteral("cannot be stored: File too large")))
        << qPrintable(host.messageCenter().posted().at(0).text);

    ASSERT_TRUE(memory.changeFile(QStringLiteral("new")));
    EXPECT_GE(allocatedBytes(mappingFolder(app) + QStringLiteral("/new")), 1048);
}
