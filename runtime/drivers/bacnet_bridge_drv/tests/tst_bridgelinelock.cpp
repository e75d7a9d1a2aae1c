// The claim of a line held by another process, as a bridge server holds
// it, and the process it names: only the process that holds the claim is
// ever ended. The line's users, as the drivers count themselves.
#include "bridgelinelock.h"

#include "drivertools.h"
#include "foreignplant.h"
#include "kmessagecenter.h"
#include "testhost.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A process that claims the line's file as the server does and writes the
// given process id into it (its own when none), then waits for its input
// to close.
const char HolderScript[] = R"(
import fcntl, os, struct, sys
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o600)
fcntl.fcntl(fd, getattr(fcntl, 'F_OFD_SETLK', 37), struct.pack('hh4xqqi4x', fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0))
os.ftruncate(fd, 0)
os.pwrite(fd, (sys.argv[2] if len(sys.argv) > 2 else str(os.getpid())).encode() + b'\n', 0)
print('held', flush=True)
sys.stdin.read()
)";

class BridgeLineLockTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (QProcess *process : {&holder, &bystander}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
    }

    // The holder, naming `writtenPid` (its own when 0); false when it
    // does not hold the claim in time.
    bool hold(qint64 writtenPid = 0)
    {
        QStringList arguments{QStringLiteral("-c"), QString::fromLatin1(HolderScript), BridgeLineLock::path(port)};
        if (writtenPid != 0)
            arguments.append(QString::number(writtenPid));
        holder.start(QStringLiteral("python3"), arguments);
        return holder.waitForStarted(10000)
            && waitUntil([this] { return holder.readAllStandardOutput().contains("held") || !holder.isOpen(); }, 20000)
            && line.isHeld();
    }
    bool startBystander()
    {
        bystander.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        return bystander.waitForStarted(10000);
    }

    // A port number no other test of any process uses.
    const unsigned int port = unsigned(QCoreApplication::applicationPid()) * 16 + 15;
    BridgeLineLock line{port};
    QProcess holder;
    QProcess bystander;
};

} // namespace

