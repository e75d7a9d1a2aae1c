// The animation service on a test host's screen: controls moved, shown and
// hidden by their items' values, external texts from the active alarms and
// the widget table, the observers per screen and per link; and the trigger
// service moving a control for an animation item.
#include "alarmitem.h"
#include "alarmservice.h"
#include "animationitem.h"
#include "animationprojectfile.h"
#include "animationservice.h"
#include "controllertesting.h"
#include "fixtureanimations.h"
#include "kglobalpath.h"
#include "kstatictext.h"
#include "registrystandin.h"
#include "screenpages.h"
#include "systemvariablesettings.h"
#include "tempappdir.h"
#include "testhost.h"
#include "triggerservice.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A main screen page 40 pixels below the top of the host's screen, with a
// lamp on it and another in a group box at (200, 200).
class AnimationServiceTest : public ::testing::Test
{
protected:
    // Builds the geometry the expected numbers rest on: the page starts at y 40 of the screen,
    // Lamp1 lies straight on the page and Lamp2 one level deeper, in the group box. The raw
    // pointers need no delete, as Qt parents own the widgets from the host's screen down.
    void SetUp() override
    {
        page = new QWidget(host.controller().screen());
        page->setGeometry(0, 40, 800, 440);
        // The items named "3/..." belong to this page through this number; the widget table test
        // changes it to make the same items fall silent.
        page->setProperty("screenID", 3);
        lamp = new QWidget(page);
        lamp->setObjectName("Lamp1");
        lamp->setGeometry(10, 20, 30, 40);
        box = new QGroupBox(page);
        box->setGeometry(200, 200, 300, 200);
        boxed = new QWidget(box);
        boxed->setObjectName("Lamp2");
        boxed->setGeometry(5, 6, 7, 8);
        hmiSetCurrentMainScreenPage(page);
        registry.animation = &service;
    }
    // Runs before the fixture's members are destroyed, so the current page is cleared while the
    // widget still exists and no later test finds a dangling pointer.
    void TearDown() override { hmiSetCurrentMainScreenPage(nullptr); }

    // Makes an item for a name of the form "screen/control" and adds it to the service. The item
    // is owned by `items`, so a test may ignore the result.
    AnimationItem *addItem(const QString &name, int type = AnimationItem::MoveAnimation)
    {
        auto *item = new AnimationItem(type, name, &items);
        service.addAnimationItems({item});
        return item;
    }

    // Members are destroyed in reverse order: `items` takes the animation items away first, then
    // the service goes, and the host with the page goes last.
    TestHost host;
    RegistryStandIn registry;
    AnimationService service;
    QObject items;
    QWidget *page = nullptr;
    QWidget *lamp = nullptr;
    QGroupBox *box = nullptr;
    QWidget *boxed = nullptr;
};

} // namespace

TEST_F(AnimationServiceTest, ValuesMoveTheControlOnThePageOrInItsContainer)
{
    AnimationItem *onPage = addItem("3/Lamp1");
    AnimationItem *inBox = addItem("3/Lamp2");
    // The first argument picks the axis, 0 for x and 1 for y. The value counts from the top of the
    // screen, so 100 less the page's 40 gives y 60.
    emit onPage->valueChanged(1, 100);
    EXPECT_EQ(lamp->geometry(), QRect(10, 60, 30, 40)) << "less the page's own offset";
    emit onPage->valueChanged(0, -50);
    EXPECT_EQ(lamp->geometry(), QRect(-50, 60, 30, 40)) << "nothing clamps";
    // In a container the value is used as it is: neither the page's 40 nor the box's 200 is taken
    // off, and 2000 stands although the box is only 300 wide.
    emit inBox->valueChanged(1, 100);
    emit inBox->valueChanged(0, 2000);
    EXPECT_EQ(boxed->geometry(), QRect(2000, 100, 7, 8));
    // Types that stand for no action must neither move the lamp nor hide it.
    for (int type : {4, -1}) {
        emit onPage->valueChanged(type, 7);
        EXPECT_EQ(lamp->geometry(), QRect(-50, 60, 30, 40)) << type;
        // isVisibleTo asks only whether something between the lamp and the page is hidden, so the
        // check holds whether or not a window is on screen.
        EXPECT_TRUE(lamp->isVisibleTo(page));
    }
}

