// Writing on a stick whose folders and files were laid to lead elsewhere.
#include "exportfolder.h"
#include "guardedfolders.h"
#include "kmessagecenter.h"
#include "storagesync.h"
#include "storagewrite.h"
#include "testhost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the message center was told, as "title: text".
class Told
{
public:
    Told() { KHost::setMessageCenter(&m_center); }
    ~Told() { KHost::setMessageCenter(nullptr); }

    QStringList lines() const
    {
        QStringList told;
        for (const TestMessageCenter::Message &message : m_center.posted())
            told << message.title + QStringLiteral(": ") + message.text;
        return told;
    }

private:
    TestMessageCenter m_center;
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StorageWriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(stick()));
        ASSERT_TRUE(QDir().mkpath(elsewhere()));
        QFile victim(elsewhere("victim"));
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("untouched");
    }

    QString stick(const QString &name = QString()) const { return m_dir.filePath(QStringLiteral("stick/") + name); }
    QString elsewhere(const QString &name = QString()) const
    {
        return m_dir.filePath(QStringLiteral("elsewhere/") + name);
    }
    QStringList elsewhereEntries() const
    {
        return QDir(elsewhere()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    Told told;
};

} // namespace

TEST_F(StorageWriteTest, FoldersAreMadeAndEnteredOneByOne)
{
    QString refusal;
    EXPECT_EQ(StorageWrite::enterFolders(stick(), QStringLiteral("KExport_Data/Group 1/2024"), &refusal),
              QDir(stick()).absolutePath() + QStringLiteral("/KExport_Data/Group 1/2024"));
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_TRUE(QFileInfo(stick("KExport_Data/Group 1/2024")).isDir());
    EXPECT_EQ(ExportFolder::below(stick()), QDir(stick()).absoluteFilePath(QStringLiteral("KExport_Data")));
    EXPECT_TRUE(told.lines().isEmpty());
}

