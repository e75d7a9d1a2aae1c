// The settings memory: its bytes in the FRAM, the delayed save, and what a
// damaged record turns into.
#include "clock.h"
#include "ksetting.h"
#include "memoryfram.h"
#include "messagecapture.h"
#include "testhost.h"

#include <functional>


#include <gtest/gtest.h>

namespace {

using Writes = QList<QPair<quint32, quint32>>;

// A save: the spare copy with its mark, then the record after its length word.
const Writes aSave = {{KSetting::SpareAddress, 204}, {2, 202}};

// A sound record: value i holds i + 1 and the checksum matches.
void storeSoundRecord(MemoryFram &fram)
{
    quint16 sum = 0;
    for (quint16 i = 0; i < KSetting::ValueCount; ++i) {
        fram.setWord(4 + 2 * i, i + 1);
        sum = quint16(sum + i + 1);
    }
    fram.setWord(2, sum);
}

class KSettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fram.setWord(0, 0xCDAB);  // the length word, which is never touched
    }
    void TearDown() override { KSetting::drop(); }

    // The settings memory over a sound record, with no write done yet.
    KSetting *loadSound()
    {
        storeSoundRecord(fram);
        KSetting *settings = KSetting::getInstance();
        fram.writes.clear();
        return settings;
    }

    SteppedClock clock;
    MemoryFram fram;
};

TEST_F(KSettingTest, ASoundRecordIsUsedAsStored)
{
    KSetting *settings = loadSound();
    for (int i = 0; i < KSetting::ValueCount; ++i)
        EXPECT_EQ(settings->getSettingValue(i), i + 1) << i;
    EXPECT_FALSE(settings->isSavePending());
    clock.advance(5000);
    EXPECT_TRUE(fram.writes.isEmpty());
}

TEST_F(KSettingTest, IndexesAndValuesAreBounded)
{
    KSetting *settings = loadSound();
    const struct
    {
        int index;
        int value;
        bool accepted;
        int stored;
    } cases[] = {{100, 1, false, -1}, {-1, 1, false, -1}, {5, 70000, true, 4464}, {5, -1, true, 65535},
                 {99, 0, true, 0}, {0, 65535, true, 65535}};
    for (const auto &c : cases) {
        KSetting::drop();
        settings = loadSound();
        EXPECT_EQ(settings->setSettingValue(c.index, c.value), c.accepted) << c.index << " " << c.value;
        EXPECT_EQ(settings->getSettingValue(c.index), c.stored) << c.index << " " << c.value;
        EXPECT_EQ(settings->isSavePending(), c.accepted) << c.index << " " << c.value;
    }
}

TEST_F(KSettingTest, ASaveWritesTheWholeRecordLittleEndianWithItsSpareCopy)
{
    KSetting *settings = loadSound();
    settings->setSettingValue(KSetting::BacklightLevel, 0x0214);
    settings->setSettingValue(KSetting::IpAddress, 192);
    settings->setSettingValue(KSetting::IpAddress + 3, 7);
    settings->setSettingValue(KSetting::BuzzerSwitch, KSetting::BuzzerSwitch + 1);  // unchanged
    ASSERT_TRUE(settings->manualSave());

    EXPECT_EQ(fram.writes, aSave);
    EXPECT_EQ(fram.bytes.mid(20, 2), QByteArray("\x14\x02", 2));
    EXPECT_EQ(fram.word(4 + 2 * 74), 192);
    EXPECT_EQ(fram.word(4 + 2 * 77), 7);
    quint16 sum = 0;
    for (quint32 i = 0; i < 100; ++i)
        sum = quint16(sum + fram.word(4 + 2 * i));
    EXPECT_EQ(fram.word(2), sum);
    EXPECT_EQ(fram.word(0), 0xCDAB);
    EXPECT_EQ(fram.word(KSetting::SpareAddress), KSetting::SpareMark);
    EXPECT_EQ(fram.bytes.mid(KSetting::SpareAddress + 2, 202), fram.bytes.mid(2, 202));
    // Nothing else of the chip is touched.
    EXPECT_EQ(fram.bytes.mid(204, int(KSetting::SpareAddress) - 204), QByteArray(int(KSetting::SpareAddress) - 204, '\0'));
    EXPECT_EQ(fram.bytes.mid(KSetting::SpareAddress + 204), QByteArray(int(PFram::Size - KSetting::SpareAddress) - 204, '\0'));
}

