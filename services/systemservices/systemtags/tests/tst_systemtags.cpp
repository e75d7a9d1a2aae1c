/*
 * Drives the system tag manager through its public calls and checks what leaves it: actions,
 * writes to the links, deliveries to observers, message boxes and message center entries. Each
 * test gets a new fixture that streams in settings built in memory and replaces the clock, the
 * storage lookups and the links with controllable ones. Tests call refresh() by hand as the
 * one-second tick, so idle and warning times are counted in calls; only the clock synchronisation
 * is waited for. The manager is one shared instance that refers to fixture members, so it has to
 * be dropped before they go.
 */
#include "abstractcommunicatorcontroller.h"
#include "clock.h"
#include "communicatorcommand.h"
#include "controllertesting.h"
#include "forceupdatertc.h"
#include "kdatastream.h"
#include "krtc.h"
#include "messageboxrecorder.h"
#include "polltesting.h"
#include "registrystandin.h"
#include "rootfolder.h"
#include "systemtaginterface.h"
#include "systemtagmanager.h"
#include "tagsystem.h"
#include "testhost.h"
#include "waituntil.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray text(const char *value)
{
    // The terminating zero is part of a text tag's value, and the conversion from char pointer
    // leaves it out. "10:15:42" therefore becomes 9 bytes, not 8.
    return QByteArray(value) + '\0';
}

QByteArray intBytes(qint32 value)
{
    QByteArray bytes(4, '\0');
    // The byte order is fixed whatever the host's is: 300 becomes 2c 01 00 00.
    qToLittleEndian(value, reinterpret_cast<uchar *>(bytes.data()));
    return bytes;
}

// Keeps the actions the system tags send, as "key parameter=value".
class ActionRecorder : public QObject
{
    Q_OBJECT

public slots:
    void executeAction(KACTION_PACKDATA action)
    {
        for (auto it = action.constBegin(); it != action.constEnd(); ++it) {
            const QMap<QString, QVariant> parameters = it.value();
            QString line = it.key();
            // A QMap is walked in key order, so the line does not depend on the order in which
            // parameters were added. An action without parameters is recorded as its key alone.
            for (auto p = parameters.constBegin(); p != parameters.constEnd(); ++p)
                line += ' ' + p.key() + '=' + p.value().toString();
            actions << line;
        }
    }

public:
    QStringList actions;
};

// A widget's view of one system tag.
CommunicatorCommand tagCommand(const QString &address)
{
    CommunicatorCommand command;
    command.address = address;
    return command;
}

QList<QByteArray> received(const RecordingObserver &observer)
{
    // Keeps the order of arrival and any repeats, so a test can compare the whole history of an
    // observer and notice a delivery too many.
    QList<QByteArray> values;
    for (const RecordingObserver::Delivery &delivery : observer.deliveries)
        values << delivery.data;
    return values;
}

// Link control as the connected tags see it: keeps the writes, those
// read back after them marked "read back".
class RecordingLinks : public AbstractCommunicatorController
{
public:
    // The values the links hold, by tag id.
    QMap<int, QByteArray> values;
    bool writeOnly(int linkId, const CommunicatorCommand &command, QByteArray &data) override
    {
        // `data` is left as it came; the line holds link id, address and the bytes in hex.
        writes << QString("%1 %2 %3").arg(linkId).arg(command.address, QString(data.toHex()));
        return true;
    }
    bool write(int linkId, const CommunicatorCommand &command, const QByteArray &data) override
    {
        // The suffix is the one difference from writeOnly(), and it lets a test tell which of the
        // two calls was used. "1 @0 0000 read back" is two zero bytes to address @0 on link 1.
        writes << QString("%1 %2 %3 read back").arg(linkId).arg(command.address, QString(data.toHex()));
        return true;
    }
    // A tag id that was not filled in gives an empty array, not a zero value.
    QByteArray read(int tagId) override { return values.value(tagId); }
    QStringList writes;
};

class LinkedRegistry : public RegistryStandIn
{
public:
    // The registry keeps ownership: the pointer is to its own member and is valid only as long as
    // the fixture's registry.
    AbstractCommunicatorController *communicatorControllerService() override { return &links; }
    RecordingLinks links;
};

