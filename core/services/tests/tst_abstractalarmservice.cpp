/*
 * Tests how the alarm service picks a customized word and when it falls back to the key. A minimal
 * subclass fills the protected word map, and the shared language engine decides which text is
 * read.
 */
#include "abstractalarmservice.h"
#include "abstracti18nengine.h"
#include "kglobalnames.h"

#include <gtest/gtest.h>

namespace {

// Only the customized words matter here.
class AlarmServiceStandIn : public AbstractAlarmService
{
public:
    bool isEnable(int) override { return false; }
    void enableAlarmItemAt(int) override {}
    void disableAlarmItemAt(int) override {}
    void showManageScreen() override {}
    bool isAutoClose(int) override { return false; }
    void setAutoClose(int, bool) override {}
    void unTrigger(int) override {}
    void showNotifyDialog(int) override {}
    void showCustomScreen(int) override {}
    void deletHistory(int) override {}
    void clearHistory() override {}
    void setAck(int, bool) override {}
    void clearTriggeredCount(int) override {}
    QSet<int> clearAllTriggeredCount() override { return {}; }
    int clearHistoryTriggeredCount(int) override { return 0; }
    QSet<int> modifiedHistoryItem(QSet<int> rows) override { return rows; }
    QString getTriggeredAlarmString() override { return {}; }
    void updateTriggeredString() override {}

    // Inserting under a key that is already present replaces its word.
    void setWord(const QString &key, const I18nString &word) { m_customizedWords.insert(key, word); }
};

} // namespace

TEST(AbstractAlarmService, CustomizedWordFallsBackToTheKey)
{
    AlarmServiceStandIn alarms;
    EXPECT_EQ(alarms.customizedWord(ALARM_NAME), "Alarm Name");

    // The key exists here but its word has no text in any language, which must behave like a
    // missing key.
    alarms.setWord(ALARM_ACK, I18nString());
    EXPECT_EQ(alarms.customizedWord(ALARM_ACK), "Ack.");
}

TEST(AbstractAlarmService, CustomizedWordFollowsTheCurrentLanguage)
{
    AlarmServiceStandIn alarms;
    I18nString word;
    // Only languages 0 and 2 get a text. The first lookup reads index 0, "zh_CN" reads index 2,
    // and "zh_TW" finds no text and so returns the key.
    word.setString(0, "Alarm");
    word.setString(2, "警报名称");
    alarms.setWord(ALARM_NAME, word);

    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    EXPECT_EQ(alarms.customizedWord(ALARM_NAME), "Alarm");
    // The engine is obtained through getInstance(), so the locale set here is not part of the
    // alarm object; the service looks it up again on each call.
    engine->setCurrentLocaleName("zh_CN");
    EXPECT_EQ(alarms.customizedWord(ALARM_NAME), "警报名称");
    engine->setCurrentLocaleName("zh_TW");
    EXPECT_EQ(alarms.customizedWord(ALARM_NAME), "Alarm Name");
}