TEST_F(AnimationServiceTest, ValuesFromElsewhereOrForNoControlChangeNothing)
{
    emit addItem("3/Nothing")->valueChanged(0, 300);
    // This trigger item has a valueChanged signal of the same signature, so the connection works,
    // but it is no AnimationItem and names no control.
    AnimationTriggerItem stranger(AnimationTriggerItem::XAxisTrigger);
    QObject::connect(&stranger, SIGNAL(valueChanged(int, int)), &service, SLOT(itemTriggered(int, int)));
    emit stranger.valueChanged(0, 300);
    // Here the slot runs with no signal behind it, so there is no sending item to take a control
    // from.
    EXPECT_TRUE(QMetaObject::invokeMethod(&service, "itemTriggered", Q_ARG(int, 0), Q_ARG(int, 300)));
    EXPECT_EQ(lamp->geometry(), QRect(10, 20, 30, 40)) << "only animation items move controls";
    QWidget orphan;
    orphan.setGeometry(1, 2, 3, 4);
    service.coordinateChange(&orphan, 0, 50);
    EXPECT_EQ(orphan.geometry(), QRect(1, 2, 3, 4)) << "a control without a parent stays";
}

namespace {

// The host's key handler: it keeps the navigation cursor's state.
class KeyHandler : public QObject
{
    Q_OBJECT

public:
    // The handler is published as a plain QObject pointer, so callers reach these two methods by
    // name through the meta-object. Renaming either, or dropping Q_INVOKABLE, would fail at run
    // time, not in the build.
    Q_INVOKABLE QWidget *getFocusWidget() { return focus; }
    // Keeps each call in order, so a test can see a missing or an extra call as well as a wrong
    // value.
    Q_INVOKABLE void setNavcursorVisible(bool visible) { cursor << visible; }

    QWidget *focus = nullptr;
    QList<bool> cursor;
};

} // namespace

TEST_F(AnimationServiceTest, VisibilityFollowsTheValueAndTheNavigationCursorFollowsTheFocus)
{
    AnimationItem *item = addItem("3/Lamp1", AnimationItem::VisibleAnimation);
    KeyHandler keys;
    keys.focus = lamp;
    // The property sits on the application object and would outlast this test; it is emptied again
    // further down.
    qApp->setProperty("KeyHandler", QVariant::fromValue(QPointer<QObject>(&keys)));
    SystemVariableSettings settings;
    settings.setBoolData(KEYBOARD_NAVIGATOR_VISIBLE, false);
    registry.variables.setSettings(settings);
    emit item->valueChanged(2, 0);
    EXPECT_FALSE(lamp->isVisibleTo(page));
    EXPECT_TRUE(keys.cursor.isEmpty()) << "the navigator is not shown";

    settings.setBoolData(KEYBOARD_NAVIGATOR_VISIBLE, true);
    registry.variables.setSettings(settings);
    // A value other than 0 shows the control: 5 here and 1 below. With the navigator on and the
    // lamp focused, the cursor is told true now and false at the next 0.
    emit item->valueChanged(2, 5);
    EXPECT_TRUE(lamp->isVisibleTo(page));
    emit item->valueChanged(2, 0);
    // The focus moves to the other lamp, so the last change of visibility adds no third entry to
    // the list.
    keys.focus = boxed;
    emit item->valueChanged(2, 1);
    EXPECT_EQ(keys.cursor, QList<bool>({true, false})) << "only while the control has the focus";
    // Without a handler the visibility must still follow the value.
    qApp->setProperty("KeyHandler", QVariant());
    emit item->valueChanged(2, 0);
    EXPECT_FALSE(lamp->isVisibleTo(page));
}

TEST_F(AnimationServiceTest, TheWidgetTableTextIsAnsweredByTheFirstItemWithASource)
{
    registry.variables.updateVariable(QStringLiteral("widgettablegroupcircuits"), QStringLiteral("C1 C4"));
    addItem("3/Text1", AnimationItem::ExternalTextAnimation);
    // Two items share the control. The first has no source and is passed over, so the answer comes
    // from this one.
    addItem("3/Text1", AnimationItem::ExternalTextAnimation)->setExternalTextSource(2);
    addItem("4/Text2", AnimationItem::ExternalTextAnimation)->setExternalTextSource(2);
    EXPECT_EQ(service.externalText("Text1"), "C1 C4");
    EXPECT_EQ(service.externalText("Text2"), QString()) << "only items of the screen shown";
    page->setProperty("screenID", 0);
    EXPECT_EQ(service.externalText("Text1"), QString()) << "screen 0 has none";
    // An invalid QVariant removes the dynamic property, and a page without it counts as screen -1.
    page->setProperty("screenID", QVariant());
    EXPECT_EQ(service.currentMainScreenID(), -1);
}