// User tags 1 and 2 on the internal memory, connected to system tags.
QJsonObject project()
{
    // The addresses matter to the tests: a write to user tag 1 shows up in RecordingLinks as link
    // 1, address @0.
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 1}, {"name", "InternalMemory"}, {"port", 0}, {"driver", "internal"},
                                         {"model", "Internal Memory"}}}},
        {"tags", QJsonArray{QJsonObject{{"id", 1}, {"name", "plc_screen"}, {"link", 1}, {"type", 4}, {"address", "@0"}},
                            QJsonObject{{"id", 2}, {"name", "plc_second"}, {"link", 1}, {"type", 4}, {"address", "@1"}}}}};
}

class SystemTagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(controller.isValid()) << controller.error().toStdString();
        ASSERT_TRUE(root.isValid());
        // The root is redirected before the manager is created, so that paths it resolves through
        // RootFolder fall into the temporary directory.
        RootFolder::setRoot(root.path());
        // An x86 panel: the clock tags follow the system clock.
        ASSERT_TRUE(QDir().mkpath(RootFolder::path("/opt/quenith/bios")));
        // The recorder's list is shared by the tests, so it is emptied here; requests of an
        // earlier test would otherwise be counted.
        MessageBoxRecorder::install();
        MessageBoxRecorder::clear();
        manager = SystemTagManager::instance(QString::number(ControllerProject::ProjectAddress));
        // Tests give sizes in MB and the manager expects bytes: 300 << 20 is 314572800. The map
        // holds quint64, so sizes of 2048 MB and more do not overflow. A device without an entry
        // has 1000 MB, enough to keep the low-storage warning quiet.
        manager->setFreeSpaceLookup([this](int type) { return freeMb.value(type, 1000) << 20; });
        manager->setStorageStateLookup(
            [this](int type) { return states.value(type, StorageState::Writable); });
        // Screen change (20011) goes to user tag 1 and 20027, the seconds, to user tag 2; the
        // other system tags stay unconnected.
        importSettings({{20011, 1}, {20027, 2}});
        manager->connectkActions(&recorder, SLOT(executeAction(KACTION_PACKDATA)));
    }
    void TearDown() override
    {
        // The lookups capture this fixture and the recorder is one of its members, so the manager
        // has to go while both still exist. The root is put back only after that.
        SystemTagManager::drop();
        RootFolder::setRoot(QString());
    }

    // Every system tag, with these connected tags (system tag id -> user tag id).
    void importSettings(const QMap<int, int> &connected, int version = KDataStream::applicationKVersion())
    {
        // The inner scope ends the writer before a reader is opened on the same bytes.
        QByteArray bytes;
        {
            KDataStream out(&bytes, KDataStream::Write);
            out.setKVersion(version);
            const QMap<int, SystemTagItemInformation> &tags = TagSystem::instance()->systemTags();
            // The layout is the number of tags, then for each its id followed by its settings
            // record. The id is thus in the stream twice, once as the key and once inside the
            // record.
            out << int(tags.size());
            for (auto it = tags.constBegin(); it != tags.constEnd(); ++it) {
                SystemTagSettings settings(it.key(), it.value().name());
                settings.setConnectedTagId(connected.value(it.key(), -1));
                out << it.key() << settings;
            }
            // Version 69 counts as 61 and so has no trailing int, although 65 and 70 have one.
            // Writing it regardless would leave four bytes unread at version 69.
            if ((version == 69 ? 61 : version) > 64)
                out << 7;
        }
        KDataStream in(bytes);
        manager->streamImport(in);
    }
    QByteArray valueOf(const QString &address) const
    {
        for (SystemTagInterface *item : manager->items()) {
            if (item->address() == address)
                return item->value();
        }
        // An address without an item gives an empty array, which differs from each value the tests
        // expect, so a misspelt address fails the comparison.
        return QByteArray();
    }
    bool write(const QString &address, const QByteArray &data, CommunicatorCommand::DataType type =
                                                                    CommunicatorCommand::DWordType)
    {
        // The command lives only for this call. The result is the manager's own: true for a
        // changed value, false when the tag already held it. Text has to be passed as BlockType.
        CommunicatorCommand command;
        command.address = address;
        command.dataType = type;
        return manager->write(&command, data);
    }

    // Members are built in this order and destroyed in reverse, so the project is there before the
    // registry, and the stepped clock before SetUp() creates the manager. `manager` is a plain
    // pointer to the shared instance and is not owned here.
    ControllerProject controller{project()};
    LinkedRegistry registry;
    QTemporaryDir root;
    SteppedClock clock{QDateTime(QDate(2024, 4, 21), QTime(10, 15, 42))};
    ActionRecorder recorder;
    QMap<int, quint64> freeMb;
    QMap<int, StorageState> states;
    SystemTagManager *manager = nullptr;
};

