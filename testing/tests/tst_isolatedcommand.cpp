// hmi_isolated runs its command as the test main runs a test: a temp and a
// root folder of its own, gone after it, an IPC namespace of its own, and
// the command's exit status as its own.
#include <QDir>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct CommandOutcome
{
    int exitCode = -1;
    QStringList lines;
};

// `command` run under hmi_isolated.
CommandOutcome isolated(const QStringList &command)
{
    QProcess process;
    process.start(QStringLiteral(HMI_ISOLATED), command);
    CommandOutcome run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

CommandOutcome isolatedScript(const QString &script)
{
    return isolated({QStringLiteral("sh"), QStringLiteral("-c"), script});
}

// This process's IPC namespace, as "ipc:[inode]".
QString ownIpcNamespace()
{
    char target[64] = {};
    const ssize_t length = ::readlink("/proc/self/ns/ipc", target, sizeof target - 1);
    return length > 0 ? QString::fromLatin1(target, int(length)) : QString();
}

} // namespace

TEST(IsolatedCommand, TheCommandHasItsOwnFoldersAndIpcNamespaceAndTheFoldersGoAfterIt)
{
    const CommandOutcome run = isolatedScript(QStringLiteral("echo \"$TMPDIR\"; echo \"$HMI_ROOT_DIR\"; readlink /proc/self/ns/ipc; "
                                            "test -d \"$HMI_ROOT_DIR\" && echo root-made"));
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 4) << qPrintable(run.lines.join('\n'));
    const QString temp = run.lines.at(0);
    EXPECT_NE(temp, qEnvironmentVariable("TMPDIR"));
    EXPECT_TRUE(temp.startsWith(QDir::tempPath() + QStringLiteral("/hmi-test-"))) << qPrintable(temp);
    EXPECT_EQ(run.lines.at(1), temp + QStringLiteral("/root"));
    EXPECT_TRUE(run.lines.at(2).startsWith(QStringLiteral("ipc:["))) << qPrintable(run.lines.at(2));
    EXPECT_NE(run.lines.at(2), ownIpcNamespace()) << "the caller's IPC namespace";
    EXPECT_EQ(run.lines.at(3), QStringLiteral("root-made"));
    EXPECT_FALSE(QDir(temp).exists()) << "left behind";
}

TEST(IsolatedCommand, ExitsAsTheCommandDid)
{
    EXPECT_EQ(isolatedScript(QStringLiteral("exit 3")).exitCode, 3);
    EXPECT_EQ(isolatedScript(QStringLiteral("kill -TERM $$")).exitCode, 128 + 15);
    EXPECT_EQ(isolated({QStringLiteral("/nonexistent/program")}).exitCode, 127);
    EXPECT_EQ(isolated({}).exitCode, 2) << "no command";
}
