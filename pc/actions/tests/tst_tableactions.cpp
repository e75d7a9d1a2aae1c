// The table, alarm-table and alarm-history actions on a screen page holding
// a plain table, an alarm table over a recording alarm service, a history
// table and a widget table; the row-index write through a recording link
// on a compiled project's tags.
#include "abstractalarmservice.h"
#include "controllertesting.h"
#include "emptyserviceregistry.h"
#include "fakelink.h"
#include "kalarmhistorytablecontrolkactionprocessor.h"
#include "kalarmtablecontrolkactionprocessor.h"
#include "kalarmtables.h"
#include "kmessagecenter.h"
#include "kstatictext.h"
#include "ktablecontrolkactionprocessor.h"
#include "kwidgettable.h"
#include "messagecapture.h"
#include "screenpages.h"
#include "tabletesting.h"
#include "tagsystem.h"
#include "testhost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Every call the alarm tables make, as a line.
class RecordingAlarms : public AbstractAlarmService
{
public:
    // Calls in the order they came in, so a test can check the sequence as well as the arguments.
    // Tests clear it between steps.
    QStringList calls;
    // Rows that isEnable reports as off. Only the tests change this set: a recorded enable or
    // disable leaves it alone, so the same action can be run twice from the same state.
    QSet<int> disabled;

    bool isEnable(int row) override { return !disabled.contains(row); }
    void enableAlarmItemAt(int row) override { calls << QStringLiteral("enable %1").arg(row); }
    void disableAlarmItemAt(int row) override { calls << QStringLiteral("disable %1").arg(row); }
    void showManageScreen() override { calls << QStringLiteral("manage"); }
    // Automatic closing is off for each row and stays off, even after setAutoClose. Switching it
    // on is therefore a change that gets recorded, while switching it off is none.
    bool isAutoClose(int) override { return false; }
    // A bool is written as 1 or 0, so switching on for row 5 gives "autoClose 5 1".
    void setAutoClose(int row, bool on) override { calls << QStringLiteral("autoClose %1 %2").arg(row).arg(on); }
    void unTrigger(int row) override { calls << QStringLiteral("unTrigger %1").arg(row); }
    void showNotifyDialog(int row) override { calls << QStringLiteral("notify %1").arg(row); }
    void showCustomScreen(int row) override { calls << QStringLiteral("customScreen %1").arg(row); }
    void deletHistory(int row) override { calls << QStringLiteral("deleteHistory %1").arg(row); }
    void clearHistory() override { calls << QStringLiteral("clearHistory"); }
    void setAck(int row, bool ack) override { calls << QStringLiteral("ack %1 %2").arg(row).arg(ack); }
    void clearTriggeredCount(int row) override { calls << QStringLiteral("clearCount %1").arg(row); }
    QSet<int> clearAllTriggeredCount() override
    {
        calls << QStringLiteral("clearAllCounts");
        return {};
    }
    int clearHistoryTriggeredCount(int row) override
    {
        calls << QStringLiteral("clearHistoryCount %1").arg(row);
        return 0;
    }
    QSet<int> modifiedHistoryItem(QSet<int>) override { return {}; }
    QString getTriggeredAlarmString() override { return QString(); }
    void updateTriggeredString() override {}
};

// Hands the recording service to the alarm tables. The fixture only has to construct it; SetUp
// then asserts that the alarm table really reached the service. The service is not owned and must
// outlive the registry.
class AlarmRegistry : public EmptyServiceRegistry
{
public:
    explicit AlarmRegistry(AbstractAlarmService *alarms)
        : m_alarms(alarms)
    {
    }

    AbstractAlarmService *alarmServiceInterface() override { return m_alarms; }

private:
    AbstractAlarmService *m_alarms;
};

// The ids of the tags in projectDescription, 1 to 3. The tests pass them as "KTable_Row_ID".
enum Tag { WordTag = 1, FloatTag, UnheldLinkTag };

// A small project with two links, one node on each, and three tags. The third tag has the same
// type and address as the first and differs in its link, 3 instead of 2. As the fixture hands over
// link 2 only, a write to that tag can fail for no reason but the link.
QJsonObject projectDescription()
{
    auto tag = [](int id, const char *name, int type, const char *address, int link) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
    };
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}},
                             QJsonObject{{"id", 3}, {"name", "PLC2"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}},
                             QJsonObject{{"id", 2}, {"link", 3}, {"station", 1}, {"default", 1}}}},
        {"tags", QJsonArray{tag(WordTag, "row", 4, "HR5", 2), tag(FloatTag, "rowf", 7, "HR6", 2),
                            tag(UnheldLinkTag, "elsewhere", 4, "HR5", 3)}},
    };
}

