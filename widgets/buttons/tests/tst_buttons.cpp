/*
 * Drives the bit, command and pulse buttons as a user and the project compiler would, and checks
 * what they emit, store and paint. Record tests compile a widget into a CompilePool, publish that
 * pool to the panel's, and restore the bytes into a widget. Press tests send mouse events and
 * watch the statusChanged overload that carries the actions, either through a signal spy with a
 * TestHost giving the permission, or through a PressLog that answers the security questions itself
 * and notes the order of the steps.
 */
#include "buttonbuzzer.h"
#include "buttonkinds.h"
#include "kbutton.h"
#include "kcommandbutton.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kpulsebutton.h"
#include "kwidgetfactory.h"
#include "streamtesting.h"
#include "testhost.h"
#include "widgetclasstable.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An action whose only entry names it, so a test can tell on from off.
KAction namedAction(const QString &name)
{
    KACTION_PACKDATA map;
    map.insert(name, QMap<QString, QVariant>{{QStringLiteral("x"), 1}});
    KAction action;
    action.setting(map);
    return action;
}

// Gives one item per emission. An emission with several entries shows as one item such as "a+b",
// so it can't be mistaken for two.
QStringList emittedActions(const QSignalSpy &spy)
{
    QStringList names;
    for (const QList<QVariant> &call : spy)
        names << call.at(0).value<KACTION_PACKDATA>().keys().join(QLatin1Char('+'));
    return names;
}

// Compiles into a pool of the compile storage, as the project compiler does.
class CompilePool
{
public:
    // There is one compile instance at a time: a second pool takes the place of the first, and its
    // end leaves none, not the earlier one. The member is built before this body runs and
    // destroyed after the destructor's body, so the registered pointer stays valid throughout.
    CompilePool() { KCompiledData::setCompileInstance(&m_pool); }
    ~CompilePool() { KCompiledData::setCompileInstance(nullptr); }

    // The panel's pool takes what the controls pooled.
    void publish()
    {
        // Copies the pool through its stream format. Call it after compiling, when the entries
        // exist, and before a restored widget looks up its ids.
        const QByteArray bytes = StreamTesting::writtenBy([&](KDataStream &stream) { m_pool.streamExport(stream); });
        KDataStream in(bytes);
        KCompiledData::getInstance()->streamImport(in);
    }

private:
    KCompiledData m_pool{KCompiledData::CompileStorage};
};

template<typename Widget>
QByteArray compiled(Widget &widget)
{
    const QByteArray bytes = StreamTesting::writtenBy([&](KDataStream &stream) { widget.compileDataExport(stream); });
    // Cuts off the version head so that sizes and offsets count from the start of the record;
    // restore puts the head back.
    return bytes.mid(StreamTesting::versionHead().size());
}

template<typename Widget>
void restore(Widget &widget, const QByteArray &bytes)
{
    KDataStream in(StreamTesting::versionHead() + bytes);
    widget.initWidget(in);
}

} // namespace

