// The tables over the services against their live row sources: bound as a
// loaded screen binds them, showing the service's rows, and acting on the
// selected row through the alarm service.
#include "alarmservice.h"
#include "alarmtablemodels.h"
#include "alarmtesting.h"
#include "dataloggergroup.h"
#include "dataloggerservice.h"
#include "dataloggertablemodel.h"
#include "dataloggertablemodelfactory.h"
#include "deviceinformationtablesourcemodel.h"
#include "graphicstesting.h"
#include "kalarmtables.h"
#include "kdatalogtable.h"
#include "kservicetables.h"
#include "securityservice.h"
#include "servicefactory.h"
#include "tablelivesources.h"
#include "usersecuritytablesourcemodel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Fills the text at index 0 and no other.
I18nString text(const QString &first)
{
    I18nString value;
    value.setString(0, first);
    return value;
}

AlarmItem alarm(const QString &name)
{
    AlarmItem item;
    item.setI18nName(text(name));
    item.setDescription(text(name + " description"));
    // Starts with auto-close on, so a test can see it being switched off.
    item.setAutoClose(true);
    return item;
}

// The registry's alarm service over three alarms, dropped at the end.
class LiveTables : public ::testing::Test
{
protected:
    LiveTables()
    {
        // The order of adding gives the row numbers used throughout the tests: Pump is 0, Fan 1
        // and Door 2.
        for (const char *name : {"Pump", "Fan", "Door"})
            alarms()->addAlarmItem(alarm(name));
        alarms()->initRuntime();
    }
    ~LiveTables() override
    {
        // The fixture member, and with it the clock, is destroyed after this body, so it outlives
        // the services dropped here.
        ServiceFactory::drop();
        qApp->setProperty("currentProject", QVariant());
    }

    static AlarmService *alarms() { return ServiceFactory::instance()->alarmService(); }

    // Hands the bit straight to the alarm item, with no sender and an empty key. The clock moves
    // on first, so no two events share a time.
    void raise(int row, bool on)
    {
        fixture.clock.advance(1000);
        alarms()->pItemAt(row)->bitupdate(nullptr, QString(), on);
    }

    // A table as the loader leaves it: record read, live source bound.
    template<typename Table>
    void load(Table &table)
    {
        // A height of 100 at 20 a row holds five rows: the head and a page of four content rows.
        table.resize(500, 100);
        table.setCellRowHeight(20);
        table.setContextRowCount(4);
        table.initRunteimGUIResources();
        table.initRuntimeProperties();
        ASSERT_TRUE(TableLiveSources::bind(&table));
    }

    AlarmFixture fixture;
};

} // namespace

TEST_F(LiveTables, EachTableGetsTheSourceOfItsService)
{
    KAlarmTable all;
    KAlarmHistoryTable history;
    KCurrentAlarmTable current;
    KDeviceInformationTable devices;
    KUserSecurityTable users;
    TableLiveSources::bindAll({{"all", &all}, {"history", &history}, {"current", &current}, {"devices", &devices},
                               {"users", &users}});
    EXPECT_EQ(all.source(), alarms());
    EXPECT_EQ(history.source(), alarms()->historyModel());
    EXPECT_EQ(current.source(), alarms()->currentModel());
    EXPECT_EQ(devices.source(), ServiceFactory::instance()->deviceInformationModel());
    EXPECT_EQ(users.source(), ServiceFactory::instance()->securityService()->getUserSecurityTableSourceModel());

    // Tables whose live models come later keep their preview-less state.
    KDatalogTable log;
    KRecipeTable recipe;
    KTable plain;
    // The log table finds no model for its group, no function for recipe models has been set, and
    // a plain KTable matches none of the casts.
    EXPECT_FALSE(TableLiveSources::bind(&log));
    EXPECT_FALSE(TableLiveSources::bind(&recipe));
    EXPECT_FALSE(TableLiveSources::bind(&plain));
    EXPECT_EQ(log.source(), nullptr);
}

TEST_F(LiveTables, TheDataLogTableShowsItsGroupsModelAndKeepsTheFactoryForItsGroupTag)
{
    // The panel runtime, where the registry makes the data logger.
    struct PanelRuntime
    {
        // Set before the data logger is first asked for. The destructor clears the property even
        // when the ASSERT below leaves the test early.
        PanelRuntime() { qApp->setProperty("wxr_env", true); }
        ~PanelRuntime() { qApp->setProperty("wxr_env", QVariant()); }
    } runtime;
    DataLoggerGroup group;
    group.setLogName(QStringLiteral("Line"));
    ServiceFactory::instance()->dataloggerRuntimeService()->addLogGroug(group);
    DataloggerTableModelFactory *models = ServiceFactory::instance()->dataloggerTableModelFactory();
    KDatalogTable log;
    // Group 0 is the one just added, the first in the logger.
    log.setGroupID(0);
    ASSERT_TRUE(TableLiveSources::bind(&log));
    EXPECT_EQ(log.source(), models->getModel(0));
    EXPECT_EQ(log.dataloggerTableModelFactory(), models);
}