// The log line expected from FakeLink when the index is written to the tag. It encodes the value
// through the same TagSystem call as the processor, so a comparison proves the command, the value
// and the number of writes, not the encoding itself. Needs the fixture's project, as it uses the
// TagSystem instance.
QString written(int tagId, int value)
{
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(tagId, QVariant(value), bytes);
    return QStringLiteral("write %1 %2").arg(tagCommand(tagId).stringKey(), QString::fromLatin1(bytes.toHex()));
}

// Ten rows, four to a page, under a head row.
template<class Table>
Table *addTable(QWidget &page, const char *name, KTableModelInterface &rows)
{
    // The page becomes the parent and deletes the table. The model is only pointed to and has to
    // outlive the page.
    auto *table = new Table(&page);
    table->setObjectName(QLatin1String(name));
    // With four rows to a page and the head at grid row 0, the selected index is page * 4 + grid
    // row - 1. For page 1 and grid row 2 that is 4 + 2 - 1 = 5. The expected numbers in the tests
    // below follow from this.
    table->setContextRowCount(4);
    table->initRuntimeProperties();
    table->setSource(&rows);
    return table;
}

// Puts one table of each kind on a page and makes that page the current one. The processors under
// test are singletons that outlive each test, so whatever SetUp gives them has to be taken back in
// TearDown.
class TableActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs on a project that did not
        // compile.
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        plain = addTable<KTable>(page, "plain", rows);
        alarmTable = addTable<KAlarmTable>(page, "alarms", rows);
        history = addTable<KAlarmHistoryTable>(page, "history", rows);
        widgetTable = new KWidgetTable(&page);
        widgetTable->setObjectName("widgets");
        // Without this, a table that missed the recording service would make every check for "no
        // calls" pass for the wrong reason.
        ASSERT_EQ(alarmTable->alarmService(), &alarms);
        hmiSetCurrentMainScreenPage(&page);
        // Link 2 only. Link 3 exists in the project but is held back for the refusal test.
        KTableControlKActionProcessor::instance()->setCommunicatorInterfaces({{2, &link}});
    }
    void TearDown() override
    {
        // The link and the page die with the fixture, while the singleton and the page setting
        // stay. Left as they are, both would point to destroyed objects in the next test.
        KTableControlKActionProcessor::instance()->setCommunicatorInterfaces({});
        hmiSetCurrentMainScreenPage(nullptr);
    }

    // The map is a copy, so adding the object name does not change the caller's parameters. An
    // "Objectname" already in it would be replaced.
    static void runTable(const QString &action, const QString &name, QMap<QString, QVariant> parameters = {})
    {
        parameters.insert("Objectname", name);
        KTableControlKActionProcessor::instance()->process(action, parameters, QString());
    }
    static void runAlarm(const QString &action, const QString &name, QMap<QString, QVariant> parameters = {})
    {
        parameters.insert("Objectname", name);
        KAlarmTableControlKActionProcessor::instance()->process(action, parameters, QString());
    }
    static void runHistory(const QString &action, const QString &name)
    {
        KAlarmHistoryTableControlKActionProcessor::instance()->process(action, {{"Objectname", name}}, QString());
    }

    // The order of these members matters, as they are destroyed from last to first. The page goes
    // first and takes its tables along while the model, the registry and the alarm service still
    // exist. The project is built before everything that uses its tags.
    ControllerProject project{projectDescription(), {}};
    FakeLink link;
    RecordingAlarms alarms;
    AlarmRegistry registry{&alarms};
    CountingModel rows{10};
    QWidget page;
    KTable *plain = nullptr;
    KAlarmTable *alarmTable = nullptr;
    KAlarmHistoryTable *history = nullptr;
    KWidgetTable *widgetTable = nullptr;
};

} // namespace

