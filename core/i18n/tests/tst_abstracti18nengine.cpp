#include "abstracti18nengine.h"
#include "kdatastream.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(AbstractI18NEngine, DefaultLanguages)
{
    AbstractI18NEngine engine;
    EXPECT_EQ(engine.supportLocaleCount(), 3);
    EXPECT_EQ(engine.supportLocales(), QStringList({"English", "繁體中文", "簡体中文"}));
    EXPECT_EQ(engine.findCurrentLocaleName(), "Eng");
    EXPECT_EQ(engine.getDefaultLocaleName("zh_CN"), "簡体中文");
    EXPECT_EQ(engine.getDefaultLocaleName("xx"), "English");
    EXPECT_EQ(engine.getDefaultLocalFont(2), QFont());
}

TEST(AbstractI18NEngine, FindsLanguagesByAnyName)
{
    AbstractI18NEngine engine;
    struct Case {
        QString text;
        QString key;
        int index;
    };
    const QList<Case> cases = {
        {"台灣", "zh_TW", 1}, {"Traditional Chinese", "zh_TW", 1}, {"zh_CN", "zh_CN", 2},
        {"簡体", "zh_CN", 2}, {"C", "Eng", 0}, {"英文", "Eng", 0}, {"Klingon", "Eng", 0},
        {"", "Eng", 0}, {"english", "Eng", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(engine.findLocaleName(c.text), c.key) << c.text.toStdString();
        EXPECT_EQ(engine.findLocaleIndex(c.text), c.index) << c.text.toStdString();
    }
}

TEST(AbstractI18NEngine, CurrentLanguageChangesOnlyOnANewKey)
{
    AbstractI18NEngine engine;
    QSignalSpy spy(&engine, &AbstractI18NEngine::localeChanged);
    engine.setCurrentLocaleName("English");
    EXPECT_EQ(spy.count(), 0);
    engine.setCurrentLocaleName("Simplified Chinese");
    EXPECT_EQ(engine.findCurrentLocaleName(), "zh_CN");
    EXPECT_EQ(spy.count(), 1);
}

TEST(AbstractI18NEngine, AddingLanguagesAndAliases)
{
    AbstractI18NEngine engine;
    QSignalSpy spy(&engine, &AbstractI18NEngine::localeChanged);
    engine.addLocaleName("", "Nothing");
    engine.addLocaleName("Eng", "Anglais");
    engine.addLocaleName("Eng", "");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(engine.findLocaleName("Anglais"), "Eng");

    engine.addLocaleName("de", "");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(engine.supportLocales().last(), "de");
    EXPECT_EQ(engine.findLocaleIndex("de"), 3);
    QFont font("Serif", 11);
    engine.setDefaultLocalFont(3, font);
    EXPECT_EQ(engine.getDefaultLocalFont(3), font);
    engine.setDefaultLocalFont(4, font);
    EXPECT_EQ(engine.getDefaultLocalFont(4), QFont());
}

TEST(AbstractI18NEngine, RemovingLanguages)
{
    AbstractI18NEngine engine;
    QSignalSpy spy(&engine, &AbstractI18NEngine::localeChanged);
    engine.removeLocaleName("nope");
    engine.removeLocaleName("");
    EXPECT_EQ(spy.count(), 0);

    QFont font("Serif", 11);
    engine.setDefaultLocalFont(1, font);
    engine.removeLocaleName("Eng");
    EXPECT_EQ(engine.findCurrentLocaleName(), "zh_TW");
    EXPECT_EQ(engine.getDefaultLocalFont(0), font);
    EXPECT_EQ(spy.count(), 1);

    engine.removeLocaleIndex(7);
    EXPECT_EQ(engine.supportLocaleCount(), 2);
    EXPECT_EQ(spy.count(), 2);

    engine.removeLocaleIndex(0);
    EXPECT_EQ(engine.supportLocales(), QStringList({"簡体中文"}));
    EXPECT_EQ(engine.findCurrentLocaleName(), "zh_TW");

    engine.removeLocaleName("zh_CN");
    EXPECT_EQ(engine.supportLocaleCount(), 0);
    EXPECT_EQ(engine.findCurrentLocaleName(), "zh_TW");
}

TEST(AbstractI18NEngine, RemovingTheLastCurrentLanguageLeavesNoKey)
{
    AbstractI18NEngine engine;
    engine.removeLocaleIndex(2);
    engine.removeLocaleIndex(1);
    engine.removeLocaleName("Eng");
    EXPECT_EQ(engine.findCurrentLocaleName(), "");
}

TEST(AbstractI18NEngine, Renaming)
{
    AbstractI18NEngine engine;
    QSignalSpy spy(&engine, &AbstractI18NEngine::localeChanged);
    engine.renameLocaleName(1, "");
    engine.renameLocaleName(3, "x");
    engine.renameLocaleName(-1, "x");
    EXPECT_EQ(spy.count(), 0);
    engine.renameLocaleName(0, "en_US");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(engine.findLocaleName("en_US"), "en_US");
    EXPECT_EQ(engine.getDefaultLocaleName("en_US"), "en_US");
    EXPECT_EQ(engine.findLocaleName("C"), "en_US");
    EXPECT_EQ(engine.findCurrentLocaleName(), "Eng");
}

TEST(AbstractI18NEngine, ProcessWideEngine)
{
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(AbstractI18NEngine::getInstance(), engine);
    EXPECT_EQ(engine->parent(), nullptr);
    AbstractI18NEngine::drop();
    EXPECT_EQ(AbstractI18NEngine::getInstance(), engine);

    engine->setCurrentLocaleName("台灣");
    EXPECT_EQ(AbstractI18NEngine::findCurrentLocaleName(nullptr), "zh_TW");
    EXPECT_EQ(AbstractI18NEngine::findCurrentLocaleIndex(nullptr), 1);
    EXPECT_EQ(AbstractI18NEngine::supportLocaleCount(static_cast<QWidget *>(nullptr)), 3);
}

namespace {

QByteArray engineStream(AbstractI18NEngine &engine, int version)
{
    QByteArray bytes;
    KDataStream out(&bytes, KDataStream::Write);
    out << &engine;
    // Old writers stamped their own version at the head.
    QDataStream head(&bytes, QIODevice::WriteOnly);
    head << qint32(version);
    return bytes;
}

} // namespace

TEST(AbstractI18NEngine, StreamVersions)
{
    AbstractI18NEngine source;
    source.addLocaleName("de", "Deutsch");
    source.setCurrentLocaleName("Deutsch");
    QFont font("Serif", 11);
    source.setDefaultLocalFont(3, font);

    struct Case {
        int version;
        QString current;
        bool fonts;
    };
    for (const Case &c : {Case{1, "Eng", false}, Case{2, "de", false}, Case{40, "de", false}, Case{50, "de", false},
                          Case{51, "de", true}, Case{95, "de", true}}) {
        AbstractI18NEngine target;
        QSignalSpy spy(&target, &AbstractI18NEngine::localeChanged);
        const QByteArray bytes = engineStream(source, c.version);
        KDataStream in(bytes);
        in >> &target;
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_EQ(target.supportLocales(), source.supportLocales()) << c.version;
        EXPECT_EQ(target.findCurrentLocaleName(), c.current) << c.version;
        // Before version 51 the engine keeps the three fonts it had.
        EXPECT_EQ(target.getDefaultLocalFont(3), c.fonts ? font : QFont()) << c.version;
        EXPECT_EQ(spy.count(), 0);
    }
}
