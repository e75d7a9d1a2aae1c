/*
 * Checks how SecurityService turns a word's key into text for the current language, how changed
 * words are saved to the project database and read back, and how words are reached by id. Slot 0
 * of a word holds the English text, slot 1 the Traditional and slot 2 the Simplified Chinese one;
 * an added language uses the slot of its locale index. The current language sits in one engine
 * shared by the tests, so the fixture resets it to English. The saving tests build services one
 * after another on the same database key, to see what a later one reads back.
 */
#include "securityservice.h"

#include "abstracti18nengine.h"
#include "kdatastream.h"
#include "projectdatabase.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fixture object, and so a project database, of its own; the services in the
// tests are built on its key.
class SecurityWordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes googletest skip the test body, so no service is tried on
        // a database that did not open.
        ASSERT_TRUE(db.open());
        setLanguage("Eng");
    }
    // The engine outlives the fixture: a language left set here would still be current in whatever
    // runs next.
    void TearDown() override { setLanguage("Eng"); }

    static void setLanguage(const QString &name) { AbstractI18NEngine::getInstance()->setCurrentLocaleName(name); }

    ProjectDatabase db;
};

struct WordCase
{
    // Doubles as the expected English text, since the words are looked up by their English
    // wording.
    QString key;
    QString zhTW;
    QString zhCN;
};

TEST_F(SecurityWordsTest, DefaultWordsShowInTheCurrentLanguage)
{
    const WordCase cases[] = {
        {SECURITY_OK, "確認", "确认"},
        {SECURITY_LOGIN, "登入", "登入"},
        {SECURITY_MESSAGE_2, "使用者名稱或密碼是不正確的!", "使用者名称或密码是不正确的!"},
        {SECURITY_MESSAGE_8, "@sec_var 秒後, 系統會登出.\n如果你想要保持登入狀態,\n點擊繼續按鈕.",
         "@sec_var 秒后, 系统会登出.\n如果你想要保持登入状态,\n点击继续按钮."},
        {SECURITY_MESSAGE_9, "請按“上/下”方向鍵選擇用戶ID，然後按“Enter”來完成選擇，或按“ESC”鍵取消選擇。",
         "请按“上/下”方向键选择用户ID，然后按“Enter”来完成选择，或按“ESC”键取消选择。"},
        {SECURITY_MODIFY_USER, "修改使用者", "修改使用者"},
    };
    SecurityService service(nullptr, db.key());
    for (const WordCase &c : cases) {
        // English has to be set again in each round, because the round before ended in Simplified
        // Chinese.
        setLanguage("Eng");
        EXPECT_EQ(service.customizedWord(c.key), c.key);
        setLanguage("zh_TW");
        EXPECT_EQ(service.customizedWord(c.key), c.zhTW) << c.key.toStdString();
        setLanguage("Simplified Chinese");
        EXPECT_EQ(service.customizedWord(c.key), c.zhCN) << c.key.toStdString();
    }
}

TEST_F(SecurityWordsTest, EveryKeyHasItsEnglishTextAndBothChineseTexts)
{
    SecurityService service(nullptr, db.key());
    const QStringList keys = SecurityWords::keys();
    EXPECT_EQ(keys.size(), 34);
    // The set drops duplicates, so 34 in both counts means 34 different keys.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 34);
    EXPECT_TRUE(keys.contains("Please press \"Up/Down\" arrow key to select user ID, and press \"Enter\" to finsh "
                              "the selection or press \"ESC\" to cancel the selection."));
    // The ids are checked from the other side: the English text behind an id must be one of the
    // keys, and both Chinese slots must be filled. An entry whose slot 1 merely repeats the
    // English text fails too.
    for (const int id : service.I18nStringLiteIds()) {
        const I18nStringLite word = service.i18nStringLite(id);
        EXPECT_TRUE(keys.contains(word.string(0))) << word.string(0).toStdString();
        EXPECT_FALSE(word.string(1).isEmpty()) << word.string(0).toStdString();
        EXPECT_FALSE(word.string(2).isEmpty()) << word.string(0).toStdString();
        EXPECT_NE(word.string(1), word.string(0));
    }
}

TEST_F(SecurityWordsTest, AnUnknownKeyOrAMissingLanguageGivesTheEnglishText)
{
    SecurityService service(nullptr, db.key());
    setLanguage("zh_TW");
    // A key without an entry comes back as it is, even while a Chinese language is current.
    EXPECT_EQ(service.customizedWord("Not a security word"), "Not a security word");
    AbstractI18NEngine::getInstance()->addLocaleName("de", "Deutsch");
    setLanguage("de");
    // The index is the slot in which the service looks for German text. Nothing fills slot 3 yet,
    // so the word falls back to slot 0, "OK", until the call with slot 3 below gives it "Jawohl".
    ASSERT_EQ(AbstractI18NEngine::getInstance()->findLocaleIndex("de"), 3);
    EXPECT_EQ(service.customizedWord(SECURITY_OK), "OK");
    service.modifyCustomizedWords(SECURITY_OK, "Jawohl", 3);
    EXPECT_EQ(service.customizedWord(SECURITY_OK), "Jawohl");
    // The added locale belongs to the shared engine, not to the service, so it has to be taken out
    // by hand.
    AbstractI18NEngine::getInstance()->removeLocaleName("de");
}