TEST(ButtonRecords, BitButtonRecordTravelsWithItsFields)
{
    CompilePool pool;
    KButton button;
    button.setGeometry(5, 6, 90, 40);
    button.setButtonType(KButton::STAY1);
    button.setDelayActionTime(3);
    button.setConfirmActionTime(7);
    button.setUpdateImmediately(true);
    button.writeOnAction(namedAction(QStringLiteral("on")));
    const QByteArray bytes = compiled(button);
    ASSERT_EQ(bytes.size(), 1268);
    const auto record = recordFromBytes<armKButton>(bytes);
    // STAY1 is stored as 4, so renumbering the enum would change what existing records mean.
    EXPECT_EQ(record.buttonType, 4);
    EXPECT_EQ(record.delayActionTime, 3);
    EXPECT_EQ(record.confirmActionTime, 7);
    EXPECT_TRUE(record.updateImmediately);

    // The restored button finds its action through the panel's pool, so the pool has to be filled
    // first.
    pool.publish();
    KButton again;
    restore(again, bytes);
    EXPECT_EQ(again.getButtonType(), KButton::STAY1);
    EXPECT_EQ(again.getDelayActionTime(), 3);
    EXPECT_EQ(again.getConfirmActionTime(), 7);
    EXPECT_TRUE(again.isUpdateImmediately());
    EXPECT_EQ(again.geometry(), QRect(5, 6, 90, 40));
    EXPECT_EQ(again.readOnAction().getSetting().keys(), QStringList{QStringLiteral("on")});
    // Compiling again into an empty pool lets the ids be handed out from the start, as they were
    // the first time. In the used pool they could differ without the button being at fault.
    CompilePool freshPool;
    const QByteArray recompiled = compiled(again);
    // Walks to the first unequal byte instead of comparing the arrays, so a failure names the
    // offset of the field to look at. Reaching bytes.size() means that no byte differs.
    int firstDifference = 0;
    while (firstDifference < bytes.size() && recompiled.at(firstDifference) == bytes.at(firstDifference))
        ++firstDifference;
    EXPECT_EQ(firstDifference, bytes.size()) << "the record compiled again differs";
}

TEST(ButtonRecords, CommandAndPulseRecordSizes)
{
    KCommandButton command;
    command.setClickDelay(true);
    EXPECT_EQ(compiled(command).size(), 1256);
    KPulseButton pulse;
    // Dereferencing the unique_ptr gives setTags a modifiable list without a named variable. The
    // list dies at the end of the statement.
    pulse.setTags(*std::make_unique<QList<int>>(QList<int>{-1, 12}));
    const QByteArray bytes = compiled(pulse);
    // A pulse button's data is four bytes longer than the command button's 1256.
    ASSERT_EQ(bytes.size(), 1256 + 4);
    KPulseButton again;
    restore(again, bytes);
    EXPECT_EQ(again.tagID(), 12);
}

// One row of the table: the status reported before the press, the actions the press must emit, and
// those the release must add.
struct TypeCase
{
    KButton::Type type;
    int lastStatus;
    QStringList afterPress;
    QStringList afterRelease;
};

class ButtonTypes : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(ButtonTypes, PressAndReleaseEmitTheTypesActions)
{
    const TypeCase c = GetParam();
    TestHost host;
    // Without the grant the press would be refused and no type would emit anything.
    host.receiver().setGranted(true);
    KButton button;
    button.resize(80, 30);
    button.setButtonType(c.type);
    // With its own read tag the button writes at the release itself. With the list {-1, 1} it
    // would wait for a read-back, which ButtonRelease covers.
    button.setTags(*std::make_unique<QList<int>>(QList<int>{-1, 1, 2}));  // separate read tag
    button.writeOnAction(namedAction(QStringLiteral("on")));
    button.writeOffAction(namedAction(QStringLiteral("off")));
    button.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    // statusChanged has two overloads: the int one used here reports a state, while the spy below
    // listens to the one that carries actions.
    emit button.statusChanged(c.lastStatus);
    QSignalSpy spy(&button, qOverload<KACTION_PACKDATA>(&KButton::statusChanged));

    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(emittedActions(spy), c.afterPress);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The spy keeps the calls of the press, so the expected list is the sum of both: for STAY0
    // "on" after the press, then "on", "off".
    EXPECT_EQ(emittedActions(spy), c.afterPress + c.afterRelease);
}

// Builds names such as SWITCH_last0. The status is needed because SWITCH stands in the table three
// times and the names must be unique. valueToKey returns null for a value the enum doesn't list.
std::string typeCaseName(const ::testing::TestParamInfo<TypeCase> &info)
{
    const char *key = QMetaEnum::fromType<KButton::Type>().valueToKey(info.param.type);
    return std::string(key) + "_last" + std::to_string(info.param.lastStatus);
}

