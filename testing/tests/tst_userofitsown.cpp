// A test's children as a user of their own: the folder and the test's own
// folders above it are open to that user while the test holds it, and are
// as they were once it is done.
#include "userofitsown.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct FolderState
{
    QFileDevice::Permissions permissions;
    uint owner;
    uint group;

    bool operator==(const FolderState &other) const
    {
        return permissions == other.permissions && owner == other.owner && group == other.group;
    }
};

void PrintTo(const FolderState &state, std::ostream *out)
{
    // Qt's flags in hexadecimal read as owner, user, group and other.
    *out << std::hex << "permissions " << int(state.permissions) << std::dec << ", owner " << state.owner << ':'
         << state.group;
}

FolderState stateOf(const QString &path)
{
    const QFileInfo info(path);
    return {info.permissions(), info.ownerId(), info.groupId()};
}

TEST(UserOfItsOwn, OpensTheFoldersWhileItLivesAndPutsThemBack)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the test runs as a user of its own already";
    QTemporaryDir outer(QDir::tempPath() + QStringLiteral("/hmi-outer-XXXXXX"));
    ASSERT_TRUE(outer.isValid());
    const QString inner = outer.path() + QStringLiteral("/hmi-inner");
    const QString folder = inner + QStringLiteral("/folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(inner, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    // Up to the run's own temporary folder, which is the test's too.
    const QStringList paths = {folder, inner, outer.path(), QDir::tempPath()};
    QList<FolderState> before;
    for (const QString &path : paths)
        before.append(stateOf(path));

    {
        const UserOfItsOwn user(folder);
        ASSERT_FALSE(user.command().isEmpty());
        const QStringList touch = user.command() + QStringList{"touch", folder + QStringLiteral("/made")};
        EXPECT_EQ(QProcess::execute(touch.first(), touch.mid(1)), 0) << "the user cannot write in the folder";
    }

    for (int k = 0; k < paths.size(); ++k)
        EXPECT_EQ(stateOf(paths.at(k)), before.at(k)) << qPrintable(paths.at(k));
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/made")).ownerId(), before.first().owner);
}

} // namespace
