// Condition triggers: conditions, edges on register and bit values, the
// internal-memory re-fire, scope, copies, records, XML and the macro text;
// and the scope table.
#include "controllertesting.h"
#include "internalmemory.h"
#include "kdatastream.h"
#include "tagsystem.h"
#include "testhost.h"
#include "triggeritem.h"
#include "triggerscopetable.h"
#include "triggerservice.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The values are the tag ids written into the project below, so items and project refer to the
// same tags.
enum Tag { WordTag = 1, BitTag = 2 };

// One link with id 2 carries a station and both tags. Tests that ask a service for its observers
// use that link id, and the address HR7 turns up again in the commands of items on the word tag.
QJsonObject triggerProject()
{
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}};
    const QJsonObject station{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}};
    const QJsonObject word{{"id", WordTag}, {"name", "Level"}, {"link", 2}, {"type", 3}, {"address", "HR7"}};
    const QJsonObject bit{{"id", BitTag}, {"name", "Run"}, {"link", 2}, {"type", 0}, {"address", "DO3"}};
    return QJsonObject{{"links", QJsonArray{plc}}, {"nodes", QJsonArray{station}}, {"tags", QJsonArray{word, bit}}};
}

TEST(TriggerCondition, TellsWhenAValueMeetsEachCondition)
{
    struct Case
    {
        int condition;
        int value;
        QList<int> meeting;
        QList<int> notMeeting;
    };
    // Set and Clear ignore the stored 7: Set is met by any non-zero value, -1 included, and Clear
    // by 0 alone. Changed is met by every value listed, because comparing with the previous value
    // is left to the trigger item. The number 9 lies past the last condition and is met by
    // nothing.
    const Case cases[] = {
        {TriggerCondition::Equal, 5, {5}, {4, 6}},
        {TriggerCondition::NotEqual, 5, {4, 6}, {5}},
        {TriggerCondition::Greater, -2, {-1, 0}, {-2, -3}},
        {TriggerCondition::GreaterOrEqual, 10, {10, 11}, {9}},
        {TriggerCondition::Less, 0, {-1}, {0, 1}},
        {TriggerCondition::LessOrEqual, 0, {-5, 0}, {1}},
        {TriggerCondition::Set, 7, {1, -1, 7}, {0}},
        {TriggerCondition::Clear, 7, {0}, {1, 7}},
        {TriggerCondition::Changed, 0, {0, 1, -32455}, {}},
        {9, 0, {}, {0, 1}},
    };
    for (const Case &c : cases) {
        const TriggerCondition condition(c.value, TriggerCondition::RegisterType, c.condition);
        for (int v : c.meeting)
            EXPECT_TRUE(condition.isValueTrigger(v)) << c.condition << " " << v;
        for (int v : c.notMeeting)
            EXPECT_FALSE(condition.isValueTrigger(v)) << c.condition << " " << v;
    }
}

// Indexes refer to the full list of nine conditions, not to the list of one source type: "changed"
// is the seventh entry for registers but has index 8. An unknown source type, here 5, gets the
// full list, and an unknown text gives -1.
TEST(TriggerCondition, OffersTheConditionsOfEachKindOfTag)
{
    EXPECT_EQ(TriggerCondition::getSourceTypeList(), QStringList({"Bit Type", "Register Type"}));
    EXPECT_EQ(TriggerCondition::getConditionListBySourceType(0), QStringList({"set", "clear", "changed"}));
    const QStringList registers = TriggerCondition::getConditionListBySourceType(1);
    EXPECT_EQ(registers, QStringList({"=", "!=", ">", ">=", "<", "<=", "changed"}));
    EXPECT_EQ(TriggerCondition::getConditionIndexBy(registers.last()), 8);
    EXPECT_EQ(TriggerCondition::getConditionListBySourceType(5).size(), 9);
    EXPECT_EQ(TriggerCondition::getConditionIndexBy("~"), -1);
    EXPECT_EQ(TriggerCondition::getSourceTypeIndexBy("Register Type"), 1);
    // The text joins type name, condition and value without separators; the constructor takes them
    // in the order value, type, condition.
    EXPECT_EQ(TriggerCondition(10, 1, 3).dump(), "Register Type>=10");
    EXPECT_EQ(TriggerCondition().getConditionList(), QStringList({"set", "clear", "changed"}));
}

