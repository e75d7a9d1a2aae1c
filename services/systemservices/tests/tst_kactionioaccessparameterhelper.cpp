// Packing and reading the parameter maps of the tag-access actions.

#include "ioaccesstesting.h"
#include "kactionioaccessparameterhelper.h"
#include "tagsystem.h"

#include <gtest/gtest.h>

using namespace ioaccess;

namespace {

// Keeps a loaded project for each test, because the helper resolves AccessTag to a command and a
// link through the tag system. No link or processor takes part.
class ParameterHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    static QByteArray bytesOf(int tagId, const QVariant &value)
    {
        QByteArray bytes;
        TagSystem::instance()->var2ByteArray(tagId, value, bytes);
        return bytes;
    }

    ControllerProject project{projectDescription(), {}};
};

// The complete keys the packers must produce. The leading number orders the items in a package,
// and the rest names the processor and the action, so a change here would break the routing.
const QString writeKey = QStringLiteral("000@KActionService:IOAccessorKActionProcessor:WriteDataRead:001");
const QString readKey = QStringLiteral("000@KActionService:IOAccessorKActionProcessor:ReadData:001");

} // namespace

TEST_F(ParameterHelperTest, TagFormConvertsTheValueInItsBase)
{
    struct Case {
        const char *base;
        QVariant value;
        QByteArray expected;
    };
    // Hex "1A" is 26 and octal "17" is 8 + 7 = 15. Bcd keeps each digit in its own four bits, so
    // "59" becomes 0x59, which is 89. Hex "10000" is 65536, one more than the tag can hold.
    // Without a base the value is taken as decimal.
    const QList<Case> cases{
        {"Hex", "1A", bytesOf(UInt16Tag, 26)},
        {"Bcd", "59", bytesOf(UInt16Tag, 0x59)},
        {"Oct", "17", bytesOf(UInt16Tag, 15)},
        {"Hex", "XYZ", QByteArray()},
        {"Hex", "10000", QByteArray()}, // past the 16-bit range
        {"Dec", 1234, bytesOf(UInt16Tag, 1234)},
        {nullptr, 77, bytesOf(UInt16Tag, 77)},
    };
    for (const Case &c : cases) {
        QMap<QString, QVariant> map{{"AccessTag", UInt16Tag}, {"WriteValue", c.value}};
        if (c.base)
            map.insert("BaseSystem", QString::fromLatin1(c.base));
        CommunicatorCommand command;
        // Starts with old content, to show that a failed conversion empties the array and does not
        // leave the bytes of an earlier call.
        QByteArray bytes("stale");
        int link = -1;
        KActionIOAccessParameterHelper::unpackWriteDataKActionMap(map, command, bytes, link);
        EXPECT_EQ(bytes.toHex(), c.expected.toHex()) << (c.base ? c.base : "none") << " " << qPrintable(c.value.toString());
        // The command and the link are filled in even when the value cannot be converted. A caller
        // must therefore look at the bytes to know whether there is something to write.
        EXPECT_EQ(command, tagCommand(UInt16Tag));
        EXPECT_EQ(link, 2);
    }
}

TEST_F(ParameterHelperTest, TheTagFormWinsOverTheCommandForm)
{
    CommunicatorCommand other = tagCommand(Int16Tag);
    // The two forms disagree in every part: the tag form leads to the UInt16 tag, the value 5 and
    // link 2, the command form to the Int16 tag, "xx" and link 9. A mixture of the two would fail
    // one of the checks.
    const QMap<QString, QVariant> map{{"AccessTag", UInt16Tag}, {"WriteValue", 5},
                                      {"WriteCommand", QVariant::fromValue(other)},
                                      {"WriteCommandBuffer", QByteArray("xx")}, {"ConnectID", 9}};
    CommunicatorCommand command;
    QByteArray bytes;
    int link = 0;
    KActionIOAccessParameterHelper::unpackWriteDataKActionMap(map, command, bytes, link);
    EXPECT_EQ(command, tagCommand(UInt16Tag));
    EXPECT_EQ(bytes, bytesOf(UInt16Tag, 5));
    EXPECT_EQ(link, 2);
}

TEST_F(ParameterHelperTest, PackedPackagesCarryTheTagsCommandAndLink)
{
    QByteArray buffer;
    // OtherLinkTag is on link 3, which shows that the link is looked up from the tag. The bytes
    // are packed as given, without conversion.
    const KACTION_PACKDATA write = KActionIOAccessParameterHelper::packWriteDataKActionMap(OtherLinkTag, "\x01\x02");
    ASSERT_EQ(write.keys(), QStringList({writeKey}));
    CommunicatorCommand command;
    QByteArray bytes;
    int link = 0;
    KActionIOAccessParameterHelper::unpackWriteDataKActionMap(write.value(writeKey), command, bytes, link);
    EXPECT_EQ(command, tagCommand(OtherLinkTag));
    EXPECT_EQ(bytes, QByteArray("\x01\x02"));
    EXPECT_EQ(link, 3);

    const KACTION_PACKDATA read = KActionIOAccessParameterHelper::packReadDataKActionMap(FloatTag, &buffer);
    ASSERT_EQ(read.keys(), QStringList({readKey}));
    QByteArray *target = nullptr;
    KActionIOAccessParameterHelper::unpackReadDataKActionMap(read.value(readKey), command, target, link);
    EXPECT_EQ(command, tagCommand(FloatTag));
    // The same address must come back, since the reader fills the caller's own buffer and not a
    // copy.
    EXPECT_EQ(target, &buffer);
    EXPECT_EQ(link, 2);
}