TEST_F(SystemTagsTest, OneItemPerSystemTagAlsoAfterASecondImport)
{
    const int count = TagSystem::instance()->systemTags().size();
    EXPECT_EQ(manager->items().size(), count);
    // The second import has to replace the items, not add to them. It names no connections, so the
    // one to user tag 1 from SetUp() is gone and reads as -1.
    importSettings({});
    EXPECT_EQ(manager->items().size(), count);
    EXPECT_EQ(manager->getControlTags().size(), TagSystem::instance()->numControlSystemTag());
    EXPECT_EQ(manager->getConnectTagID(20011), -1);
    // An id outside 20000 to 21000 is answered with a message in place of a comment.
    EXPECT_EQ(manager->getTagUserLogComment(5), "5 is not valid id");
}

TEST_F(SystemTagsTest, SettingsStreamCarriesTheExtraExceptAtVersionSixtyNine)
{
    // 65 lies just above the limit of 64, 69 is the exception that counts as 61, and 70 shows that
    // the exception ends there.
    for (int version : {65, 69, 70}) {
        QByteArray bytes;
        {
            KDataStream out(&bytes, KDataStream::Write);
            out.setKVersion(version);
            manager->streamExport(out);
        }
        KDataStream in(bytes);
        // Reader and writer need the same version, since it decides whether the trailing int is
        // expected. atEnd() then proves that the import took exactly what the export wrote.
        in.setKVersion(version);
        manager->streamImport(in);
        EXPECT_TRUE(in.atEnd()) << version;
        EXPECT_EQ(manager->getConnectTagID(20027), 2) << version;
    }
}

TEST_F(SystemTagsTest, TheRefreshPublishesClockStorageAndLoad)
{
    freeMb = {{1, 300}, {2, 0}, {3, 2048}};
    RecordingObserver second({tagCommand("S>R_Second")});
    manager->attachObserver(&second);
    manager->refresh();
    // 21 April 2024 is a Sunday, hence weekday 7 with Monday as 1. It is day 112 of a year that
    // began on a Monday, and 112 / 7 gives week 16.
    const struct
    {
        const char *address;
        QByteArray value;
    } expected[] = {
        {"S>R_Year", intBytes(2024)},      {"S>R_Month", intBytes(4)},         {"S>R_Day", intBytes(21)},
        {"S>R_Hour", intBytes(10)},        {"S>R_Minute", intBytes(15)},       {"S>R_Second", intBytes(42)},
        {"S>WeekDay", intBytes(7)},        {"S>Week", intBytes(16)},           {"S>Full_time", text("10:15:42")},
        {"S>Full_date", text("04/21/24")}, {"S>R_Timestamp", text("04/21/24 10:15:42")},
        {"S>R_Timestamp_Unix", intBytes(qint32(QDateTime(QDate(2024, 4, 21), QTime(10, 15, 42)).toSecsSinceEpoch()))},
        {"S>USB_MemoryStick_size", intBytes(300)}, {"S>SD_card_size", intBytes(0)},
        {"S>Flash_free_size", intBytes(2048)},
    };
    for (const auto &e : expected)
        EXPECT_EQ(valueOf(e.address), e.value) << e.address;
    clock.advance(1000);
    manager->refresh();
    // One delivery for each new second, 42 and then 43, in that order.
    EXPECT_EQ(received(second), (QList<QByteArray>{intBytes(42), intBytes(43)}));
    manager->detachObserver(&second);
    clock.advance(1000);
    manager->refresh();
    // The clock has moved on to 44, but a detached observer gets nothing more and its count stays
    // at 2.
    EXPECT_EQ(second.deliveries.size(), 2);
    // A new observer gets the present value at once.
    RecordingObserver late({tagCommand("S>R_Second")});
    manager->attachObserver(&late);
    EXPECT_EQ(received(late), QList<QByteArray>{intBytes(44)});
    EXPECT_EQ(late.deliveries.at(0).key, "S>R_Second_3_1");
}