TEST(TriggerCondition, ReadsItsRecordByVersionAndItsXml)
{
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << TriggerCondition(3, 0, TriggerCondition::Clear);
    }
    // The same bytes are read under two stream versions. Below 70 the stored Clear comes out as
    // Changed, from 70 on as Clear, while the value 3 is read alike in both.
    for (const auto &version : {QPair<int, int>{69, TriggerCondition::Changed}, {70, TriggerCondition::Clear}}) {
        KDataStream in(bytes);
        in.setKVersion(version.first);
        TriggerCondition condition;
        in >> condition;
        EXPECT_EQ(condition.condition(), version.second) << version.first;
        EXPECT_EQ(condition.value(), 3);
    }
    QDomDocument document;
    // The unknown element is passed over, and the unreadable "x" does not keep the later condition
    // 2 from being taken.
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<trigger><value><int>12</int></value><other><int>4</int></other><sourcetype><int>1</int></sourcetype>"
        "<condition><int>x</int></condition><condition><int>2</int></condition>"
        "<description><string>open the valve</string></description></trigger>")));
    const TriggerCondition condition = TriggerCondition::getInstance(document.documentElement());
    EXPECT_EQ(condition.value(), 12);
    EXPECT_EQ(condition.sourceType(), 1);
    EXPECT_EQ(condition.condition(), 2);
    // Condition and action are read from the same element, each picking out its own children.
    EXPECT_EQ(TriggerItemAction::getInstance(document.documentElement()).description(), "open the valve");
    // A null element gives the default condition instead of failing.
    EXPECT_EQ(TriggerCondition::getInstance(QDomElement()).condition(), TriggerCondition::Set);
}

// An action of one service item: change to screen 3.
KAction changeToScreen3()
{
    // The braces matter: with round brackets this line would declare a function taking a function.
    KAction action{QString()};
    QMap<QString, QVariant> parameters{{"Screen Num", 3}};
    action.addServiceItem("SystemKActionProcessor", "ChangeScreen", "0", parameters, "0");
    return action;
}

// A trigger on the project's tags, needed on every screen unless a test
// says otherwise.
class TriggerItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        // Screen 0 stands for everywhere, so trigger 0, the number makeItem() gives, listens
        // without any active screen.
        TriggerScopeTable::instance()->addTriggerToScreen(0, 0);
    }
    // The scope table is a singleton; dropping it keeps the screens and triggers of one test out
    // of the next.
    void TearDown() override { TriggerScopeTable::drop(); }

    // The tag has to be set before setCommunicatorCommand(), which takes no argument and draws the
    // address of its command from that tag.
    std::unique_ptr<TriggerItem> makeItem(int tag, TriggerCondition::SourceType type,
                                          TriggerCondition::Condition condition, int value)
    {
        auto item = std::make_unique<TriggerItem>();
        item->setTriggerNumber(0);
        item->setTagID(tag);
        item->setTriggerObject(type, condition, value);
        item->setCommunicatorCommand();
        return item;
    }
    // Encodes the value as the word tag's bytes and delivers it under the item's own key, with no
    // sender. Bit items are driven through bitupdate() instead.
    void feed(TriggerItem &item, int value)
    {
        QByteArray bytes;
        TagSystem::instance()->var2ByteArray(WordTag, value, bytes);
        item.update(nullptr, item.command()->stringKey(), bytes);
    }

    ControllerProject project{triggerProject(), {}};
};