// SWITCH turns any status but 0 into "off", which the row with 2 pins down. STAY0 and STAY1 mirror
// each other, and Sequential, which has no sequence set here, emits only at the release.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonTypes,
    ::testing::Values(TypeCase{KButton::SWITCH, 0, {"on"}, {}}, TypeCase{KButton::SWITCH, 1, {"off"}, {}},
                      TypeCase{KButton::SWITCH, 2, {"off"}, {}}, TypeCase{KButton::AlwaysOn, 1, {"on"}, {}},
                      TypeCase{KButton::AlwaysOff, 0, {"off"}, {}}, TypeCase{KButton::STAY0, 0, {"on"}, {"off"}},
                      TypeCase{KButton::STAY1, 1, {"off"}, {"on"}},
                      TypeCase{KButton::Sequential, 0, {}, {"off"}}),
    typeCaseName);

TEST(ButtonGate, RefusedPressWritesNothing)
{
    TestHost host;
    KButton button;
    button.setButtonType(KButton::AlwaysOn);
    button.writeOnAction(namedAction(QStringLiteral("on")));
    button.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    QSignalSpy spy(&button, qOverload<KACTION_PACKDATA>(&KButton::statusChanged));
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0);
    // One question for the whole click: the release after a refused press doesn't ask again.
    EXPECT_EQ(host.receiver().securityQueries(), 1);
}

TEST(CommandButton, ShowsOneWhileHeldAndActsOnRelease)
{
    TestHost host;
    host.receiver().setGranted(true);
    KCommandButton button;
    button.writeClickAction(namedAction(QStringLiteral("click")));
    button.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    QSignalSpy spy(&button, qOverload<KACTION_PACKDATA>(&KCommandButton::statusChanged));
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.currentControlState(), 1);
    // The pressed look comes at once, the action only with the release.
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(button.currentControlState(), 0);
    EXPECT_EQ(emittedActions(spy), QStringList{QStringLiteral("click")});
}

namespace {

// Writes every step a press takes into one log: the two security
// questions (answered yes), the beep, the state reports and the actions.
class PressLog : public ButtonBuzzer
{
public:
    // A template because each button class declares its own signals. The lambdas capture this log
    // and stay connected as long as the button lives, so the button must not emit after the log is
    // gone.
    template<typename Button>
    explicit PressLog(Button &button)
    {
        // Makes the log the current buzzer, so one log can listen at a time; the destructor clears
        // the entry.
        ButtonBuzzer::setCurrent(this);
        QObject::connect(&button, &Button::isSecurityDirectPassSignal, [this](bool &pass) {
            steps << "direct";
            // The signal passes its answer by reference. Setting it here lets a press through
            // without a TestHost.
            pass = true;
        });
        QObject::connect(&button, &Button::isSecurityPassSignal, [this](bool &pass) {
            steps << "pass";
            pass = true;
        });
        QObject::connect(&button, qOverload<int>(&Button::statusChanged),
                         [this](int state) { steps << QStringLiteral("state %1").arg(state); });
        QObject::connect(&button, qOverload<KACTION_PACKDATA>(&Button::statusChanged),
                         [this](const KACTION_PACKDATA &map) { steps << map.keys().join('+'); });
    }
    ~PressLog() override { ButtonBuzzer::setCurrent(nullptr); }

    void makeSound(int soundType) override { steps << QStringLiteral("beep %1").arg(soundType); }

    QStringList steps;
};

} // namespace

TEST(ButtonPipeline, BitButtonAsksBeepsAsksAgainThenWrites)
{
    KButton button;
    button.setButtonType(KButton::STAY0);
    button.setTags(*std::make_unique<QList<int>>(QList<int>{-1, 1, 2}));
    button.writeOnAction(namedAction(QStringLiteral("on")));
    button.writeOffAction(namedAction(QStringLiteral("off")));
    PressLog log(button);
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The beep falls between the two questions, and the new state is reported before the first
    // write. The release adds "off" and no state report.
    EXPECT_EQ(log.steps, QStringList({"direct", "beep 4", "pass", "state 1", "on", "off"}));
}

