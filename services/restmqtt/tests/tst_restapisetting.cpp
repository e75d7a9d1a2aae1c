// The REST and MQTT settings record on the project stream, at every stream
// version it knows, and its file in the compiled project.

#include "restapisetting.h"
#include "restapisettingfile.h"
#include "streamtesting.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace StreamTesting;

namespace {

// Gives a string in the form a QString has in a Qt stream: a four-byte length counted in bytes,
// then UTF-16 units. "W" is therefore a length of 2 followed by 0057. An empty literal gives an
// empty text, not a null one, and the two differ in the stream.
QByteArray text(const char *value)
{
    return qtForm(QString::fromLatin1(value));
}

// Joins values of four bytes each. The callers also use it for list counts, so ints({2, 1, 2}) is
// a list of two tags, 1 and 2.
QByteArray ints(std::initializer_list<qint32> values)
{
    QByteArray bytes;
    for (qint32 value : values)
        bytes += qtForm(value);
    return bytes;
}

// The values here are repeated by hand in sampleBody(), so a change to one needs the same change
// in the other. Neighbouring numbers differ, such as start tag 3 and end tag 4, so that fields
// written in the wrong order show up in the bytes.
RestApiSetting sampleSetting()
{
    RestApiSetting setting;
    setting.setEnabled(true);
    setting.setBackUpEnabled(false);
    setting.setBackUpIsFixed(true);
    setting.setBackUpDays(7);
    setting.setBackUpTagId(-1);
    setting.setBackUpPath(QStringLiteral("USB"));
    RestWork rest;
    rest.name = "W";
    rest.method = "POST";
    rest.kind = "Tags";
    rest.tagIDs = {1, 2};
    rest.startTimeTagId = 3;
    rest.endTimeTagId = 4;
    rest.urlTagIDs = {5};
    setting.setRestWorks({rest});
    MqttWork mqtt;
    mqtt.name = "M";
    mqtt.role = "Publisher";
    mqtt.topic = "t";
    mqtt.port = 1883;
    mqtt.tagIDs = {1};
    mqtt.hostTagId = 9;
    setting.setMqttWorks({mqtt});
    setting.setNicknameList({{1, QStringLiteral("A")}});
    RestAuto loop;
    loop.workName = "W";
    loop.mode = "Loop";
    loop.triggerTagId = 7;
    loop.intervalSeconds = 10;
    setting.setAutoList({loop});
    return setting;
}

// The sample's bytes, field by field, as a stream of `version` holds them.
QByteArray sampleBody(int version)
{
    // Each threshold adds fields: 92 the tag lists, 93 the nicknames and automatic works, 95 the
    // MQTT works. The MQTT block came with the highest version yet stands before the nicknames, so
    // the order of these blocks is not that of their versions.
    const bool tagLists = version > 91;
    QByteArray body = qtForm(true, false, true) + ints({7, -1}) + text("USB");
    body += ints({1}) + text("W") + text("POST") + text("Tags") + (tagLists ? ints({2, 1, 2}) : QByteArray())
            + ints({3, 4, 1, 5});
    if (version > 94)
        body += ints({1}) + text("M") + text("Publisher") + text("t") + ints({1883})
                + (tagLists ? ints({1, 1}) : QByteArray()) + ints({9});
    if (version > 92)
        body += ints({1, 1}) + text("A") + ints({1}) + text("W") + text("Loop") + ints({10, 7});
    return body;
}

// A record whose every field differs from the sample's.
RestApiSetting otherSetting()
{
    RestApiSetting setting;
    setting.setBackUpPath(QStringLiteral("SD Card"));
    RestWork rest;
    rest.name = "old";
    rest.urlTagIDs = {8, 8};
    // Two works against the sample's one: a reader that appended to the list, or left its tail in
    // place, would fail the comparison.
    setting.setRestWorks({rest, rest});
    MqttWork mqtt;
    mqtt.name = "oldMqtt";
    setting.setMqttWorks({mqtt});
    setting.setNicknameList({{5, QStringLiteral("five")}});
    RestAuto trigger;
    trigger.workName = "old";
    setting.setAutoList({trigger, trigger});
    return setting;
}

} // namespace

