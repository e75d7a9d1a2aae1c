// The tag-access actions turned into link operations, on a recording link.

#include "applicationinputcontext.h"
#include "ioaccessorkactionprocessor.h"
#include "ioaccesstesting.h"
#include "kactionioaccessparameterhelper.h"
#include "kactionrouter.h"
#include "recordinginputcontext.h"
#include "tagsystem.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <limits>

using namespace ioaccess;

namespace {

// A sender with nothing but the package signal, for driving the processor's slot. Q_OBJECT in a
// .cpp file is why the .moc is included at the end.
class ActionEmitter : public QObject
{
    Q_OBJECT
signals:
    void kActionSignal(KACTION_PACKDATA package);
};

// The processor is one shared instance, so each test sets its links and drops it afterwards. The
// map holds link 2 alone: OtherLinkTag, on link 3, is a known tag with no link to write to.
class IOAccessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        processor = IOAccessorKActionProcessor::instance();
        processor->setCommunicatorInterfaces({{2, &link}});
    }
    // The link is a member of the fixture, so the processor that was given its address is dropped
    // before the link is destroyed.
    void TearDown() override { IOAccessorKActionProcessor::drop(); }

    // Expected bytes come from the tag system's own conversion, so the tests do not fix a byte
    // order or a width for each type.
    static QByteArray bytesOf(int tagId, const QVariant &value)
    {
        QByteArray bytes;
        TagSystem::instance()->var2ByteArray(tagId, value, bytes);
        return bytes;
    }
    // Sets what the link answers when this tag is read, which is where AddValue starts counting.
    void setValue(int tagId, const QVariant &value) { link.values[tagCommand(tagId).stringKey()] = bytesOf(tagId, value); }
    // Rebuilds a line of the link's log: the operation, the command's key and the bytes as hex
    // without spaces.
    static QString written(const char *operation, int tagId, const QByteArray &bytes)
    {
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(operation), tagCommand(tagId).stringKey(),
                                              QString::fromLatin1(bytes.toHex()));
    }
    // process() returns after its pause, so the elapsed time tells whether the action slept.
    qint64 runTimed(const QString &action, const QMap<QString, QVariant> &parameters)
    {
        QElapsedTimer timer;
        timer.start();
        processor->process(action, parameters, QStringLiteral("001"));
        return timer.elapsed();
    }

    ControllerProject project{projectDescription(), {}};
    ReadableLink link;
    IOAccessorKActionProcessor *processor = nullptr;
};

} // namespace

TEST_F(IOAccessorTest, NameDescriptionAndActions)
{
    EXPECT_EQ(processor->kActionProcessorName(), QStringLiteral("IOAccessorKActionProcessor"));
    EXPECT_EQ(processor->kActionProcessorDescription(), QStringLiteral("PLC Service"));
    EXPECT_EQ(processor->supportedKActionList(),
              QStringList({"WriteDataRead", "WriteData", "AddValue", "ReadData", "WriteDynamicData"}));
}

TEST_F(IOAccessorTest, WritesGoOutWithoutOrWithReadBackAndPauseUnlessTold)
{
    // With noSleep true both writes must return in under 100 ms. When it is absent or false, the
    // call takes at least 100 ms.
    const QMap<QString, QVariant> quick{{"AccessTag", UInt16Tag}, {"WriteValue", 7}, {"noSleep", true}};
    EXPECT_LT(runTimed("WriteData", quick), 100);
    EXPECT_LT(runTimed("WriteDataRead", quick), 100);
    EXPECT_GE(runTimed("WriteData", {{"AccessTag", UInt16Tag}, {"WriteValue", 8}}), 100);
    EXPECT_GE(runTimed("WriteDataRead", {{"AccessTag", UInt16Tag}, {"WriteValue", 9}, {"noSleep", false}}), 100);
    // The operation tells the actions apart: WriteData calls the link's writeOnly, while
    // WriteDataRead calls write, the one with the read-back.
    EXPECT_EQ(link.log, QStringList({written("writeOnly", UInt16Tag, bytesOf(UInt16Tag, 7)),
                                     written("write", UInt16Tag, bytesOf(UInt16Tag, 7)),
                                     written("writeOnly", UInt16Tag, bytesOf(UInt16Tag, 8)),
                                     written("write", UInt16Tag, bytesOf(UInt16Tag, 9))}));
}