TEST_F(ParameterHelperTest, AnEmptyReadMapGivesTheDefaultCommandNoBufferAndLinkZero)
{
    // All three outputs start with other values, so the test shows that an empty map resets them
    // and does not leave them alone.
    CommunicatorCommand command = tagCommand(Int16Tag);
    QByteArray dummy;
    QByteArray *buffer = &dummy;
    int link = 5;
    KActionIOAccessParameterHelper::unpackReadDataKActionMap({}, command, buffer, link);
    EXPECT_EQ(command, CommunicatorCommand::defaultCommand());
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(link, 0);
}

// A buffer address given as a number (as a project file could hold) is
// never taken as a buffer.
TEST_F(ParameterHelperTest, ABufferGivenAsANumberIsRefused)
{
    QByteArray buffer;
    const quintptr address = quintptr(&buffer);
    // Three types a stored number can take. On a 64-bit platform the uint keeps just the low half
    // of the address.
    for (const QVariant &forged : {QVariant(uint(address)), QVariant(qulonglong(address)), QVariant(QString::number(address))}) {
        CommunicatorCommand command;
        // Starts at the real buffer, so null can only come from the refusal.
        QByteArray *target = &buffer;
        int link = 0;
        KActionIOAccessParameterHelper::unpackReadDataKActionMap({{"ReadCommandBuffer", forged}}, command, target, link);
        EXPECT_EQ(target, nullptr) << qPrintable(forged.toString());
    }
}

TEST_F(ParameterHelperTest, AStoredActionCannotCarryABuffer)
{
    QByteArray buffer;
    const KAction stored(KActionIOAccessParameterHelper::packReadDataKActionMap(FloatTag, &buffer));
    // Goes through the text form in which an action is stored. A pointer has no meaning after
    // loading, so the buffer must come back as null even though it still exists here.
    const KAction loaded(stored.exportStringData());
    QByteArray *target = &buffer;
    CommunicatorCommand command;
    int link = 0;
    KActionIOAccessParameterHelper::unpackReadDataKActionMap(loaded.getSetting().value(readKey), command, target, link);
    EXPECT_EQ(target, nullptr);
}

// A service's own writer takes the writes of a tag with a decimal value out
// of an action package; everything else stays for the action router.
TEST(ParameterHelperTagWrites, OnlyDecimalTagWritesAreTakenOut)
{
    const QString writeOnlyKey = QStringLiteral("001@KActionService:IOAccessorKActionProcessor:WriteData:001");
    const QString otherWrite = QStringLiteral("002@KActionService:IOAccessorKActionProcessor:WriteDataRead:001");
    const QString screenKey = QStringLiteral("003@KActionService:SystemKActionProcessor:ChangeScreen:0");
    const QString hexKey = QStringLiteral("004@KActionService:IOAccessorKActionProcessor:WriteData:001");
    const QString addKey = QStringLiteral("005@KActionService:IOAccessorKActionProcessor:AddValue:001");
    // Each item that stays fails one condition: no AccessTag, another processor, a base other than
    // decimal, or another action. The AddValue item carries a tag and a WriteValue, so the action
    // name has to be checked as well as the parameters.
    const KACTION_PACKDATA package{
        {writeKey, {{"AccessTag", 7}, {"WriteValue", 12}}},
        {writeOnlyKey, {{"AccessTag", 8}, {"WriteValue", 0.5}, {"BaseSystem", "Dec"}}},
        {otherWrite, {{"WriteCommand", QVariant()}, {"ConnectID", 2}}},  // the command form
        {screenKey, {{"Screen Num", 3}}},
        {hexKey, {{"AccessTag", 9}, {"WriteValue", "1F"}, {"BaseSystem", "Hex"}}},
        {addKey, {{"AccessTag", 7}, {"WriteValue", 1}}},
    };
    QList<KActionIOAccessParameterHelper::TagWrite> writes;
    // Writes are added in key order, so tag 7 comes before tag 8. Both WriteData and WriteDataRead
    // are taken, and a missing BaseSystem counts as decimal.
    const KACTION_PACKDATA rest = KActionIOAccessParameterHelper::takeTagWrites(package, writes);
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes.at(0).tagId, 7);
    EXPECT_EQ(writes.at(0).value, QVariant(12));
    EXPECT_EQ(writes.at(1).tagId, 8);
    // The value is handed over as it was in the package, with its fraction, and not as device
    // bytes.
    EXPECT_EQ(writes.at(1).value, QVariant(0.5));
    EXPECT_EQ(rest.keys(), (QStringList{otherWrite, screenKey, hexKey, addKey}));
}
