// The tab container: the three routes to another page (touch, key, tag),
// each writing the page back to the page tag; the security gate in front
// of the operator's routes; the 32-page limit; the compiled record.
#include "buttonbuzzer.h"
#include "containertesting.h"
#include "controllertesting.h"
#include "kdatastream.h"
#include "ktab.h"
#include "ktabbar.h"
#include "tagwritetesting.h"
#include "testhost.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The values are the tag ids of the project below and are passed to setTagID as they are, so they
// start at 1.
enum Tag { BitTag = 1, WordTag, DWordTag };

// Describes one tag for each width under test: a bit, 16 bits and 32 bits. The width decides how
// many bytes a page number is written in.
QJsonObject projectDescription()
{
    auto tag = [](int id, const char *name, int link, int type, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
    };
    return offlineLinkProject(QJsonArray{tag(BitTag, "bit", 2, 0, "DO1"), tag(WordTag, "u16", 2, 4, "HR2"),
                                         tag(DWordTag, "u32", 2, 6, "HR3")});
}

class RecordingBuzzer : public ButtonBuzzer
{
public:
    // Only notes the sound, so a test can ask afterwards which one a press gave.
    void makeSound(int soundType) override { sounds << soundType; }
    QList<int> sounds;
};

class TabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A broken project stops the test here, before any tag id is used.
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        // The current buzzer is a global pointer to a member of this fixture. TearDown clears it
        // before the member is destroyed, so it cannot dangle into the next test.
        ButtonBuzzer::setCurrent(&buzzer);
        tab.resize(400, 300);
        tab.setPageTitles({"One", "Two", "Three"});
        // Connects the writes and the security questions to the host's receiver. It refuses until
        // a test calls setGranted(true), which is why the tests of refusal set nothing.
        tab.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    }
    void TearDown() override { ButtonBuzzer::setCurrent(nullptr); }

    // Clicks the middle of a tab as the bar has laid it out. The callers show the container first,
    // so that the tabs have their places.
    void pressTab(int index)
    {
        TabBar *bar = tab.tabWidget()->bar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }

    // The order matters: the tab comes last and is destroyed first, while the project, the
    // receiver and the buzzer it works with still exist.
    ControllerProject project{projectDescription(), {}};
    TestHost host;
    RecordingBuzzer buzzer;
    KTab tab;
};

} // namespace

TEST_F(TabTest, ATouchOnATabSwitchesThePageAndWritesItInTheTagsWidth)
{
    host.receiver().setGranted(true);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    const QList<QPair<int, QString>> cases{{BitTag, "02"}, {WordTag, "02 00"}, {DWordTag, "02 00 00 00"}};
    for (const auto &c : cases) {
        // Goes back to the first page before the spy exists, so the write this change may cause is
        // not counted as the touch's.
        tab.setCurrentIndex(0);
        tab.setTagID(c.first);
        QSignalSpy writes(&tab, &KTab::KActionSignal);
        pressTab(2);
        EXPECT_EQ(tab.currentIndex(), 2) << "tag " << c.first;
        EXPECT_EQ(tab.currentControlState(), 2);
        // Page 2 is written with the low byte first and filled up to the width of the tag: one
        // byte for a bit, two for a word, four for a double word.
        EXPECT_EQ(writtenBytes(writes), QStringList{c.second}) << "tag " << c.first;
    }
    EXPECT_EQ(buzzer.sounds.value(0), ButtonBuzzer::KeySound);
}

TEST_F(TabTest, ARefusedTouchLeavesThePageAndWritesNothing)
{
    tab.setTagID(WordTag);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    QSignalSpy writes(&tab, &KTab::KActionSignal);
    // The gate was asked once and refused, so neither the page nor the tag may change. A write
    // without a page change would put the tag out of step with the screen.
    pressTab(1);
    EXPECT_EQ(tab.currentIndex(), 0);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(host.receiver().securityQueries(), 1);
}

TEST_F(TabTest, KeysOnTheTabRowAskTheGateToo)
{
    tab.setTagID(WordTag);
    TabBar *bar = tab.tabWidget()->bar();
    QSignalSpy writes(&tab, &KTab::KActionSignal);
    // Sent to the tab row itself, which could handle arrow keys without the container. The refused
    // key still counts as a question, hence two in the end.
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(tab.currentIndex(), 0);
    EXPECT_EQ(writes.count(), 0);
    host.receiver().setGranted(true);
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(tab.currentIndex(), 1);
    EXPECT_EQ(writtenBytes(writes), QStringList{"01 00"});
    EXPECT_EQ(host.receiver().securityQueries(), 2);
}

