/*
 * Drives a whole AlarmService through its alarms' bits and checks what comes out: signals, system
 * variables, table models, history and persist files, beeps and action packs. Most tests hand a
 * list of alarms to start(), switch single rows with raise() and move a test clock by hand. That
 * clock stands at 2024-03-09 14:05:59 when a test begins, so the expected time texts follow from
 * the advances made before each event. The last test measures real time instead, to show that the
 * cost of an event does not depend on the length of the list.
 */
#include "abstracti18nengine.h"
#include "alarmscreentesting.h"
#include "alarmservice.h"
#include "alarmtablemodels.h"
#include "kactionrouter.h"
#include "kglobalnames.h"
#include "testhost.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An alarm that goes off with its bit.
AlarmItem alarm(const QString &name, bool buzzer = false)
{
    AlarmItem item = namedAlarm(name, true);
    item.setUseBuzzerNotify(buzzer);
    return item;
}

// Reads back a variable the service publishes under the "Alarm" group of the registry.
QString variable(AlarmRegistry &registry, const char *name)
{
    return registry.variables.getStringVariable(SystemVariableCatalog::makeKey("Alarm", name));
}

} // namespace

TEST_F(AlarmServiceTest, AnAlarmGoingOnAndOffIsCountedRecordedAndListed)
{
    start({alarm("Pump"), alarm("Fan"), alarm("Door")});
    QSignalSpy counts(&service, &AlarmService::activeAlarmCountChange);
    QSignalSpy rows(&service, &AlarmService::rowChanged);

    // Three events one second apart: Door on at 14:05:59, Pump on at 14:06:00 and Door off at
    // 14:06:01. The history lines below carry these times.
    raise(service, 2, true);
    fixture.clock.advance(1000);
    raise(service, 0, true);
    EXPECT_EQ(variable(registry, "Current alarm number"), "2");
    EXPECT_EQ(variable(registry, "Last alarm"), "Pump");
    EXPECT_FALSE(variable(registry, "Last alarm time").isEmpty());
    // The text follows the rows and not the order of events: Door went on first, yet Pump in row 0
    // comes first. Each name is followed by four spaces, the last one too.
    EXPECT_EQ(service.getTriggeredAlarmString(), "Pump    Door    ");
    fixture.clock.advance(1000);
    raise(service, 2, false);

    QList<int> seen;
    for (const QList<QVariant> &signal : counts)
        seen << signal.at(0).toInt();
    EXPECT_EQ(seen, QList<int>({1, 2, 1}));
    EXPECT_EQ(rows.count(), 3);
    EXPECT_EQ(service.getTriggeredAlarmString(), "Pump    ");
    EXPECT_EQ(service.currentModel()->triggeredPositions(), QList<int>({0}));
    // The off event leaves the variables of the last alarm on.
    EXPECT_EQ(variable(registry, "Current alarm number"), "2");

    // The records come oldest first after the info line, each starting with the row of its alarm.
    EXPECT_EQ(readByPython(*service.historyLog()),
              QStringList({"info 0 3 3", "2|2024.03.09 - 14:05:59|-1|Activated",
                           "0|2024.03.09 - 14:06:00|-1|Activated", "2|2024.03.09 - 14:06:01|-1|Deactivated"}));
    // Going off adds nothing to the trigger count, so Door stays at 1. The persist file already
    // holds that count while the service is still running.
    EXPECT_EQ(service.pItemAt(2)->triggerCount(), 1);
    AlarmServiceFileFunctions persist(3);
    AlarmPersistFileItem record;
    ASSERT_TRUE(persist.getItem(2, record));
    EXPECT_EQ(record.count, 1);
}

