/*
 * Checks the permission bits left on real files after OwnerOnly has handled a database path, its
 * journal files or a symbolic link.
 */
#include "owneronly.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat status;
    // lstat describes a link itself, not its target. The mask drops the file type bits, so 0100644
    // becomes 0644; a file that cannot be examined gives 0, which matches no expected mode.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

void make(const QString &path, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("digests");
    file.close();
    // The mode is set explicitly because the umask limits what creating a file grants. Setting it
    // after the write also lets 0400 be tested.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

} // namespace

TEST(OwnerOnly, ADatabaseAndItsJournalsAreClosedToOthersWhateverTheirMode)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("project.db"));
    const mode_t modes[] = {0644, 0666, 0600, 0400, 0777};
    for (const mode_t mode : modes) {
        // Later rounds reopen the same files for writing, which works because the previous round
        // left them at 0600.
        make(database, mode);
        make(database + QStringLiteral("-wal"), mode);
        QString error;
        EXPECT_TRUE(OwnerOnly::restrictDatabase(database, &error)) << qPrintable(error);
        EXPECT_EQ(modeOf(database), mode_t(0600)) << std::oct << mode;
        EXPECT_EQ(modeOf(database + QStringLiteral("-wal")), mode_t(0600)) << std::oct << mode;
    }
    // A journal that was absent must not be created by the call, and an in-memory database
    // succeeds though it has no file.
    EXPECT_FALSE(QFile::exists(database + QStringLiteral("-journal")));
    EXPECT_TRUE(OwnerOnly::restrictDatabase(QStringLiteral(":memory:")));
}

// A link is refused, and what it points at keeps its mode.
TEST(OwnerOnly, ALinkIsNotFollowed)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("someone-elses"));
    make(other, 0644);
    const QString link = dir.filePath(QStringLiteral("project.db"));
    ASSERT_TRUE(QFile::link(other, link));
    QString error;
    EXPECT_FALSE(OwnerOnly::restrict(link, &error));
    EXPECT_TRUE(error.contains(QLatin1String("link"))) << qPrintable(error);
    // A chmod that followed the link would have changed this mode.
    EXPECT_EQ(modeOf(other), mode_t(0644));
}
