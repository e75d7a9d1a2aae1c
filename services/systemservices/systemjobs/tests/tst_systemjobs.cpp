// The system jobs on a fixture project's tag database, with a recorder in
// place of link control.
#include "controllertesting.h"
#include "linkcontrolnodeselector.h"
#include "messagecapture.h"
#include "systemjobitem.h"
#include "systemjobservice.h"
#include "systemvariablesettings.h"
#include "testhost.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

class RecordingSelector : public NodeIndexSelector
{
public:
    bool selectNode(int linkId, int index, QString *reason) override
    {
        calls.append({linkId, index});
        if (!accept)
            *reason = QStringLiteral("refused %1").arg(index);
        return accept;
    }

    QList<QPair<int, int>> calls;
    bool accept = true;
};

QJsonObject tag(int id, int link, const QString &address)
{
    return QJsonObject{{"id", id}, {"name", QStringLiteral("tag%1").arg(id)}, {"link", link}, {"type", 4},
                       {"address", address}};
}

// Tags 15 and 16 on link 1, tag 17 on link 4; no link is built.
QJsonObject project()
{
    return QJsonObject{{"tags", QJsonArray{tag(15, 1, "D15"), tag(16, 1, "D16"), tag(17, 4, "D17")}}};
}

SystemVariableSettings settingsWith(const QString &nodeIndexTags)
{
    SystemVariableSettings settings;
    settings.setStringData(LINK_NODE_INDEX_TAGS, nodeIndexTags);
    return settings;
}

class SystemJobsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.isValid()) << qPrintable(fixture.error());
        jobs = SystemJobService::instance();
        jobs->setNodeIndexSelector(&selector);
    }
    void TearDown() override { SystemJobService::drop(); }

    ConnectObserverInterface *onlyJobAt(int linkId)
    {
        const QList<ConnectObserverInterface *> observers = jobs->observersAtLink(linkId);
        return observers.size() == 1 ? observers.first() : nullptr;
    }

    TestHost host;
    ControllerProject fixture{project()};
    RecordingSelector selector;
    SystemJobService *jobs = nullptr;
};

} // namespace

TEST_F(SystemJobsTest, ASettingPairMakesOneJobUnderTheLinkOfItsTag)
{
    jobs->initData(settingsWith(QStringLiteral("2:15%")));
    EXPECT_EQ(jobs->allLinks(), QList<int>{1});
    ConnectObserverInterface *job = onlyJobAt(1);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(jobs->observersAtLink(2).isEmpty()) << "filed under the link that reads the tag";
    EXPECT_EQ(job->command()->stringKey(), tagCommand(15).stringKey());
    EXPECT_EQ(job->commandAt(3), job->command());
    EXPECT_EQ(job->numberOfCommunicateCommand(), 1);
    EXPECT_FALSE(job->isReadonce());
    EXPECT_FALSE(job->isBitType());
    EXPECT_FALSE(job->testAddressHit(QStringLiteral("D15")));

    job->update(nullptr, QString(), QByteArray("\x05\x00", 2));
    EXPECT_EQ(selector.calls, (QList<QPair<int, int>>{{2, 5}}));
}

TEST_F(SystemJobsTest, LinksWithJobsComeInAscendingOrder)
{
    EXPECT_TRUE(jobs->allLinks().isEmpty());
    EXPECT_TRUE(jobs->observersAtLink(1).isEmpty());
    jobs->initData(settingsWith(QStringLiteral("2:17%3:15%5:16%")));
    EXPECT_EQ(jobs->allLinks(), (QList<int>{1, 4}));
    EXPECT_EQ(jobs->observersAtLink(1).size(), 2);
    EXPECT_EQ(jobs->observersAtLink(4).size(), 1);
}

