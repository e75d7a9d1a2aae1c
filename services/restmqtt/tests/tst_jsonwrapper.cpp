// The two tag payloads, byte for byte, from a recording link's cache and
// the shared value cache; parsed back by Python's json module.

#include "jsonemitter.h"
#include "jsonwrapper.h"
#include "payloadtesting.h"
#include "sharedvaluecache.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <limits>
#include <thread>
#include <vector>

using namespace payload;

namespace {

// Gives each test a project, a link that answers from a map, and a cache of its own published on
// the application, where the wrappers find it. Tests fill the link with setValue(), make a wrapper
// and compare the bytes it emits.
class JsonWrapperTest : public ::testing::Test
{
protected:
    explicit JsonWrapperTest(const QJsonArray &moreTags = {})
        : project(projectDescription(moreTags), {})
    {
    }

    void SetUp() override
    {
        // Checked here and not in the constructor, because a fatal assertion returns from its
        // function, which a constructor does not allow.
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        SharedValueCache::publish(qApp, cache);
    }
    // The application outlives the test, so a cache left on it would reach later tests; the last
    // one here expects to start with none.
    void TearDown() override { SharedValueCache::publish(qApp, nullptr); }

    // Encodes the value as the tag's type has it in the device and stores it under the key of the
    // tag's read command, the same key by which CachedLink looks up reads. It fills `link` only,
    // so a tag of another link needs its own map filled.
    void setValue(int tagId, const QVariant &value)
    {
        QByteArray bytes;
        TagSystem::instance()->var2ByteArray(tagId, value, bytes);
        link.cached[tagCommand(tagId).stringKey()] = bytes;
    }

    // The wrapper gets a communicator for link 2 alone, which leaves OffLink on link 3 without
    // one. The fixed clock makes the time in the device payload comparable byte for byte. The
    // wrapper points to the fixture's link, so it must not outlive the test.
    std::unique_ptr<jsonWrapper> wrapper(const QHash<int, QString> &nicknames = {},
                                         const QString &method = QStringLiteral("POST"))
    {
        auto made = std::make_unique<jsonWrapper>(method, QHash<int, CommunicatorInterface *>{{2, &link}}, nicknames);
        made->setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(8, 30)); });
        return made;
    }

    // Within one thread doWrap() has emitted its signal by the time it returns, so the spy can be
    // read at once. "(nothing)" tells a wrapper that emitted no signal from one that emitted an
    // empty payload.
    static QByteArray simplePayload(jsonWrapper &wrapper, const QList<int> &ids)
    {
        QSignalSpy spy(&wrapper, &jsonWrapper::wrapFin);
        wrapper.doWrap({QStringLiteral("http://x/y")}, ids);
        return spy.isEmpty() ? QByteArray("(nothing)") : spy.first().at(2).toByteArray();
    }

    static QByteArray devicePayload(jsonWrapper &wrapper, const QList<int> &ids, int tid = 5)
    {
        QSignalSpy spy(&wrapper, &jsonWrapper::wrapV2Fin);
        wrapper.doWrapV2(ids, tid);
        return spy.isEmpty() ? QByteArray("(nothing)") : spy.first().at(0).toByteArray();
    }

    ControllerProject project;
    CachedLink link;
    std::shared_ptr<SharedValueCache> cache = std::make_shared<SharedValueCache>();
};

// Adds a tag named "device_id" to the project. It goes through the base's constructor because the
// project is built there and not changed afterwards.
class JsonWrapperDeviceIdTest : public JsonWrapperTest
{
protected:
    // Above the ids 1 to 9 that the project's own tags use.
    static constexpr int DeviceIdTag = 20;

    JsonWrapperDeviceIdTest()
        : JsonWrapperTest({QJsonObject{
            {"id", DeviceIdTag}, {"name", "device_id"}, {"link", 2}, {"type", 8}, {"address", "HR50"}, {"scale", 8}}})
    {
    }
};

} // namespace