TEST_F(IOAccessorTest, NothingIsWrittenWithoutBytesOrWithoutTheLink)
{
    // "XYZ" is no hex number and gives no bytes, and OtherLinkTag has bytes but no link. Staying
    // under 100 ms without noSleep shows that the pause belongs to a write that was made.
    for (const char *action : {"WriteData", "WriteDataRead"}) {
        EXPECT_LT(runTimed(action, {{"AccessTag", UInt16Tag}, {"WriteValue", "XYZ"}, {"BaseSystem", "Hex"}}), 100);
        EXPECT_LT(runTimed(action, {{"AccessTag", OtherLinkTag}, {"WriteValue", 1}}), 100);
    }
    processor->process("NoSuchAction", {{"AccessTag", UInt16Tag}, {"WriteValue", 1}}, QString());
    // Action names are matched by case, so "writedata" is as unknown as "NoSuchAction".
    processor->process("writedata", {{"AccessTag", UInt16Tag}, {"WriteValue", 1}}, QString());
    EXPECT_TRUE(link.log.isEmpty()) << qPrintable(link.log.join('\n'));
}

TEST_F(IOAccessorTest, ATextCommandIsWrittenWithTheLengthOfItsBytes)
{
    CommunicatorCommand command = tagCommand(TextTag);
    // The command claims a length of 40 while the text has 6 bytes. The write must go out with 6,
    // so the expected key below is built after the length is set to the text's size.
    command.length = 40;
    const QByteArray text("ABCDEF");
    QMap<QString, QVariant> parameters =
        KActionIOAccessParameterHelper::packWriteDataKActionMap(&command, text, 2).first();
    parameters.insert("noSleep", true);
    processor->process("WriteData", parameters, QString());
    command.length = text.size();
    ASSERT_EQ(link.log.size(), 1);
    EXPECT_EQ(link.log.first(),
              QStringLiteral("writeOnly %1 %2").arg(command.stringKey(), QString::fromLatin1(text.toHex())));
}

// The sum is held to the tag type's range and to ValueLimit when that is a number. For Int16,
// 32760 + 10 = 32770 becomes 32767. A value already at its bound is not written again. The limit
// works in the direction of the increment: 95 + 10 stops at 100, and 20 - 5 = 15 stops at 18.
TEST_F(IOAccessorTest, AddValueStopsAtTheLimitAndNeverWraps)
{
    struct Case {
        int tag;
        QVariant current;
        QVariant increment;
        QVariant limit;
        QVariant expected; // invalid: nothing written
    };
    // The 64-bit cases sit one below the maximum or one above the minimum, a difference a double
    // cannot hold. In plain unsigned arithmetic, uint64Max - 1 + 5 would wrap to 3.
    const qlonglong int64Max = std::numeric_limits<qlonglong>::max();
    const qulonglong uint64Max = std::numeric_limits<qulonglong>::max();
    // An empty or non-numeric limit counts as none, so "abc" lets 95 + 10 reach 105, while the
    // text "100" limits like the number 100. Unsigned tags stop at 0 on the way down: 3 - 5 gives
    // 0.
    const QList<Case> cases{
        {Int16Tag, 32760, 10, QVariant(), 32767},
        {Int16Tag, 32767, 10, QVariant(), QVariant()},
        {Int16Tag, -32760, -10, "", -32768},
        {UInt16Tag, 3, -5, QVariant(), 0},
        {UInt16Tag, 95, 10, 100, 100},
        {UInt16Tag, 95, 10, "100", 100},
        {UInt16Tag, 95, 10, "abc", 105},
        {UInt16Tag, 90, 5, 100, 95},
        {UInt16Tag, 100, 10, 100, QVariant()},
        {UInt16Tag, 20, -5, 18, 18},
        {FloatTag, 3.3e37f, 2e36f, QVariant(), 3.4e37f},
        {FloatTag, 1.5f, 0.25f, QVariant(), 1.75f},
        {DoubleTag, 1.5, -2.0, QVariant(), -0.5},
        {Int64Tag, int64Max - 1, 5, QVariant(), int64Max},
        {Int64Tag, std::numeric_limits<qlonglong>::min() + 1, -5, QVariant(), std::numeric_limits<qlonglong>::min()},
        {UInt64Tag, uint64Max - 1, 5, QVariant(), uint64Max},
        {UInt64Tag, qulonglong(3), -5, QVariant(), qulonglong(0)},
        {UInt64Tag, qulonglong(10), -5, QVariant(), qulonglong(5)},
    };
    for (const Case &c : cases) {
        // The log is emptied for each case, so that a case expecting no write is not failed by the
        // write before it.
        link.log.clear();
        setValue(c.tag, c.current);
        processor->process("AddValue", {{"AccessTag", c.tag}, {"AddValue", c.increment}, {"ValueLimit", c.limit}},
                           QString());
        const QString what = QStringLiteral("tag %1: %2 + %3, limit %4")
                                 .arg(c.tag)
                                 .arg(c.current.toString(), c.increment.toString(), c.limit.toString());
        if (!c.expected.isValid()) {
            EXPECT_TRUE(link.log.isEmpty()) << qPrintable(what) << " wrote " << qPrintable(link.log.join(' '));
            continue;
        }
        // AddValue goes out as write, the operation with the read-back, and exactly once.
        EXPECT_EQ(link.log, QStringList({written("write", c.tag, bytesOf(c.tag, c.expected))})) << qPrintable(what);
    }
}

