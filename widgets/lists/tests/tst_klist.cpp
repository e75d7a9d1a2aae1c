// The list selector: its record, the values it writes for a chosen item,
// how it follows its tag, its security gate and its drop forms.
#include "controllertesting.h"
#include "droplistbutton.h"
#include "kdatastream.h"
#include "klist.h"
#include "listkinds.h"
#include "listtesting.h"
#include "listwidget.h"
#include "kwidgetfactory.h"
#include "testhost.h"
#include "widgetclasstable.h"
#include "writtenactions.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ListTesting;

namespace {

// Fixture for selectors that need tag types and somebody to answer the security question. The
// host's receiver refuses until a test calls setGranted(true), so tests that expect a write must
// grant first.
class ListSelector : public ::testing::Test
{
protected:
    // A fatal failure here makes the test body be skipped, so no test runs on a project that did
    // not load.
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    // A restored selector of `type` on `tag`, shown and tied to the host.
    std::unique_ptr<KList> selector(KList::ListType type, KList::MappingType mapping, int tag,
                                    const QStringList &texts, const QList<int> &values)
    {
        KList built;
        built.setGeometry(10, 20, 200, 150);
        built.setListType(type);
        built.setMappingType(mapping);
        built.setTagID(tag);
        fill(built, texts, values);
        // The list has both a parent and a unique_ptr. That works because the pointer is local to
        // the test and goes first: deleting a child takes it off its parent, so the screen does
        // not delete it again.
        auto list = restored(built, &screen);
        // This ties the list to the receiver that grants or refuses; a list without it writes
        // nothing when touched.
        list->connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
        screen.resize(400, 400);
        // The list was created before its parent is shown, so it becomes visible along with the
        // screen.
        screen.show();
        return list;
    }

    // Members are destroyed in reverse order: the screen goes first, while the host and the
    // project still exist.
    ControllerProject project{projectDescription(), {}};
    TestHost host;
    QWidget screen;
};

} // namespace

TEST(ListRecord, TheRecordAndItsItemsTravel)
{
    KList built;
    built.setGeometry(5, 6, 180, 140);
    built.setListType(KList::DropDown);
    built.setMappingType(KList::Bitwise);
    built.setTagID(7);
    built.setListItemHeight(40);
    built.setScrollBarWidth(30);
    fill(built, {"A", "B", "C"}, {10, 20, 30});

    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        built.compileDataExport(out);
    }
    // The record is nine 32-bit integers, low byte first, hence 9 x 4 = 36 bytes. It starts with
    // tag 7, two ones for the form and the mapping, and 3 items; then come the size 180 x 140 (b4,
    // 8c) and the popup height 110 (6e).
    const QByteArray record = bytes.mid(4, 36);  // behind the version head
    const QByteArray expected = QByteArray::fromHex("07000000" "01000000" "01000000" "03000000" "b4000000"
                                                    "8c000000" "6e000000" "1e000000" "28000000");
    EXPECT_EQ(record.toHex(), expected.toHex()) << "popup height: 140 less the 30 of the button";

    // This compiles the built selector a second time; the bytes compared above are not the ones
    // read here.
    auto list = restored(built);
    EXPECT_EQ(list->listType(), KList::DropDown);
    EXPECT_EQ(list->mappingType(), KList::Bitwise);
    EXPECT_EQ(list->tagID(), 7);
    EXPECT_EQ(list->text(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(list->mappingValues(), QStringList({"10", "20", "30"}));
    EXPECT_EQ(list->listItemHeight(), 40);
    EXPECT_EQ(list->scrollBarWidth(), 30);
    ASSERT_NE(list->dropButton(), nullptr);
    EXPECT_EQ(list->dropButton()->list()->count(), 3);
    EXPECT_EQ(list->dropButton()->list()->item(1)->text(), "B");
    EXPECT_EQ(list->dropButton()->list()->size(), QSize(180, 110));
    EXPECT_EQ(list->height(), 30) << "the selector is as high as its button";
}

TEST(ListRecord, ADropUpSelectorKeepsItsBottomEdge)
{
    KList built;
    built.setGeometry(0, 100, 160, 130);
    built.setListType(KList::DropUp);
    fill(built, {"A"}, {1});
    auto list = restored(built);
    // The built bottom edge is 100 + 130 = 230. A button 30 high that keeps this edge has its top
    // at 230 - 30 = 200.
    EXPECT_EQ(list->geometry(), QRect(0, 200, 160, 30));
    EXPECT_FALSE(list->dropButton()->isDropDown());
}

// The record still announces two items, but the stream ends inside the second. Reading drops the
// incomplete item and lowers the count to those read whole.
TEST(ListRecord, AShortStreamEndsTheItemList)
{
    KList built;
    fill(built, {"A", "B"}, {1, 2});
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        built.compileDataExport(out);
    }
    bytes.chop(4);  // item B loses its value
    KList list;
    KDataStream in(bytes);
    list.initWidget(in);
    EXPECT_EQ(list.itemCount(), 1) << "item B was not read whole";
    EXPECT_EQ(list.textAt(0), "A");
}

