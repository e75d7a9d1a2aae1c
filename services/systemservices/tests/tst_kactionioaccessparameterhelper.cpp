// Packing and reading the parameter maps of the tag-access actions.

#include "ioaccesstesting.h"
#include "kactionioaccessparameterhelper.h"
#include "tagsystem.h"

#include <gtest/gtest.h>

using namespace ioaccess;

namespace {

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
        QByteArray bytes("stale");
        int link = -1;
        KActionIOAccessParameterHelper::unpackWriteDataKActionMap(map, command, bytes, link);
        EXPECT_EQ(bytes.toHex(), c.expected.toHex()) << (c.base ? c.base : "none") << " " << qPrintable(c.value.toString());
        EXPECT_EQ(command, tagCommand(UInt16Tag));
        EXPECT_EQ(link, 2);
    }
}

TEST_F(ParameterHelperTest, TheTagFormWinsOverTheCommandForm)
{
    CommunicatorCommand other = tagCommand(Int16Tag);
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
    EXPECT_EQ(target, &buffer);
    EXPECT_EQ(link, 2);
}

TEST_F(ParameterHelperTest, AnEmptyReadMapGivesTheDefaultCommandNoBufferAndLinkZero)
{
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
    for (const QVariant &forged : {QVariant(uint(address)), QVariant(qulonglong(address)), QVariant(QString::number(address))}) {
        CommunicatorCommand command;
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
    const KAction loaded(stored.exportStringData());
    QByteArray *target = &buffer;
    CommunicatorCommand command;
    int link = 0;
    KActionIOAccessParameterHelper::unpackReadDataKActionMap(loaded.getSetting().value(readKey), command, target, link);
    EXPECT_EQ(target, nullptr);
}
