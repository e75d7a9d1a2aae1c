// Widgets enabled and disabled by their activation tag: the registry's rules
// on a project's tag database, then end to end on a Modbus TCP link.
#include "activatedtags.h"
#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "modbustestslave.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Tag 1 "hr1" is HR1 and tag 2 "hr2" is HR2 on link 2.
QJsonObject twoTagProject(quint16 port)
{
    // toArray() returns a copy, so the extended array has to be stored back under "tags" below;
    // without that the description would keep only the tags it came with.
    QJsonObject description = modbusTcpProject(port);
    QJsonArray tags = description["tags"].toArray();
    tags.append(QJsonObject{{"id", 2}, {"name", "hr2"}, {"link", 2}, {"type", 4}, {"address", "HR2"}});
    description["tags"] = tags;
    return description;
}

// Sets both dynamic properties in its constructor, so a test can attach the widget as soon as it
// exists.
class ActivatedWidget : public QWidget
{
public:
    ActivatedWidget(int tag, int status, QWidget *parent = nullptr) : QWidget(parent)
    {
        setProperty("activationTag", tag);
        setProperty("activationTagStatus", status);
    }
};

// Each test gets a fresh registry. A project that fails to load ends the test in SetUp, so no test
// body runs against a missing tag database.
class ActivatedTagsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    // Derived from the tag's command rather than written out, so the tests hold whatever form the
    // key takes.
    QString key(int tag) const { return tagCommand(tag).stringKey(); }

    // Declared before the registry, so the project is built first and destroyed last.
    ControllerProject project{twoTagProject(1502), {QStringLiteral("mb_tcp_slave_drv")}};
    ActivatedTags tags;
};

// The length is given because a plain C string ends at its first zero byte: Off and HighByteOn
// would come out empty and On would be one byte long.
const QByteArray Off("\x00\x00", 2);
const QByteArray On("\x01\x00", 2);
const QByteArray HighByteOn("\x00\x80", 2);

} // namespace

TEST_F(ActivatedTagsTest, StatusDecidesTheEnabledStateForEachValue)
{
    struct Case
    {
        int status;
        QByteArray value;
        bool enabled;
    };
    // Status 0 follows the tag, 1 inverts it, and 2 and 3 disable at the values tried. HighByteOn
    // has a zero first byte, so it fails if only that byte is looked at.
    const Case cases[] = {
        {0, On, true},          {0, Off, false},        {0, HighByteOn, true},
        {1, On, false},         {1, Off, true},         {3, On, false},
        {3, Off, false},        {2, Off, false},
    };
    for (const Case &c : cases) {
        ActivatedWidget widget(1, c.status);
        // Starts in the opposite state, so an update that does nothing fails the case: {2, Off,
        // false} begins enabled.
        widget.setEnabled(!c.enabled);
        tags.attachObserver(&widget);
        tags.update(nullptr, key(1), c.value);
        EXPECT_EQ(widget.isEnabled(), c.enabled) << "status " << c.status << " value " << c.value.toHex().constData();
        // Leaves the registry without widgets, so the next case's value reaches its own widget
        // alone.
        tags.detachObserver(&widget);
    }
}

TEST_F(ActivatedTagsTest, WidgetsWithoutAUsableTagAreNotAttached)
{
    ActivatedWidget negative(1, -1);
    // The project has tags 1 and 2 only, so 99 names nothing.
    ActivatedWidget unknownTag(99, 0);
    QWidget noProperty;
    QObject notAWidget;
    notAWidget.setProperty("activationTag", 1);
    notAWidget.setProperty("activationTagStatus", 0);
    // The casts give the list one element type; pointers to different classes would not deduce.
    for (QObject *object : {static_cast<QObject *>(&negative), static_cast<QObject *>(&unknownTag),
                            static_cast<QObject *>(&noProperty), &notAWidget})
        tags.attachObserver(object);
    tags.attachObserver(nullptr);
    EXPECT_EQ(tags.widgetCount(), 0);
    EXPECT_EQ(tags.numberOfCommunicateCommand(), 0);
    EXPECT_FALSE(tags.isBitType());
    // Off would disable an attached status 0 widget on this tag, but the negative status kept this
    // one out.
    tags.update(nullptr, key(1), Off);
    EXPECT_TRUE(negative.isEnabled());
}