TEST_F(TableActions, NamesDescriptionsAndTexts)
{
    // Each processor is listed twice because its name and description are read through
    // KActionProcessor and its parent through QObject.
    const struct {
        KActionProcessor *processor;
        QObject *object;
        const char *name;
        const char *description;
    } cases[] = {
        {KTableControlKActionProcessor::instance(), KTableControlKActionProcessor::instance(),
         "KTableControlKActionProcessor", "Table Control"},
        {KAlarmTableControlKActionProcessor::instance(), KAlarmTableControlKActionProcessor::instance(),
         "KAlarmTableControlKActionProcessor", "Alarm Table Control"},
        {KAlarmHistoryTableControlKActionProcessor::instance(), KAlarmHistoryTableControlKActionProcessor::instance(),
         "KAlarmHistoryTableControlKActionProcessor", "Alarm History Table Control"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.processor->kActionProcessorName(), c.name);
        EXPECT_EQ(c.processor->kActionProcessorDescription(), c.description) << c.name;
        // No parent means that no other object deletes the singleton.
        EXPECT_EQ(c.object->parent(), nullptr) << c.name;
    }
    EXPECT_EQ(KTableControlKActionProcessor::instance(), KTableControlKActionProcessor::instance());

    const ActionTexts &table = KTableControlKActionProcessor::instance()->actionTexts();
    EXPECT_EQ(table.displayName("KTable_Page_Up"), "Table-Previous Page ");
    EXPECT_EQ(table.description("KTable_Get_Row_ID"), "Get Current Row Index");
    const ActionTexts &alarm = KAlarmTableControlKActionProcessor::instance()->actionTexts();
    EXPECT_EQ(alarm.displayName("KTable_Alarm_Auto_Close"), "Auto Close Alarm");
    EXPECT_EQ(alarm.description("KTable_Alarm_Auto_Close"), "Automatically close the alert notification box");
    // A name that belongs to another processor has no text here; the result is empty and does not
    // fall back to the action name.
    EXPECT_EQ(alarm.displayName("KTable_Page_Up"), QString());
    const ActionTexts &historyTexts = KAlarmHistoryTableControlKActionProcessor::instance()->actionTexts();
    EXPECT_EQ(historyTexts.description("KTable_Alarm_History_Clear"), "Clear all Alarms from the Alarm History");
}

TEST_F(TableActions, TheTableListDoublesOnASecondFillTheAlarmListsDoNot)
{
    const QStringList tableNames{"KTable_Page_Up",
                                 "KTable_Page_Down",
                                 "KTable_First_Page",
                                 "KTable_Last_Page",
                                 "KTable_Clear_All_Modify",
                                 "KTable_Clear_Selected_Modify",
                                 "KTable_Show_Detail",
                                 "KTable_Row_Up",
                                 "KTable_Row_Down",
                                 "KTable_Get_Row_ID",
                                 "KTable_Refresh_Current_Page",
                                 "WidgetTable_Group_Circuits"};
    KTableControlKActionProcessor *table = KTableControlKActionProcessor::instance();
    // The singleton may already have been filled by an earlier test in the same run, so the check
    // is made against what the list held before.
    const QStringList before = table->supportedKActionList();
    table->setSupportedKActionList();
    table->setSupportedKActionList();
    // Two fills add the twelve names twice, 24 entries in all, in the order of the constructor.
    EXPECT_EQ(table->supportedKActionList(), before + tableNames + tableNames);

    const QStringList alarmNames{"KTable_Alarm_Enable",   "KTable_Alarm_Auto_Close", "KTable_Alarm_Basic_Info_Dialog",
                                 "KTable_Alarm_Customized_Info_Screen", "KTable_Alarm_ACK",
                                 "KTable_Alarm_Clear_ACK", "KTable_Clear_Triggered_Count"};
    KAlarmTableControlKActionProcessor *alarm = KAlarmTableControlKActionProcessor::instance();
    alarm->setSupportedKActionList();
    alarm->setSupportedKActionList();
    // The alarm list is compared as a whole, without a "before": however often it was filled, each
    // name is in it once.
    EXPECT_EQ(alarm->supportedKActionList(), alarmNames);
    EXPECT_TRUE(alarm->isSupportKAction("KTable_Alarm_ACK"));
    EXPECT_FALSE(alarm->isSupportKAction("KTable_Page_Up"));
    EXPECT_FALSE(alarm->isSupportKAction("ktable_alarm_ack"));

    KAlarmHistoryTableControlKActionProcessor *history = KAlarmHistoryTableControlKActionProcessor::instance();
    history->setSupportedKActionList();
    history->setSupportedKActionList();
    EXPECT_EQ(history->supportedKActionList(),
              QStringList({"KTable_Alarm_History_Delete", "KTable_Alarm_History_Clear"}));
}

