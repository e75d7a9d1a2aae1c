// The recipe selector: its record, the group and recipe choice, the index
// and notify tags it writes and the signal that names the current recipe.
#include "controllertesting.h"
#include "fakerecipeservice.h"
#include "kdatastream.h"
#include "krecipeselector.h"
#include "listtesting.h"
#include "scrollbar.h"
#include "testhost.h"
#include "writtenactions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ListTesting;

namespace {

// Marks the process as the panel runtime while it lives.
class PanelRuntime
{
public:
    // The selector's constructor behaves differently inside the runtime: without this property it
    // takes a registered service by itself, as the editor test at the end shows. Setting an
    // invalid QVariant in the destructor removes the property again, so later tests start outside
    // the runtime.
    PanelRuntime() { qApp->setProperty("wxr_env", 1); }
    ~PanelRuntime() { qApp->setProperty("wxr_env", QVariant()); }
};

// Gives the tests a selector with three groups, the tags it writes and a receiver that grants
// access. The service is not attached here, so a test can still change settings that must be in
// place before the boxes are filled.
class RecipeSelector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        // The fake service numbers recipes by group and row: group id times 100 plus the row.
        // "Rye" is row 1 of group 7 and has the id 701; "Medium" in group 12 has 1201.
        recipes.addGroup(7, "Bread", {"White", "Rye", "Spelt"});
        recipes.addGroup(9, "Cake", {"Plain", "Lemon"});
        recipes.addGroup(12, "Buns", {"Small", "Medium", "Large", "Huge"});
        selector.setShowRcpGrpNameReadOnly(false);
        selector.setProperty("tagID", WordTag);
        selector.setProperty("tag2ID", DWordTag);
        selector.setProperty("notifyTag", BitTag);
        selector.setProperty("useNotifyTag", true);
        selector.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
        host.receiver().setGranted(true);
    }

    // The order of the members matters. The runtime mark must be set before the selector is
    // constructed, and since members are destroyed in reverse, the selector goes before the
    // service, the mark and the host it works with.
    ControllerProject project{projectDescription(), {}};
    TestHost host;
    PanelRuntime runtime;
    FakeRecipeService recipes;
    KRecipeSelector selector;
};

} // namespace

TEST_F(RecipeSelector, AttachingTheServiceFillsTheBoxesWithoutWriting)
{
    // The spy is in place before the service is attached, so a write made while the boxes fill
    // would be counted.
    QSignalSpy writes(&selector, &KRecipeSelector::KActionSignal);
    selector.setRecipeService(&recipes, false);
    EXPECT_EQ(selector.getRecipeGroupID(), 7) << "the first group";
    ASSERT_EQ(selector.groupBox()->count(), 3);
    EXPECT_EQ(selector.groupBox()->itemText(2), "Buns");
    EXPECT_EQ(selector.groupBox()->itemData(2, KRecipeSelector::GroupIdRole).toInt(), 12);
    ASSERT_EQ(selector.recipeBox()->count(), 3);
    EXPECT_EQ(selector.recipeBox()->itemData(1, KRecipeSelector::RecipeIdRole).toInt(), 701);
    EXPECT_EQ(selector.getRcpRowID(), 0);
    EXPECT_EQ(writes.count(), 0);
}

TEST_F(RecipeSelector, ANewGroupWritesItsPositionAndKeepsTheRecipeRow)
{
    selector.setRecipeService(&recipes, false);
    selector.recipeBox()->setCurrentIndex(1);
    QSignalSpy writes(&selector, &KRecipeSelector::KActionSignal);
    QSignalSpy changes(&selector, &KRecipeSelector::setRcpGrpID_RcpID_Change);
    selector.groupBox()->setCurrentIndex(2);

    // Row 1 exists in both groups, so the recipe row stays as it is and its tag is not written:
    // two writes, not three. The position goes out as a 16-bit value with the low byte first, so 2
    // becomes "02 00".
    const QList<WrittenActions::Write> written = WrittenActions::writes(writes);
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written.at(0).command.address, tagCommand(WordTag).address);
    EXPECT_EQ(written.at(0).bytes.toHex(' '), "02 00") << "the position of group 12, not its id";
    EXPECT_EQ(written.at(1).command.address, tagCommand(BitTag).address);
    EXPECT_EQ(written.at(1).bytes.toHex(' '), "01") << "the notify tag";
    EXPECT_EQ(selector.getRecipeGroupID(), 12);
    EXPECT_EQ(selector.recipeBox()->itemText(0), "Small");
    EXPECT_EQ(selector.getRcpRowID(), 1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0), QList<QVariant>({12, 1201}));
}