TEST(ListRecord, ADamagedItemCountShowsOnlyTheItemsThereAre)
{
    KList built;
    fill(built, {"A", "B"}, {1, 2});
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        built.compileDataExport(out);
    }
    // Over a billion items are announced while the stream holds two. The count must fall to what
    // was read before rows are made for it.
    const int huge = 1 << 30;
    // The item count is the fourth integer of the record: 4 bytes of version head plus three
    // integers of 4 bytes put it at offset 16.
    bytes.replace(4 + 12, 4, QByteArray(reinterpret_cast<const char *>(&huge), 4));
    KList list;
    KDataStream in(bytes);
    list.initWidget(in);
    EXPECT_EQ(list.itemCount(), 2);
    EXPECT_EQ(list.activeList()->count(), 2);
    EXPECT_EQ(list.text(), QStringList({"A", "B"}));
}

TEST(ListItems, ItemCountRemovesAndAppendsItemsAndRows)
{
    KList built;
    fill(built, {"A", "B", "C"}, {10, 20, 30});
    auto list = restored(built);
    list->setItemCount(1);
    EXPECT_EQ(list->text(), QStringList({"A"}));
    EXPECT_EQ(list->activeList()->count(), 1);
    // Shrinking has discarded B and C for good, so the items appended here start with an empty
    // text and the value 0 instead of getting their old contents back.
    list->setItemCount(3);
    EXPECT_EQ(list->text(), QStringList({"A", "", ""}));
    EXPECT_EQ(list->mappingValues(), QStringList({"10", "0", "0"}));
    EXPECT_EQ(list->activeList()->count(), 3);
}

TEST(ListItems, LongerMappingValuesAddItemsWithoutRows)
{
    KList list;
    // One text gives one item, yet the values 6 and 7 are kept in reserve. They stay out of
    // mappingValues until the count grows to 3 and uncovers them.
    fill(list, {"A"}, {5, 6, 7});
    EXPECT_EQ(list.itemCount(), 1);
    EXPECT_EQ(list.mappingValues(), QStringList({"5"}));
    list.setItemCount(3);
    EXPECT_EQ(list.mappingValues(), QStringList({"5", "6", "7"}));
    list.setMappingValues({"x"});
    EXPECT_EQ(list.value(0), 0) << "a text that is no number maps to 0";
}

// One touch and what it should send: `row` is the row clicked, and `written` has one string of hex
// bytes, low byte first, for each expected write. An empty list means the touch writes nothing.
struct WriteCase
{
    KList::MappingType mapping;
    int tag;
    QList<int> values;
    int row;
    QStringList written;
};

class ListWrites : public ListSelector, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(ListWrites, ATouchedItemWritesItsMappedValueInTheTagsWidth)
{
    const WriteCase c = GetParam();
    // Without the grant each case would write nothing, and the cases that expect no write would
    // pass for the wrong reason.
    host.receiver().setGranted(true);
    QStringList texts;
    for (int i = 0; i < c.values.size(); ++i)
        texts << QString(QChar('A' + i));
    auto list = selector(KList::List, c.mapping, c.tag, texts, c.values);
    QSignalSpy spy(list.get(), &KList::KActionSignal);
    clickRow(*list, c.row);
    EXPECT_EQ(list->activeList()->currentRow(), c.row);
    EXPECT_EQ(WrittenActions::writtenBytes(spy), c.written);
    for (const WrittenActions::Write &write : WrittenActions::writes(spy))
        EXPECT_EQ(write.link, 2);
}