TEST_F(AnimationServiceTest, AStaticTextShowsTheActiveAlarmsInTurn)
{
    TempAppDir app;
    AlarmService alarms;
    // The rows follow this list: 0 is Pump, 1 Valve, 2 Fan and 3 Door. Valve is never raised and
    // so must never be shown.
    for (const QString name : {"Pump", "Valve", "Fan", "Door"}) {
        AlarmItem alarm;
        I18nString description;
        description.setString(0, name + " fault");
        alarm.setDescription(description);
        alarm.setAutoClose(true);
        alarms.addAlarmItem(alarm);
    }
    alarms.initRuntime();
    // The lambda holds a reference to a local service that dies before the fixture's one, so the
    // source has to be replaced before the test ends.
    service.setAlarmSource([&alarms] { return &alarms; });

    auto *text = new KStaticText(page);
    text->setObjectName("Ticker");
    AnimationItem *item = addItem("3/Ticker", 0);
    item->setExternalTextSource(ExternalTextItem::CurrentAlarmText);
    EXPECT_FALSE(text->useExternalText());
    // Called directly, this acts as one timeout without any waiting. It also moves the item's text
    // index from 0 to 1 though there is no alarm to show, which decides where the round below
    // begins.
    item->startExternalTextTimer();
    EXPECT_TRUE(text->useExternalText()) << "the timeout switches the control to its external text";
    EXPECT_EQ(text->getText(), QString()) << "no alarm is active";

    // Raised in the order Door, Pump, Fan. With the index at 1 the first text is Pump, then Fan,
    // then round to Door.
    for (int row : {3, 0, 2})
        alarms.pItemAt(row)->bitupdate(nullptr, QString(), true);
    QStringList shown;
    for (int i = 0; i < 5; ++i) {
        // The text is read before the step, so the first entry shows where the earlier timeout
        // left the index.
        shown << text->getText();
        item->startExternalTextTimer();
    }
    EXPECT_EQ(shown, QStringList({"Pump fault", "Fan fault", "Door fault", "Pump fault", "Fan fault"}))
        << "in the order they came, from where the first timeout left the item, then round again";
    EXPECT_EQ(text->getText(), text->getText()) << "a repaint shows the same alarm";
    // A source may answer null, which gives an empty text. This also drops the reference to the
    // local alarms.
    service.setAlarmSource([] { return nullptr; });
    EXPECT_EQ(text->getText(), QString());
}

TEST_F(AnimationServiceTest, ItemsAreFiledByTheirOwnScreenAndActOncePerTimeAdded)
{
    AnimationItem item(AnimationItem::ExternalTextAnimation, "3/Lamp1");
    item.setExternalTextSource(ExternalTextItem::WidgetTableGroupCircuitsText);
    // The key "7" is wrong on purpose: the item's own name says screen 3, and that is where it
    // must be filed.
    service.setAnimationItemsMap({{"7", {&item}}});
    EXPECT_EQ(service.animationItemsMap().keys(), QStringList({"3"}));
    // Adding the same item again is not filtered out; the list then holds the pointer twice.
    service.addAnimationItem("3", &item);
    EXPECT_EQ(service.animationItemsMap().value("3").size(), 2);
    service.setItemsCommunicatorCommand();
    EXPECT_EQ(item.externalTextIndex(), 2) << "its timer is started once per time it was added";
    item.setAnimationType(AnimationItem::MoveAnimation);
    // A moving item has two triggers, for x and y, and it is listed twice, which makes four.
    EXPECT_EQ(service.observersAtScreen(3).size(), 4);
}