TEST_F(SecurityWordsTest, SavedWordsComeBackForTheSameProjectOverTheDefaults)
{
    {
        SecurityService service(nullptr, db.key());
        service.modifyCustomizedWords(SECURITY_OK, "Accept", 0);
        // No entry has this key, so the text is dropped instead of creating a 35th word; the count
        // of 34 at the end relies on that.
        service.modifyCustomizedWords("Not a security word", "ignored", 0);
        // The changes reach the database through this call, which has to come before the service
        // goes out of scope.
        service.updateCustomizedWords();
    }
    EXPECT_EQ(db.sqlite("SELECT count(*) FROM security_config WHERE security_field = 'system_words' AND "
                        "length(value) > 0;"),
              "1");
    SecurityService service(nullptr, db.key());
    EXPECT_EQ(service.customizedWord(SECURITY_OK), "Accept");
    setLanguage("zh_TW");
    // Only slot 0 was changed, so the Traditional Chinese default must survive the saved words
    // being laid over it.
    EXPECT_EQ(service.customizedWord(SECURITY_OK), "確認");
    EXPECT_EQ(service.customizedWord("Not a security word"), "Not a security word");
    EXPECT_EQ(service.I18nStringLiteIds().size(), 34);
}

TEST_F(SecurityWordsTest, SavedWordsOfUnknownKeysOrDamagedBytesChangeNothing)
{
    I18nStringLite stale;
    stale.setString(0, "Old key");
    I18nStringLite cancel;
    cancel.setString(0, "Abort");
    // One entry has a key the service does not know, the other a known key with a changed English
    // text. Reading them back must drop the first and apply the second.
    QMap<QString, I18nStringLite> saved{{"Old key", stale}, {SECURITY_CANCEL, cancel}};
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << saved;
    }
    {
        // Each step uses a service of its own: this one stores the bytes, the next reads them and
        // then stores a shortened copy, the last meets the shortened copy.
        SecurityService service(nullptr, db.key());
        service.updateSecurityConfig("system_words", bytes);
    }
    {
        SecurityService service(nullptr, db.key());
        EXPECT_EQ(service.customizedWord(SECURITY_CANCEL), "Abort");
        EXPECT_EQ(service.customizedWord("Old key"), "Old key");
        EXPECT_EQ(service.i18nStringLite(cancel.getId()).string(0), "Abort") << "the saved id comes back";
        // Cutting three bytes off the end leaves the beginning readable. A reader that applied
        // entries as they arrived could still pick some up, hence the check that "Cancel" is back.
        service.updateSecurityConfig("system_words", bytes.left(bytes.size() - 3));
    }
    SecurityService service(nullptr, db.key());
    EXPECT_EQ(service.customizedWord(SECURITY_CANCEL), "Cancel") << "a damaged value is not applied in part";
}

TEST_F(SecurityWordsTest, WordsAreReachedByTheirIds)
{
    SecurityService service(nullptr, db.key());
    const QVector<int> ids = service.I18nStringLiteIds();
    ASSERT_EQ(ids.size(), 34);
    // Ascending key order: "After @sec_var ..." is the first key.
    EXPECT_EQ(service.i18nStringLite(ids.first()).string(0), SECURITY_MESSAGE_8);

    const I18nStringLite unknown = service.i18nStringLite(-5);
    EXPECT_TRUE(unknown.isNull());
    EXPECT_FALSE(ids.contains(unknown.getId()));

    QString text = "Weiter";
    // Ids are not fixed numbers a test could write down, so the id is found by the English text;
    // -1 would mean no word has it.
    const int continueId = [&] {
        for (int id : ids) {
            if (service.i18nStringLite(id).string(0) == SECURITY_CONTINUE)
                return id;
        }
        return -1;
    }();
    service.setI18nStringLite(continueId, 0, text);
    EXPECT_EQ(service.customizedWord(SECURITY_CONTINUE), "Weiter");
}

// The editor's view of the same words: full strings by the same ids.
TEST_F(SecurityWordsTest, TheEditorListsAndEditsTheSameWordsAsFullStrings)
{
    SecurityService service(nullptr, db.key());
    const QVector<int> ids = service.i18nStringIds();
    // Both lists must agree in order as well as in content, since QVector compares element by
    // element.
    ASSERT_EQ(ids, service.I18nStringLiteIds());
    const int first = ids.first();
    const I18nString word = service.i18nString(first);
    EXPECT_EQ(word.getId(), first);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(word.string(slot), service.i18nStringLite(first).string(slot)) << slot;

    // An id no word has: each time a new, empty string with a fresh id.
    const I18nString unknown = service.i18nString(-5);
    const I18nString again = service.i18nString(-5);
    EXPECT_TRUE(unknown.string(0).isEmpty());
    EXPECT_NE(unknown.getId(), again.getId());
    EXPECT_FALSE(ids.contains(unknown.getId()));

    QString text = QStringLiteral("Nach @sec_var Sekunden");
    // Both slots lie outside the valid range, one past the end and one below zero. Every slot is
    // compared after each attempt, so a write that landed in a wrong place would be noticed.
    for (int slot : {16, -1}) {
        service.setI18nString(first, slot, text);
        for (int other = 0; other < I18nString::Slots; ++other)
            EXPECT_EQ(service.i18nString(first).string(other), word.string(other)) << slot << " / " << other;
    }
    // Writing to an id that no word has must not add a word, so the list of ids stays the same.
    service.setI18nString(-5, 0, text);
    EXPECT_EQ(service.i18nStringIds(), ids);
    service.setI18nString(first, 3, text);
    const I18nString edited = service.i18nString(first);
    EXPECT_EQ(edited.string(3), text);
    for (int slot : {0, 1, 2})
        EXPECT_EQ(edited.string(slot), word.string(slot)) << slot;
}

} // namespace