// Numeric writes the mapped value itself: 20 is 14 00 in a word, -1 is ff in one byte, and 70000
// is 0x00011170, sent as 70 11 01 00. Bitwise takes the value as a bit number: 2 gives 1 << 2 = 4,
// and 31 gives the top bit of a double word. 32 and -1 name no bit of the 32, so nothing is
// written.
INSTANTIATE_TEST_SUITE_P(
    Table, ListWrites,
    ::testing::Values(WriteCase{KList::Numeric, WordTag, {10, 20, 30}, 1, {"14 00"}},
                      WriteCase{KList::Numeric, Int8Tag, {-1, 2}, 0, {"ff"}},
                      WriteCase{KList::Numeric, BitTag, {0, 1}, 1, {"01"}},
                      WriteCase{KList::Numeric, DWordTag, {70000, 2}, 0, {"70 11 01 00"}},
                      WriteCase{KList::Bitwise, WordTag, {0, 1, 2}, 2, {"04 00"}},
                      WriteCase{KList::Bitwise, DWordTag, {0, 31}, 1, {"00 00 00 80"}},
                      WriteCase{KList::Bitwise, DWordTag, {0, 32}, 1, {}},
                      WriteCase{KList::Bitwise, DWordTag, {0, -1}, 1, {}}));

TEST_F(ListSelector, ARefusedTouchMovesTheRowButWritesNothing)
{
    // Nothing is granted here, so the receiver refuses. The row still moves, which means that the
    // row shown after a touch does not prove that the tag was written.
    auto list = selector(KList::List, KList::Numeric, WordTag, {"A", "B"}, {1, 2});
    QSignalSpy spy(list.get(), &KList::KActionSignal);
    clickRow(*list, 1);
    EXPECT_EQ(list->activeList()->currentRow(), 1);
    EXPECT_EQ(spy.count(), 0);
    // One query for a whole click: press and release together ask once.
    EXPECT_EQ(host.receiver().securityQueries(), 1);
}

TEST_F(ListSelector, WithoutASecurityGateATouchWritesNothing)
{
    KList built;
    built.setTagID(WordTag);
    fill(built, {"A", "B"}, {1, 2});
    // The list is restored directly and not through selector(), which would connect it to the
    // receiver. With nobody to ask, the touch counts as refused.
    auto list = restored(built, &screen);
    screen.show();
    QSignalSpy spy(list.get(), &KList::KActionSignal);
    clickRow(*list, 1);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ListSelector, KeysMoveTheRowAndWriteLikeATouch)
{
    host.receiver().setGranted(true);
    auto list = selector(KList::List, KList::Numeric, WordTag, {"A", "B", "C"}, {10, 20, 30});
    QSignalSpy spy(list.get(), &KList::KActionSignal);
    // Choosing the row from code is not a touch and writes nothing, although the spy is already
    // listening.
    list->setCurrentIndex(0);
    // Up on row 0 and the third Down on the last row have nowhere to go and write nothing. Only
    // the two real moves send values: 20 as 14 00 and 30 as 1e 00.
    list->doNavigationAction(KKeyNavigationInterface::Up);
    list->doNavigationAction(KKeyNavigationInterface::Down);
    list->doNavigationAction(KKeyNavigationInterface::Down);
    list->doNavigationAction(KKeyNavigationInterface::Down);
    EXPECT_EQ(list->activeList()->currentRow(), 2);
    EXPECT_EQ(WrittenActions::writtenBytes(spy), QStringList({"14 00", "1e 00"}));
}

// One tag value and the row it should lead to, starting from `startRow`; a `row` of -1 means that
// no item matches and the choice is cleared.
struct FollowCase
{
    KList::MappingType mapping;
    QList<int> values;
    int startRow;
    QByteArray tagValue;  // the word as the link reports it
    int row;
};

class ListFollows : public ListSelector, public ::testing::WithParamInterface<FollowCase>
{
};

TEST_P(ListFollows, TheTagValueSelectsItsItem)
{
    const FollowCase c = GetParam();
    QStringList texts;
    for (int i = 0; i < c.values.size(); ++i)
        texts << QString(QChar('A' + i));
    auto list = selector(KList::List, c.mapping, WordTag, texts, c.values);
    QSignalSpy spy(list.get(), &KList::KActionSignal);
    list->setCurrentIndex(c.startRow);
    list->update(nullptr, QString(), c.tagValue);
    EXPECT_EQ(list->activeList()->currentRow(), c.row);
    // Qt keeps the current row and the selection apart, so both are checked: a value without an
    // item must clear the two of them.
    EXPECT_TRUE(list->activeList()->selectedItems().isEmpty() == (c.row == -1));
    EXPECT_EQ(spy.count(), 0) << "following the tag writes nothing";
    // Following the tag does not pass through the security gate, so it works for an operator who
    // may not write.
    EXPECT_EQ(host.receiver().securityQueries(), 0);
}