TEST_F(IOAccessorTest, AddValueAlwaysPausesAndSkipsTagsWithoutALink)
{
    setValue(UInt16Tag, 1);
    // AddValue does not honour noSleep: the pause stays although the parameter is true.
    EXPECT_GE(runTimed("AddValue", {{"AccessTag", UInt16Tag}, {"AddValue", 1}, {"noSleep", true}}), 100);
    EXPECT_LT(runTimed("AddValue", {{"AccessTag", OtherLinkTag}, {"AddValue", 1}}), 100);
    // No tag has the id -1. Like a tag without a link, it ends the action before the pause and
    // before any write.
    EXPECT_LT(runTimed("AddValue", {{"AccessTag", -1}, {"AddValue", 1}}), 100);
    EXPECT_EQ(link.log.size(), 1);
}

TEST_F(IOAccessorTest, ReadDataAppendsToTheCallersBufferWithinTheCall)
{
    setValue(UInt16Tag, 0x1234);
    // The buffer already holds text, to show that read bytes are added after it and do not replace
    // it. The package carries the buffer's address, so the buffer must live until processKAction()
    // returns.
    QByteArray buffer("head:");
    KActionRouter router;
    router.addProcessor(processor);
    router.processKAction(KActionIOAccessParameterHelper::packReadDataKActionMap(UInt16Tag, &buffer));
    EXPECT_EQ(buffer, "head:" + bytesOf(UInt16Tag, 0x1234));

    // With no link for the tag, the caller's buffer is left as it was.
    QByteArray untouched("keep");
    router.processKAction(KActionIOAccessParameterHelper::packReadDataKActionMap(OtherLinkTag, &untouched));
    EXPECT_EQ(untouched, QByteArray("keep"));
}

TEST_F(IOAccessorTest, ACachedReadNeverAsksTheDevice)
{
    // Keeps the cache apart from the device values and counts the device reads, so a fallback from
    // one to the other would show.
    class CachingLink : public ReadableLink
    {
    public:
        QByteArray read(const CommunicatorCommand &command, bool directRead) override
        {
            ++deviceReads;
            return ReadableLink::read(command, directRead);
        }
        QByteArray readCache(const CommunicatorCommand &command) override { return cache.value(command.stringKey()); }
        QMap<QString, QByteArray> cache;
        int deviceReads = 0;
    } caching;
    processor->setCommunicatorInterfaces({{2, &caching}});
    const CommunicatorCommand command = tagCommand(UInt16Tag);
    // The device would answer 7 and the cache later holds 9, so the bytes received tell which of
    // them was asked.
    caching.values.insert(command.stringKey(), bytesOf(UInt16Tag, 7));
    KActionRouter router;
    router.addProcessor(processor);

    // A miss in the cache leaves the buffer empty; the device's 7 is not fetched instead.
    QByteArray empty;
    router.processKAction(KActionIOAccessParameterHelper::packCachedReadDataKActionMap(&command, &empty, 2));
    EXPECT_TRUE(empty.isEmpty()) << "no value in the link's cache";
    caching.cache.insert(command.stringKey(), bytesOf(UInt16Tag, 9));
    QByteArray cached;
    router.processKAction(KActionIOAccessParameterHelper::packCachedReadDataKActionMap(&command, &cached, 2));
    EXPECT_EQ(cached, bytesOf(UInt16Tag, 9));
    EXPECT_EQ(caching.deviceReads, 0);
}

