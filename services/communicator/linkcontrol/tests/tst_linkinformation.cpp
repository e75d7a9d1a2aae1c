// The link information (status tags and the sub-link view) and the
// controller observer (station control through tags), against recording
// links and the tag database of a fixture project.
#include "communicatorcontrollerobserver.h"
#include "controllertesting.h"
#include "fakelink.h"
#include "linkinformation.h"
#include "sublinkinformationtable.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

QJsonObject tag(int id, const QString &address, int type = 4)
{
    return QJsonObject{{"id", id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", 0}, {"type", type},
                       {"address", address}};
}

// Control and status tags on link 0.
QJsonObject controlProject()
{
    const QJsonArray tags{tag(5, "@5"),   tag(10, "@10"),      tag(11, "@11"),     tag(12, "@12"), tag(13, "@13"),
                          tag(14, "@14", 3), tag(16, "@16.0", 0), tag(20, "@20"), tag(21, "@21")};
    const QJsonArray rows{
        QJsonObject{{"node", 1}, {"link", 2}, {"station", 1}, {"tag", 5}, {"retryTag", 10}, {"timeoutTag", 11},
                    {"connectTag", 12}, {"disconnectTag", 13}, {"stationTag", 14}, {"autoDisconnect", 1},
                    {"disconnectAutoReset", 1}},
        // Ignored: no station, and a link that was not built.
        QJsonObject{{"node", 2}, {"link", 2}, {"station", -1}, {"retryTag", 20}},
        QJsonObject{{"node", 3}, {"link", 9}, {"station", 1}, {"retryTag", 21}},
        QJsonObject{{"node", 4}, {"link", 3}, {"station", 2}, {"connectTag", 16}},
    };
    return QJsonObject{{"tags", tags}, {"sublinkStatus", rows}};
}

QString key(int tagId)
{
    return tagCommand(tagId).stringKey();
}

QByteArray tagBytes(int tagId, int value)
{
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(tagId, value, bytes);
    return bytes;
}

QString writeLine(const char *operation, int tagId, int value)
{
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(operation), key(tagId),
                                          QString::fromLatin1(tagBytes(tagId, value).toHex()));
}

class ControllerObserverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        device.retries[1] = 3;
        device.timeouts[1] = 1200;
        ASSERT_TRUE(observer.initData({{0, &link0}, {2, &device}, {3, &other}}));
        link0.log.clear();
        device.log.clear();
    }

    ControllerProject project{controlProject(), {}};
    FakeLink link0{"IM"};
    FakeLink device{"PLC1"};
    FakeLink other{"PLC3"};
    CommunicatorControllerObserver observer;
};

} // namespace