// The current alarms keep the order they went on in.
TEST_F(AlarmServiceTest, CurrentAlarmRowsStayInTriggerOrder)
{
    QList<AlarmItem> alarms;
    for (int i = 0; i < 21; ++i)
        alarms << alarm(QStringLiteral("A%1").arg(i));
    start(alarms);
    AlarmCurrentTableSourceModel &current = *service.currentModel();
    // The rows go on out of numeric order and one from the middle goes off again. The remaining
    // three must keep their sequence 20, 2, 17, which rules out both sorting and filling the gap
    // with the last entry.
    for (int row : {20, 2, 5, 17})
        raise(service, row, true);
    raise(service, 5, false);
    QStringList names;
    for (int row = 0; row < current.rowCount(); ++row)
        names << current.dataAt(row, 0);
    EXPECT_EQ(names, QStringList({"A20", "A2", "A17"}));
    EXPECT_EQ(current.dataAt(0, 4), "24-03-09 14:05:59");
    EXPECT_EQ(current.dataAt(0, 1), "A20 description");
    EXPECT_EQ(current.dataAt(0, 2), "Non Ack.");
    EXPECT_EQ(current.dataAt(0, 5), QString());
    // Three alarms are on, so row 3 is the first one past the end. It gives an empty text and no
    // background of its own.
    EXPECT_EQ(current.dataAt(3, 0), QString());
    EXPECT_FALSE(current.isCustomRowBackground(3));
    EXPECT_TRUE(current.isCustomRowBackground(2));
    EXPECT_EQ(current.headStrings(), QList<QString>({"Alarm Name", "Description", "Ack.", "Ack. Time", "Trigger Time"}));

    QSignalSpy countChanged(&current, &KTableModelInterface::rowCountChanged);
    // Alarm 2 is already listed and alarm 7 is not, so neither call may change the rows. The count
    // signal is still expected once for each call.
    current.addAlarm(2);
    current.removeAlarm(7);
    EXPECT_EQ(countChanged.count(), 2);
    EXPECT_EQ(current.rowCount(), 3);
}