TEST_F(RecipeSelector, AGroupWithFewerRecipesMakesItsLastCurrentAndWritesIt)
{
    selector.setRecipeService(&recipes, false);
    // Row 2 is the last of "Bread", but "Cake" has rows 0 and 1 only. The selection falls back to
    // row 1, and because the row differs from the one in the tag, a third write follows.
    selector.recipeBox()->setCurrentIndex(2);
    QSignalSpy writes(&selector, &KRecipeSelector::KActionSignal);
    selector.groupBox()->setCurrentIndex(1);
    EXPECT_EQ(selector.getRcpRowID(), 1);
    EXPECT_EQ(WrittenActions::writtenBytes(writes), QStringList({"01 00", "01", "01 00 00 00"}))
        << "group position, notify, then the moved recipe row";
}

TEST_F(RecipeSelector, AChosenRecipeWritesItsRowAndNamesItself)
{
    selector.setSortRecipeName(true);
    selector.setRecipeService(&recipes, false);
    EXPECT_EQ(selector.recipeBox()->itemText(0), "Rye") << "sorted by name";
    EXPECT_EQ(selector.recipeBox()->currentText(), "White") << "row 0 of the group";
    QSignalSpy writes(&selector, &KRecipeSelector::KActionSignal);
    QSignalSpy changes(&selector, &KRecipeSelector::setRcpGrpID_RcpID_Change);
    // Sorted, the box holds "Rye", "Spelt" and "White", while the rows remain those of the
    // service. Box index 0 is therefore row 1, and it is the row that is written and that leads to
    // the id 701.
    selector.recipeBox()->setCurrentIndex(0);  // "Rye", row 1
    EXPECT_EQ(WrittenActions::writtenBytes(writes), QStringList({"01 00 00 00", "01"}));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0), QList<QVariant>({7, 701}));
}

TEST_F(RecipeSelector, WithoutUseTheNotifyTagStaysUnwritten)
{
    // The notify tag itself stays configured; the switch alone suppresses the write.
    selector.setProperty("useNotifyTag", false);
    selector.setRecipeService(&recipes, false);
    QSignalSpy writes(&selector, &KRecipeSelector::KActionSignal);
    selector.recipeBox()->setCurrentIndex(1);
    EXPECT_EQ(WrittenActions::writtenBytes(writes), QStringList({"01 00 00 00"}));
}

TEST_F(RecipeSelector, TheChoiceIsAnnouncedLaterWhenAsked)
{
    QSignalSpy changes(&selector, &KRecipeSelector::setRcpGrpID_RcpID_Change);
    // Timed, not looked at after a fixed wait that a busy machine may
    // overrun past the announcement.
    QElapsedTimer asked;
    asked.start();
    // With true the announcement is put off, so the signal count is still zero when the call
    // returns. A caller gets time to connect before the first choice is named.
    selector.setRecipeService(&recipes, true);
    EXPECT_EQ(changes.count(), 0);
    ASSERT_TRUE(changes.wait(1000));
    EXPECT_GE(asked.elapsed(), 190) << "not before 200 ms";
    EXPECT_EQ(changes.at(0), QList<QVariant>({7, 700}));

    FakeRecipeService empty;
    // A group without recipes is announced as well, with -1 in place of a recipe id.
    empty.addGroup(3, "Empty", {});
    KRecipeSelector other;
    QSignalSpy none(&other, &KRecipeSelector::setRcpGrpID_RcpID_Change);
    other.setRecipeService(&empty, true);
    ASSERT_TRUE(none.wait(1000));
    EXPECT_EQ(none.at(0), QList<QVariant>({3, -1}));
}

TEST_F(RecipeSelector, APressIsRefusedWithoutAccess)
{
    host.receiver().setGranted(false);
    selector.setRecipeService(&recipes, false);
    selector.show();
    QTest::mouseClick(selector.groupBox(), Qt::LeftButton);
    // The press itself asks the receiver for access, once, before a popup could open.
    EXPECT_EQ(host.receiver().securityQueries(), 1);
    EXPECT_FALSE(selector.groupBox()->view()->isVisible()) << "the popup did not open";

    KRecipeSelector unconnected;  // no security gate: no access
    unconnected.setRecipeService(&recipes, false);
    unconnected.show();
    QTest::mouseClick(unconnected.recipeBox(), Qt::LeftButton);
    EXPECT_FALSE(unconnected.recipeBox()->view()->isVisible());
}

TEST_F(RecipeSelector, AServiceThatGoesLeavesTheSelectorAlone)
{
    {
        // This service is destroyed at the end of the inner block while the selector lives on. The
        // two calls after it must get by without the service, and the font data then comes back
        // empty.
        FakeRecipeService passing;
        passing.addGroup(1, "One", {"a"});
        selector.setRecipeService(&passing, false);
    }
    selector.createRecipeSelectorWidget(true);
    EXPECT_EQ(selector.getTextFontData(), (QMap<QString, QString>()));
}