TEST_F(LiveTables, RaisedAlarmsAppearMarkedInTheCurrentAndHistoryTables)
{
    KCurrentAlarmTable current;
    KAlarmHistoryTable history;
    load(current);
    load(history);
    EXPECT_EQ(current.source()->rowCount(), 0);

    for (int row = 0; row < 3; ++row)
        raise(row, true);
    // Pump leaves the current table when its bit falls and comes back when it rises, while the
    // history gains a row for both events.
    raise(0, false);
    EXPECT_EQ(current.totalPages(), 1);
    raise(0, true);
    raise(0, false);
    raise(0, true);
    // Five rows pass a page of four.
    EXPECT_EQ(history.totalPages(), 2);
    EXPECT_EQ(current.source()->rowCount(), 3);
    // Pump goes and the other two keep their order, so Fan moves up to row 0.
    raise(0, false);
    EXPECT_EQ(current.source()->rowCount(), 2);
    EXPECT_EQ(current.source()->dataAt(0, 0), "Fan");
    EXPECT_EQ(current.source()->dataAt(1, 0), "Door");
    // Three raises and five later changes of Pump make eight rows, since a fall is recorded like a
    // raise.
    EXPECT_EQ(history.source()->rowCount(), 8);
    EXPECT_TRUE(history.pageText().startsWith("* "));

    // Painting reads the live rows without complaint.
    GraphicsTesting::rendered(&current);
    raise(1, false);
    EXPECT_EQ(current.source()->rowCount(), 1);
    EXPECT_EQ(current.source()->dataAt(0, 0), "Door");
    EXPECT_EQ(history.source()->rowCount(), 9);
}

TEST_F(LiveTables, AlarmTableOperationsActOnTheSelectedAlarm)
{
    KAlarmTable table;
    load(table);
    // The cast turns the service pointer into the interface pointer the table returns, so both
    // sides have the same type.
    ASSERT_EQ(table.alarmService(), static_cast<AbstractAlarmService *>(alarms()));

    // Without a selection nothing is asked or marked.
    table.setAlarmEnableAtSelect(false);
    EXPECT_TRUE(alarms()->isEnable(1));
    EXPECT_FALSE(table.haveModified());

    table.setSelectRow(2);  // below the head: alarm 1
    table.setAlarmEnableAtSelect(false);
    EXPECT_FALSE(alarms()->isEnable(1));
    EXPECT_TRUE(table.isModified(1));
    table.setAlarmAutoCloseAtSelect(false);
    EXPECT_FALSE(alarms()->isAutoClose(1));

    // Setting what is set already marks nothing.
    table.clearModify();
    table.setAlarmEnableAtSelect(false);
    EXPECT_FALSE(table.haveModified());

    // Gives Pump and Door a count to clear. Fan was never raised, so clearing changes nothing for
    // it and its row stays unmarked.
    raise(0, true);
    raise(2, true);
    // Forgets the marks made so far, so that those checked below come from clearing the counts
    // alone.
    table.clearModify();
    table.clearAllTriggeredCount();
    EXPECT_EQ(alarms()->pItemAt(0)->triggerCount(), 0);
    EXPECT_TRUE(table.isModified(0));
    EXPECT_TRUE(table.isModified(2));
    EXPECT_FALSE(table.isModified(1));
}

TEST_F(LiveTables, HistoryOperationsMarkEveryRowOfTheAlarm)
{
    KAlarmHistoryTable table;
    load(table);
    // Three events of Pump and one of Fan give four history rows.
    for (bool on : {true, false, true})
        raise(0, on);
    raise(1, true);
    ASSERT_EQ(table.source()->rowCount(), 4);
    table.clearModify();

    // The newest row is Fan's; the three below it are Pump's.
    table.setSelectRow(2);
    // With the head as row 0, selected row 2 is index 1, the newest of Pump's rows.
    ASSERT_EQ(table.source()->dataAt(table.selectedIndex(), 0), "Pump");
    table.clearTriggeredCount();
    // The count belongs to the alarm and not to one event, so all three rows of Pump are marked
    // although one was selected; Fan's row at index 0 is not.
    EXPECT_EQ(table.currentPageModefiedRows().size(), 3);
    EXPECT_FALSE(table.isModified(0));
    EXPECT_EQ(alarms()->pItemAt(0)->triggerCount(), 0);

    // Removes the one selected row, not all of the alarm's: four rows become three. The marks and
    // the selection are gone afterwards, with -1 for no selection.
    table.deleteSelectHistoryItem();
    EXPECT_FALSE(table.haveModified());
    EXPECT_EQ(table.selectedIndex(), -1);
    EXPECT_EQ(table.source()->rowCount(), 3);

    table.clearHistory();
    EXPECT_EQ(table.source()->rowCount(), 0);
}