// The rows of the history model are the history file's records, newest
// first, as Python's struct reads them.
TEST_F(AlarmServiceTest, TheHistoryModelShowsTheHistoryFileNewestFirst)
{
    start({alarm("Pump"), alarm("Fan")});
    // The new word is for display only: the model must show "Gone" for records that the history
    // file keeps as "Deactivated".
    service.modifyCustomizedWords(ALARM_DEACTIVATED, "Gone", 0);
    AlarmHistoryTableSourceModel &model = *service.historyModel();
    QSignalSpy changed(&model, &KTableModelInterface::rowChanged);
    QSignalSpy counted(&model, &KTableModelInterface::rowCountChanged);
    for (int event = 0; event < 5; ++event) {
        fixture.clock.advance(1000);
        // The remainders give Pump on, Fan on, Pump off, Fan off, Pump on for events 0 to 4, so
        // Pump ends with two triggers and Fan with one.
        raise(service, event % 2, event % 4 < 2);
    }
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(counted.count(), 5);

    const QStringList lines = readByPython(*service.historyLog());
    ASSERT_EQ(lines.size(), 1 + model.rowCount());
    for (int row = 0; row < model.rowCount(); ++row) {
        const QStringList fields = lines.at(lines.size() - 1 - row).split('|');
        const int alarmId = fields.at(0).toInt();
        EXPECT_EQ(model.dataAt(row, 0), alarmId == 0 ? "Pump" : "Fan") << row;
        EXPECT_EQ(model.dataAt(row, 1), fields.at(1)) << row;
        EXPECT_EQ(model.dataAt(row, 2), fields.at(3) == "Deactivated" ? "Gone" : fields.at(3)) << row;
        // The count is the alarm's present one and not the one at the time of the event, so each
        // Pump row shows 2, even the row of its first trigger.
        EXPECT_EQ(model.dataAt(row, 3), QString::number(service.pItemAt(alarmId)->triggerCount())) << row;
        EXPECT_EQ(model.detailAt(row), alarmId == 0 ? "Pump description" : "Fan description") << row;
    }
    EXPECT_EQ(model.dataAt(0, 4), QString());
    EXPECT_EQ(model.dataAt(model.rowCount(), 0), QString());
    EXPECT_EQ(model.headStrings(), QList<QString>({"Alarm Name", "Time", "State", "Trigger Count"}));

    QSignalSpy repaint(&model, &KTableModelInterface::updateTable);
    // The result names the rows whose count was reset. A second call finds nothing left to reset
    // and returns an empty set.
    EXPECT_EQ(service.clearAllTriggeredCount(), QSet<int>({0, 1}));
    EXPECT_EQ(model.dataAt(0, 3), "0");
    EXPECT_GE(repaint.count(), 1);
    EXPECT_EQ(service.clearAllTriggeredCount(), QSet<int>());
    service.clearHistory();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(AlarmServiceTest, BuzzerAlarmsBeepOneSecondEveryTwo)
{
    start({alarm("Pump", true), alarm("Fan", true), alarm("Door")});
    // Time passing with no alarm on must stay silent, and so must the Door alarm after it, which
    // is on but does not use the buzzer.
    fixture.clock.advance(2000);
    EXPECT_TRUE(registry.beeps.isEmpty());
    raise(service, 2, true);
    fixture.clock.advance(2000);
    EXPECT_TRUE(registry.beeps.isEmpty()) << "an alarm without the buzzer is silent";

    raise(service, 0, true);
    // The beat is measured from the moment the first buzzer alarm goes on. The first beep comes
    // 2000 ms later, not at once, and the others at 4000 and 6000 ms.
    const qint64 on = Clock::instance()->monotonicMs();
    fixture.clock.advance(6000);
    ASSERT_EQ(registry.beeps.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(registry.beeps.at(i).durationMs, 1000);
        EXPECT_EQ(registry.beeps.at(i).frequency, Platform::getInstance()->isX86HMI() ? 2900 : 5800);
        EXPECT_EQ(registry.beeps.at(i).atMs - on, 2000 * (i + 1)) << i;
    }
    // Fan goes on before Pump goes off, so there is no moment without a buzzer alarm and the beat
    // has to go on with a fourth beep.
    raise(service, 1, true);
    raise(service, 0, false);
    fixture.clock.advance(2000);
    EXPECT_EQ(registry.beeps.size(), 4) << "one buzzer alarm is still on";
    raise(service, 1, false);
    // Reports Fan as off a second time. A counter of buzzer alarms that dropped below zero here
    // would leave the next alarm silent, and the beep expected at the end of this test would be
    // missing.
    service.alarmItemUnTriggered(service.pItemAt(1));
    fixture.clock.advance(4000);
    EXPECT_EQ(registry.beeps.size(), 4);
    EXPECT_FALSE(service.isSoundActive());

    raise(service, 0, true);
    // The action carries no parameters and flips the buzzer setting. Pump stays on throughout, so
    // after the second flip the beeping resumes without a new trigger.
    service.process(ALARM_TOGGLE_BUZZER, {}, QString());
    fixture.clock.advance(4000);
    EXPECT_EQ(registry.beeps.size(), 4) << "switched off";
    service.process(ALARM_TOGGLE_BUZZER, {}, QString());
    fixture.clock.advance(2000);
    EXPECT_EQ(registry.beeps.size(), 5);
}

// Actions reach the service as stored texts, through the action router.
TEST_F(AlarmServiceTest, ActionsRunByTheirStoredText)
{
    // A second alarm with the name of row 0, disabled from the start, to show that an action given
    // a name reaches each alarm of that name.
    AlarmItem twin = alarm("Pump");
    twin.setEnable(false);
    start({alarm("Pump"), alarm("Fan"), twin});
    service.settingHistorySaveOptions(true, AlarmService::Local);
    service.setSupportedKActionList();
    EXPECT_EQ(service.supportedKActionList(),
              QStringList({"EnableAlarm", "ShowAlarmManage", "ShowAlarmControlPage", "ClearAlarmHistory", "Alarm2Ftp",
                           "BackupAlarmHistory", "EnableDisableBuzzer", "AlarmToggleBuzzer"}));
    KActionRouter router;
    router.addProcessor(&service);
    // Exports the action to its text form and builds a new one from it before routing, so that
    // names and parameter values have to survive storage.
    const auto run = [&](const QString &action, QMap<QString, QVariant> parameters) {
        KAction stored;
        stored.addServiceItem("AlarmService", action, "0", parameters, "0");
        router.processKAction(KAction(stored.exportStringData()).getSetting());
    };

    QSignalSpy rows(&service, &AlarmService::rowChanged);
    run("EnableAlarm", {{ALARM_ENABLE_ACT_NAME, "Pump"}, {ALARM_ENABLE_ACT_BOOL, false}});
    EXPECT_FALSE(service.isEnable(0));
    EXPECT_FALSE(service.isEnable(2));
    // The twin was already disabled, so only row 0 changes and signals. Enabling then changes both
    // rows, which brings the total to 1 + 2 = 3.
    EXPECT_EQ(rows.count(), 1);
    run("EnableAlarm", {{ALARM_ENABLE_ACT_NAME, "Pump"}, {ALARM_ENABLE_ACT_BOOL, true}});
    EXPECT_TRUE(service.isEnable(0) && service.isEnable(2));
    EXPECT_EQ(rows.count(), 3);
    // The first action names no alarm. The second has its name in lower case and carries no state.
    // Fan must stay enabled after both.
    run("EnableAlarm", {{ALARM_ENABLE_ACT_BOOL, false}});
    run("enablealarm", {{ALARM_ENABLE_ACT_NAME, "Fan"}});
    EXPECT_TRUE(service.isEnable(1));

    // Without a state parameter the action leaves the buzzer off here; with one it takes the state
    // given.
    run("EnableDisableBuzzer", {});
    EXPECT_FALSE(service.isBuzzerOn());
    run("EnableDisableBuzzer", {{ALARM_ENABLE_ACT_BOOL, true}});
    EXPECT_TRUE(service.isBuzzerOn());

    raise(service, 1, true);
    run("BackupAlarmHistory", {});
    EXPECT_EQ(QDir(fixture.app.filePath("alarm")).entryList(QDir::Files),
              QStringList({"history_24_03_09_14_05_59.txt"}));
    EXPECT_EQ(service.getExportPath(), fixture.app.filePath("alarm"));
    // Clearing the history also resets the trigger counts: the 1 that Fan gained above is back to
    // 0.
    run("ClearAlarmHistory", {});
    EXPECT_TRUE(service.historyLog()->items().isEmpty());
    EXPECT_EQ(service.pItemAt(1)->triggerCount(), 0);
}

TEST_F(AlarmServiceTest, AScreenChangeAlarmSendsItsActionPacks)
{
    TestHost host;
    KAction show;
    QMap<QString, QVariant> parameters{{"Screen Num", 33}};
    show.addServiceItem("SystemKActionProcessor", "ChangeScreen", "0", parameters, "0");
    KAction off;
    QMap<QString, QVariant> offParameters{{"Screen Num", 34}};
    off.addServiceItem("SystemKActionProcessor", "ChangeScreen", "0", offParameters, "0");
    AlarmItem screen = alarm("Screen");
    screen.addItemAction(AlarmItemAction("Show", show));
    screen.setDefaultActionIndex(0);
    screen.setNotifyWidgetType(2);
    screen.setScreenId(31);
    screen.setOffAction(AlarmItemAction("Off", off));
    start({screen, alarm("Quiet")});
    // The same receiver is connected twice on purpose. The list below still holds each pack once,
    // so a repeated connection must not double the actions.
    service.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    service.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());

    // Going on sends the default action and then the change to screen 31; going off sends the off
    // action and then the pack for screen -1. Quiet has no actions and adds nothing, nor do the
    // calls for its row 1 and for row 9, which does not exist.
    raise(service, 0, true);
    raise(service, 1, true);
    raise(service, 0, false);
    raise(service, 1, false);
    service.showCustomScreen(1);
    service.showCustomScreen(9);
    EXPECT_EQ(host.receiver().actions(),
              QList<KACTION_PACKDATA>({show.getSetting(), AlarmService::screenChangePack(31), off.getSetting(),
                                       AlarmService::screenChangePack(-1)}));
    EXPECT_EQ(AlarmService::screenChangePack(31).firstKey(), "KActionService:SystemKActionProcessor:ChangeScreen:1");
}