TEST_F(TabTest, KeysFollowTheSideOfTheTabs)
{
    host.receiver().setGranted(true);
    tab.setTagID(WordTag);
    struct Case { QTabWidget::TabPosition position; KKeyNavigationInterface::NavigationAction action; int from, to; };
    // Tabs above or below follow Left and Right, tabs at the sides follow Up and Down, and keys
    // across the row do nothing. There is no wrap at the ends: Left on page 0 and Right on page 2
    // stay put.
    const QList<Case> cases{
        {QTabWidget::North, KTab::Right, 0, 1}, {QTabWidget::North, KTab::Left, 1, 0},
        {QTabWidget::South, KTab::Left, 0, 0},  {QTabWidget::South, KTab::Right, 2, 2},
        {QTabWidget::North, KTab::Down, 0, 0},  {QTabWidget::West, KTab::Down, 0, 1},
        {QTabWidget::West, KTab::Right, 0, 0},  {QTabWidget::East, KTab::Up, 2, 1},
        {QTabWidget::East, KTab::Left, 2, 2},
    };
    for (const Case &c : cases) {
        tab.setTabPosition(c.position);
        // Set before the spy is made, so that only the write of the key is recorded.
        tab.setCurrentIndex(c.from);
        QSignalSpy writes(&tab, &KTab::KActionSignal);
        tab.doNavigationAction(c.action);
        EXPECT_EQ(tab.currentIndex(), c.to) << c.position << " " << c.action << " from " << c.from;
        // A key that moves nothing must write nothing. Otherwise the new page is expected as a
        // word: page 1 gives "01 00".
        const QStringList expected = c.to == c.from ? QStringList() : QStringList{QStringLiteral("0%1 00").arg(c.to)};
        EXPECT_EQ(writtenBytes(writes), expected);
    }
}

TEST_F(TabTest, ARefusedKeyLeavesThePage)
{
    tab.setTagID(WordTag);
    QSignalSpy writes(&tab, &KTab::KActionSignal);
    tab.doNavigationAction(KTab::Right);
    EXPECT_EQ(tab.currentIndex(), 0);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(host.receiver().securityQueries(), 1);
}

TEST_F(TabTest, ATagValueSelectsItsPageAndIsWrittenBack)
{
    tab.setTagID(WordTag);
    QSignalSpy writes(&tab, &KTab::KActionSignal);
    // The bytes are the value with the low byte first, so 02 00 selects page 2. The other two
    // arguments are left empty, as the page comes from the bytes alone.
    tab.update(nullptr, QString(), QByteArray::fromHex("0200"));
    EXPECT_EQ(tab.currentIndex(), 2);
    EXPECT_EQ(writtenBytes(writes), QStringList{"02 00"});
    // No page 3: nothing moves, nothing is written.
    tab.update(nullptr, QString(), QByteArray::fromHex("0300"));
    EXPECT_EQ(tab.currentIndex(), 2);
    EXPECT_EQ(writes.count(), 1);
    // A tag value is no operator's press: the gate is not asked.
    EXPECT_EQ(host.receiver().securityQueries(), 0);
}

TEST_F(TabTest, WithoutAPageTagNothingIsWritten)
{
    // The tab has no tag id here; the page still changes, but there is nowhere to write it.
    QSignalSpy writes(&tab, &KTab::KActionSignal);
    tab.setCurrentIndex(1);
    EXPECT_EQ(tab.currentIndex(), 1);
    EXPECT_EQ(writes.count(), 0);
}

TEST_F(TabTest, ABitTagSwitchesBetweenTheFirstTwoPages)
{
    tab.setTagID(BitTag);
    // statusChanged is overloaded, so the version with the int has to be named.
    QSignalSpy states(&tab, qOverload<int>(&KTab::statusChanged));
    tab.bitupdate(nullptr, QString(), true);
    EXPECT_EQ(tab.currentIndex(), 1);
    tab.bitupdate(nullptr, QString(), false);
    EXPECT_EQ(tab.currentIndex(), 0);
    EXPECT_EQ(states.count(), 2);

    // With one page a set bit asks for page 1, which does not exist. The page stays at 0 while
    // statusChanged still reports 1: the signal carries the value of the tag, not the page shown.
    KTab single;
    single.setPageTitles({"Only"});
    QSignalSpy singleStates(&single, qOverload<int>(&KTab::statusChanged));
    single.bitupdate(nullptr, QString(), true);
    EXPECT_EQ(single.currentIndex(), 0);
    ASSERT_EQ(singleStates.count(), 1);
    EXPECT_EQ(singleStates.at(0).at(0).toInt(), 1);
}