TEST_F(KSettingTest, ABurstOfChangesIsSavedOnceASecondAfterTheLast)
{
    KSetting *settings = loadSound();
    for (int i = 0; i < 10; ++i) {
        settings->setSettingValue(KSetting::IpAddress + i % 4, 100 + i);
        clock.advance(99);
    }
    // 99 ms after the last change.
    clock.advance(900);
    EXPECT_TRUE(fram.writes.isEmpty());
    clock.advance(1);
    EXPECT_EQ(fram.writes, aSave);
    EXPECT_EQ(fram.word(4 + 2 * 74), 108);
    fram.writes.clear();
    clock.advance(10000);
    EXPECT_TRUE(fram.writes.isEmpty());
}

TEST_F(KSettingTest, SettingAValueItAlreadyHoldsStillSavesTheRecord)
{
    KSetting *settings = loadSound();
    settings->setSettingValue(3, 4);
    clock.advance(1000);
    EXPECT_EQ(fram.writes, aSave);
}

TEST_F(KSettingTest, AManualSaveStopsTheDelayedOne)
{
    KSetting *settings = loadSound();
    settings->setSettingValue(1, 77);
    clock.advance(500);
    ASSERT_TRUE(settings->manualSave());
    EXPECT_EQ(fram.writes, aSave);
    clock.advance(5000);
    EXPECT_EQ(fram.writes.size(), 2);
}

TEST_F(KSettingTest, AChangeWaitingForItsSaveIsWrittenWhenTheMemoryIsDropped)
{
    KSetting *settings = loadSound();
    settings->setSettingValue(KSetting::BuzzerSwitch, 0);
    clock.advance(300);
    KSetting::drop();
    EXPECT_EQ(fram.word(4 + 2 * KSetting::BuzzerSwitch), 0);
    EXPECT_EQ(KSetting::getInstance()->getSettingValue(KSetting::BuzzerSwitch), 0);
}

TEST_F(KSettingTest, ABlankChipGetsTheDefaultsAndIsWritten)
{
    MessageCapture log;
    KSetting *settings = KSetting::getInstance();
    EXPECT_EQ(log.linesContaining("the default settings are used").size(), 1);
    for (int i = 0; i < KSetting::ValueCount; ++i)
        EXPECT_EQ(settings->getSettingValue(i), KSetting::defaultValue(i)) << i;
    EXPECT_EQ(settings->getSettingValue(KSetting::BacklightLevel), 8);
    EXPECT_EQ(settings->getSettingValue(KSetting::BuzzerSwitch), 1);

    clock.advance(1000);
    EXPECT_EQ(fram.writes, aSave);
    EXPECT_EQ(fram.word(2), 9);
    KSetting::drop();
    MessageCapture reload;
    KSetting::getInstance();
    EXPECT_FALSE(reload.contains("default settings"));
    EXPECT_FALSE(reload.contains("checksum"));
}