TEST_F(AlarmServiceTest, TheAlarmTableShowsNineColumnsInCustomizedWords)
{
    AlarmItem level = alarm("Level");
    // Register source, condition and value end up in the trigger cell next to the address set
    // below, as "HR50 < -5".
    level.setTriggerObject(AlarmTrigger::RegisterSource, AlarmTrigger::Less, -5);
    level.setGroupID(2);
    AlarmItem other = alarm("Other");
    other.setGroupID(10);
    start({level, other});
    CommunicatorCommand command;
    command.address = "HR50";
    service.pItemAt(0)->setCommunicatorCommand(command);
    // Ten colours cover the groups 0 to 9. Group 2 gets blue, while group 10 lies just past the
    // end and gets an invalid colour.
    service.setGroupColors({Qt::red, Qt::green, Qt::blue, Qt::gray, Qt::gray, Qt::gray, Qt::gray, Qt::gray, Qt::gray,
                            Qt::gray});
    // 61 seconds take the clock from 14:05:59 to 14:07:00, the acknowledgement time expected in
    // the fourth cell.
    fixture.clock.advance(61000);
    service.setAck(0, true);
    QStringList cells;
    // Goes one column past the last on purpose; column 9 must give an empty text.
    for (int column = 0; column <= 9; ++column)
        cells << service.dataAt(0, column);
    EXPECT_EQ(cells, QStringList({"Level", "Level description", "Ack.", "24-03-09 14:07:00", "0", "Enable", "Yes",
                                  "Deactivated", "HR50 < -5", ""}));
    EXPECT_EQ(service.columnCount(), 9);
    EXPECT_EQ(service.rowBackgroundColorAt(0), QColor(Qt::blue));
    EXPECT_FALSE(service.rowBackgroundColorAt(1).isValid());
    // Row 1 counts as having a background of its own even though its group has no colour. Row 2
    // does not exist and does not.
    EXPECT_TRUE(service.isCustomRowBackground(1));
    EXPECT_FALSE(service.isCustomRowBackground(2));
    EXPECT_EQ(service.dataAt(2, 0), QString());

    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    // The engine is one shared instance, so the language is remembered here and put back below;
    // otherwise later tests in the same process would run in Chinese.
    const QString language = engine->findCurrentLocaleName();
    service.modifyCustomizedWords(ALARM_ACK, QString::fromUtf8("已确认"), engine->findLocaleIndex("zh_CN"));
    // An unknown key must not create a word: asking for it at the end returns the key itself.
    service.modifyCustomizedWords("Not a text", "x", 0);
    // The word was stored for zh_CN only, so the current language still shows the old text until
    // the locale is switched. Cells and column heads then change together.
    EXPECT_EQ(service.dataAt(0, 2), "Ack.");
    engine->setCurrentLocaleName("zh_CN");
    EXPECT_EQ(service.dataAt(0, 2), QString::fromUtf8("已确认"));
    EXPECT_EQ(service.headStrings().at(2), QString::fromUtf8("已确认"));
    engine->setCurrentLocaleName(language);
    EXPECT_EQ(service.customizedWord("Not a text"), "Not a text");
}