// With a limit of 10, the value 12 fires, both 15s find the trigger already on, 5 lets it fall,
// and 11 fires again: two firings and one fall.
TEST_F(TriggerItemTest, ComparisonsFireOnTheRisingEdgeAndFallBack)
{
    auto item = makeItem(WordTag, TriggerCondition::RegisterType, TriggerCondition::GreaterOrEqual, 10);
    EXPECT_EQ(item->command()->address, "HR7");
    QSignalSpy fired(item.get(), &TriggerItem::beTrigger);
    QSignalSpy fell(item.get(), &TriggerItem::unTrigger);
    feed(*item, 12);
    EXPECT_EQ(fired.count(), 1);
    // The signal carries the item itself, so one receiver can serve many triggers.
    EXPECT_EQ(fired.first().first().value<TriggerItem *>(), item.get());
    feed(*item, 15);
    feed(*item, 15);
    EXPECT_EQ(fired.count(), 1);
    feed(*item, 5);
    EXPECT_EQ(fell.count(), 1);
    EXPECT_FALSE(item->isTriggered());
    feed(*item, 11);
    EXPECT_EQ(fired.count(), 2);
    EXPECT_EQ(item->triggerCount(), 2);
    EXPECT_TRUE(item->isTriggered());
    EXPECT_TRUE(item->isKeepValueTrigger());
    EXPECT_TRUE(item->triggerTime().isValid());
    EXPECT_TRUE(item->untriggerTime().isValid());
}

TEST_F(TriggerItemTest, ChangedFiresOnEveryNewValueAndNeverFallsBack)
{
    auto item = makeItem(WordTag, TriggerCondition::RegisterType, TriggerCondition::Changed, 0);
    QSignalSpy fired(item.get(), &TriggerItem::beTrigger);
    QSignalSpy fell(item.get(), &TriggerItem::unTrigger);
    // The first 0 counts as new, 1 is new, the repeated 1 is not, and the return to 0 is: three
    // firings.
    for (int value : {0, 1, 1, 0})
        feed(*item, value);
    EXPECT_EQ(fired.count(), 3);
    EXPECT_EQ(fell.count(), 0);
}

TEST_F(TriggerItemTest, AFirstValueIsEvaluatedWhateverItIs)
{
    auto item = makeItem(WordTag, TriggerCondition::RegisterType, TriggerCondition::Equal, -32455);
    QSignalSpy fired(item.get(), &TriggerItem::beTrigger);
    // No value has arrived yet, and hasValue() says so. The first number fed is therefore
    // evaluated and fires when it meets the condition, with no earlier value to differ from.
    EXPECT_FALSE(item->hasValue());
    feed(*item, -32455);
    EXPECT_EQ(fired.count(), 1);
    EXPECT_EQ(item->value(), -32455);
}

TEST_F(TriggerItemTest, InternalMemoryBitsFireOnEveryNotificationThatMeetsTheCondition)
{
    auto item = makeItem(BitTag, TriggerCondition::BitType, TriggerCondition::Set, 0);
    QSignalSpy fired(item.get(), &TriggerItem::beTrigger);
    QSignalSpy fell(item.get(), &TriggerItem::unTrigger);
    InternalMemory *memory = InternalMemory::instance();
    // With the internal memory as sender there is no edge detection: the repeated true fires
    // again, giving three firings for three true values. The false in between sends no unTrigger
    // either.
    for (bool value : {true, true, false, true})
        item->bitupdate(memory, item->command()->stringKey(), value);
    EXPECT_EQ(fired.count(), 3);
    EXPECT_EQ(fell.count(), 0);
}

// A device bit fires on its changes; its first value after start is its
// state (a bit held on over a restart does not run the action again).
TEST_F(TriggerItemTest, ADeviceBitFiresOnItsChangesNotOnItsFirstValue)
{
    const struct
    {
        TriggerCondition::Condition condition;
        QList<bool> values;
        int fired;
    } cases[] = {
        {TriggerCondition::Set, {true, true, false, true}, 1},
        {TriggerCondition::Set, {false, true, true}, 1},
        {TriggerCondition::Clear, {false, true, false}, 1},
        {TriggerCondition::Changed, {true, false, true}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.condition));
        // A fresh item for each case, so that the first value in the list really is a first value.
        auto device = makeItem(BitTag, TriggerCondition::BitType, c.condition, 0);
        QSignalSpy fired(device.get(), &TriggerItem::beTrigger);
        for (bool value : c.values)
            device->bitupdate(nullptr, device->command()->stringKey(), value);
        EXPECT_EQ(fired.count(), c.fired);
    }
}