TEST_F(JsonWrapperTest, SimplePayloadIsOneObjectOfNamesAndValues)
{
    setValue(Temp, 21.5);
    setValue(Motor, 1);
    setValue(Label, QByteArray("abc"));
    auto json = wrapper();
    QSignalSpy spy(json.get(), &jsonWrapper::wrapFin);
    // Two addresses still give one signal, which carries both along with a single payload. The
    // members stand in the order of the ids asked for; Python's dump sorts them, so there Label
    // comes first.
    json->doWrap({QStringLiteral("http://a/b"), QStringLiteral("http://c/d")}, {Temp, Motor, Label});
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.first().at(0).toStringList(), QStringList({"http://a/b", "http://c/d"}));
    EXPECT_EQ(spy.first().at(1).toString(), QStringLiteral("POST"));
    const QByteArray payload = spy.first().at(2).toByteArray();
    EXPECT_EQ(payload, QByteArray(R"({"Temp":21.5,"Motor":1,"Label":"abc"})"));
    EXPECT_EQ(parsedByPython(payload), QByteArray(R"({"Label": "abc", "Motor": 1, "Temp": 21.5})"));
}

TEST_F(JsonWrapperTest, DevicePayloadHasTidDeviceTimeAndTagArray)
{
    setValue(Temp, 21.5);
    setValue(Motor, 1);
    auto json = wrapper();
    const QByteArray payload = devicePayload(*json, {Temp, Motor});
    // Every value is a text in this form, numbers and the tid included. The project has no tag
    // named "device_id", so the id is the wrapper's default.
    EXPECT_EQ(payload, QByteArray("{\"tid\": \"5\",\"device_id\": \"HMI_001\",\"ts\": \"2024-03-01 08:30:00\",\n"
                                  "\"tags\": [{\"tagName\": \"Temp\",\"v\": \"21.5\",\"quality\": \"Good\"},"
                                  "{\"tagName\": \"Motor\",\"v\": \"1\",\"quality\": \"Good\"}]}"));
    EXPECT_EQ(parsedByPython(payload),
              QByteArray(R"({"device_id": "HMI_001", "tags": [{"quality": "Good", "tagName": "Temp", "v": "21.5"}, )"
                         R"({"quality": "Good", "tagName": "Motor", "v": "1"}], "tid": "5", "ts": "2024-03-01 08:30:00"})"));
}

// The last value of a tag whose station does not answer is no measurement.
TEST_F(JsonWrapperTest, ATagOfASilentStationGoesAsBadAndAsNull)
{
    // The tag on link 3 gets a link of its own that still holds 7 while its station is silent. The
    // simple form has no room for a quality and writes null; the device form keeps the 7 and marks
    // it "Bad".
    CachedLink silentLink;
    silentLink.silent = true;
    setValue(Temp, 21.5);
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(OffLink, 7, bytes);
    silentLink.cached[tagCommand(OffLink).stringKey()] = bytes;
    jsonWrapper json(QStringLiteral("POST"), {{2, &link}, {3, &silentLink}}, {});
    json.setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(8, 30)); });

    const QByteArray simple = simplePayload(json, {Temp, OffLink});
    EXPECT_EQ(simple, QByteArray(R"({"Temp":21.5,"OffLink":null})"));
    EXPECT_EQ(parsedByPython(simple), QByteArray(R"({"OffLink": null, "Temp": 21.5})"));
    const QByteArray device = devicePayload(json, {Temp, OffLink});
    EXPECT_TRUE(device.contains(R"("tags": [{"tagName": "Temp","v": "21.5","quality": "Good"},)"
                                R"({"tagName": "OffLink","v": "7","quality": "Bad"}]})"))
        << device.constData();
    EXPECT_FALSE(parsedByPython(device).startsWith("error"));
}