TEST_F(TabTest, SelectingTheCurrentPageStillReportsIt)
{
    QSignalSpy changes(&tab, &KTab::currentIndexChanged);
    // Page 0 is already shown and is reported all the same. Indexes 5 and -1 name no page and are
    // dropped without a signal, so the count stays at one.
    tab.setCurrentIndex(0);
    tab.setCurrentIndex(5);
    tab.setCurrentIndex(-1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 0);
}

TEST(Tab, HoldsAtMostThirtyTwoPages)
{
    KTab tab;
    for (int i = 0; i < KTab::MaxPages; ++i)
        tab.addPage(new QWidget);
    ASSERT_EQ(tab.count(), 32);
    // Both ways of inserting must turn the page away and leave it without a parent, so it still
    // belongs to the caller.
    QWidget extra;
    tab.insertPage(0, &extra);
    QString label;
    tab.insertTab(0, &extra, QIcon(), label);
    EXPECT_EQ(tab.count(), 32);
    EXPECT_EQ(extra.parent(), nullptr);
    EXPECT_TRUE(tab.tabIcon(0).isNull());
}

TEST(Tab, NewPagesTakeTheThemeColourOfTheirPosition)
{
    KTab tab;
    for (int i = 0; i < KTab::MaxPages; ++i)
        tab.addPage(new QWidget);
    // Samples from the first position to the last. Up to position 10 they fit 6 times (position +
    // 1), giving 6 and 66; from 11 on the colours follow no such rule.
    const QList<QPair<int, int>> cases{{0, 6}, {10, 66}, {11, 8}, {22, 9}, {31, 63}};
    for (const auto &c : cases)
        EXPECT_EQ(tab.fillBrush(c.first).color().getIndex(), c.second) << "page " << c.first;
}

TEST(Tab, PagesAreContainersByIndex)
{
    KTab tab;
    tab.setPageTitles({"A", "B"});
    QWidget child;
    EXPECT_TRUE(tab.addWidgetToContainer(1, &child));
    EXPECT_EQ(child.parentWidget(), tab.getContainer(1));
    // Unlike the single-page containers, a tab looks at the index: 2 and -1 are refused, and the
    // widget keeps no parent.
    QWidget stray;
    EXPECT_FALSE(tab.addWidgetToContainer(2, &stray));
    EXPECT_FALSE(tab.addWidgetToContainer(-1, &stray));
    EXPECT_EQ(stray.parent(), nullptr);
    EXPECT_EQ(tab.getContainer(2), nullptr);
    EXPECT_EQ(tab.countContainer(), 2);
}

TEST_F(TabTest, CompileCheckWarnsOfABitPageTag)
{
    QStringList errors;
    QStringList warnings;
    tab.setTagID(WordTag);
    EXPECT_TRUE(tab.runCompile(errors, warnings));
    tab.setTagID(BitTag);
    // A warning alone already makes the check return false, so the result does not tell whether
    // there was an error; the two lists do.
    EXPECT_FALSE(tab.runCompile(errors, warnings));
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith("Tab page tag type is BIT."));

    host.controller().setPanelSize(320, 240);
    // The bit tag is still set and would give false anyway, so the error text is what shows the
    // effect of the small panel.
    errors.clear();
    EXPECT_FALSE(tab.runCompile(errors, warnings));
    EXPECT_EQ(errors, QStringList{"Tab is not supported with this model."});
}

namespace {

// The compiled bytes of a tab container of `titles` on tag 5 with its tabs
// at the bottom.
QByteArray compiledTab(const QStringList &titles)
{
    return ContainerTesting::compileWith([&](KDataStream &stream) {
        KTab tab;
        tab.setGeometry(10, 20, 300, 200);
        tab.setObjectName("tabs");
        tab.setPageTitles(titles);
        tab.setTagID(5);
        tab.setTabPosition(QTabWidget::South);
        tab.compileDataExport(stream);
    });
}

// Copies the bytes because the offset need not be aligned for an int. Nothing checks the offset:
// four bytes must follow it, so the callers check the size of the record first.
qint32 intAt(const QByteArray &bytes, int offset)
{
    qint32 value = 0;
    memcpy(&value, bytes.constData() + offset, 4);
    return value;
}

} // namespace