TEST_F(TriggerItemTest, OutOfScopeValuesAreIgnoredAndTheLastValueKept)
{
    auto item = makeItem(WordTag, TriggerCondition::RegisterType, TriggerCondition::Equal, 5);
    item->setTriggerNumber(4);
    TriggerScopeTable::instance()->addTriggerToScreen(4, 7);
    QSignalSpy fired(item.get(), &TriggerItem::beTrigger);
    TriggerScopeTable::instance()->addActiveScreen(7);
    feed(*item, 0);
    // Dropping the table forgets that screen 7 is active. The trigger is then entered for the
    // screen again, but the screen is not opened, which puts the item out of scope.
    TriggerScopeTable::drop();
    TriggerScopeTable::instance()->addTriggerToScreen(4, 7);
    feed(*item, 5);
    // The ignored 5 must not be stored. If it were, the next 5 would look unchanged and the
    // trigger would stay silent once its screen opens.
    EXPECT_EQ(item->value(), 0);
    EXPECT_EQ(fired.count(), 0);
    TriggerScopeTable::instance()->addActiveScreen(7);
    feed(*item, 5);
    EXPECT_EQ(fired.count(), 1);
}

TEST_F(TriggerItemTest, ATriggerOfAScreenStaysQuietUntilTheHostShowsThatScreen)
{
    auto onShown = makeItem(WordTag, TriggerCondition::RegisterType, TriggerCondition::Greater, 10);
    onShown->setTriggerNumber(5);
    auto onLater = makeItem(WordTag, TriggerCondition::RegisterType, TriggerCondition::Greater, 10);
    onLater->setTriggerNumber(6);
    // Replaces the everywhere scope used by the other tests: trigger 5 belongs to screen 1 and
    // trigger 6 to screen 3.
    TriggerScopeTable::instance()->addTriggerToScreen(5, 1);
    TriggerScopeTable::instance()->addTriggerToScreen(6, 3);
    QSignalSpy shownFired(onShown.get(), &TriggerItem::beTrigger);
    QSignalSpy laterFired(onLater.get(), &TriggerItem::beTrigger);

    TestHost host;
    ASSERT_EQ(host.controller().currentScreenID(), 1);
    const QObject tie;
    TriggerScopeTable::instance()->followScreens(&host.controller(), &tie);
    feed(*onShown, 11);
    feed(*onLater, 11);
    EXPECT_EQ(shownFired.count(), 1) << "the screen shown when the tie is made counts";
    EXPECT_EQ(laterFired.count(), 0);

    host.controller().setCurrentScreenID(2);
    // A different value each time, so silence cannot be put down to an unchanged value. The
    // trigger still fires at 13, since 11 and 12 arrived out of scope and did not switch it on.
    feed(*onLater, 12);
    EXPECT_EQ(laterFired.count(), 0);
    host.controller().setCurrentScreenID(3);
    feed(*onLater, 13);
    EXPECT_EQ(laterFired.count(), 1);
}