// A tag its sound station has given no value for yet is no measurement:
// neither the zeros kept for it nor the last bytes another wrapper kept.
TEST_F(JsonWrapperTest, ATagWithNoValueYetGoesAsBadAndAsNull)
{
    setValue(Temp, 21.5);
    // An empty read of a tag not seen before keeps the placeholder, which here plays the bytes
    // left by another wrapper. 34 12 is 0x1234 with the low byte first, the 4660 seen below.
    cache->update(Motor, QByteArray(), QByteArray("\x34\x12", 2));
    auto json = wrapper();
    EXPECT_EQ(simplePayload(*json, {Temp, Motor}), QByteArray(R"({"Temp":21.5,"Motor":null})"));
    EXPECT_TRUE(devicePayload(*json, {Temp, Motor}).contains(R"({"tagName": "Motor","v": "4660","quality": "Bad"})"))
        << devicePayload(*json, {Temp, Motor}).constData();
    // Once the link has bytes for the tag, they replace the kept ones and the value counts as
    // measured.
    setValue(Motor, 7);
    EXPECT_EQ(simplePayload(*json, {Motor}), QByteArray(R"({"Motor":7})"));
}

TEST_F(JsonWrapperTest, ValuesTakeTheFormOfTheirType)
{
    struct Case {
        int tag;
        QVariant value;
        const char *simple;
        const char *device;
    };
    // Floating-point values are written with up to six significant digits, so 7654321 becomes
    // 7.65432e+06. 4000000000 is above the largest signed 32-bit number, 2147483647, and would
    // come out negative if it were read as signed.
    const Case cases[] = {
        {Temp, 21.5, "21.5", "\"21.5\""},
        {Temp, 7654321.0, "7.65432e+06", "\"7.65432e+06\""},
        {Temp, std::numeric_limits<double>::quiet_NaN(), "\"NaN\"", "\"NaN\""},
        // JSON has no infinity: it goes as a text, like NaN.
        {Temp, std::numeric_limits<double>::infinity(), "\"inf\"", "\"inf\""},
        {Temp, -std::numeric_limits<double>::infinity(), "\"-inf\"", "\"-inf\""},
        {Ratio, 0.1, "0.1", "\"0.1\""},
        {Neg, -5, "-5", "\"-5\""},
        {Counter, 4000000000u, "4000000000", "\"4000000000\""},
        // Neither int nor uint: written as a text.
        {Big, qlonglong(-123), "\"-123\"", "\"-123\""},
        {Label, QByteArray("abc"), "\"abc\"", "\"abc\""},
        // A text ends at its first zero byte.
        {Label, QByteArray("abc\0\0\0", 6), "\"abc\"", "\"abc\""},
    };
    for (const Case &c : cases) {
        // All cases share one cache, but a read that is not empty wins over the bytes kept from
        // the case before.
        setValue(c.tag, c.value);
        auto json = wrapper();
        const QByteArray name = TagSystem::instance()->getTagNameById(c.tag).toLatin1();
        EXPECT_EQ(json->getTagValueStr(c.tag).toLatin1(), QByteArray(c.simple)) << name.constData() << c.simple;
        const QByteArray simple = simplePayload(*json, {c.tag});
        EXPECT_EQ(simple, "{\"" + name + "\":" + c.simple + "}");
        EXPECT_FALSE(parsedByPython(simple).startsWith("error")) << simple.constData();
        const QByteArray device = devicePayload(*json, {c.tag});
        EXPECT_TRUE(device.contains("\"v\": " + QByteArray(c.device) + ",")) << device.constData();
        EXPECT_FALSE(parsedByPython(device).startsWith("error")) << device.constData();
    }
}

TEST_F(JsonWrapperTest, TextsAreEscapedSoThatNoValueCanForgeAField)
{
    // Written unescaped, the quote after the "a" would end the text early, and the ,"x":1 at the
    // end could pass for a member of its own.
    setValue(Label, QByteArray("a\"b\\c\n,\"x\":1"));
    // The nickname holds a quote too, as names go into the payload by the same road as values and
    // need the same escaping.
    auto json = wrapper({{Label, QStringLiteral("La\"bel")}});
    const QByteArray simple = simplePayload(*json, {Label});
    EXPECT_EQ(simple, QByteArray(R"({"La\"bel":"a\"b\\c\n,\"x\":1"})"));
    EXPECT_EQ(parsedByPython(simple), QByteArray(R"({"La\"bel": "a\"b\\c\n,\"x\":1"})"));
    // The device form drops the value's double quotes, and escapes the rest.
    const QByteArray device = devicePayload(*json, {Label});
    EXPECT_TRUE(device.contains(R"({"tagName": "La\"bel","v": "ab\\c\n,x:1","quality": "Good"})")) << device.constData();
    EXPECT_FALSE(parsedByPython(device).startsWith("error")) << device.constData();
}