namespace {

// The ids the project below gives its two tags.
enum Tag { PlcTag = 1, MemoryTag = 2 };

// A project with internal memory as link 1 and a Modbus device as link 2, with one tag on each, so
// that a trigger's link shows which tag it follows.
QJsonObject twoLinkProject()
{
    const QJsonObject memory{{"id", 1}, {"name", "InternalMemory"}, {"port", 0}, {"driver", "internal"}};
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}};
    const QJsonObject im{{"id", 1}, {"link", 1}, {"station", 0}, {"default", 1}};
    const QJsonObject station{{"id", 2}, {"link", 2}, {"station", 1}, {"default", 1}};
    const QJsonObject word{{"id", PlcTag}, {"name", "X"}, {"link", 2}, {"type", 4}, {"address", "HR7"}};
    const QJsonObject local{{"id", MemoryTag}, {"name", "Y"}, {"link", 1}, {"type", 4}, {"address", "@7"}};
    return QJsonObject{{"links", QJsonArray{memory, plc}},
                       {"nodes", QJsonArray{im, station}},
                       {"tags", QJsonArray{word, local}}};
}

} // namespace

TEST(AnimationServiceObservers, NameTheScreensTriggersByLinkAndEachLinksTriggers)
{
    ControllerProject project(twoLinkProject(), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    AnimationService service;
    AnimationItem mover(AnimationItem::MoveAnimation | AnimationItem::VisibleAnimation, "5/Lamp");
    mover.setXAxisTagID(PlcTag);
    mover.setYAxisTagID(MemoryTag);
    mover.setVisibleTagID(PlcTag);
    AnimationItem texter(AnimationItem::ExternalTextAnimation, "5/Text");
    AnimationItem elsewhere(AnimationItem::MoveAnimation, "10/Arrow");
    elsewhere.setXAxisTagID(PlcTag);
    service.addAnimationItems({&mover, &texter, &elsewhere});
    // Gives the triggers the commands of their tags; the project above must be loaded by then, or
    // the ids would lead to no tag.
    service.setItemsCommunicatorCommand();
    EXPECT_EQ(mover.xAxisTriggerItem()->command()->address, tagCommand(PlcTag).address);

    using Pair = QPair<int, QObject *>;
    // The order is x, y, visible, each paired with the link of its own tag. The text item on the
    // same screen adds nothing.
    EXPECT_EQ(service.observersAtScreen(5), QList<Pair>({{2, mover.xAxisTriggerItem()},
                                                          {1, mover.yAxisTriggerItem()},
                                                          {2, mover.visibleTriggerItem()}}));
    // The y trigger has no tag, yet it is listed, with link -1.
    EXPECT_EQ(service.observersAtScreen(10), QList<Pair>({{2, elsewhere.xAxisTriggerItem()},
                                                           {-1, elsewhere.yAxisTriggerItem()}}));
    EXPECT_TRUE(service.observersAtScreen(6).isEmpty());
    const QList<ConnectObserverInterface *> plc{elsewhere.xAxisTriggerItem(), mover.xAxisTriggerItem(),
                                                mover.visibleTriggerItem()};
    EXPECT_EQ(service.observersAtLink(2), plc) << "screen keys in text order: 10 before 5";
    EXPECT_EQ(service.observersAtLink(1), QList<ConnectObserverInterface *>({mover.yAxisTriggerItem()}));
    EXPECT_EQ(service.observersAtLink(-1), QList<ConnectObserverInterface *>({elsewhere.yAxisTriggerItem()}));
    EXPECT_EQ(service.kActionProcessorName(), "AnimationService");
}

TEST(TriggerServiceMoves, AControlOnTheMainPageForAnAnimationItem)
{
    QWidget window;
    auto *page = new QWidget(&window);
    page->setGeometry(100, 30, 400, 300);
    auto *lamp = new QWidget(page);
    lamp->setObjectName("Lamp3");
    lamp->setGeometry(1, 2, 3, 4);
    hmiSetCurrentMainScreenPage(page);
    TriggerService service;
    // The part before the slash is no screen number and the page carries no screenID, yet the lamp
    // moves: the control's name on the current page is enough here.
    AnimationItem item(AnimationItem::MoveAnimation, "Screen1/Lamp3");
    AnimationTriggerItem stranger(AnimationTriggerItem::XAxisTrigger);
    QObject::connect(&stranger, SIGNAL(valueChanged(int, int)), &service, SLOT(coordinateChange(int, int)));
    // String-based connections are checked only at run time. Were this one to fail, the
    // expectations that nothing moves would pass for the wrong reason.
    ASSERT_TRUE(QObject::connect(&item, SIGNAL(valueChanged(int, int)), &service, SLOT(coordinateChange(int, int))));
    // Both page offsets count: 150 less 100 gives x 50, and below 40 less 30 gives y 10.
    emit item.valueChanged(0, 150);
    EXPECT_EQ(lamp->geometry(), QRect(50, 2, 3, 4));
    emit item.valueChanged(1, 40);
    EXPECT_EQ(lamp->geometry(), QRect(50, 10, 3, 4));
    // Type 2, which changes visibility in the animation service, leaves the geometry alone here.
    emit item.valueChanged(2, 99);
    emit stranger.valueChanged(0, 400);
    EXPECT_EQ(lamp->geometry(), QRect(50, 10, 3, 4)) << "only an animation item moves it";
    hmiSetCurrentMainScreenPage(nullptr);
    emit item.valueChanged(0, 300);
    EXPECT_EQ(lamp->geometry(), QRect(50, 10, 3, 4)) << "no page, no move";
}

TEST(AnimationProjectFile, FilesTheProjectsItemsUnderTheirScreensOrNoneOfADamagedFile)
{
    TempAppDir app;
    app.mkpath(COMPILE_PATH);
    // The animations name their tags by text; reading the file back must give the ids 11 and 12.
    const QJsonArray tags{QJsonObject{{"name", "x"}, {"id", 11}}, QJsonObject{{"name", "shown"}, {"id", 12}}};
    // The item's type follows from the fields given: "x" makes it a moving item and "visible" adds
    // the second flag. The missing "y" reads back as tag -1.
    const QJsonArray animations{QJsonObject{{"screen", 4}, {"control", "Lamp"}, {"x", "x"}, {"visible", "shown"}},
                                QJsonObject{{"screen", 12}, {"control", "Ticker"}, {"textSource", 1}, {"interval", 3}}};
    QString error;
    ASSERT_TRUE(FixtureAnimations::write(animations, tags, app.path(), &error)) << qPrintable(error);
    ASSERT_TRUE(AnimationProjectFile::exists());
    AnimationService service;
    ASSERT_TRUE(AnimationProjectFile::read(service, &error)) << qPrintable(error);
    const AnimationService::ItemMap items = service.animationItemsMap();
    // The keys are strings in text order, so "12" comes before "4".
    ASSERT_EQ(items.keys(), QStringList({"12", "4"}));
    const AnimationItem *lamp = items.value("4").value(0);
    EXPECT_EQ(lamp->animationType(), AnimationItem::MoveAnimation | AnimationItem::VisibleAnimation);
    EXPECT_EQ(lamp->xAxisTagID(), 11);
    EXPECT_EQ(lamp->yAxisTagID(), -1);
    EXPECT_EQ(lamp->visibleTagID(), 12);
    // Items read from the file belong to the service, so nothing here deletes them.
    EXPECT_EQ(lamp->parent(), &service);
    const AnimationItem *ticker = items.value("12").value(0);
    EXPECT_EQ(ticker->animationType(), AnimationItem::ExternalTextAnimation);
    EXPECT_EQ(ticker->externalTextSource(), 1);
    EXPECT_EQ(ticker->textAppearInterval(), 3);

    QFile file(app.filePath(COMPILE_PATH + "/" + ANIMATIONS_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cutting six bytes off the end damages only the tail, yet the read must leave no item at all
    // in the service, not even those before the cut.
    ASSERT_TRUE(file.resize(file.size() - 6));
    file.close();
    AnimationService damaged;
    EXPECT_FALSE(AnimationProjectFile::read(damaged, &error));
    EXPECT_TRUE(error.contains("is damaged")) << qPrintable(error);
    EXPECT_TRUE(damaged.animationItemsMap().isEmpty());
    ASSERT_TRUE(app.writeFile(COMPILE_PATH + "/" + ANIMATIONS_FILE, QByteArray::fromHex("0000005a7fffffff")));
    EXPECT_FALSE(AnimationProjectFile::read(damaged, &error)) << "a count the file cannot hold";
}

#include "tst_animationservice.moc"
