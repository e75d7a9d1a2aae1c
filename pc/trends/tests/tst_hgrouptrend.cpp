// The group trend over a real data-logger service with two groups: the
// group chosen at load, the switch tag, the observed tags and the newest
// records of a long log.

#include "hgrouptrend.h"
#include "trendtesting.h"
#include "trendwidgettesting.h"

#include "charttesting.h"
#include "kdatastream.h"
#include "kwidgetfactory.h"
#include "messagecapture.h"
#include "pctrendkinds.h"
#include "tagsystem.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace {

// Restores a group trend from hand-built bytes and checks which logger group it shows and which of
// its records it holds. The service has two groups: 0 logs level and speed, 1 logs the level
// alone. Tests that count records log them before calling restored(), because the trend loads
// during initWidget and is never painted here. After that, update() with the switch tag's key is
// what changes the group. Each trend is local to its test, so it goes before the registry and
// service it draws on.
class HGroupTrendTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(line.isValid()) << qPrintable(line.project.error()); }

    // A group trend restored from its record; `switchAtLoad` answers the
    // read of the switch tag when set.
    std::unique_ptr<HGroupTrend> restored(const TrendSettings &settings, const QList<int> &ids, int switchTag,
                                          int switchAtLoad = -1)
    {
        auto trend = std::make_unique<HGroupTrend>(nullptr, 0);
        // The table lasts no longer than this call, so it is filled before initWidget, where the
        // trend reads the switch tag.
        WordTable words(trend.get());
        // 0 is a real group id, so the unset case has to be negative; HR60 then gets no word.
        if (switchAtLoad >= 0)
            words.setWord(QStringLiteral("HR60"), quint16(switchAtLoad));
        QByteArray bytes = TrendBytes::compiledGroupTrend(settings, ids, switchTag);
        KDataStream stream(&bytes, KDataStream::Read);
        trend->initWidget(stream);
        EXPECT_EQ(stream.status(), QDataStream::Ok);
        return trend;
    }

    // Low byte first, as the link reports a word: 9 becomes 09 00.
    static QByteArray word(quint16 value) { return QByteArray(1, char(value & 0xff)) + char(value >> 8); }

    static QString switchKey() { return tagCommand(LoggedLine::Switch).stringKey(); }

    // Declared before the registry, which keeps a pointer to its service: members are destroyed in
    // reverse order, so the registry goes first.
    LoggedLine line{1000, LoggedLine::TwoGroups};
    LoggerRegistry registry{&line.service};
};

TEST_F(HGroupTrendTest, WithoutASwitchTagTheSmallestIdIsShown)
{
    // Three records against five, and levels from 0 against levels from 100, tell the two groups
    // apart below.
    ASSERT_TRUE(line.recordMany(3, 0, 0));
    ASSERT_TRUE(line.recordMany(5, 100, 1));
    const std::unique_ptr<HGroupTrend> trend = restored(TrendSettings(), {3, 1, 2}, -1);

    EXPECT_EQ(trend->dataLogIds(), QList<int>({3, 1, 2}));
    EXPECT_EQ(trend->currentGroup(), 1);
    EXPECT_EQ(trend->loggerGroup(), 1);
    ASSERT_EQ(trend->buffer().stamps().size(), 5);
    // The samples are read after decode(0); the first level, 100, proves that the records come
    // from group 1 and not just the id.
    trend->buffer().decode(0);
    EXPECT_EQ(trend->curves().at(0)->values.first(), 100);
}

// The group at load: a value among the ids is taken, any other the smallest id.
TEST_F(HGroupTrendTest, TheSwitchValueAtLoadIsCheckedAgainstTheIds)
{
    // The ids are given as {1, 0}, so the fallback 0 is the smallest id and not the first one
    // listed. 7 and 2 are in no list and fall back to it.
    const struct
    {
        int atLoad;
        int shown;
    } cases[] = {{1, 1}, {0, 0}, {7, 0}, {2, 0}};
    for (const auto &c : cases) {
        const std::unique_ptr<HGroupTrend> trend = restored(TrendSettings(), {1, 0}, LoggedLine::Switch, c.atLoad);
        EXPECT_EQ(trend->currentGroup(), c.shown) << "switch at load " << c.atLoad;
    }
}

TEST_F(HGroupTrendTest, TheSwitchTagChangesTheGroupAndIgnoresOtherValuesAndKeys)
{
    ASSERT_TRUE(line.recordMany(3, 0, 0));
    ASSERT_TRUE(line.recordMany(5, 100, 1));
    const std::unique_ptr<HGroupTrend> trend = restored(TrendSettings(), {0, 1}, LoggedLine::Switch, 0);
    ASSERT_EQ(trend->currentGroup(), 0);
    ASSERT_EQ(trend->buffer().stamps().size(), 3);

    trend->update(nullptr, switchKey(), word(1));
    EXPECT_EQ(trend->currentGroup(), 1);
    EXPECT_EQ(trend->buffer().stamps().size(), 5);

    // Three reports to ignore: 9 is not among the ids, the level's key is another tag's, and a
    // bare address is not the switch tag's key. The last two carry 0, a valid id, so acting on
    // them would bring back group 0 and its 3 records.
    trend->update(nullptr, switchKey(), word(9));
    trend->update(nullptr, tagCommand(LoggedLine::Level).stringKey(), word(0));
    trend->update(nullptr, QStringLiteral("HR60"), word(0));
    EXPECT_EQ(trend->currentGroup(), 1);
    EXPECT_EQ(trend->buffer().stamps().size(), 5);
}