// Acknowledging writes the persist record only when the flag changes.
TEST_F(AlarmServiceTest, AcknowledgementsAreKeptInThePersistFile)
{
    start({alarm("Pump")});
    AlarmServiceFileFunctions persist(1);
    service.setAck(0, true);
    AlarmPersistFileItem record;
    ASSERT_TRUE(persist.getItem(0, record));
    EXPECT_EQ(record.ack, 1);
    const qint64 stamped = record.ackTime;
    // Five seconds pass so that a second stamp would differ from the first. Acknowledging an alarm
    // that is already acknowledged has to keep the first time.
    fixture.clock.advance(5000);
    service.setAck(0, true);
    ASSERT_TRUE(persist.getItem(0, record));
    EXPECT_EQ(record.ackTime, stamped);
    service.setAck(0, false);
    ASSERT_TRUE(persist.getItem(0, record));
    EXPECT_EQ(record.ack, 0);
    // Row 5 does not exist with one alarm. The call is ignored and the row reads as not
    // acknowledged.
    service.setAck(5, true);
    EXPECT_FALSE(service.isAck(5));
}

// An alarm on, acknowledged, off and on again: the new occurrence is not
// acknowledged, shows no acknowledgement time, and one Ack. acknowledges it.
TEST_F(AlarmServiceTest, ANewOccurrenceIsUnacknowledgedUntilItsOwnAck)
{
    start({alarm("Pump")});
    AlarmServiceFileFunctions persist(1);
    AlarmPersistFileItem record;
    raise(service, 0, true);
    service.setAck(0, true);
    ASSERT_TRUE(service.isAck(0));
    raise(service, 0, false);
    // The clock moves between the occurrences, so an acknowledgement time left over from the first
    // could not pass for one of the second.
    fixture.clock.advance(5000);
    raise(service, 0, true);
    EXPECT_FALSE(service.isAck(0));
    EXPECT_EQ(service.dataAt(0, 2), "Non Ack.");
    EXPECT_EQ(service.dataAt(0, 3), QString());
    // The reset flag has to be in the file too, or a restart would bring the old acknowledgement
    // back for the new occurrence.
    ASSERT_TRUE(persist.getItem(0, record));
    EXPECT_EQ(record.ack, 0);

    fixture.clock.advance(1000);
    service.setAck(0, true);
    EXPECT_TRUE(service.isAck(0));
    EXPECT_EQ(service.ackTime(0).toMSecsSinceEpoch(), fixture.clock.wallMs());
    ASSERT_TRUE(persist.getItem(0, record));
    EXPECT_EQ(record.ack, 1);
}