TEST_F(TableActions, EachTableActionRunsItsOperationOnTheNamedTable)
{
    // The operations themselves are the table's; here each action must run
    // its own one, which a twin table runs directly.
    KTable twin;
    // The twin has no name and is not on the page, so the processor cannot reach it. It needs the
    // same page size and model as the plain table, or the two states could not be compared.
    twin.setContextRowCount(4);
    twin.setSource(&rows);
    // Starts on page 1 of 0 to 2, so that there is a page to go to in both directions. Grid row 2
    // there is index 5. Of the two marked rows only 5 is selected, so clearing all marks and
    // clearing the selected one end in different states.
    auto prepare = [](KTable &table) {
        table.setRowOffset(0, false);
        table.setCurrentPage(1);
        table.clearSelecte();
        table.setSelectRow(2);
        table.clearModify();
        table.insertModify(1);
        table.insertModify(5);
    };
    // Puts all that the operations can change here into one string, so a failed comparison shows
    // every value at once.
    auto state = [](const KTable &table) {
        return QStringLiteral("page %1 offset %2 selected %3 marks %4 %5")
            .arg(table.currentPage())
            .arg(table.rowOffset())
            .arg(table.selectedIndex())
            .arg(table.isModified(1))
            .arg(table.isModified(5));
    };
    // Showing the detail and writing the row index are left to tests of their own, since their
    // effect lies outside the table. A null operation stands for a name that must do nothing,
    // either unknown, in the wrong case or of another processor.
    const struct {
        const char *action;
        void (KTable::*operation)();
    } cases[] = {
        {"KTable_Page_Up", &KTable::pageUp},
        {"KTable_Page_Down", &KTable::pageDown},
        {"KTable_First_Page", &KTable::firstPage},
        {"KTable_Last_Page", &KTable::lastPage},
        {"KTable_Clear_All_Modify", &KTable::clearAllModifyFlag},
        {"KTable_Clear_Selected_Modify", &KTable::clearSelectedRowModifyFlag},
        {"KTable_Row_Up", &KTable::rowUp},
        {"KTable_Row_Down", &KTable::rowDown},
        {"KTable_Refresh_Current_Page", &KTable::refreshCurrentPage},
        {"KTable_Unknown", nullptr},
        {"ktable_page_down", nullptr},
        {"KTable_Alarm_ACK", nullptr},
    };
    for (const auto &c : cases) {
        prepare(*plain);
        prepare(twin);
        const QString untouched = state(twin);
        // Confirms the starting point, 1 * 4 + 2 - 1 = 5, before the action runs.
        ASSERT_EQ(plain->selectedIndex(), 5);
        runTable(c.action, "plain");
        if (c.operation)
            (twin.*c.operation)();
        EXPECT_EQ(state(*plain), state(twin)) << c.action;
        // Two tables that both did nothing would also be equal, so each operation must have
        // changed the state. Refreshing is exempt, as it moves neither the page nor the selection.
        if (c.operation && c.operation != &KTable::refreshCurrentPage) {
            EXPECT_NE(state(*plain), untouched) << c.action << " changed nothing";
        }
    }
    // Spot checks of what the operations do.
    prepare(*plain);
    runTable("KTable_Page_Down", "plain");
    EXPECT_EQ(plain->currentPage(), 2);
    // Turning the page drops the selection.
    EXPECT_EQ(plain->selectedIndex(), -1);
    runTable("KTable_First_Page", "plain");
    EXPECT_EQ(plain->currentPage(), 0);
}