TEST_F(HGroupTrendTest, SwitchingToTheSameGroupReloadsIt)
{
    ASSERT_TRUE(line.recordMany(4, 10, 0));
    const std::unique_ptr<HGroupTrend> trend = restored(TrendSettings(), {0, 1}, LoggedLine::Switch, 0);
    ASSERT_EQ(trend->buffer().stamps().size(), 4);
    trend->buffer().decode(0);
    // A value that was never logged, since the levels are 10 to 13. It can give way to 10 only if
    // the records are loaded again.
    trend->curves().at(0)->values[0] = 12345;

    trend->update(nullptr, switchKey(), word(0));
    trend->buffer().decode(0);
    EXPECT_EQ(trend->curves().at(0)->values.first(), 10);
}

TEST_F(HGroupTrendTest, ALongLogLoadsItsNewest199)
{
    // Up to 200 records load whole; with more, the newest 199 do. Of 201 records, indices 0 and 1
    // are left out and the first loaded index is 2.
    const struct
    {
        int logged;
        int loaded;
        int first;
    } cases[] = {{201, 199, 2}, {200, 200, 0}, {150, 150, 0}};
    int total = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.logged);
        // Each pass starts from an empty log, so that the indices count from 0 again.
        line.service.clearLog(0);
        ASSERT_TRUE(line.recordMany(c.logged, total, 0));
        total += c.logged;
        const std::unique_ptr<HGroupTrend> trend = restored(TrendSettings(), {0}, -1);
        EXPECT_EQ(trend->buffer().stamps().size(), c.loaded);
        EXPECT_EQ(trend->buffer().firstLoadedIndex(), c.first);
    }
}

TEST_F(HGroupTrendTest, CurvesBeyondTheGroupsElementsTakeNoSamples)
{
    ASSERT_TRUE(line.recordMany(5, 100, 1));
    TrendSettings settings;
    // Group 1 has the single element 0, so the second curve's column 1 becomes -1. Its name then
    // comes from the curve itself, while index 2 has no curve and gives an empty name.
    settings.curves = {CurveSettings{0, -1, -1, QStringLiteral("first")}, CurveSettings{1, -1, -1, QStringLiteral("second")}};
    const std::unique_ptr<HGroupTrend> trend = restored(settings, {1}, -1);
    EXPECT_EQ(trend->curves().at(0)->elementIndex, 0);
    EXPECT_EQ(trend->curves().at(1)->elementIndex, -1);
    EXPECT_EQ(trend->getCurveDisplayName(1), QStringLiteral("second"));
    EXPECT_EQ(trend->getCurveDisplayName(2), QString());
}

TEST_F(HGroupTrendTest, NoIdsAndNoSwitchTagLoadNothingAndSaySo)
{
    ASSERT_TRUE(line.recordMany(3, 0, 0));
    // The capture starts before the trend is restored, as the messages come during initWidget.
    MessageCapture messages;
    const std::unique_ptr<HGroupTrend> trend = restored(TrendSettings(), {}, -1);
    EXPECT_EQ(trend->currentGroup(), -1);
    EXPECT_TRUE(trend->buffer().stamps().isEmpty());
    EXPECT_EQ(trend->getCurveDisplayName(0), QString());
    const QString said = messages.lines().join('\n');
    EXPECT_TRUE(said.contains("resetDataLoggroup") && said.contains("No data at init stage.")) << qPrintable(said);
}

TEST_F(HGroupTrendTest, TheSwitchCommandComesAfterTheHideTagCommands)
{
    TrendSettings settings;
    // The second curve has no hide tag and adds no command, which leaves the hide command at 0 and
    // the switch command at 1.
    settings.curves = {CurveSettings{0, LoggedLine::Hide}, CurveSettings{1}};
    const std::unique_ptr<HGroupTrend> withSwitch = restored(settings, {0, 1}, LoggedLine::Switch, 0);
    EXPECT_EQ(withSwitch->numberOfCommunicateCommand(), 2);
    EXPECT_EQ(withSwitch->commandAt(0)->stringKey(), tagCommand(LoggedLine::Hide).stringKey());
    EXPECT_EQ(withSwitch->commandAt(1)->stringKey(), switchKey());

    const std::unique_ptr<HGroupTrend> without = restored(settings, {0, 1}, -1);
    EXPECT_EQ(without->numberOfCommunicateCommand(), 1);
    EXPECT_EQ(without->commandAt(0)->stringKey(), tagCommand(LoggedLine::Hide).stringKey());
}

TEST_F(HGroupTrendTest, KeysListTheTagsOfOneLinkWithTheSwitchTagLast)
{
    TrendSettings settings;
    // Tag 99 is not in the project: it is still listed among the tags, but it yields no key. Link
    // 2 is the project's one PLC, so link 3 has neither data nor keys.
    settings.curves = {CurveSettings{0}, CurveSettings{1, LoggedLine::Hide}, CurveSettings{2, 99}};
    const std::unique_ptr<HGroupTrend> trend = restored(settings, {0, 1}, LoggedLine::Switch, 0);
    EXPECT_EQ(trend->MultiConnectInterfaceTags(), QList<int>({LoggedLine::Hide, 99, LoggedLine::Switch}));
    EXPECT_TRUE(trend->hadLinkData(2));
    EXPECT_FALSE(trend->hadLinkData(3));
    EXPECT_EQ(trend->keys(2), QStringList({tagCommand(LoggedLine::Hide).stringKey(), switchKey()}));
    EXPECT_TRUE(trend->keys(3).isEmpty());
}

TEST_F(HGroupTrendTest, TheFactoryMakesAGroupTrendUnderThePcRows)
{
    PcTrendKinds::registerPcRows();
    std::unique_ptr<QWidget> made(KWidgetFactory::createWidget(QStringLiteral("KGroupTrendWidget")));
    // The cast also gives null when the factory makes nothing, so one check covers both failures.
    EXPECT_NE(qobject_cast<HGroupTrend *>(made.get()), nullptr);
}

} // namespace