TEST(ButtonPipeline, CommandButtonActsOnlyAtTheRelease)
{
    KCommandButton button;
    button.writeClickAction(namedAction(QStringLiteral("click")));
    PressLog log(button);
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // Both state reports come before the click, so a listener sees the button up again before the
    // action arrives.
    EXPECT_EQ(log.steps, QStringList({"direct", "beep 4", "pass", "state 1", "state 0", "click"}));
}

TEST(ButtonPipeline, ClickDelaySwallowsAQuickSecondPressWholly)
{
    KButton button;
    button.setButtonType(KButton::AlwaysOn);
    button.setClickDelay(true);
    button.writeOnAction(namedAction(QStringLiteral("on")));
    PressLog log(button);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Marks the end of the first click's steps. The second click must add nothing, not even a
    // question or a beep, and mid(afterFirst) later shows the third click alone.
    const int afterFirst = log.steps.size();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(log.steps.size(), afterFirst) << qPrintable(log.steps.join(", "));
    // Has to outlast the click delay, or the third click would be swallowed too.
    QTest::qWait(250);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(log.steps.mid(afterFirst), QStringList({"direct", "beep 4", "pass", "state 1", "on"}));
}

TEST(ButtonPipeline, HoldDelayKeepsTheWriteUntilTheBarCompletes)
{
    TestHost host;
    KButton button;
    button.setButtonType(KButton::AlwaysOn);
    button.setClickDelay(false);
    button.setDelayActionTime(1);
    button.setUseActionConfirm(true);
    button.writeOnAction(namedAction(QStringLiteral("on")));
    PressLog log(button);
    // Restoring the record creates the hold-delay bar.
    CompilePool pool;
    const QByteArray bytes = compiled(button);
    pool.publish();
    // Restores into the same button, so the connections of the log above remain in force.
    restore(button, bytes);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_FALSE(log.steps.contains("on"));
    QTest::mouseRelease(&button, Qt::LeftButton);  // before the second is up
    // Waits past the full delay of one second: a bar that ran on after the early release would
    // have written by now.
    QTest::qWait(1300);
    EXPECT_FALSE(log.steps.contains("on")) << qPrintable(log.steps.join(", "));

    QTest::mousePress(&button, Qt::LeftButton);
    // The button stays held while the event loop runs. The wait ends as soon as the write appears,
    // and 3000 ms is only the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.steps.contains("on"); }, 3000)) << qPrintable(log.steps.join(", "));
    QTest::mouseRelease(&button, Qt::LeftButton);
}

TEST(ButtonPainting, FillFollowsTheStateAndTheTextIsDrawn)
{
    CompilePool pool;
    KCommandButton source;
    source.resize(100, 40);
    const QColor colours[2] = {QColor(200, 30, 30), QColor(30, 30, 200)};
    for (int state = 0; state < 2; ++state) {
        KBrush fill;
        fill.setKColor(KColor(colours[state]));
        source.setFillBrush(fill, state);
    }
    // Sets the text of state 1 alone, so state 0 can serve as the picture without text.
    source.setText1(QStringLiteral("ON"));
    const QByteArray bytes = compiled(source);
    pool.publish();
    KCommandButton button;
    restore(button, bytes);
    button.resize(100, 40);

    // Counts exact matches, so the softened edge pixels of the letters count as text and not as
    // background.
    const auto colourCount = [](const QImage &image, const QColor &colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == colour;
        return count;
    };
    for (int state = 0; state < 2; ++state) {
        button.setCurrentControlState(state);
        const QImage image = button.grab().toImage();
        // The two probes lie near opposite corners, away from the centred text, and show that the
        // fill reaches across the widget.
        EXPECT_EQ(image.pixelColor(3, 3), colours[state]) << "state " << state;
        EXPECT_EQ(image.pixelColor(96, 36), colours[state]) << "state " << state;
        const int background = colourCount(image, colours[state]);
        // Of 4000 pixels state 0 must fill every one, while state 1 must leave at least 21 to its
        // text.
        if (state == 0)
            EXPECT_EQ(background, 100 * 40) << "state 0 has no text";
        else
            EXPECT_LT(background, 100 * 40 - 20) << "state 1 draws its text";
    }
}