TEST_F(TriggerItemTest, ACopyTakesTheRuntimeStateOnlyInThePanelRuntime)
{
    auto item = makeItem(WordTag, TriggerCondition::RegisterType, TriggerCondition::Greater, 1);
    item->setName("High");
    item->setTriggerNumber(3);
    TriggerScopeTable::instance()->addTriggerToScreen(3, 0);
    feed(*item, 2);
    ASSERT_TRUE(item->isTriggered());
    QCoreApplication *app = QCoreApplication::instance();
    // The property belongs to the application and not to the test, so its value is kept here and
    // put back after the last copy.
    const QVariant runtime = app->property("wxr_env");
    // An invalid QVariant removes a dynamic property, so the next copy is made as outside the
    // panel runtime: name and value come along, but the triggered state, the count and the command
    // do not.
    app->setProperty("wxr_env", QVariant());
    const TriggerItem editorCopy(*item);
    EXPECT_EQ(editorCopy.name(), "High");
    EXPECT_EQ(editorCopy.value(), 2);
    EXPECT_FALSE(editorCopy.isTriggered());
    EXPECT_EQ(editorCopy.triggerCount(), 0);
    EXPECT_EQ(editorCopy.constCommand().address, CommunicatorCommand::defaultCommand().address);
    EXPECT_FALSE(editorCopy == *item);

    app->setProperty("wxr_env", true);
    TriggerItem runtimeCopy;
    // This half goes through assignment, the one above through the copy constructor, so both ways
    // of copying are covered.
    runtimeCopy = *item;
    app->setProperty("wxr_env", runtime);
    EXPECT_TRUE(runtimeCopy.isTriggered());
    EXPECT_EQ(runtimeCopy.triggerCount(), 1);
    EXPECT_EQ(runtimeCopy.constCommand().address, "HR7");
    EXPECT_TRUE(runtimeCopy == *item);
    // The trigger time is not copied even here, and the two items still compare equal, so equality
    // does not take the time into account.
    EXPECT_FALSE(runtimeCopy.triggerTime().isValid());
}

TEST_F(TriggerItemTest, TheRecordKeepsTheConfigurationAndTheMacroTextShowsIt)
{
    auto item = makeItem(WordTag, TriggerCondition::RegisterType, TriggerCondition::GreaterOrEqual, 10);
    item->setName("Level high");
    KAction action = changeToScreen3();
    QMap<QString, QVariant> none;
    // A second service item gives the macro text a second RUN line.
    action.addServiceItem("SystemKActionProcessor", "Reboot", "0", none, "1");
    item->setAction(TriggerItemAction("go to screen 3", action));

    QByteArray bytes;
    {
        // The inner scope ends the writing stream before the bytes are read.
        KDataStream out(&bytes, KDataStream::Write);
        out << *item;
    }
    KDataStream in(bytes);
    TriggerItem read;
    in >> read;
    EXPECT_EQ(read.dump(), "Level high tagid(1) Register Type>=10");
    EXPECT_EQ(read.action().description(), "go to screen 3");
    EXPECT_EQ(read.action().action().exportStringData(), action.exportStringData());

    const QStringList lines = read.triggerMacroFragment().split('\n');
    // An ASSERT because at() below needs these four entries: the IF line, two RUN lines, and an
    // empty string after the final line break.
    ASSERT_EQ(lines.size(), 4) << read.triggerMacroFragment().toStdString();
    EXPECT_EQ(lines.at(0), "IF ( #Level >=10 )  THEN");
    EXPECT_TRUE(lines.at(1).startsWith("    RUN( ") && lines.at(1).endsWith(" )"));
    EXPECT_TRUE(lines.at(2).startsWith("    RUN( "));
    EXPECT_EQ(lines.at(3), "");

    auto bit = makeItem(BitTag, TriggerCondition::BitType, TriggerCondition::Set, 0);
    // For Set on a bit the macro text shows 1, although the stored value is 0; dump() below prints
    // the stored value. Without service items the action reads None.
    EXPECT_EQ(bit->triggerMacroFragment(), "IF ( #Run set1 )  THEN\n    RUN( None )\n");
    // The caller owns the returned item, so it goes into a unique_ptr.
    std::unique_ptr<TriggerItem> fresh(TriggerItem::defaultTriggerItem());
    EXPECT_EQ(fresh->dump(), "Trigger tagid(-1) Bit Typeset0");
}