TEST_F(TableActions, AnEmptyOrUnknownNameOrNoPageChangesNothingAndIsRefused)
{
    using Outcome = KActionProcessor::Outcome;
    KTableControlKActionProcessor *processor = KTableControlKActionProcessor::instance();
    TestMessageCenter messages;
    // The refusal is checked by its posted text too. The center is a local object, so it is taken
    // out again at the end of the test.
    KHost::setMessageCenter(&messages);
    // The empty name, an unknown one, one in the wrong case and one with a space at the end: the
    // name must match exactly and is not trimmed.
    for (const char *name : {"", "nothing", "Plain", "plain "}) {
        plain->setCurrentPage(0);
        runTable("KTable_Page_Down", name);
        EXPECT_EQ(plain->currentPage(), 0) << name;
        EXPECT_EQ(processor->lastOutcome(), Outcome::Refused) << name;
        // Fatal on purpose, because last() must not be called on an empty list.
        ASSERT_FALSE(messages.posted().isEmpty()) << name;
        EXPECT_EQ(messages.posted().last().text,
                  QStringLiteral("No table named \"%1\" is on the screen shown.").arg(name));
    }
    // A widget of another class with the name.
    QWidget other(&page);
    other.setObjectName("lookalike");
    runTable("KTable_Page_Down", "lookalike");
    EXPECT_EQ(processor->lastOutcome(), Outcome::Refused);
    // Without a page nothing is found.
    hmiSetCurrentMainScreenPage(nullptr);
    runTable("KTable_Page_Down", "plain");
    EXPECT_EQ(plain->currentPage(), 0);
    EXPECT_EQ(processor->lastOutcome(), Outcome::Refused);
    hmiSetCurrentMainScreenPage(&page);
    // The same call as before, now with the page back. That it succeeds shows that the missing
    // page was the reason for the refusal.
    runTable("KTable_Page_Down", "plain");
    EXPECT_EQ(plain->currentPage(), 1);
    EXPECT_EQ(processor->lastOutcome(), Outcome::Done);
    // The alarm processors alike.
    runAlarm("KTable_Alarm_ACK", "plain");
    EXPECT_EQ(KAlarmTableControlKActionProcessor::instance()->lastOutcome(), Outcome::Refused);
    EXPECT_EQ(messages.posted().last().text, "No alarm table named \"plain\" is on the screen shown.");
    runAlarm("KTable_Alarm_Enable", "alarms");
    EXPECT_EQ(KAlarmTableControlKActionProcessor::instance()->lastOutcome(), Outcome::Refused)
        << "neither on nor off";
    runHistory("KTable_Alarm_History_Clear", "alarms");
    EXPECT_EQ(KAlarmHistoryTableControlKActionProcessor::instance()->lastOutcome(), Outcome::Refused);
    KHost::setMessageCenter(nullptr);
}

TEST_F(TableActions, TheSearchGoesThroughTheCurrentPageASubPageWhileOneIsOpen)
{
    QWidget subPage;
    auto *inSub = addTable<KTable>(subPage, "sub", rows);
    // The sub page exists but is not the current one yet, so its table is not found.
    runTable("KTable_Page_Down", "sub");
    EXPECT_EQ(inSub->currentPage(), 0);
    hmiSetCurrentSubScreenPage(&subPage);
    runTable("KTable_Page_Down", "sub");
    // The search does not go on to the main page when the open sub page has no such table.
    runTable("KTable_Page_Down", "plain");
    EXPECT_EQ(inSub->currentPage(), 1);
    EXPECT_EQ(plain->currentPage(), 0) << "the main page is not the current one";
    // The sub page is a local object, so the setting must be cleared before it is destroyed.
    hmiSetCurrentSubScreenPage(nullptr);
}

TEST_F(TableActions, TheAlarmTableIsATableToTheTableProcessor)
{
    alarmTable->setCurrentPage(0);
    // The table processor looks for KTable, which an alarm table is as well, so the paging actions
    // work on it without an entry of their own in the alarm processor.
    runTable("KTable_Page_Down", "alarms");
    EXPECT_EQ(alarmTable->currentPage(), 1);
    // Not one of the alarm processor's actions.
    runAlarm("KTable_Page_Up", "alarms");
    EXPECT_EQ(alarmTable->currentPage(), 1);
    runTable("KTable_Page_Up", "alarms");
    EXPECT_EQ(alarmTable->currentPage(), 0);
}

TEST_F(TableActions, ShowDetailPutsTheSelectedRowsDetailIntoTheTextOfTheScreen)
{
    // The text shows what it was given; a twin given the detail directly
    // looks the same.
    auto *text = new KStaticText(&page);
    text->setObjectName("detailText");
    // Both texts need the same size, since images of different sizes are never equal.
    text->resize(200, 40);
    auto *twin = new KStaticText(&page);
    twin->resize(200, 40);
    // Taken before the action. The last check compares with it, because two texts that both stayed
    // blank would also look the same.
    const QImage empty = text->grab().toImage();
    twin->setText("detail 6");
    plain->setDetailOutputObject("detailText");
    plain->setCurrentPage(1);
    // Page 1 and grid row 3 give index 4 + 3 - 1 = 6, hence "detail 6".
    plain->setSelectRow(3);
    runTable("KTable_Show_Detail", "plain");
    EXPECT_EQ(text->grab().toImage(), twin->grab().toImage());
    EXPECT_NE(text->grab().toImage(), empty);
}