TEST_F(JsonWrapperTest, TextsBeyondAsciiAreEscapedAsUnicode)
{
    auto json = wrapper({{Motor, QStringLiteral("M\u00f6tor \u6e29")}});
    setValue(Motor, 3);
    const QByteArray simple = simplePayload(*json, {Motor});
    EXPECT_EQ(simple, QByteArray(R"({"M\u00f6tor \u6e29":3})"));
    EXPECT_EQ(QString::fromUtf8(parsedByPython(simple)), QStringLiteral("{\"M\\u00f6tor \\u6e29\": 3}"));
}

TEST_F(JsonWrapperTest, NicknamesRenameOrLeaveOutAndUnknownIdsAreDropped)
{
    setValue(Temp, 1.5);
    setValue(Motor, 2);
    setValue(Neg, -1);
    // A nickname with text renames the tag, an empty one leaves it out of the payloads, and a tag
    // without an entry keeps its own name.
    auto json = wrapper({{Temp, QStringLiteral("T1")}, {Motor, QString()}});
    // Only unknown ids go; order and repeats stay. Motor stays as well, since its empty nickname
    // takes effect later, when the payload is built.
    EXPECT_EQ(json->checkIdList({999, Temp, 999, Motor, Temp, 998}), QList<int>({Temp, Motor, Temp}));
    EXPECT_EQ(json->checkNickname(Motor), QString());
    EXPECT_EQ(json->checkNickname(Neg), QStringLiteral("Neg"));
    EXPECT_EQ(simplePayload(*json, {999, Temp, Motor, Neg}), QByteArray(R"({"T1":1.5,"Neg":-1})"));
    EXPECT_EQ(devicePayload(*json, {Motor, Neg}, 0),
              QByteArray("{\"tid\": \"0\",\"device_id\": \"HMI_001\",\"ts\": \"2024-03-01 08:30:00\",\n"
                         "\"tags\": [{\"tagName\": \"Neg\",\"v\": \"-1\",\"quality\": \"Good\"}]}"));
    // When no known id is left, no signal is emitted at all, rather than one with an empty object.
    EXPECT_EQ(simplePayload(*json, {997, 998}), QByteArray("(nothing)"));
    EXPECT_EQ(devicePayload(*json, {}), QByteArray("(nothing)"));
}