TEST_F(SystemTagsTest, AControlTagSendsItsActionOnAChangeOnly)
{
    EXPECT_TRUE(write("S>Backlight", intBytes(5)));
    // The same value again is no change: the write returns false and no second brightness action
    // is recorded.
    EXPECT_FALSE(write("S>Backlight", intBytes(5)));
    EXPECT_TRUE(write("S>Set_DateTime", "2025-01-02T03:04:05", CommunicatorCommand::BlockType));
    // This tag takes the value but has no action to send, so four writes leave only two entries in
    // the recorder.
    EXPECT_TRUE(write("S>Barcode_index", intBytes(3)));
    EXPECT_EQ(recorder.actions.join('|').toStdString(),
              "KActionService:SystemKActionProcessor:SetBacklight:NONE brightness=5|"
              "KActionService:SystemKActionProcessor:setDateTime:NONE datetime value=2025-01-02T03:04:05");
    EXPECT_EQ(manager->readIntData("S>Backlight"), 5);
}

TEST_F(SystemTagsTest, ChangeScreenWritesZeroBackToItsConnectedTag)
{
    RecordingObserver observer({tagCommand("S>Change_screen")});
    manager->attachObserver(&observer);
    EXPECT_TRUE(write("S>Change_screen", intBytes(4)));
    EXPECT_EQ(recorder.actions, QStringList{"KActionService:SystemKActionProcessor:ChangeScreen:NONE Screen Num=4"});
    // User tag 1 is the one connected to this system tag. The request is cleared there, so the
    // controller can ask for the same screen again.
    EXPECT_EQ(registry.links.writes, QStringList{"1 @0 0000 read back"});
    // The observer hears neither the 4 nor the zero that follows it.
    EXPECT_TRUE(observer.deliveries.isEmpty());
}

// The PLC's register as the item observes it: the clear read back asks for
// no screen and is not written again, and the same screen asked for after
// it is a new request.
TEST_F(SystemTagsTest, AScreenAskedForAgainAfterItsClearChangesTheScreenAgain)
{
    SystemControlTagItem *item = nullptr;
    for (QObject *control : manager->getControlTags()) {
        // The cast is not checked at run time; it relies on getControlTags() returning control
        // items only.
        auto *candidate = static_cast<SystemControlTagItem *>(control);
        if (candidate->address() == QLatin1String("S>Change_screen"))
            item = candidate;
    }
    ASSERT_NE(item, nullptr);
    const QString key = item->command()->stringKey();
    const QString screenFour = "KActionService:SystemKActionProcessor:ChangeScreen:NONE Screen Num=4";
    const QString cleared = "1 @0 0000 read back";
    struct Step
    {
        int plcValue;
        QStringList actions;
        QStringList writes;
    };
    // The lists are cumulative. A 4 adds one action and one clear, the 0 after it adds neither,
    // and the next 4 adds one of each although the last screen asked for was also 4.
    const Step steps[] = {
        {4, {screenFour}, {cleared}},
        {0, {screenFour}, {cleared}},
        {4, {screenFour, screenFour}, {cleared, cleared}},
        {0, {screenFour, screenFour}, {cleared, cleared}},
    };
    for (const Step &step : steps) {
        item->update(nullptr, key, intBytes(step.plcValue));
        EXPECT_EQ(recorder.actions, step.actions) << "after " << step.plcValue;
        EXPECT_EQ(registry.links.writes, step.writes) << "after " << step.plcValue;
    }
}