namespace {

// The key a link gives a value of the tag.
QString keyOf(Tag tag)
{
    return tagCommand(tag).address + QStringLiteral("_1");
}

} // namespace

TEST_F(RecipeSelector, ARowFromTheDeviceMovesTheChoiceAndIsWrittenBack)
{
    // The group gets an index tag of its own, and tagID -1 switches off the selector's group
    // position tag. WordTag can then be written for the recipe row alone, which keeps the writes
    // below unambiguous.
    selector.setGlobalRecipeIndexTag(WordTag);
    selector.setProperty("tagID", -1);
    selector.setRecipeService(&recipes, false);
    QSignalSpy writes(&selector, &KRecipeSelector::KActionSignal);
    QSignalSpy changes(&selector, &KRecipeSelector::setRcpGrpID_RcpID_Change);
    // The device sends row 2 as four bytes, low byte first. The selector treats it like a choice:
    // it moves the box, passes the row on to the group's index tag, sets the notify tag and
    // finally writes its own tag.
    selector.update(nullptr, keyOf(DWordTag), QByteArray::fromHex("02000000"));
    EXPECT_EQ(selector.getRcpRowID(), 2);
    const QList<WrittenActions::Write> written = WrittenActions::writes(writes);
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written.at(0).command.address, tagCommand(WordTag).address) << "the group's own index tag, not its own";
    EXPECT_EQ(written.at(0).bytes.toHex(' '), "02 00");
    EXPECT_EQ(written.at(1).command.address, tagCommand(BitTag).address);
    EXPECT_EQ(written.at(2).command.address, tagCommand(DWordTag).address);
    EXPECT_EQ(written.at(2).bytes.toHex(' '), "02 00 00 00");
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0), QList<QVariant>({7, 702}));

    writes.clear();
    selector.recipeBox()->setCurrentIndex(1);
    // The order differs from the device's case: an operator's choice writes the selector's own tag
    // first, then the group's index tag and the notify tag.
    EXPECT_EQ(WrittenActions::writtenBytes(writes), QStringList({"01 00 00 00", "01 00", "01"}))
        << "after the device's choice the operator's writes both index tags again";
}

TEST_F(RecipeSelector, ARowTheBoxDoesNotHoldSelectsTheFirstAndCorrectsTheTag)
{
    struct Case
    {
        int current;
        QStringList written;
    };
    // "Bread" has rows 0 to 2, so the 9 sent below matches none. From row 1 the choice really
    // moves to 0, which sets the notify tag before the correction. From row 0 nothing moves, so
    // just the correction is written; without it the device would keep the 9.
    const QList<Case> cases{{1, {"01", "00 00 00 00"}}, {0, {"00 00 00 00"}}};
    for (const Case &c : cases) {
        selector.setRecipeService(&recipes, false);
        selector.recipeBox()->setCurrentIndex(c.current);
        QSignalSpy writes(&selector, &KRecipeSelector::KActionSignal);
        selector.update(nullptr, keyOf(DWordTag), QByteArray::fromHex("09000000"));
        EXPECT_EQ(selector.getRcpRowID(), 0);
        EXPECT_EQ(WrittenActions::writtenBytes(writes), c.written) << "from row " << c.current;
    }
}

TEST_F(RecipeSelector, AGroupPositionFromTheDeviceChoosesTheGroup)
{
    selector.setRecipeService(&recipes, false);
    QSignalSpy writes(&selector, &KRecipeSelector::KActionSignal);
    // Three groups give the positions 0 to 2. Position 5 is ignored: the group stays, and unlike a
    // wrong recipe row it is not corrected in the tag.
    selector.update(nullptr, keyOf(WordTag), QByteArray::fromHex("0500"));
    EXPECT_EQ(selector.getRecipeGroupID(), 7) << "past the last group";
    EXPECT_EQ(writes.count(), 0);
    selector.update(nullptr, keyOf(WordTag), QByteArray::fromHex("0200"));
    EXPECT_EQ(selector.getRecipeGroupID(), 12);
    EXPECT_EQ(selector.recipeBox()->itemText(0), "Small");
    EXPECT_FALSE(WrittenActions::writtenBytes(writes).contains("02 00")) << "not written back to the device";

    // Read-only stops the operator's choice, not the device's: the group still follows the tag,
    // and its name appears in the text field instead of the box.
    selector.setShowRcpGrpNameReadOnly(true);
    selector.update(nullptr, keyOf(WordTag), QByteArray::fromHex("0100"));
    EXPECT_EQ(selector.getRecipeGroupID(), 9);
    EXPECT_EQ(selector.groupText()->text(), "Cake");
}