// Receives the actions the service sends.
class ActionSink : public QObject
{
    Q_OBJECT

public slots:
    // String-based connections compare signatures as text at run time, so the parameter type must
    // be spelled just as in the SLOT() texts below.
    void executeAction(KACTION_PACKDATA action) { actions << action; }

public:
    QList<KACTION_PACKDATA> actions;
};

TEST_F(TriggerItemTest, TheServiceSendsTheActionOfEachFiringOfItsOwnCopies)
{
    auto high = makeItem(WordTag, TriggerCondition::RegisterType, TriggerCondition::Greater, 10);
    KAction action = changeToScreen3();
    high->setAction(TriggerItemAction("screen 3", action));
    // Tag -1 is on no link: the item takes row 1 in the service but is missing from the observers
    // of link 2.
    auto noTag = makeItem(-1, TriggerCondition::BitType, TriggerCondition::Set, 0);
    auto bit = makeItem(BitTag, TriggerCondition::BitType, TriggerCondition::Set, 0);

    TriggerService service;
    service.addTriggerItem(*high);
    service.addTriggerItem(*noTag);
    service.addTriggerItem(*bit);
    // Adding the same item twice makes two separate copies, rows 0 and 3, each with a state of its
    // own.
    service.addTriggerItem(*high);
    EXPECT_EQ(service.rowCount(), 4);
    EXPECT_NE(service.itemAt(0), high.get());
    EXPECT_EQ(service.observersAtLink(2),
              QList<ConnectObserverInterface *>({service.itemAt(0), service.itemAt(2), service.itemAt(3)}));
    EXPECT_TRUE(service.observersAtLink(1).isEmpty());
    EXPECT_TRUE(service.observersAtScreen(0).isEmpty());
    EXPECT_FALSE(service.extractConnectObserverInterface(WordTag, 2));
    EXPECT_TRUE(service.extractConnectObserverInterface(99, -1));

    ActionSink sink;
    service.connectkActions(&sink, SLOT(executeAction(KACTION_PACKDATA)));
    // The second connect must not double the delivery: the two firings below bring two actions,
    // not four.
    service.connectkActions(&sink, SLOT(executeAction(KACTION_PACKDATA)));
    feed(*service.itemAt(0), 11);
    feed(*service.itemAt(3), 11);
    EXPECT_EQ(sink.actions, QList<KACTION_PACKDATA>({action.getSetting(), action.getSetting()}));
    // The original and the other copies saw nothing; falling back sends nothing.
    EXPECT_FALSE(high->isTriggered());
    EXPECT_FALSE(service.itemAt(2)->isTriggered());
    feed(*service.itemAt(0), 1);
    EXPECT_EQ(sink.actions.size(), 2);
    // Turns row 3 back into a plain case of a trigger that is on, so the clean-up has something to
    // reset without a falling value.
    feed(*service.itemAt(3), 12);
    service.cleanTriggerStatus();
    EXPECT_FALSE(service.itemAt(3)->isTriggered());
}

TEST_F(TriggerItemTest, AnItemHandedToALinkStaysAtItsAddressWhileMoreAreAdded)
{
    auto high = makeItem(WordTag, TriggerCondition::RegisterType, TriggerCondition::Greater, 10);
    KAction action = changeToScreen3();
    high->setAction(TriggerItemAction("screen 3", action));
    TriggerService service;
    ActionSink sink;
    service.connectkActions(&sink, SLOT(executeAction(KACTION_PACKDATA)));
    service.addTriggerItem(*high);
    const QList<ConnectObserverInterface *> held = service.observersAtLink(2);
    ASSERT_EQ(held.size(), 1);

    // A link holds raw pointers to the items. Enough items follow to make contiguous storage move
    // its elements, which would leave the held pointer dangling.
    constexpr int manyMore = 500;
    for (int i = 0; i < manyMore; ++i)
        service.addTriggerItem(*high);
    ASSERT_EQ(service.rowCount(), 1 + manyMore);
    ASSERT_EQ(held.first(), service.itemAt(0));
    // feed() wants a TriggerItem, while the link knows just the observer interface, so the bytes
    // are made by hand here.
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(WordTag, 11, bytes);
    held.first()->update(nullptr, held.first()->command()->stringKey(), bytes);
    EXPECT_EQ(sink.actions, QList<KACTION_PACKDATA>({action.getSetting()}));
}