TEST(TabRecord, IsAHeadAndOnePageRecordPerPage)
{
    const QByteArray bytes = compiledTab({"First", "Second", "Third"});
    // A head of 72 bytes and 1092 for each page, 3348 in all for three pages. The offsets below
    // are counted from these two numbers.
    ASSERT_EQ(bytes.size(), 72 + 3 * 1092);
    EXPECT_EQ(intAt(bytes, 0), 5);  // page tag
    EXPECT_EQ(intAt(bytes, 4), 1);  // South
    EXPECT_EQ(intAt(bytes, 8), 3);  // pages
    EXPECT_EQ(intAt(bytes, 12 + 4), 32) << "the theme part counts 32 states";
    // The style state of page 2 lies at 72 + 2 * 1092 + 1032 = 3288. It must be the page number,
    // not the same value in each record.
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(intAt(bytes, 72 + page * 1092 + 1032), page) << "style state of page " << page;
}

TEST(TabRecord, ReadsBackPagesTextsPlaceAndTag)
{
    const QByteArray bytes = compiledTab({"First", "Second", "Third"});
    KDataStream in(ContainerTesting::withHead(bytes));
    KTab tab;
    tab.initWidget(in);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(tab.geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(tab.objectName(), "tabs");
    EXPECT_EQ(tab.tagID(), 5);
    EXPECT_EQ(tab.tabPosition(), QTabWidget::South);
    ASSERT_EQ(tab.count(), 3);
    EXPECT_EQ(tab.textAt(0), "First");
    EXPECT_EQ(tab.textAt(2), "Third");
    // No page has index 40; the first text is given instead of an empty one.
    EXPECT_EQ(tab.textAt(40), "First");
    EXPECT_EQ(tab.tabWidget()->bar()->textAt(1), "Second");
    EXPECT_EQ(tab.fillBrush(1).color().getIndex(), 12);
    EXPECT_EQ(tab.widget(1)->property("title").toString(), "Second");

    // Texts belong to positions: the page after a removed one shows the
    // text of its new position.
    QWidget *third = tab.widget(2);
    tab.removePage(1);
    EXPECT_EQ(tab.widget(1), third);
    EXPECT_EQ(tab.textAt(1), "Second");
}

TEST(TabRecord, NoPagesGivesAnEmptyContainer)
{
    const QByteArray bytes = compiledTab({});
    // Just the head. It still holds the tag, which is why the tag is read back although there is
    // no page.
    ASSERT_EQ(bytes.size(), 72);
    KDataStream in(ContainerTesting::withHead(bytes));
    KTab tab;
    tab.initWidget(in);
    EXPECT_EQ(tab.count(), 0);
    EXPECT_EQ(tab.currentIndex(), -1);
    EXPECT_EQ(tab.tagID(), 5);
}

TEST(TabRecord, MoreThanThirtyTwoPagesAreReadPastAndNotKept)
{
    // 34 page records announced and present, then the next control's data.
    QByteArray bytes = compiledTab({"First"});
    // One whole page record, copied from a real export, so the surplus pages are well formed and
    // only their number is out of range.
    const QByteArray page = bytes.mid(72, 1092);
    qint32 count = 34;
    // The page count stands at offset 8, after the tag and the tab position. It has to match the
    // records really appended, or the bytes behind them would be read as a page.
    bytes.replace(8, 4, QByteArray(reinterpret_cast<const char *>(&count), 4));
    // Starts at 1 because one record is already there: 33 more make 34.
    for (int i = 1; i < count; ++i)
        bytes += page;
    bytes += QByteArray("NEXT");

    KDataStream in(ContainerTesting::withHead(bytes));
    KTab tab;
    tab.initWidget(in);
    EXPECT_EQ(tab.count(), 32);
    // Two of the 34 pages are not kept, but their bytes must still be consumed. If the reader
    // stopped after 32, these four bytes would come from page 33 instead of the marker.
    QByteArray next(4, '\0');
    in.stream()->readRawData(next.data(), 4);
    EXPECT_EQ(next, QByteArray("NEXT"));
}

TEST(TabRecord, AHugePageCountStopsAtTheEndOfTheStream)
{
    QByteArray bytes = compiledTab({"First", "Second"});
    // The largest qint32, with only two records behind it. The reader has to stop when the data
    // ends and keep those two; going by the count alone it would loop about two thousand million
    // times.
    const qint32 count = 0x7fffffff;
    bytes.replace(8, 4, QByteArray(reinterpret_cast<const char *>(&count), 4));
    KDataStream in(ContainerTesting::withHead(bytes));
    KTab tab;
    tab.initWidget(in);
    EXPECT_EQ(tab.count(), 2);
}