TEST_F(TableActions, GroupCircuitsGoOnlyToAWidgetTable)
{
    MessageCapture capture;
    runTable("WidgetTable_Group_Circuits", "plain");
    // The message comes from the widget table's own call, so its absence shows that the call was
    // not made for the plain table.
    EXPECT_FALSE(capture.contains("last pressed group")) << qPrintable(capture.lines().join('\n'));
    EXPECT_EQ(KTableControlKActionProcessor::instance()->lastOutcome(), KActionProcessor::Outcome::Refused);
    // No group pressed yet: the widget table says so.
    runTable("WidgetTable_Group_Circuits", "widgets");
    EXPECT_TRUE(capture.contains("last pressed group")) << qPrintable(capture.lines().join('\n'));
}

TEST_F(TableActions, TheRowIndexGoesIntoTheTagInItsOwnType)
{
    const struct {
        int tag;
        int page;
        int selectRow;  // grid row; 0 is the head, no selection
        int written;
    } cases[] = {
        {WordTag, 0, 0, -1},
        {WordTag, 0, 1, 0},
        {WordTag, 1, 3, 6},
        {FloatTag, 2, 2, 9},
        {FloatTag, 2, 0, -1},
    };
    for (const auto &c : cases) {
        link.log.clear();
        plain->setCurrentPage(c.page);
        // Drops the selection of the case before, so that the cases with the head row really start
        // without one.
        plain->clearSelecte();
        plain->setSelectRow(c.selectRow);
        QElapsedTimer timer;
        timer.start();
        runTable("KTable_Get_Row_ID", "plain", {{"KTable_Row_ID", c.tag}});
        // The pause is spent inside process, so the time around the call must be at least that
        // long.
        EXPECT_GE(timer.elapsed(), KTableControlKActionProcessor::WritePauseMs) << c.tag << " " << c.written;
        // Comparing the whole log also proves that there was exactly one write.
        EXPECT_EQ(link.log, QStringList({written(c.tag, c.written)})) << c.tag << " " << c.written;
    }
    // Checks the bytes themselves, which the comparisons above cannot do, as both sides use the
    // same encoding. Four hex digits are the two bytes of the word.
    EXPECT_EQ(written(WordTag, -1).right(4), "ffff") << "a word tag takes -1 as a word";
}

TEST_F(TableActions, ARowIndexForALinkTheRuntimeDoesNotHoldIsNotWritten)
{
    MessageCapture capture;
    plain->setSelectRow(1);
    runTable("KTable_Get_Row_ID", "plain", {{"KTable_Row_ID", UnheldLinkTag}});
    EXPECT_TRUE(link.log.isEmpty()) << qPrintable(link.log.join('\n'));
    EXPECT_EQ(KTableControlKActionProcessor::instance()->lastOutcome(), KActionProcessor::Outcome::Refused);
    // The warning names the link, so the log tells which one is lacking.
    EXPECT_TRUE(capture.contains("link 3")) << qPrintable(capture.lines().join('\n'));

    // Nor before the host handed any link over.
    KTableControlKActionProcessor::instance()->setCommunicatorInterfaces({});
    // The same tag can be written in the other tests; here only the empty map stands in the way,
    // and the warning names link 2.
    runTable("KTable_Get_Row_ID", "plain", {{"KTable_Row_ID", WordTag}});
    EXPECT_TRUE(link.log.isEmpty());
    EXPECT_TRUE(capture.contains("link 2")) << qPrintable(capture.lines().join('\n'));
}