TEST_F(IOAccessorTest, ReadDataRefusesABufferGivenAsANumber)
{
    setValue(UInt16Tag, 0x1234);
    QByteArray buffer("keep");
    QMap<QString, QVariant> forged =
        KActionIOAccessParameterHelper::packReadDataKActionMap(UInt16Tag, &buffer).first();
    // The number is the buffer's real address, so honouring it would change the buffer. The
    // processor must accept the pointer type that the helper packs and no integer, since a number
    // from stored parameters could point anywhere.
    forged.insert("ReadCommandBuffer", qulonglong(quintptr(&buffer)));
    processor->process("ReadData", forged, QString());
    EXPECT_EQ(buffer, QByteArray("keep"));
}

TEST_F(IOAccessorTest, WriteDynamicDataAsksTheKeyboardForTheTag)
{
    RecordingInputContext keyboard;
    // For an integer tag the limits are parsed in the given base: "FF" becomes 255, and "G", which
    // is no hex digit, becomes 0.
    processor->process("WriteDynamicData",
                       {{"AccessTag", UInt16Tag}, {"BaseSystem", "Hex"}, {"MaxRange", "FF"}, {"MinRange", "G"},
                        {"UseStarChar", true}, {"FltPos", 2}},
                       QString());
    // For a float tag the limit is handed on as the text "2.5", and a limit that was not given
    // adds no key.
    processor->process("WriteDynamicData",
                       {{"AccessTag", FloatTag}, {"KeyboardColor", 3}, {"MaxRange", "2.5"}, {"NotifyTag", 4}},
                       QString());
    // The keyboard is a local object, so the application's input context is cleared while it still
    // exists.
    ApplicationInputContext::setApplication(nullptr);

    EXPECT_TRUE(keyboard.focusDropped());
    ASSERT_EQ(keyboard.requests().size(), 2);
    const QMap<QString, QVariant> hex = keyboard.requests().at(0).info;
    EXPECT_EQ(hex.value("tagID").toInt(), int(UInt16Tag));
    // 5 is the colour index used when the action has no KeyboardColor.
    EXPECT_EQ(hex.value("keyboardColorIndex").toInt(), 5);
    EXPECT_EQ(hex.value("maxValue"), QVariant(qlonglong(255)));
    EXPECT_EQ(hex.value("minValue"), QVariant(qlonglong(0)));
    EXPECT_TRUE(hex.value("useStarChar").toBool());
    EXPECT_EQ(hex.value("BaseSystem").toString(), QStringLiteral("Hex"));
    EXPECT_EQ(hex.value("FltPos").toInt(), 2);
    // NotifyTag is put in the request even when the action has none, but as an invalid value.
    // Readers must test isValid() and not the presence of the key.
    EXPECT_TRUE(hex.contains("NotifyTag"));
    EXPECT_FALSE(hex.value("NotifyTag").isValid());

    const QMap<QString, QVariant> real = keyboard.requests().at(1).info;
    EXPECT_EQ(real.value("keyboardColorIndex").toInt(), 3);
    EXPECT_EQ(real.value("maxValue"), QVariant("2.5"));
    EXPECT_FALSE(real.contains("minValue"));
    EXPECT_EQ(real.value("NotifyTag").toInt(), 4);
    EXPECT_TRUE(link.log.isEmpty());
}

TEST_F(IOAccessorTest, TheWriteSlotWritesTheFirstItemAndDeletesTheEmitter)
{
    // QPointer turns null by itself when the object is deleted, which lets the test see the
    // deletion without touching a dangling pointer.
    QPointer<ActionEmitter> emitter = new ActionEmitter;
    QObject::connect(emitter.data(), &ActionEmitter::kActionSignal, processor,
                     &IOAccessorKActionProcessor::writeDynamicData);
    // An empty package must be accepted and writes nothing.
    emit emitter->kActionSignal({});
    // The package is ordered by key and not by the order given here: "001@a" comes first, so 4 is
    // written and 5 is not.
    emit emitter->kActionSignal({{"002@b", {{"AccessTag", UInt16Tag}, {"WriteValue", 5}, {"noSleep", true}}},
                                 {"001@a", {{"AccessTag", UInt16Tag}, {"WriteValue", 4}, {"noSleep", true}}}});
    EXPECT_EQ(link.log, QStringList({written("writeOnly", UInt16Tag, bytesOf(UInt16Tag, 4))}));
    // The slot runs while the emitter is still inside its own signal, so the deletion is deferred
    // and the object is alive here.
    ASSERT_FALSE(emitter.isNull());
    // No event loop runs in this test, so the deferred deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(emitter.isNull());
}

#include "tst_ioaccessorkactionprocessor.moc"