TEST_F(BridgeLineLockTest, EndsTheProcessThatHoldsTheClaimAndFreesIt)
{
    ASSERT_TRUE(hold());
    EXPECT_TRUE(line.endHolder(10000));
    EXPECT_FALSE(line.isHeld());
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(holder.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(line.take());
}

TEST_F(BridgeLineLockTest, NeverEndsAProcessThatDoesNotHoldTheClaim)
{
    ASSERT_TRUE(startBystander());
    // Named by the holder of the claim, and named in a file nobody holds.
    ASSERT_TRUE(hold(bystander.processId()));
    EXPECT_FALSE(line.endHolder(1000));
    EXPECT_TRUE(line.isHeld());
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(holder.exitStatus(), QProcess::NormalExit);
    ASSERT_FALSE(line.isHeld());
    EXPECT_FALSE(line.endHolder(1000));
    EXPECT_EQ(bystander.state(), QProcess::Running);
    EXPECT_TRUE(ProcessIsRunning(bystander.processId()));
}

TEST_F(BridgeLineLockTest, NeverEndsItsOwnProcess)
{
    BridgeLineLock own(port);
    ASSERT_TRUE(own.take());
    // The file names this process, which holds the claim.
    EXPECT_TRUE(line.isHeld());
    EXPECT_FALSE(line.endHolder(1000));
    EXPECT_FALSE(own.endHolder(1000));
    EXPECT_TRUE(line.isHeld());
}

namespace {

unsigned int usersTestPort()
{
    // A port number of this process's own.
    return static_cast<unsigned int>(QCoreApplication::applicationPid()) * 16 + 7;
}

} // namespace

// A host's driver counts among the line's users for as long as it lives;
// the users are seen by another opening of the file, as the server has it.
TEST(BridgeLineUsers, AUserCountsUntilItGoes)
{
    BridgeLineUsers server(usersTestPort());
    EXPECT_FALSE(server.anyone());
    {
        BridgeLineUsers first(usersTestPort());
        BridgeLineUsers second(usersTestPort());
        ASSERT_TRUE(first.join());
        ASSERT_TRUE(second.join());
        EXPECT_TRUE(server.anyone());
        {
            BridgeLineUsers gone(usersTestPort());
            ASSERT_TRUE(gone.join());
        }
        EXPECT_TRUE(server.anyone());
    }
    EXPECT_FALSE(server.anyone());
}

// The users' file removed under a joined user: a server opening the name
// afresh sees no one until the user joins again, and then sees it on the
// new file; joining again on a file that stayed keeps the one claim.
TEST(BridgeLineUsers, AUserJoinedAgainCountsOnTheFileNowUnderTheName)
{
    const unsigned int port = usersTestPort() + 1;
    BridgeLineUsers user(port);
    ASSERT_TRUE(user.join());
    ASSERT_TRUE(user.join());
    EXPECT_TRUE(BridgeLineUsers(port).anyone());
    ASSERT_TRUE(QFile::remove(BridgeLineUsers::path(port)));
    EXPECT_FALSE(BridgeLineUsers(port).anyone());
    ASSERT_TRUE(user.join());
    EXPECT_TRUE(BridgeLineUsers(port).anyone());
    ASSERT_TRUE(QFile::remove(BridgeLineUsers::path(port)));
}

// A user in another process, ended by a kill: the kernel lets its claim go.
TEST(BridgeLineUsers, AKilledUserCountsNoMore)
{
    QProcess user;
    user.start(QStringLiteral("python3"),
               {QStringLiteral("-c"), QStringLiteral(R"(
import fcntl, os, struct, sys
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o600)
fcntl.fcntl(fd, getattr(fcntl, 'F_OFD_SETLK', 37), struct.pack('hh4xqqi4x', fcntl.F_RDLCK, os.SEEK_SET, 0, 0, 0))
print('joined', flush=True)
sys.stdin.read()
)"),
                BridgeLineUsers::path(usersTestPort())});
    ASSERT_TRUE(waitUntil([&] { return user.readAllStandardOutput().contains("joined"); }, 10000));
    BridgeLineUsers server(usersTestPort());
    EXPECT_TRUE(server.anyone());
    user.kill();
    ASSERT_TRUE(user.waitForFinished(10000));
    EXPECT_FALSE(server.anyone());
}

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Another local account put, under the line's names in the temporary
// folder, a link to a file of this user or a file of its own: neither the
// claim nor the users' file is taken, and the file behind is left as it
// was.
TEST(BridgeLineFiles, WhatAnotherAccountPutUnderTheLinesNamesIsRefused)
{
    ForeignPlant plant;
    ASSERT_TRUE(plant.isValid());
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    const QString victim = own.filePath(QStringLiteral("victim"));
    const QByteArray secret("secret of this user\n");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(secret) == secret.size());
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    const unsigned int port = static_cast<unsigned int>(QCoreApplication::applicationPid()) * 16 + 3;
    const auto takeLine = [](unsigned int number) { return BridgeLineLock(number).take(); };
    const auto joinUsers = [](unsigned int number) { return BridgeLineUsers(number).join(); };
    const struct
    {
        const char *name;
        QString path;
        bool link;
        std::function<bool(unsigned int)> claim;
        unsigned int port;
    } cases[] = {
        {"the line's claim, a link", BridgeLineLock::path(port), true, takeLine, port},
        {"the line's claim, a file", BridgeLineLock::path(port + 1), false, takeLine, port + 1},
        {"the line's users, a link", BridgeLineUsers::path(port), true, joinUsers, port},
        {"the line's users, a file", BridgeLineUsers::path(port + 1), false, joinUsers, port + 1},
    };
    const QByteArray planted("planted\n");
    for (const auto &c : cases) {
        ASSERT_TRUE(c.link ? plant.plantLink(c.path, victim) : plant.plantFile(c.path, planted)) << c.name;
        EXPECT_FALSE(c.claim(c.port)) << c.name;
        EXPECT_EQ(contentOf(victim), secret) << c.name;
        if (!c.link)
            EXPECT_EQ(contentOf(c.path), planted) << c.name;
    }
    EXPECT_FALSE(BridgeLineLock(port).isHeld());
    EXPECT_FALSE(BridgeLineUsers(port).anyone());
}

// A file of this user under the line's name, open to others (left by hand
// or under another umask): others could lock it or write a process id
// into it. The claim is refused, with the mode as its cause, told in the
// message center once.
TEST(BridgeLineFiles, AFileOfThisUserOpenToOthersIsRefusedWithItsCause)
{
    TestMessageCenter center;
    KHost::setMessageCenter(&center);
    const std::shared_ptr<void> unregister(nullptr, [](void *) { KHost::setMessageCenter(nullptr); });
    // A port of its own each run: each file is told once per process.
    static unsigned int run = 0;
    const unsigned int port = static_cast<unsigned int>(QCoreApplication::applicationPid()) * 16 + 7 + 65536 * ++run;
    QFile file(BridgeLineLock::path(port));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.setPermissions(QFileDevice::Permissions(0x6666)));
    file.close();
    BridgeLineLock line(port);
    EXPECT_FALSE(line.take());
    EXPECT_FALSE(line.isHeld());
    EXPECT_TRUE(line.refusal().contains(QStringLiteral("mode 0666"))) << qPrintable(line.refusal());
    ASSERT_EQ(center.posted().size(), 1);
    EXPECT_TRUE(center.posted().first().text.contains(line.refusal())) << qPrintable(center.posted().first().text);
    QFile::remove(BridgeLineLock::path(port));
}