TEST(RestApiSetting, DefaultsAreAnIdleServiceKeepingThirtyDaysLocally)
{
    const RestApiSetting setting;
    EXPECT_FALSE(setting.isEnabled());
    EXPECT_TRUE(setting.getBackUpEnabled());
    EXPECT_TRUE(setting.getBackUpIsFixed());
    EXPECT_EQ(setting.getBackUpDays(), 30);
    EXPECT_EQ(setting.getBackUpTagId(), -1);
    EXPECT_EQ(setting.getBackUpPath(), QStringLiteral("local"));
    EXPECT_TRUE(setting.getRestWorks().isEmpty());
    EXPECT_TRUE(setting.getMqttWorks().isEmpty());
    EXPECT_TRUE(setting.getNicknameList().isEmpty());
    EXPECT_TRUE(setting.getAutoList().isEmpty());
}

TEST(RestApiSetting, CopiesShareNoState)
{
    RestApiSetting original = sampleSetting();
    RestApiSetting copy(original);
    RestApiSetting assigned;
    assigned = original;
    original.setBackUpDays(99);
    original.setRestWorks({});
    EXPECT_EQ(copy, sampleSetting());
    EXPECT_EQ(assigned, sampleSetting());
    // Through the reference, source and target are one object. An assignment that cleared its
    // target before copying would lose the sample here.
    RestApiSetting &self = assigned;
    assigned = self;
    EXPECT_EQ(assigned, sampleSetting());
}

TEST(RestApiSetting, WorkNamesInListOrder)
{
    RestApiSetting setting;
    RestWork first;
    first.name = "b";
    RestWork second;
    second.name = "a";
    // The names are unsorted and one repeats, so sorting them or dropping duplicates would fail.
    setting.setRestWorks({first, second, first});
    EXPECT_EQ(setting.generateRestApiWorkNameList(), QStringList({"b", "a", "b"}));
}

TEST(RestApiSetting, EachStreamVersionHoldsItsFieldsInOrder)
{
    // These versions lie on both sides of each threshold in sampleBody(); 93 and 94 share one
    // layout.
    for (int version : {95, 94, 93, 92, 91}) {
        const QByteArray expected = sampleBody(version);
        const QByteArray bytes = writtenBy([](KDataStream &s) { s << sampleSetting(); }, version);
        // The head is skipped by its length alone, which must therefore be the same for each
        // version.
        EXPECT_EQ(bytes.mid(versionHead().size()).toHex(), expected.toHex()) << version;

        // Reading replaces what the stream holds and keeps the rest.
        RestApiSetting read = otherSetting();
        ASSERT_EQ(readInto(versionHead(version) + expected, read), QDataStream::Ok) << version;
        RestApiSetting wanted = sampleSetting();
        // At 91 the REST works are still in the stream and replace the old ones, so their missing
        // tag lists end up empty rather than kept.
        if (version <= 91) {
            QList<RestWork> works = wanted.getRestWorks();
            works[0].tagIDs.clear();
            wanted.setRestWorks(works);
        }
        // A block the stream lacks altogether leaves the target's own list standing, here the work
        // "oldMqtt".
        if (version <= 94)
            wanted.setMqttWorks(otherSetting().getMqttWorks());
        if (version <= 92) {
            wanted.setNicknameList(otherSetting().getNicknameList());
            wanted.setAutoList(otherSetting().getAutoList());
        }
        EXPECT_EQ(read, wanted) << version;
    }
}

TEST(RestApiSetting, AutomaticWorkWritesTheIntervalBeforeTheTrigger)
{
    RestAuto entry;
    entry.workName = "w";
    entry.mode = "Trigger";
    entry.intervalSeconds = 10;
    entry.triggerTagId = 7;
    EXPECT_EQ(streamBody(entry).toHex(), (text("w") + text("Trigger") + ints({10, 7})).toHex());
}

TEST(RestApiSetting, EmptyListsAreASingleZeroCount)
{
    // A fresh work's texts are null texts.
    MqttWork work;
    EXPECT_EQ(streamBody(work).toHex(), (qtForm(QString(), QString(), QString()) + ints({0, 0, -1})).toHex());
    EXPECT_EQ(streamBody(QList<int>()).toHex(), ints({0}).toHex());
}