TEST_F(JsonWrapperTest, ValuesComeFromTheLinkElseFromTheLastOnesKept)
{
    auto json = wrapper();
    bool ok = false;
    // Nothing read yet: zeros of the command's size, kept in the shared cache.
    EXPECT_EQ(json->getValueFromCache(Motor, ok), QByteArray(2, '\0'));
    // `ok` says that the tag and its link are known, not that a value was read: it is true here
    // with nothing but zeros to give.
    EXPECT_TRUE(ok);
    EXPECT_EQ(cache->value(Motor), QByteArray(2, '\0'));
    setValue(Motor, 0x1234);
    EXPECT_EQ(json->getValueFromCache(Motor, ok), QByteArray("\x34\x12", 2));
    // With the map empty the link's reads come back empty, so the wrapper falls back on the 34 12
    // it kept in the shared cache.
    link.cached.clear();
    EXPECT_EQ(json->getValueFromCache(Motor, ok), QByteArray("\x34\x12", 2));
    // Another wrapper sees what the first one kept.
    EXPECT_EQ(wrapper()->getTagValueStr(Motor), QStringLiteral("4660"));

    // No communicator for the link, or no such tag.
    EXPECT_TRUE(json->getValueFromCache(OffLink, ok).isEmpty());
    // OffLink is a tag of the project, but the wrapper has no communicator for its link 3; that
    // fails just as the unknown id 999 does.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(json->getValueFromCache(999, ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(JsonWrapperDeviceIdTest, DeviceIdComesFromTheTagOfThatName)
{
    // The text read from this tag takes the place of the default HMI_001, although the tag is not
    // among the ids asked for.
    setValue(DeviceIdTag, QByteArray("PANEL7"));
    setValue(Motor, 1);
    auto json = wrapper();
    EXPECT_TRUE(devicePayload(*json, {Motor}).startsWith("{\"tid\": \"5\",\"device_id\": \"PANEL7\",\"ts\": "));
}

TEST_F(JsonWrapperTest, EmitterReachesAWrapperOnItsOwnThread)
{
    setValue(Motor, 9);
    jsonEmitter emitter;
    auto json = wrapper({}, QStringLiteral("MQTT"));
    QThread thread;
    // From here on the wrapper's slots run on `thread`: the emitter lives on the test's thread, so
    // its signals are queued and handled by the other thread's event loop once that is started.
    json->moveToThread(&thread);
    // Connections by text are matched when the program runs, so the signatures here have to name
    // the argument types just as the classes declare them.
    QObject::connect(&emitter, SIGNAL(startWrap(QStringList, IntList)), json.get(),
                     SLOT(doWrap(QStringList, IntList)));
    QObject::connect(&emitter, SIGNAL(startWrapV2(IntList, int)), json.get(), SLOT(doWrapV2(IntList, int)));
    QSignalSpy simple(json.get(), SIGNAL(wrapFin(QStringList, QString, QByteArray)));
    QSignalSpy device(json.get(), SIGNAL(wrapV2Fin(QByteArray)));
    thread.start();
    emitter.callWrap({QStringLiteral("u")}, {Motor});
    // A tid of 65535 has to come out as it is; kept in a signed 16-bit number it would read -1.
    emitter.callWrapV2({Motor}, 65535);
    EXPECT_TRUE(waitUntil([&] { return simple.size() == 1 && device.size() == 1; }));
    // The thread has to end before the objects of this scope go: destroying a QThread that still
    // runs aborts the program, and the wrapper must not be destroyed while its slots may run.
    thread.quit();
    thread.wait();
    ASSERT_EQ(simple.size(), 1);
    EXPECT_EQ(simple.first().at(1).toString(), QStringLiteral("MQTT"));
    EXPECT_EQ(simple.first().at(2).toByteArray(), QByteArray(R"({"Motor":9})"));
    EXPECT_TRUE(device.first().at(0).toByteArray().startsWith("{\"tid\": \"65535\","));
}

TEST(SharedValueCache, WrappersOnManyThreadsShareItSafely)
{
    SharedValueCache cache;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 20000; ++i) {
                // 7 and 500 have no common factor, so any 500 steps in a row touch every tag once,
                // and each thread comes by each tag 40 times. The offset `t` lets the threads meet
                // on the same tags at different steps.
                const int tag = (i * 7 + t) % 500;
                // One read in three brings bytes and the others are empty, so storing, looking up
                // and first-time placeholders are mixed across the threads.
                cache.update(tag, i % 3 ? QByteArray() : QByteArray::number(i), QByteArray(2, '\0'));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Which bytes a tag ends with depends on how the threads took turns, so only their presence is
    // checked.
    for (int tag = 0; tag < 500; ++tag) {
        bool found = false;
        cache.value(tag, &found);
        EXPECT_TRUE(found) << tag;
    }
}

TEST(SharedValueCache, PublishedOnTheApplicationAsAHandle)
{
    EXPECT_EQ(SharedValueCache::published(), nullptr);
    auto cache = std::make_shared<SharedValueCache>();
    SharedValueCache::publish(qApp, cache);
    // The same object comes back, not a copy of its contents: comparing two shared pointers
    // compares the addresses they hold.
    EXPECT_EQ(SharedValueCache::published(), cache);
    SharedValueCache::publish(qApp, nullptr);
    EXPECT_EQ(SharedValueCache::published(), nullptr);
}