TEST_F(SystemJobsTest, TheValueSelectsTheNodeAsALittleEndianNumber)
{
    const struct
    {
        QByteArray bytes;
        int index;
    } cases[] = {{QByteArray("\x05\x00", 2), 5},
                 {QByteArray("\x01\x02\x03\x04\x05", 5), 67305985},
                 {QByteArray(), 0},
                 {QByteArray("\xff\xff\xff\xff", 4), -1}};
    ASSERT_TRUE(jobs->addNodeIndexJob(3, 15));
    auto *job = static_cast<SystemJobItemInterface *>(jobs->observersAtLink(1).first());
    for (const auto &c : cases) {
        selector.calls.clear();
        job->update(nullptr, QStringLiteral("key"), c.bytes);
        EXPECT_EQ(job->updateKind(), SystemJobItemInterface::ByteUpdate);
        EXPECT_EQ(job->value(), c.bytes);
        EXPECT_EQ(selector.calls, (QList<QPair<int, int>>{{3, c.index}})) << c.bytes.toHex().constData();
    }

    selector.calls.clear();
    job->bitupdate(nullptr, QStringLiteral("key"), true);
    EXPECT_EQ(job->updateKind(), SystemJobItemInterface::BitUpdate);
    EXPECT_EQ(job->value(), QByteArray(1, 1));
    job->bitupdate(nullptr, QStringLiteral("key"), false);
    EXPECT_EQ(selector.calls, (QList<QPair<int, int>>{{3, 1}, {3, 0}}));
}

TEST_F(SystemJobsTest, ThePairTwiceMakesTwoJobsThatBothSelect)
{
    ASSERT_TRUE(jobs->addNodeIndexJob(3, 15));
    ASSERT_TRUE(jobs->addNodeIndexJob(3, 15));
    const QList<ConnectObserverInterface *> both = jobs->observersAtLink(1);
    ASSERT_EQ(both.size(), 2);
    for (ConnectObserverInterface *job : both)
        job->update(nullptr, QString(), QByteArray("\x02\x00", 2));
    EXPECT_EQ(selector.calls, (QList<QPair<int, int>>{{3, 2}, {3, 2}}));
}

TEST_F(SystemJobsTest, ATagThatIsNotInTheProjectIsReportedAndSkipped)
{
    MessageCapture capture;
    jobs->initData(settingsWith(QStringLiteral("3:99%4:16%")));
    EXPECT_EQ(jobs->allLinks(), QList<int>{1}) << "the other pair still makes its job";
    EXPECT_FALSE(capture.linesContaining(QStringLiteral("SystemJobService::addNodeIndexJob wrong link -1")).isEmpty());
    const auto posted = host.messageCenter().posted();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].owner, jobs);
    EXPECT_TRUE(posted[0].text.contains(QStringLiteral("99"))) << posted[0].text.toStdString();
}

TEST_F(SystemJobsTest, ARefusedNodeIsReportedUntilANodeIsSelectedAgain)
{
    ASSERT_TRUE(jobs->addNodeIndexJob(3, 15));
    ConnectObserverInterface *job = onlyJobAt(1);
    const auto *owner = dynamic_cast<QObject *>(job);
    selector.accept = false;
    job->update(nullptr, QString(), QByteArray("\x07\x00", 2));
    job->update(nullptr, QString(), QByteArray("\x08\x00", 2));
    const auto posted = host.messageCenter().posted();
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].owner, owner);
    EXPECT_EQ(posted[1].owner, owner) << "one entry per job";
    EXPECT_EQ(posted[1].text, QStringLiteral("refused 8"));

    selector.accept = true;
    job->update(nullptr, QString(), QByteArray("\x01\x00", 2));
    job->update(nullptr, QString(), QByteArray("\x00\x00", 2));
    EXPECT_EQ(host.messageCenter().removed(), QList<const QObject *>{owner}) << "removed once";
}

TEST(LinkControlNodeSelector, ALinkThatDoesNotExistIsRefusedWithTheReason)
{
    LinkControlNodeSelector selector(nullptr);
    QString reason;
    EXPECT_FALSE(selector.selectNode(9, 1, &reason));
    EXPECT_EQ(reason, QStringLiteral("Link 9 does not exist: node 1 not selected"));
}