TEST_F(StorageWriteTest, AFolderThatIsALinkOrNoFolderIsRefusedAndTold)
{
    ASSERT_TRUE(QFile::link(elsewhere(), stick("KExport_Data")));
    ASSERT_TRUE(QDir().mkpath(stick("real")));
    ASSERT_TRUE(QFile::link(elsewhere(), stick("real/inner")));
    QFile plain(stick("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    struct Case { const char *relative; const char *why; };
    const Case cases[] = {
        {"KExport_Data", "KExport_Data is a link"},
        {"KExport_Data/Group", "KExport_Data is a link"},
        {"real/inner/Group", "real/inner is a link"},
        {"plain/Group", "plain is no folder"},
        {"real/../KExport_Data", ".. climbs"},
    };
    for (const Case &c : cases) {
        const int before = told.lines().size();
        QString refusal;
        EXPECT_TRUE(StorageWrite::enterFolders(stick(), QLatin1String(c.relative), &refusal).isEmpty()) << c.relative;
        EXPECT_TRUE(refusal.endsWith(QLatin1String(c.why))) << c.relative << ": " << qPrintable(refusal);
        ASSERT_EQ(told.lines().size(), before + 1) << c.relative;
        EXPECT_EQ(told.lines().last(), QStringLiteral("Storage: Nothing written: ") + refusal);
    }
    EXPECT_TRUE(ExportFolder::below(stick()).isEmpty());
    EXPECT_EQ(elsewhereEntries(), QStringList{QStringLiteral("victim")});
}

TEST_F(StorageWriteTest, AFileIsOpenedOnlyWhereNoLinkOrSpecialFileStands)
{
    ASSERT_TRUE(QFile::link(elsewhere("planted.png"), stick("screen_dangling.png")));
    ASSERT_TRUE(QFile::link(elsewhere("victim"), stick("screen_existing.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(stick("pipe.txt")).constData(), 0644), 0);
    // A reader, so that a writer that took the pipe would not block.
    const int reader = ::open(QFile::encodeName(stick("pipe.txt")).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (const char *name : {"screen_dangling.png", "screen_existing.png", "pipe.txt"}) {
        for (const QIODevice::OpenMode mode :
             {QIODevice::OpenMode(QIODevice::WriteOnly), QIODevice::Append | QIODevice::Text}) {
            QFile file(stick(QLatin1String(name)));
            QString refusal;
            EXPECT_FALSE(StorageWrite::open(file, mode, &refusal)) << name;
            EXPECT_FALSE(file.isOpen()) << name;
            EXPECT_TRUE(refusal.contains(QLatin1String(name))) << qPrintable(refusal);
        }
    }
    ::close(reader);
    EXPECT_EQ(elsewhereEntries(), QStringList{QStringLiteral("victim")});
    EXPECT_EQ(contentOf(elsewhere("victim")), "untouched");
    EXPECT_TRUE(StorageWrite::taken(stick("screen_dangling.png")));
    EXPECT_FALSE(StorageWrite::taken(stick("screen_free.png")));
}

TEST_F(StorageWriteTest, APlainFileIsMadeReplacedOrAppendedTo)
{
    const QString path = stick("history.txt");
    const auto write = [&](QIODevice::OpenMode mode, const QByteArray &bytes) {
        QFile file(path);
        QString refusal;
        EXPECT_TRUE(StorageWrite::open(file, mode, &refusal)) << qPrintable(refusal);
        file.write(bytes);
    };
    write(QIODevice::WriteOnly, "first\n");
    write(QIODevice::Append | QIODevice::Text, "second\n");
    EXPECT_EQ(contentOf(path), "first\nsecond\n");
    write(QIODevice::WriteOnly | QIODevice::Truncate, "again\n");
    EXPECT_EQ(contentOf(path), "again\n");
    EXPECT_TRUE(told.lines().isEmpty());
}

namespace {

// What the after-open hook does once, then no more.
std::function<void()> &onceAfterOpen()
{
    static std::function<void()> action;
    return action;
}

void runOnceAfterOpen(const QString &)
{
    const std::function<void()> action = std::move(onceAfterOpen());
    onceAfterOpen() = nullptr;
    if (action)
        action();
}

} // namespace

// Another account swaps a folder it may move on the stick for a link to a
// folder only the runtime may write, right after the runtime checked it,
// or once the writer holds the folder. No write lands there: before, the
// writer refuses the link; after, it writes into the folder it checked.
TEST_F(StorageWriteTest, AFolderSwappedForALinkAfterItsCheckLeadsNoWriteElsewhere)
{
    struct Writer { const char *name; std::function<bool(const QString &path)> write; };
    const Writer writers[] = {
        {"whole file", [](const QString &path) { return writeWholeFile(path, QByteArray("data")).ok; }},
        {"append", [](const QString &path) {
             return appendWhole(path, [](QFileDevice &file) { return file.write("data") == 4; }).ok;
         }},
        {"open", [](const QString &path) {
             QFile file(path);
             return StorageWrite::open(file, QIODevice::WriteOnly) && file.write("data") == 4;
         }},
    };
    GuardedFolders::setAfterOpenHook(&runOnceAfterOpen);
    int round = 0;
    for (const Writer &writer : writers) {
        for (const bool whileWriting : {false, true}) {
            const char *when = whileWriting ? ", swapped while writing" : ", swapped before";
            const QString moved = stick(QStringLiteral("moved%1").arg(++round));
            const auto swap = [&] {
                ASSERT_TRUE(QDir().rename(stick("KExport_Data"), moved));
                ASSERT_TRUE(QFile::link(elsewhere(), stick("KExport_Data")));
            };
            QFile::remove(stick("KExport_Data"));
            QDir(elsewhere("Group")).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(elsewhere("Group")));
            const QString folder = StorageWrite::enterFolders(stick(), QStringLiteral("KExport_Data/Group"));
            ASSERT_FALSE(folder.isEmpty()) << writer.name;
            if (whileWriting)
                onceAfterOpen() = swap;
            else
                swap();
            const bool written = writer.write(folder + QStringLiteral("/log.txt"));
            onceAfterOpen() = nullptr;
            EXPECT_EQ(written, whileWriting) << writer.name << when;
            EXPECT_EQ(QDir(elsewhere("Group")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList())
                << writer.name << when;
            if (whileWriting) {
                EXPECT_EQ(contentOf(moved + QStringLiteral("/Group/log.txt")), "data") << writer.name;
            }
        }
    }
    GuardedFolders::setAfterOpenHook(nullptr);
    EXPECT_EQ(contentOf(elsewhere("victim")), "untouched");
}