TEST_F(ActivatedTagsTest, WidgetsOnOneTagShareOneCommandAndAllFollowIt)
{
    ActivatedWidget first(1, 0);
    ActivatedWidget second(1, 1);
    ActivatedWidget other(2, 0);
    // The first widget is attached twice on purpose: it still counts once, giving three widgets on
    // two tags and so two commands.
    for (QWidget *widget : {&first, &second, &first, &other})
        tags.attachObserver(widget);
    EXPECT_EQ(tags.widgetCount(), 3);
    ASSERT_EQ(tags.numberOfCommunicateCommand(), 2);
    // The commands come in no promised order, so both key lists are sorted before they are
    // compared.
    QStringList keys{tags.commandAt(0)->stringKey(), tags.commandAt(1)->stringKey()};
    keys.sort();
    QStringList expected{key(1), key(2)};
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(tags.commandAt(2), nullptr);
    EXPECT_EQ(tags.commandAt(5), nullptr);
    EXPECT_EQ(tags.commandAt(-1), nullptr);
    EXPECT_FALSE(tags.isBitType());

    tags.update(nullptr, key(1), Off);
    // One value moves the two widgets in opposite directions, as their statuses are 0 and 1. The
    // widget on tag 2 has had no value yet and keeps its initial state.
    EXPECT_FALSE(first.isEnabled());
    EXPECT_TRUE(second.isEnabled());
    EXPECT_TRUE(other.isEnabled());
    // Word commands take no bit values.
    tags.bitupdate(nullptr, key(1), true);
    EXPECT_FALSE(first.isEnabled());
    // On would enable the first widget if an unknown key reached it.
    tags.update(nullptr, QStringLiteral("nobody"), On);
    EXPECT_FALSE(first.isEnabled());
}

TEST_F(ActivatedTagsTest, DetachedAndDeletedWidgetsAreLeftAlone)
{
    ActivatedWidget kept(1, 0);
    // On the heap, so it can be destroyed while still attached.
    auto *deleted = new ActivatedWidget(1, 0);
    ActivatedWidget detached(1, 0);
    for (QWidget *widget : {static_cast<QWidget *>(&kept), static_cast<QWidget *>(deleted),
                            static_cast<QWidget *>(&detached)})
        tags.attachObserver(widget);
    ASSERT_EQ(tags.numberOfCommunicateCommand(), 1);
    tags.detachObserver(&detached);
    delete deleted;
    // Three attached, one detached and one deleted leaves one: deletion alone must remove a widget
    // from the registry.
    EXPECT_EQ(tags.widgetCount(), 1);
    // The link may still poll the key after its widgets left.
    ASSERT_NE(tags.commandAt(0), nullptr);
    EXPECT_EQ(tags.commandAt(0)->stringKey(), key(1));
    tags.update(nullptr, key(1), Off);
    EXPECT_FALSE(kept.isEnabled());
    EXPECT_TRUE(detached.isEnabled());

    // Screens come and go: a new widget's command takes over the key.
    tags.detachObserver(&kept);
    ActivatedWidget next(1, 1);
    tags.attachObserver(&next);
    ASSERT_EQ(tags.numberOfCommunicateCommand(), 1);
    EXPECT_EQ(tags.commandAt(0)->stringKey(), key(1));
    tags.update(nullptr, key(1), Off);
    EXPECT_TRUE(next.isEnabled());
}

TEST(ActivatedTagsOnALink, ATagValueTurnsAControlOffAndOn)
{
    // The register starts at 0, so the first polled value has to disable a control that begins
    // enabled.
    ModbusTestSlave slave({"HR:0=0"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    // The slave must be running by now, because its port goes into the project.
    ControllerProject project(modbusTcpProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    // Registered before the attach calls, so the controller finds the factory when it needs a
    // registry.
    ActivatedTags::registerFactory();
    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    QWidget screen;
    ActivatedWidget control(1, 0, &screen);
    controller.attachAllObserverAndCommand(&screen);
    controller.attatchActivatedTagControllers();
    controller.startSession();

    EXPECT_TRUE(waitUntil([&] { return !control.isEnabled(); }));
    // A value other than 1 shows that any non-zero word turns the control on.
    QByteArray on("\x07\x00", 2);
    ASSERT_TRUE(controller.writeOnly(2, tagCommand(1), on));
    EXPECT_TRUE(waitUntil([&] { return control.isEnabled(); }));
    QByteArray off = Off;
    ASSERT_TRUE(controller.writeOnly(2, tagCommand(1), off));
    EXPECT_TRUE(waitUntil([&] { return !control.isEnabled(); }));

    // Observers leave while the screen still exists, then the session ends. The factory is static
    // state, so it is cleared to keep it out of tests that run later in the same process.
    controller.detatchAllObserver(&screen);
    controller.endSession();
    ActivatedTagGroup::setFactory(nullptr);
}