TEST_F(RecipeSelector, TheLinkReadsTheIndexTagsThatAreSet)
{
    // Unset tags take no place in the list. With both set there are commands 0 and 1, and an index
    // past the end answers null; once tagID is -1 the recipe tag moves up to be the first command.
    EXPECT_EQ(selector.numberOfCommunicateCommand(), 2);
    EXPECT_EQ(selector.commandAt(1)->address, tagCommand(DWordTag).address);
    EXPECT_EQ(selector.commandAt(2), nullptr);
    selector.setProperty("tagID", -1);
    EXPECT_EQ(selector.numberOfCommunicateCommand(), 1);
    EXPECT_EQ(selector.command()->address, tagCommand(DWordTag).address);
}

TEST_F(RecipeSelector, TheRuntimeChoosesByIdAndFilters)
{
    recipes.addGroup(20, "Rolls", {"R1", "R2", "R10"});
    // Set before the service is attached, the id is kept and decides which group is shown;
    // otherwise the first group, 7, would be taken.
    selector.setRecipeGroupID(20);
    selector.setSortRecipeName(true);
    selector.setRecipeService(&recipes, false);
    selector.setRecipeItemID(2002);
    EXPECT_EQ(selector.recipeBox()->currentText(), "R10");
    selector.setRecipeItemID(4711);
    EXPECT_EQ(selector.recipeBox()->currentText(), "R10") << "no entry holds it";
    // Row 7 does not exist in a group of three, so "R10" with row 2 stays current.
    selector.setRecipeItemRowID(7);
    EXPECT_EQ(selector.getRcpRowID(), 2);

    QSignalSpy writes(&selector, &KRecipeSelector::KActionSignal);
    // Of the three names "R2" alone contains a 2. The current "R10" drops out of the box, so the
    // selection has to move to row 1 even though nobody chose it.
    selector.filterString("2");
    ASSERT_EQ(selector.recipeBox()->count(), 1);
    EXPECT_EQ(selector.getRcpRowID(), 1);
    EXPECT_TRUE(WrittenActions::writtenBytes(writes).contains("01 00 00 00")) << "the filtered row is written";
}

TEST(RecipeSelectorRecord, TheRecordSetsTheGroupViewAndTheScrollBars)
{
    KRecipeSelector built;
    built.setGeometry(1, 2, 300, 160);
    built.setRecipeGroupID(9);
    built.setShowRcpGrpNameReadOnly(true);
    built.setScrollBarWidth(60);
    built.setSortRecipeName(true);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        built.compileDataExport(out);
    }
    // The terms follow the record's layout and add up to 131 bytes. initWidget reads the same
    // layout back, so writer and reader have to change together.
    EXPECT_EQ(bytes.size(), 4 + 104 + 4 + 1 + 4 * 3 + 1 + 4 + 1);

    QWidget screen;
    auto *selector = new KRecipeSelector(&screen);
    KDataStream in(bytes);
    selector->initWidget(in);
    EXPECT_EQ(selector->geometry(), QRect(1, 2, 300, 160));
    EXPECT_EQ(selector->getRecipeGroupID(), 9);
    EXPECT_TRUE(selector->sortRecipeName());
    EXPECT_EQ(selector->groupScrollBar()->barWidth(), 60);
    EXPECT_EQ(selector->recipeScrollBar()->barWidth(), 60);
    // isVisible() is true only when the parents are shown too, so the screen must be shown before
    // the two checks mean anything.
    screen.show();
    EXPECT_FALSE(selector->groupBox()->isVisible());
    EXPECT_TRUE(selector->groupText()->isVisible());

    FakeRecipeService recipes;
    recipes.addGroup(7, "Bread", {"White"});
    recipes.addGroup(9, "Cake", {"Plain"});
    selector->setRecipeService(&recipes, false);
    // The group id 9 from the record outlives the attaching of the service; the first group would
    // have given "Bread".
    EXPECT_EQ(selector->groupText()->text(), "Cake");
}

TEST(RecipeSelectorEditor, TheEditorPreviewTakesTheRegisteredService)
{
    FakeRecipeService recipes;
    recipes.addGroup(4, "Paint", {"Red", "Blue"});
    // The factory must exist before the selector, because outside the runtime the service is
    // already fetched during construction. No setRecipeService call is needed for the preview.
    FakeServiceFactory services(&recipes);
    KRecipeSelector selector;  // outside the panel runtime
    EXPECT_EQ(selector.getRecipeGroupID(), 4);
    EXPECT_EQ(selector.recipeBox()->count(), 2);
    EXPECT_EQ(selector.getTextFontData().value("family"), selector.font().family());
}