TEST(ControllerObserverSetUp, RegistersTheControlTagsOfBuiltLinks)
{
    ControllerProject project(controlProject(), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    FakeLink link0("IM");
    FakeLink device("PLC1");
    FakeLink other("PLC3");
    device.retries[1] = 3;
    device.timeouts[1] = 1200;
    CommunicatorControllerObserver observer;
    ASSERT_TRUE(observer.initData({{0, &link0}, {2, &device}, {3, &other}}));

    // Retry count and time-out are written into their tags at once.
    EXPECT_EQ(link0.log, QStringList({writeLine("writeOnly", 10, 3), writeLine("writeOnly", 11, 1200)}));
    EXPECT_EQ(device.log, QStringList({"setAutoDisconnect 1 1", "setDisconnectRest 1"}));
    QStringList keys;
    for (int i = 0; i < observer.numberOfCommunicateCommand(); ++i)
        keys << observer.commandAt(i)->stringKey();
    EXPECT_EQ(keys, QStringList({key(5), key(10), key(11), key(12), key(13), key(14), key(16)}));
    EXPECT_EQ(observer.command()->stringKey(), key(5));
    EXPECT_EQ(observer.commandAt(7), nullptr);
    EXPECT_EQ(observer.commandAt(-1), nullptr);
}

TEST(ControllerObserverSetUp, NoLinkZeroNoTable)
{
    ControllerProject project(QJsonObject{{"tags", QJsonArray{tag(5, "@5")}}}, {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    FakeLink device;
    CommunicatorControllerObserver observer;
    EXPECT_FALSE(observer.initData({{2, &device}}));
    ASSERT_TRUE(project.exec("DROP TABLE SUBLINK_STATUS"));
    EXPECT_FALSE(observer.initData({{2, &device}}));
    EXPECT_EQ(observer.numberOfCommunicateCommand(), 0);
}

TEST_F(ControllerObserverTest, WritesToControlTagsBecomeStationOperations)
{
    const struct
    {
        int tagId;
        int value;
        QStringList deviceLog;
        bool reset;
    } cases[] = {
        {10, 3, {}, false},
        {10, 5, {"setRetryTimes 1 5"}, false},
        {11, 1200, {}, false},
        {11, 900, {"setTimeOut 1 900"}, false},
        {12, 0, {}, false},
        {12, 3, {"reconnect 1"}, true},
        {13, 1, {"disconnect 1"}, true},
        {14, -1, {}, false},
        {14, 0, {"setReplaceStationID 1 0"}, false},
        {14, 7, {"setReplaceStationID 1 7"}, false},
        {5, 1, {}, false},
    };
    for (const auto &c : cases) {
        device.log.clear();
        link0.log.clear();
        observer.update(nullptr, key(c.tagId), tagBytes(c.tagId, c.value));
        EXPECT_EQ(device.log, c.deviceLog) << c.tagId << "=" << c.value;
        // The reset is queued, never written inside the delivery.
        EXPECT_TRUE(link0.log.isEmpty()) << c.tagId << "=" << c.value;
        QCoreApplication::processEvents();
        const QStringList reset = c.reset ? QStringList{writeLine("writeOnly", c.tagId, 0)} : QStringList();
        EXPECT_EQ(link0.log, reset) << c.tagId << "=" << c.value;
    }
}

TEST_F(ControllerObserverTest, BitWritesConnectAndDisconnect)
{
    observer.bitupdate(nullptr, key(16), false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(other.log.isEmpty());
    EXPECT_TRUE(link0.log.isEmpty());

    observer.bitupdate(nullptr, key(16), true);
    EXPECT_EQ(other.log, QStringList({"reconnect 2"}));
    EXPECT_TRUE(link0.log.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(link0.log, QStringList({writeLine("writeOnly", 16, 0)}));

    observer.bitupdate(nullptr, key(13), true);
    EXPECT_EQ(device.log, QStringList({"disconnect 1"}));
    observer.bitupdate(nullptr, key(10), true);
    EXPECT_EQ(device.log, QStringList({"disconnect 1"}));
}

TEST_F(ControllerObserverTest, QueuedResetIsDroppedWithTheObserver)
{
    auto *shortLived = new CommunicatorControllerObserver;
    ASSERT_TRUE(shortLived->initData({{0, &link0}, {2, &device}}));
    link0.log.clear();
    shortLived->update(nullptr, key(12), tagBytes(12, 1));
    delete shortLived;
    QCoreApplication::processEvents();
    EXPECT_TRUE(link0.log.isEmpty());
}

TEST(LinkInformation, RefreshPeriodFromTheSetting)
{
    const struct
    {
        int seconds;
        int period;
    } cases[] = {{0, 1000}, {700, 600000}, {5, 5000}, {-1, 1000}, {600, 600000}, {1, 1000}, {1000000000, 600000}};
    for (const auto &c : cases)
        EXPECT_EQ(LinkInformation::refreshPeriod(c.seconds), c.period) << c.seconds;

    SystemVariable variables;
    LinkInformation information;
    EXPECT_EQ(information.refreshInterval(), 0);
    information.initStatus(0);
    EXPECT_EQ(information.refreshInterval(), 1000);
    SystemVariableSettings settings;
    settings.setStringData(SUBLINK_STATUS_REFRESH_TIME, "5");
    variables.setSettings(settings);
    information.setSystemVariable(&variables);
    information.initStatus(0);
    EXPECT_EQ(information.refreshInterval(), 5000);
}

TEST(LinkInformation, RowsAndVisibilityOfTheView)
{
    FakeLink plc1("PLC1");
    FakeLink plc3("PLC3");
    plc1.setStation(1, CommunicatorStatus::Normal);
    plc1.setStation(2, CommunicatorStatus::Error, "timeout!");
    plc1.replaced[2] = 7;
    plc3.setStation(4, CommunicatorStatus::Disconnect);
    LinkInformation information;
    for (const auto &station : {qMakePair(2, 1), qMakePair(2, 2), qMakePair(9, 1), qMakePair(3, 4)})
        information.setStatusTagData(station.first, station.second, -1);
    information.setLink({{2, &plc1}, {3, &plc3}});
    information.setupUI();
    auto *view = dynamic_cast<SublinkInformationTable *>(information.view());
    ASSERT_NE(view, nullptr);
    // Link 9 was not built: its station counts, but fills no row.
    ASSERT_EQ(view->rows().size(), 4);

    information.updateUI();
    const auto row = [view](int index) {
        const SublinkInformationTable::Row &r = view->rows().at(index);
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(r.linkId).arg(r.linkName).arg(r.stationId).arg(r.status).arg(r.replacedStationId).arg(r.errorText);
    };
    EXPECT_EQ(row(0), QStringLiteral("2 PLC1 1 1 -1 "));
    EXPECT_EQ(row(1), QStringLiteral("2 PLC1 2 2 7 timeout!"));
    EXPECT_EQ(row(2), QStringLiteral("3 PLC3 4 3 -1 "));
    EXPECT_EQ(row(3), QStringLiteral("-1  -1 0 -1 "));
    EXPECT_TRUE(view->isShown());

    // A sound station names the addresses its device refused; a station in
    // error shows its error.
    plc1.refusals[1] = QStringLiteral("D9300: error code=06");
    plc1.refusals[2] = QStringLiteral("Q5: invalid address");
    information.updateUI();
    EXPECT_EQ(row(0), QStringLiteral("2 PLC1 1 1 -1 Refused D9300: error code=06"));
    EXPECT_EQ(row(1), QStringLiteral("2 PLC1 2 2 7 timeout!"));
    plc1.refusals.clear();

    // Disconnected and unknown stations do not count as failed.
    plc1.setStation(2, CommunicatorStatus::Unknown);
    information.updateUI();
    EXPECT_FALSE(view->isShown());

    plc1.setStation(2, CommunicatorStatus::Error, "again");
    view->setScreenSaverActive(true);
    information.updateUI();
    EXPECT_FALSE(view->isShown());
    view->setScreenSaverActive(false);
    information.updateUI();
    EXPECT_TRUE(view->isShown());

    information.hideSublinkInformationDialog();
    information.updateUI();
    EXPECT_FALSE(view->isShown());
    information.showSublinkInformationDialog();
    information.updateUI();
    EXPECT_TRUE(view->isShown());
    view->setScreenSaverActive(true);
    view->setShowRequested(false);
    information.updateUI();
    EXPECT_TRUE(view->isShown());
}

// Asked for, the view shows the stations as they are now, not as the last
// refresh tick found them (up to ten minutes before).
TEST(LinkInformation, TheViewAskedForShowsTheStationsOfNow)
{
    FakeLink plc("PLC1");
    plc.setStation(1, CommunicatorStatus::Normal);
    LinkInformation information;
    information.setStatusTagData(2, 1, -1);
    information.setLink({{2, &plc}});
    information.setupUI();
    auto *view = dynamic_cast<SublinkInformationTable *>(information.view());
    ASSERT_NE(view, nullptr);
    plc.refusals[1] = QStringLiteral("HR20000: illegal data address");
    information.showSublinkInformationDialog();
    EXPECT_TRUE(view->isShown());
    EXPECT_EQ(view->rows().at(0).status, int(CommunicatorStatus::Normal));
    EXPECT_EQ(view->rows().at(0).errorText, QStringLiteral("Refused HR20000: illegal data address"));
}

TEST(LinkInformation, StatusTagsFollowTheStationsErrorState)
{
    ControllerProject project(controlProject(), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    FakeLink link0("IM");
    FakeLink plc1("PLC1");
    plc1.setStation(1, CommunicatorStatus::Error, "no answer");
    plc1.setStation(2, CommunicatorStatus::Error, "no answer");
    LinkInformation information;
    information.setStatusTagData(2, 1, 5);
    information.setStatusTagData(2, 2, -1);
    information.setLink({{0, &link0}, {2, &plc1}});

    information.statusChanged(2, 1, false);
    information.statusChanged(2, 2, false);
    information.statusChanged(9, 1, false);
    information.statusChanged(2, 1, false);
    plc1.setStation(1, CommunicatorStatus::Disconnect);
    information.timerout();
    // Both changes are written, with the error state at tick time.
    EXPECT_EQ(link0.log, QStringList({"write " + key(5) + " 01", "write " + key(5) + " 01"}));

    link0.log.clear();
    plc1.setStation(1, CommunicatorStatus::Normal);
    information.statusChanged(2, 1, true);
    information.timerout();
    EXPECT_EQ(link0.log, QStringList({"write " + key(5) + " 00"}));
    link0.log.clear();
    information.timerout();
    EXPECT_TRUE(link0.log.isEmpty());
}

TEST(LinkInformation, OperatorRequestsReachTheLink)
{
    FakeLink plc1("PLC1");
    LinkInformation information;
    information.setLink({{2, &plc1}});
    information.toggleConnection(2, 1);
    information.changeStationID(2, 1, 7);
    information.toggleConnection(9, 1);
    information.changeStationID(9, 1, 7);
    EXPECT_EQ(plc1.log, QStringList({"toggle 1", "setReplaceStationID 1 7"}));
    EXPECT_TRUE(information.checkCommunicatorIsValid(2));
    EXPECT_FALSE(information.checkCommunicatorIsValid(9));
    EXPECT_EQ(information.sublinkInformationWidget(), nullptr);
}