TEST(TriggerScopeTable, ATriggerListensOnItsOpenedScreensOrEverywhere)
{
    TriggerScopeTable table;
    EXPECT_FALSE(table.needTrigger(3));
    // Screen 0 needs no opening, whereas trigger 4 stays quiet until its screen 7 is active.
    table.addTriggerToScreen(3, 0);
    EXPECT_TRUE(table.needTrigger(3));
    table.addTriggerToScreen(4, 7);
    EXPECT_FALSE(table.needTrigger(4));
    table.addActiveScreen(7);
    table.addActiveScreen(2);
    EXPECT_TRUE(table.needTrigger(4));

    TriggerScopeTable other;
    other.addTriggerToScreen(9, 7);
    other.setVersion(5);
    // Takes over triggers and version but keeps the table's own active screens: trigger 9 is
    // needed at once because 7 was opened here, never in other. Trigger 3 is gone with the old
    // entries.
    table.setTable(other);
    EXPECT_EQ(table.version(), 5);
    EXPECT_TRUE(table.needTrigger(9));
    EXPECT_FALSE(table.needTrigger(3));
}

TEST(TriggerScopeTable, RemovingATriggerRenumbersTheOnesBehindIt)
{
    TriggerScopeTable table;
    for (int trigger : {1, 2, 3, 5})
        table.addTriggerToScreen(trigger, 1);
    table.addTriggerToScreen(2, 4);
    // Numbers above the removed one move down by one, so 1, 3 and 5 become 1, 2 and 4. The 2 now
    // on screen 1 is the former 3; screen 4 held nothing but the old 2 and ends up empty.
    table.removeTriggers(2);
    EXPECT_EQ(table.getTriggers(1), QSet<int>({1, 2, 4}));
    EXPECT_EQ(table.getTriggers(4), QSet<int>());
    // Asking for a screen that was never entered gives 0 and an empty set.
    EXPECT_EQ(table.count(9), 0);
    EXPECT_TRUE(table.getTriggers(9).isEmpty());
}

TEST(TriggerScopeTable, WritesScreensInDescendingOrderEmptyEntriesIncluded)
{
    TriggerScopeTable table;
    table.addTriggerToScreen(1, 0);
    table.addTriggerToScreen(2, 3);
    table.addTriggerToScreen(2, 12);
    // Removing from a screen that has no entry still creates one, which is why 9 appears in the
    // record with a size of 0.
    table.removeTriggerFromScreen(5, 9);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << table;
    }
    KDataStream in(bytes);
    // Reads the record by hand to pin down its layout: a count, then a screen number and its set
    // of triggers for every entry.
    int count = 0;
    QList<int> screens;
    QList<int> sizes;
    in >> count;
    for (int i = 0; i < count; ++i) {
        int screen = 0;
        QSet<int> triggers;
        in >> screen >> triggers;
        screens << screen;
        sizes << triggers.size();
    }
    EXPECT_EQ(screens, QList<int>({12, 9, 3, 0}));
    EXPECT_EQ(sizes, QList<int>({1, 0, 1, 1}));

    KDataStream again(bytes);
    TriggerScopeTable read;
    again >> read;
    EXPECT_EQ(read.getTriggers(12), QSet<int>({2}));
    EXPECT_EQ(read.count(9), 0);
    // Two bytes short, the record breaks off in its last entry. Nothing is kept then, neither
    // screen 12, which was written first and is complete, nor what read held before.
    QByteArray damaged = bytes.left(bytes.size() - 2);
    KDataStream broken(damaged);
    broken >> read;
    EXPECT_EQ(read.count(12), 0);
    EXPECT_EQ(read.count(0), 0);
}

} // namespace

#include "tst_triggers.moc"