TEST_F(AlarmServiceTest, TextsByIdReachNamesDescriptionsAndCustomizedWords)
{
    AlarmItem first = alarm("Pump");
    AlarmItem second = alarm("Fan");
    // Gives Fan's name the id of Pump's name. Ids are how texts are addressed, so with a shared
    // one a translation meant for Fan could land on Pump.
    I18nString shared = second.i18nName();
    shared.setId(first.i18nName().getId());
    second.setI18nName(shared);
    start({first, second});

    const QVector<int> ids = service.i18nStringIds();
    // Two alarms with a name and a description each give 4 ids, followed by 25 for the customized
    // words. Indexes 0 and 1 are Pump's, 2 and 3 Fan's, and the words start at 4.
    ASSERT_EQ(ids.size(), 4 + 25);
    EXPECT_EQ(QSet<int>(ids.cbegin(), ids.cend()).size(), ids.size()) << "every id once";
    const int secondName = service.pItemAt(1)->i18nName().getId();
    EXPECT_EQ(ids.at(2), secondName);
    // The clash is resolved by giving one of the two names another id, after which a text set by
    // id reaches Fan alone.
    EXPECT_NE(secondName, service.pItemAt(0)->i18nName().getId());
    service.setI18nString(secondName, 1, "Ventilator");
    EXPECT_EQ(service.pItemAt(1)->i18nName().string(1), "Ventilator");
    EXPECT_EQ(service.pItemAt(0)->i18nName().string(1), QString());
    EXPECT_EQ(service.i18nString(ids.at(3)).string(0), "Fan description");

    // The customized words follow in key order; a fresh one shows its key.
    const int firstWord = ids.at(4);
    EXPECT_EQ(service.i18nString(firstWord).string(0), "Ack.");
    service.setI18nString(firstWord, 0, "OK");
    EXPECT_EQ(service.customizedWord(ALARM_ACK), "OK");
    // An id that belongs to no text gives an empty string.
    EXPECT_TRUE(service.i18nString(-7).string(0).isEmpty());
}

namespace {

// Microseconds per event of a storm in which every alarm goes on, then
// off, twice; the best of three storms.
double stormEventUs(int alarms)
{
    AlarmFixture fixture;
    AlarmRegistry registry;
    AlarmService service;
    for (int n = 0; n < alarms; ++n)
        service.addAlarmItem(alarm(QStringLiteral("A%1").arg(n)));
    service.initRuntime();
    double best = -1;
    for (int storm = 0; storm < 3; ++storm) {
        QElapsedTimer timer;
        timer.start();
        // Passes 0 and 2 switch every alarm on, 1 and 3 switch them off, so each storm ends as it
        // began and the next one starts from the same state. 100 alarms make 400 events, the
        // number the time is divided by.
        for (int pass = 0; pass < 4; ++pass) {
            for (int row = 0; row < alarms; ++row)
                raise(service, row, pass % 2 == 0);
        }
        const double us = double(timer.nsecsElapsed()) / 1000.0 / (4.0 * alarms);
        // The shortest storm is the one least disturbed by other load on the machine. The -1 marks
        // that nothing has been measured yet.
        best = best < 0 ? us : qMin(best, us);
        // The history's second passes: its records are written.
        fixture.clock.advance(AlarmHistory::WriteHoldOffMs);
    }
    EXPECT_EQ(service.numberOfTriggeredAlarm(), 0);
    return best;
}

} // namespace

// An alarm's event costs the same whatever the number of alarms: the count,
// the triggered text and the current rows are kept as alarms go on and off.
TEST(AlarmServiceCost, AnEventCostsTheSameWithFiftyTimesTheAlarms)
{
    const double few = stormEventUs(100);
    const double many = stormEventUs(5000);
    // Walking the whole list at each event would cost up to 50 times as much with 5000 alarms as
    // with 100. A factor of 3 leaves room for noise and still catches that.
    EXPECT_LT(many, 3 * few) << few << " us against " << many << " us an event";
}