TEST_F(TableActions, TheAlarmActionsWorkOnTheSelectedAlarm)
{
    alarmTable->setCurrentPage(1);
    // Page 1 and grid row 2 give 4 + 2 - 1 = 5.
    alarmTable->setSelectRow(2);  // alarm 5
    // Alarm 5 has to be off, or switching it on would be no change.
    alarms.disabled = {5};
    // An empty list of calls means that nothing may reach the service: the value is missing, the
    // state is already the wanted one, or the action belongs to another processor. The value may
    // be a bool, a number or the text "true".
    const struct {
        const char *action;
        QMap<QString, QVariant> parameters;
        QStringList calls;
    } cases[] = {
        {"KTable_Alarm_Enable", {}, {}},
        {"KTable_Alarm_Enable", {{"EnableAlarmBool", true}}, {"enable 5"}},
        {"KTable_Alarm_Enable", {{"EnableAlarmBool", "true"}}, {"enable 5"}},
        {"KTable_Alarm_Auto_Close", {}, {}},
        {"KTable_Alarm_Auto_Close", {{"EnableAlarmBool", 1}}, {"autoClose 5 1"}},
        {"KTable_Alarm_Auto_Close", {{"EnableAlarmBool", false}}, {}},  // it is off already
        {"KTable_Alarm_Basic_Info_Dialog", {}, {"notify 5"}},
        {"KTable_Alarm_Customized_Info_Screen", {}, {"customScreen 5"}},
        {"KTable_Alarm_ACK", {}, {"ack 5 1"}},
        {"KTable_Alarm_Clear_ACK", {}, {"ack 5 0"}},
        {"KTable_Clear_Triggered_Count", {}, {"clearCount 5"}},
        {"KTable_Page_Up", {}, {}},
        {"KTable_Alarm_History_Clear", {}, {}},
    };
    for (const auto &c : cases) {
        alarms.calls.clear();
        runAlarm(c.action, "alarms", c.parameters);
        EXPECT_EQ(alarms.calls, c.calls) << c.action;
    }

    // False disables the enabled alarm; an alarm processor finds alarm tables only.
    alarms.disabled.clear();
    alarms.calls.clear();
    runAlarm("KTable_Alarm_Enable", "alarms", {{"EnableAlarmBool", false}});
    EXPECT_EQ(alarms.calls, QStringList({"disable 5"}));
    EXPECT_TRUE(alarmTable->isModified(5));
    alarms.calls.clear();
    // A history table and a plain table are no alarm tables, and an empty name finds nothing.
    runAlarm("KTable_Alarm_ACK", "history");
    runAlarm("KTable_Alarm_ACK", "plain");
    runAlarm("KTable_Alarm_ACK", "");
    EXPECT_TRUE(alarms.calls.isEmpty()) << qPrintable(alarms.calls.join('\n'));
}

TEST_F(TableActions, HistoryIsDeletedInTheActiveWindowOnlyCountsBeforeTheHistory)
{
    page.show();
    QApplication::setActiveWindow(&page);
    // Fatal, because the rest depends on the page being the active window; the history actions do
    // nothing without it.
    ASSERT_EQ(QApplication::activeWindow(), &page);
    // The history is on page 0, so grid row 2 is index 2 - 1 = 1.
    history->setSelectRow(2);
    runHistory("KTable_Alarm_History_Delete", "history");
    EXPECT_EQ(alarms.calls, QStringList({"deleteHistory 1"}));
    alarms.calls.clear();
    runHistory("KTable_Alarm_History_Clear", "history");
    // The order is part of the check: the counts are cleared while the history still exists.
    EXPECT_EQ(alarms.calls, QStringList({"clearAllCounts", "clearHistory"}));
    alarms.calls.clear();
    // A table of another kind, an action of another processor and an empty name: none may touch
    // the history.
    runHistory("KTable_Alarm_History_Clear", "alarms");
    runHistory("KTable_Page_Down", "history");
    runHistory("KTable_Alarm_History_Clear", "");
    EXPECT_TRUE(alarms.calls.isEmpty()) << qPrintable(alarms.calls.join('\n'));

    // Another window is active: the table on the current screen page is not found.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_EQ(QApplication::activeWindow(), &other);
    // The current screen page has not changed, only the active window, so this shows that the
    // window decides. The same holds below with no active window at all.
    runHistory("KTable_Alarm_History_Clear", "history");
    EXPECT_TRUE(alarms.calls.isEmpty()) << qPrintable(alarms.calls.join('\n'));
    QApplication::setActiveWindow(nullptr);
    runHistory("KTable_Alarm_History_Clear", "history");
    EXPECT_TRUE(alarms.calls.isEmpty()) << qPrintable(alarms.calls.join('\n'));
}