TEST_F(SystemTagsTest, UserCommandsRunEachTimeTheyAreWritten)
{
    QMap<QString, KAction> commands;
    KAction action;
    QMap<QString, QVariant> none;
    action.addServiceItem("SystemKActionProcessor", "ReturnPreviousScreen", "1", none, "000");
    commands.insert("back", action);
    // The manager keeps the pointer and does not copy the map, so `commands` has to outlive the
    // writes below.
    manager->initUserCommand(&commands);
    EXPECT_TRUE(write("S>User_Command", QByteArray("back\0", 5), CommunicatorCommand::BlockType));
    // The result tells only whether the text changed, not whether a command ran: this repeat
    // returns false and still runs "back", while the unknown name after it returns true and runs
    // nothing. Three writes thus give two actions.
    EXPECT_FALSE(write("S>User_Command", QByteArray("back\0", 5), CommunicatorCommand::BlockType));
    EXPECT_TRUE(write("S>User_Command", QByteArray("nothing\0", 8), CommunicatorCommand::BlockType));
    EXPECT_EQ(recorder.actions.size(), 2);
    EXPECT_TRUE(recorder.actions.at(0).contains("ReturnPreviousScreen"));
}

TEST_F(SystemTagsTest, AlmostFullFlashWarnsEverySixtyTwoSeconds)
{
    freeMb = {{3, 99}};
    // 61 ticks pass in silence and the 62nd brings the warning. Counting then starts again, so the
    // next one needs another 62 ticks.
    for (int tick = 1; tick <= 61; ++tick)
        manager->refresh();
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
    manager->refresh();
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().at(0).title, "There is less space in the storage!");
    EXPECT_TRUE(MessageBoxRecorder::requests().at(0).text.startsWith("There is only 99 MB in the storage."));
    for (int tick = 1; tick <= 62; ++tick)
        manager->refresh();
    EXPECT_EQ(MessageBoxRecorder::requests().size(), 2);
}

// A storage that cannot be written has no free space to offer: its tag
// shows 0 MB and the message center says why, once, and again when it can
// be written; a read-only flash is no low-storage warning.
TEST_F(SystemTagsTest, AReadOnlyOrUnreachableStorageShowsNoFreeSpaceAndIsToldOnce)
{
    TestHost host;
    freeMb = {{1, 300}, {2, 500}, {3, 38}};
    states = {{1, StorageState::Unreachable}, {3, StorageState::ReadOnly}};
    // 70 ticks are more than the 62 after which 38 MB on a writable flash would have brought up a
    // message box, so the empty request list means something. They also show that a lasting state
    // is told once, not on each tick.
    for (int tick = 0; tick < 70; ++tick)
        manager->refresh();
    EXPECT_EQ(valueOf("S>USB_MemoryStick_size"), intBytes(0));
    EXPECT_EQ(valueOf("S>SD_card_size"), intBytes(500));
    EXPECT_EQ(valueOf("S>Flash_free_size"), intBytes(0));
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
    QStringList texts;
    for (const auto &message : host.messageCenter().posted())
        texts << message.title + ": " + message.text;
    EXPECT_EQ(texts, (QStringList{"Storage: The USB storage cannot be reached: nothing can be stored on it",
                                  "Storage: The panel's storage is read-only: nothing can be stored on it"}));

    states.clear();
    manager->refresh();
    EXPECT_EQ(valueOf("S>USB_MemoryStick_size"), intBytes(300));
    EXPECT_EQ(valueOf("S>Flash_free_size"), intBytes(38));
    texts.clear();
    // posted() still holds the two entries from the first half, so they are skipped.
    for (const auto &message : host.messageCenter().posted().mid(2))
        texts << message.title + ": " + message.text;
    EXPECT_EQ(texts, (QStringList{"Storage: The USB storage can be written again",
                                  "Storage: The panel's storage can be written again"}));

    // A stick that was unreachable and is then pulled takes its entry along.
    states = {{1, StorageState::Unreachable}};
    manager->refresh();
    states = {{1, StorageState::None}};
    manager->refresh();
    // The count covers the whole test: becoming writable again removed no entry, only pulling the
    // stick did.
    EXPECT_EQ(host.messageCenter().removed().size(), 1);
}