TEST(RestApiSetting, NicknameTableKeepsBothEntriesOfARepeatedKey)
{
    RestApiSetting setting;
    // Flags, days, tag and path come first, then zero REST and zero MQTT works. The nickname count
    // of 2 follows with key 4 twice, and the last zero is the count of automatic works.
    const QByteArray body = qtForm(false, false, false) + ints({0, 0}) + text("") + ints({0, 0})
                            + ints({2, 4}) + text("first") + ints({4}) + text("second") + ints({0});
    ASSERT_EQ(readInto(versionHead(95) + body, setting), QDataStream::Ok);
    // A plain insert would replace the first name under key 4. The names are sorted so that the
    // hash's order does not matter.
    QStringList names = QMultiHash<int, QString>(setting.getNicknameList()).values(4);
    names.sort();
    EXPECT_EQ(names, QStringList({"first", "second"}));
}

TEST(RestApiSetting, StreamEndingInsideAWorkKeepsThePartlyReadWork)
{
    RestApiSetting setting = sampleSetting();
    QList<RestWork> works = setting.getRestWorks();
    works.append(works.first());
    // The new name marks where to cut: it occurs once in the stream, whereas "POST" occurs in both
    // works.
    works[1].name = "second";
    setting.setRestWorks(works);
    const QByteArray whole = written(setting);
    // Up to the second work's name and method.
    const int cut = whole.indexOf(qtForm(QStringLiteral("second"))) + qtForm(QStringLiteral("second")).size()
                    + text("POST").size();
    RestApiSetting read;
    EXPECT_NE(readInto(whole.left(cut), read), QDataStream::Ok);
    ASSERT_EQ(read.getRestWorks().size(), 2);
    EXPECT_EQ(read.getRestWorks().at(0), works.at(0));
    EXPECT_EQ(read.getRestWorks().at(1).name, QStringLiteral("second"));
    EXPECT_EQ(read.getRestWorks().at(1).method, QStringLiteral("POST"));
    EXPECT_TRUE(read.getRestWorks().at(1).kind.isEmpty());
}

TEST(RestApiSetting, HostileCountsEndWithTheData)
{
    // As signed numbers the last two counts are negative, and a loop counting up to them would
    // read no work at all. The single work expected below shows that reading starts, then stops
    // when the data runs out.
    for (const char *count : {"7fffffff", "ffffffff", "80000000"}) {
        const QByteArray body =
            qtForm(true, true, true) + ints({1, 2}) + text("local") + hex(count) + text("W") + text("GET");
        RestApiSetting read;
        EXPECT_NE(readInto(versionHead(95) + body, read), QDataStream::Ok) << count;
        ASSERT_EQ(read.getRestWorks().size(), 1) << count;
        EXPECT_EQ(read.getRestWorks().first().name, QStringLiteral("W")) << count;
    }
}

TEST(RestApiSettingFile, WrittenRecordReadsBackAndADamagedOneIsRefused)
{
    TempAppDir app;
    ASSERT_TRUE(app.isValid());
    app.mkpath("compile");
    QString error;
    ASSERT_TRUE(RestApiSettingFile::write(RestApiSettingFile::filePath(), sampleSetting(), &error))
        << qPrintable(error);
    EXPECT_TRUE(RestApiSettingFile::exists());
    RestApiSetting read;
    ASSERT_TRUE(RestApiSettingFile::read(RestApiSettingFile::filePath(), read, &error)) << qPrintable(error);
    EXPECT_EQ(read, sampleSetting());

    // ReadWrite keeps the file's content; WriteOnly alone would empty it before the last three
    // bytes are cut off.
    QFile file(RestApiSettingFile::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() - 3));
    file.close();
    RestApiSetting untouched;
    EXPECT_FALSE(RestApiSettingFile::read(RestApiSettingFile::filePath(), untouched, &error));
    EXPECT_TRUE(error.contains("damaged")) << qPrintable(error);
    // Unlike the stream operator, which keeps a partly read work, a refused file leaves the
    // caller's record as it was.
    EXPECT_EQ(untouched, RestApiSetting());
}