// Numeric looks for the value: 0x001e is 30 and finds row 2, 0x0019 is 25 and finds none, and of
// two items with 30 the first wins. Bitwise wants exactly one set bit: 2 is bit 1 and finds row 1,
// 3 has two bits and 0 has none, so both clear the choice. With {65, 1} and bit 1 set, row 0 is
// chosen, so 65 matches as bit 1 here. 0x8000 is bit 15.
INSTANTIATE_TEST_SUITE_P(
    Table, ListFollows,
    ::testing::Values(FollowCase{KList::Numeric, {10, 20, 30}, 0, QByteArray::fromHex("1e00"), 2},
                      FollowCase{KList::Numeric, {10, 20, 30}, 0, QByteArray::fromHex("1900"), -1},
                      FollowCase{KList::Numeric, {10, 30, 30}, 0, QByteArray::fromHex("1e00"), 1},
                      FollowCase{KList::Bitwise, {0, 1, 2}, 0, QByteArray::fromHex("0200"), 1},
                      FollowCase{KList::Bitwise, {0, 1, 2}, 0, QByteArray::fromHex("0300"), -1},
                      FollowCase{KList::Bitwise, {0, 1, 2}, 1, QByteArray::fromHex("0000"), -1},
                      FollowCase{KList::Bitwise, {65, 1}, 0, QByteArray::fromHex("0200"), 0},
                      FollowCase{KList::Bitwise, {0, 15}, 0, QByteArray::fromHex("0080"), 1}));

// A bit tag is compared with the mapped values themselves even under Bitwise: false selects the
// item mapped to 0, whereas a word of 0 has no set bit and selects nothing.
TEST_F(ListSelector, ABitTagSelectsTheItemMappedToItsValue)
{
    auto list = selector(KList::List, KList::Bitwise, BitTag, {"off", "on"}, {0, 1});
    list->bitupdate(nullptr, QString(), true);
    EXPECT_EQ(list->activeList()->currentRow(), 1);
    list->bitupdate(nullptr, QString(), false);
    EXPECT_EQ(list->activeList()->currentRow(), 0);
}

TEST_F(ListSelector, TheDropButtonShowsTheTagsItemOrItemZero)
{
    auto list = selector(KList::DropDown, KList::Numeric, WordTag, {"A", "B"}, {1, 2});
    list->update(nullptr, QString(), QByteArray::fromHex("0200"));
    EXPECT_EQ(list->dropButton()->text(), "B");
    // No item is mapped to 9, so the popup loses its current row and the button's text becomes
    // empty.
    list->update(nullptr, QString(), QByteArray::fromHex("0900"));
    EXPECT_EQ(list->dropButton()->list()->currentRow(), -1);
    EXPECT_EQ(list->dropButton()->text(), "");
}

TEST_F(ListSelector, ARefusedPressDoesNotOpenThePopup)
{
    auto list = selector(KList::DropDown, KList::Numeric, WordTag, {"A", "B"}, {1, 2});
    // The question is asked when the button is pressed, before the popup opens, so a refused
    // operator never sees the rows.
    QTest::mouseClick(list->dropButton(), Qt::LeftButton);
    EXPECT_FALSE(list->dropButton()->list()->isVisible());
    EXPECT_EQ(host.receiver().securityQueries(), 1);
}

TEST_F(ListSelector, ThePopupOpensBelowOrAboveTheButton)
{
    host.receiver().setGranted(true);
    for (const KList::ListType type : {KList::DropDown, KList::DropUp}) {
        auto list = selector(type, KList::Numeric, WordTag, {"A", "B"}, {1, 2});
        DropListButton *button = list->dropButton();
        ListWidget *popup = button->list();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(popup->isVisible()) << "type " << type;
        // Below, the popup starts on the button's last pixel row, hence height - 1, and overlaps
        // it by one pixel. Above, it is moved up by its own height, so that it ends directly over
        // the button's top edge.
        const QPoint expected = type == KList::DropDown ? button->mapToGlobal(QPoint(0, button->height() - 1))
                                                        : button->mapToGlobal(QPoint(0, -popup->height()));
        EXPECT_EQ(popup->pos(), expected) << "type " << type;
        // The selector was built 150 high and the button takes 30 of it, which leaves 120 for the
        // popup.
        EXPECT_EQ(popup->height(), 120);
        // showList toggles: called while the popup is open, it closes it.
        button->showList();
        EXPECT_FALSE(popup->isVisible()) << "a second click closes it";
    }
}