TEST_F(SystemTagsTest, TheScreenSaverDarkensAfterTheIdleTimeAndATouchRestores)
{
    write("S>Backlight", intBytes(16));
    // Drops the action for brightness 16, so that the list below starts with the darkening.
    recorder.actions.clear();
    int handedOver = 0;
    QObject::connect(manager, &SystemTagManager::addScreenSaverScreen, [&handedOver] { ++handedOver; });
    // The press takes the idle count from 1 back to 0. The two refreshes after it bring it to 2,
    // still below the limit, and the next one reaches 3 and turns the saver on.
    manager->setIdleLimit(3);
    manager->refresh();
    manager->mousePressed();
    manager->refresh();
    manager->refresh();
    EXPECT_FALSE(manager->isScreenSaverOn());
    manager->refresh();
    ASSERT_TRUE(manager->isScreenSaverOn());
    EXPECT_TRUE(manager->screenSaverScreen()->isVisible());
    // A repeated call while the saver is on must not save the dark 0 as the brightness to return
    // to; the touch below still restores 16.
    manager->turnOnScreenSaver();
    EXPECT_EQ(recorder.actions, (QStringList{"KActionService:SystemKActionProcessor:SetBacklight:NONE brightness=0",
                                             "KActionService:SystemKActionProcessor:SetBacklight:NONE brightness=0"}));
    QTest::mouseClick(manager->screenSaverScreen(), Qt::LeftButton);
    EXPECT_FALSE(manager->isScreenSaverOn());
    EXPECT_EQ(manager->readIntData("S>Backlight"), 16);
    EXPECT_EQ(recorder.actions.last(), "KActionService:SystemKActionProcessor:SetBacklight:NONE brightness=16");
    EXPECT_EQ(manager->idleSeconds(), 0);
    manager->turnOnScreenSaver();
    // The window is handed over once and then reused, although the saver has been turned on three
    // times by now.
    EXPECT_EQ(handedOver, 1);
    manager->turnOffScreenSaver();
}

TEST_F(SystemTagsTest, ThePanelClockFollowsThePlcClockTagsAndRefusesBadFields)
{
    // Created up front so that it exists before the clock tags are written; it is shared like the
    // manager and dropped at the end of the test.
    ForceUpdateRtc::instance();
    // S>Year .. S>Second connected to user tags 11 .. 16.
    importSettings({{20022, 11}, {20023, 12}, {20024, 13}, {20025, 14}, {20026, 15}, {20027, 16}});
    // The link values are keyed by user tag id, so 12 holds month 13 and 15 holds minute 61, the
    // two fields out of range.
    registry.links.values = {{11, intBytes(2031)}, {12, intBytes(13)}, {13, intBytes(9)},
                             {14, intBytes(7)},    {15, intBytes(61)}, {16, intBytes(30)}};
    // The PLC writes the six tags within a second: one synchronisation.
    const QMap<QString, int> written{{"S>Year", 2031}, {"S>Month", 13}, {"S>Day", 9},
                                     {"S>Hour", 7},     {"S>Minute", 61}, {"S>Second", 30}};
    // The map is walked by address, so the day comes first and the year last. The result must not
    // depend on the fields arriving in calendar order.
    for (auto it = written.constBegin(); it != written.constEnd(); ++it)
        write(it.key(), intBytes(it.value()));
    EXPECT_TRUE(waitUntil([] { return ForceUpdateRtc::instance()->runs() == 1; }, 3000));
    clock.advance(1000);
    tm time{};
    // tm counts years from 1900 and months from 0, so 2031 reads as 131 and April as 3. The
    // refused minute keeps the 15 of the fixture's start time.
    KRtc::getRtc(&time);
    EXPECT_EQ(time.tm_year, 131);
    EXPECT_EQ(time.tm_mon, 3);  // month 13 refused: April stays
    EXPECT_EQ(time.tm_mday, 9);
    EXPECT_EQ(time.tm_hour, 7);
    EXPECT_EQ(time.tm_min, 15);  // minute 61 refused
    EXPECT_EQ(time.tm_sec, 31);  // 30, then a second of the clock
    // Checked again after the clock has been read: the six writes have still led to a single run.
    EXPECT_EQ(ForceUpdateRtc::instance()->runs(), 1);
    ForceUpdateRtc::drop();
}

} // namespace

#include "tst_systemtags.moc"