// A record whose checksum does not match, with no sound spare copy: the
// values in range stay (the MAC address among them), the others get their
// defaults, and the next save makes the record sound again.
TEST_F(KSettingTest, AMismatchedRecordKeepsItsValuesInRange)
{
    const struct
    {
        int index;
        quint16 stored;
        int kept;
    } cases[] = {{30, 0x9999, 0x9999},
                 {KSetting::MacAddress + 2, 0xAB, 0xAB},
                 {KSetting::MacAddress + 5, 0x1AB, 0},
                 {KSetting::BacklightLevel, 20, 20},
                 {KSetting::BacklightLevel, 21, 8},
                 {KSetting::SystemLanguage, 3, 3},
                 {KSetting::SystemLanguage, 4, 0},
                 {KSetting::Netmask + 3, 255, 255},
                 {KSetting::Netmask + 3, 256, 0},
                 {KSetting::IpAddress, 300, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        KSetting::drop();
        fram.bytes.fill('\0');
        storeSoundRecord(fram);
        fram.setWord(4 + 2 * quint32(c.index), c.stored);  // the checksum no longer matches
        MessageCapture log;
        KSetting *settings = KSetting::getInstance();
        EXPECT_TRUE(log.contains("does not match"));
        for (int i = 0; i < KSetting::ValueCount; ++i) {
            // The language of the record (11) is out of range as well.
            const int expected = i == c.index ? c.kept : i == KSetting::SystemLanguage ? 0 : i + 1;
            EXPECT_EQ(settings->getSettingValue(i), expected) << i;
        }

        fram.writes.clear();
        clock.advance(1000);
        EXPECT_EQ(fram.writes, aSave);
        KSetting::drop();
        MessageCapture reload;
        EXPECT_EQ(KSetting::getInstance()->getSettingValue(c.index), c.kept);
        EXPECT_FALSE(reload.contains("does not match"));
    }
}

// A save cut while the record is written (the record is half new, half
// old) leaves the spare copy whole: the next start takes the new values.
TEST_F(KSettingTest, ARecordCutWhileWrittenIsTakenFromTheSpareCopy)
{
    KSetting *settings = loadSound();
    for (int i = 0; i < KSetting::ValueCount; ++i)
        settings->setSettingValue(i, 1000 + i);
    ASSERT_TRUE(settings->manualSave());
    KSetting::drop();
    // The record as a cut after its first 50 words would leave it.
    storeSoundRecord(fram);
    for (quint32 i = 0; i < 50; ++i)
        fram.setWord(4 + 2 * i, quint16(1000 + i));
    MessageCapture log;
    settings = KSetting::getInstance();
    EXPECT_TRUE(log.contains("the spare copy"));
    for (int i = 0; i < KSetting::ValueCount; ++i)
        EXPECT_EQ(settings->getSettingValue(i), 1000 + i) << i;

    // A torn spare (its own sum wrong) is not taken.
    KSetting::drop();
    fram.setWord(KSetting::SpareAddress + 4 + 2 * 60, 0);
    fram.setWord(2, 0);
    MessageCapture second;
    settings = KSetting::getInstance();
    EXPECT_TRUE(second.contains("the stored values in range are kept"));
    EXPECT_EQ(settings->getSettingValue(60), 1060);
}

TEST_F(KSettingTest, AnUnreadableChipGivesTheDefaults)
{
    fram.failReads = true;
    MessageCapture log;
    EXPECT_EQ(KSetting::getInstance()->getSettingValue(KSetting::BacklightLevel), 8);
    EXPECT_TRUE(log.contains("cannot be read"));
}

// The product's own saves: the delayed save the FRAM refuses is told as a
// storage fault and kept as unsaved, so that the save at the next change
// (or at stop) stores the values, and says so.
TEST_F(KSettingTest, ASaveTheFramRefusesIsToldAndMadeAtTheNextSaveOrAtStop)
{
    struct Case
    {
        const char *what;
        std::function<void(KSetting *)> nextSave;
    };
    const Case cases[] = {
        {"the next change", [this](KSetting *settings) {
             settings->setSettingValue(3, 7);
             clock.advance(KSetting::SaveDelayMs);
         }},
        {"stop", [](KSetting *) { KSetting::drop(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KSetting::drop();
        TestHost host;
        KSetting *settings = loadSound();
        settings->setSettingValue(2, 500);
        fram.failWrites = true;
        MessageCapture log;
        clock.advance(KSetting::SaveDelayMs);
        EXPECT_EQ(fram.writes.size(), 1);
        EXPECT_TRUE(log.contains("did not take the settings"));
        EXPECT_TRUE(settings->isUnsaved());
        EXPECT_TRUE(settings->isSavePending());
        ASSERT_EQ(host.messageCenter().posted().size(), 1);
        EXPECT_TRUE(host.messageCenter().posted().at(0).text.startsWith("System settings: cannot write to FRAM, which is refusing writes"))
            << qPrintable(host.messageCenter().posted().at(0).text);
        // A change saved while the FRAM still refuses: no second message.
        settings->setSettingValue(4, 1);
        clock.advance(KSetting::SaveDelayMs);
        EXPECT_EQ(fram.writes.size(), 2);
        EXPECT_EQ(host.messageCenter().posted().size(), 1);

        fram.failWrites = false;
        fram.writes.clear();
        c.nextSave(settings);
        EXPECT_EQ(fram.writes, aSave);
        EXPECT_EQ(fram.word(8), 500);
        ASSERT_EQ(host.messageCenter().posted().size(), 2);
        EXPECT_EQ(host.messageCenter().posted().at(1).text,
                  "System settings: writing to FRAM again; the settings are stored");
        EXPECT_EQ(host.messageCenter().posted().at(0).owner, host.messageCenter().posted().at(1).owner);
    }
}

} // namespace