TEST_F(ListSelector, PressingAPopupRowClosesItWritesAndShowsTheRow)
{
    host.receiver().setGranted(true);
    auto list = selector(KList::DropDown, KList::Numeric, WordTag, {"A", "B", "C"}, {10, 20, 30});
    QSignalSpy spy(list.get(), &KList::KActionSignal);
    DropListButton *button = list->dropButton();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->list()->isVisible());
    // This relies on ListWidget::focusInEvent undoing the first row that Qt makes current when the
    // list takes the focus.
    EXPECT_EQ(button->list()->currentRow(), -1) << "the popup taking the focus chooses no row";
    // In a drop form the active list is the popup, so the same helper clicks its rows.
    clickRow(*list, 2);
    EXPECT_FALSE(button->list()->isVisible());
    EXPECT_FALSE(button->isListShown());
    EXPECT_EQ(button->list()->currentRow(), 2);
    // A single write for the whole sequence: opening the popup sends nothing, only the row does.
    EXPECT_EQ(WrittenActions::writtenBytes(spy), QStringList({"1e 00"}));
}

TEST_F(ListSelector, HidingTheButtonClosesThePopup)
{
    host.receiver().setGranted(true);
    auto list = selector(KList::DropDown, KList::Numeric, WordTag, {"A"}, {1});
    QTest::mouseClick(list->dropButton(), Qt::LeftButton);
    ASSERT_TRUE(list->dropButton()->list()->isVisible());
    // Only the screen is hidden; the button is hidden with it and has to close the popup itself.
    screen.hide();
    EXPECT_FALSE(list->dropButton()->list()->isVisible());
    EXPECT_FALSE(list->dropButton()->isListShown());
}

TEST_F(ListSelector, TheCompileCheckWarnsOfTooManyBitsForTheTag)
{
    struct Case
    {
        KList::MappingType mapping;
        int tag;
        int items;
        bool passes;
    };
    // Bitwise needs one bit for each item, so 8 items fit an int(8) and 10 do not. Numeric has no
    // such limit, and a bit tag passes with 10 items even under Bitwise. The misfit is reported as
    // a warning with no error, yet runCompile returns false.
    for (const Case &c : {Case{KList::Bitwise, Int8Tag, 10, false}, Case{KList::Bitwise, Int8Tag, 8, true},
                          Case{KList::Numeric, Int8Tag, 10, true}, Case{KList::Bitwise, BitTag, 10, true}}) {
        KList list;
        list.setTagID(c.tag);
        list.setMappingType(c.mapping);
        list.setItemCount(c.items);
        QStringList errors;
        QStringList warnings;
        EXPECT_EQ(list.runCompile(errors, warnings), c.passes) << c.tag << " " << c.items;
        if (!c.passes) {
            EXPECT_EQ(warnings, QStringList{"Tag type int(8) but there are 10 items for Bitwise"});
        }
        EXPECT_TRUE(errors.isEmpty());
    }
}

TEST(ListSettings, TheSettingsStreamKeepsTheItems)
{
    KList built;
    built.resize(150, 120);
    fill(built, {"A", "B"}, {3, 4});
    built.setListItemHeight(44);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        // This pair of calls stands beside compileDataExport and initWidget. A setting that should
        // survive both ways has to be carried by both.
        built.widgetStreamExport(out);
    }
    KList copy;
    KDataStream in(bytes);
    copy.widgetStreamImport(in);
    EXPECT_EQ(copy.text(), QStringList({"A", "B"}));
    EXPECT_EQ(copy.mappingValues(), QStringList({"3", "4"}));
    EXPECT_EQ(copy.listItemHeight(), 44);
}

TEST(ListKindsTest, FactoryAndFormBuilderCreateTheSelectors)
{
    // The creators must be registered before the lookups by name below.
    ListKinds::registerMissingKinds();
    for (const char *className : {"KList", "KRecipeSelector"}) {
        // The factory and the form table are asked separately, as each has its own lookup and
        // could lack a class the other knows.
        std::unique_ptr<QWidget> compiled(KWidgetFactory::createWidget(QLatin1String(className)));
        ASSERT_NE(compiled, nullptr) << className;
        // The class name shows that the creator built this very class; a base class object would
        // pass the null check too.
        EXPECT_STREQ(compiled->metaObject()->className(), className);
        std::unique_ptr<QWidget> fromForm(WidgetClassTable::create(QLatin1String(className), nullptr));
        ASSERT_NE(fromForm, nullptr) << className;
        EXPECT_STREQ(fromForm->metaObject()->className(), className);
    }
}