TEST(ButtonKindsTest, FactoryAndFormBuilderCreateTheRealButtons)
{
    // Both lookups below go by class name, so the kinds have to be registered first.
    ButtonKinds::registerKinds();
    const auto check = [](const char *className, const char *metaName) {
        std::unique_ptr<QWidget> compiled(KWidgetFactory::createWidget(QLatin1String(className)));
        ASSERT_NE(compiled, nullptr) << className;
        // The meta object names the class that was really built, so a plain base widget returned
        // in its place would fail.
        EXPECT_STREQ(compiled->metaObject()->className(), metaName);
        std::unique_ptr<QWidget> fromForm(WidgetClassTable::create(QLatin1String(className), nullptr));
        ASSERT_NE(fromForm, nullptr) << className;
        EXPECT_STREQ(fromForm->metaObject()->className(), metaName);
    };
    check("KButton", "KButton");
    check("KCommandButton", "KCommandButton");
    check("KPulseButton", "KPulseButton");
}

TEST(ButtonRelease, MomentaryButtonOnItsOwnTagWaitsForTheNextReadBack)
{
    TestHost host;
    host.receiver().setGranted(true);
    KButton button;
    button.setButtonType(KButton::STAY0);
    button.setClickDelay(false);
    // With one tag for reading and writing, the "off" of the release is held back until the tag
    // has been read once more.
    button.setTags(*std::make_unique<QList<int>>(QList<int>{-1, 1}));  // read tag = write tag
    button.writeOnAction(namedAction(QStringLiteral("on")));
    button.writeOffAction(namedAction(QStringLiteral("off")));
    button.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    QSignalSpy spy(&button, qOverload<KACTION_PACKDATA>(&KButton::statusChanged));

    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);  // the read-back still shows 0
    EXPECT_EQ(emittedActions(spy), QStringList{"on"});
    // The value doesn't matter: the report of 0 triggers the pending "off" as well.
    button.update(nullptr, QString(), QByteArray(1, '\0'));  // even a report of 0 completes it
    EXPECT_EQ(emittedActions(spy), QStringList({"on", "off"}));
    // A value of 3 shows as state 1, and as the pending write was used up by the report before, no
    // further action follows.
    button.update(nullptr, QString(), QByteArray(1, '\x03'));
    EXPECT_EQ(button.currentControlState(), 1);
    EXPECT_EQ(emittedActions(spy).size(), 2) << "nothing pending any more";
}

TEST(ButtonRelease, UpdateImmediatelyShowsThePressAtOnceAndReleasesAtOnce)
{
    TestHost host;
    host.receiver().setGranted(true);
    KButton button;
    button.setButtonType(KButton::STAY0);
    button.setClickDelay(false);
    // The one setting that differs from the test above: with the same shared tag, the press shows
    // state 1 without a read-back and the release writes "off" without waiting for one.
    button.setUpdateImmediately(true);
    button.setTags(*std::make_unique<QList<int>>(QList<int>{-1, 1}));
    button.writeOffAction(namedAction(QStringLiteral("off")));
    button.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    QSignalSpy spy(&button, qOverload<KACTION_PACKDATA>(&KButton::statusChanged));
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.currentControlState(), 1);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(button.currentControlState(), 0);
    EXPECT_EQ(emittedActions(spy), QStringList{"off"});
}
