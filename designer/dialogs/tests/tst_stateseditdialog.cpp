// The states dialog: default values of new rows, the multi-state limit,
// deleting rows with their texts, duplicate values and the text hooks.
#include "stateseditdialog.h"

#include "kcontrolmultistatebaseobject.h"
#include "klamp.h"
#include "messageboxrecorder.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// A control with `states` states whose texts have the ids 100, 101, ...
class TextedControl : public KControlMultiStateBaseObject
{
public:
    // The number of states and the number of texts are independent, so a test can build a control
    // with fewer texts than states. TextedControl(8, 2) has eight states but only the ids 100 and
    // 101.
    TextedControl(int states, int texts)
        : KControlMultiStateBaseObject(nullptr, states)
    {
        for (int i = 0; i < texts; ++i)
            m_ids.append(100 + i);
    }

    QVector<int> getI18nStringIds() override { return m_ids; }
    // An unknown id gives an empty I18nString and adds nothing to the map.
    I18nString getI18nString(int id) override { return m_texts.value(id); }
    void setI18nString(int id, int language, QString &text) override
    {
        // Only writes that come through this interface are counted. setText below goes straight to
        // the map, so a test can fill in texts and still expect zero writes from the dialog.
        ++writes;
        m_texts[id].setString(language, text);
    }

    // Takes a position in the id list, not an id: position 1 reads the text with id 101. The
    // position must lie inside the list.
    QString text(int position, int language) { return m_texts.value(m_ids.at(position)).string(language); }
    void setText(int position, int language, const QString &text)
    {
        m_texts[m_ids.at(position)].setString(language, text);
    }

    int writes = 0;

private:
    QVector<int> m_ids;
    QMap<int, I18nString> m_texts;
};

// Counts the two hooks, so a test can see which way of closing the dialog called which of them.
class HookedDialog : public StatesEditDialog
{
public:
    void saveProperties() override { ++saved; }
    void rollBack() override { ++rolledBack; }
    int saved = 0;
    int rolledBack = 0;
};

QList<int> valuesOf(const StatesEditDialog &dialog)
{
    QList<int> values;
    // A row without a value box shows up as -1 instead of crashing the test. A box can hold
    // negative numbers too, so -1 alone does not prove that the box is missing.
    for (int row = 0; row < dialog.table()->rowCount(); ++row)
        values.append(dialog.valueBox(row) ? dialog.valueBox(row)->value() : -1);
    return values;
}

QStringList stateNumbers(const StatesEditDialog &dialog)
{
    QStringList numbers;
    // Each row must have an item in column 0, since its text is read without a null check.
    for (int row = 0; row < dialog.table()->rowCount(); ++row)
        numbers.append(dialog.table()->item(row, 0)->text());
    return numbers;
}

void addRows(StatesEditDialog &dialog, int rows)
{
    // Rows are added through the button, so the dialog's own limit applies and fewer rows than
    // asked for may appear.
    for (int i = 0; i < rows; ++i)
        dialog.addButton()->click();
}

void setValues(StatesEditDialog &dialog, const QList<int> &values)
{
    // There may be fewer values than rows, and the remaining rows keep theirs. More values than
    // rows would reach for a box that is not there.
    for (int row = 0; row < values.size(); ++row)
        dialog.valueBox(row)->setValue(values.at(row));
}

class StatesEditDialogTest : public ::testing::Test
{
protected:
    // The recorder is cleared before and after each test, so a message from one test is never
    // counted in another.
    void SetUp() override { MessageBoxRecorder::install(); MessageBoxRecorder::clear(); }
    void TearDown() override { MessageBoxRecorder::clear(); }
};

} // namespace

TEST_F(StatesEditDialogTest, IsBuiltEmptyWithItsThreeColumns)
{
    StatesEditDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit States"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.table()->rowCount(), 0);
    ASSERT_EQ(dialog.table()->columnCount(), 3);
    EXPECT_EQ(dialog.table()->horizontalHeaderItem(0)->text(), QStringLiteral("State"));
    EXPECT_EQ(dialog.table()->horizontalHeaderItem(1)->text(), QStringLiteral("Content"));
    EXPECT_EQ(dialog.table()->horizontalHeaderItem(2)->text(), QStringLiteral("Value"));
    EXPECT_EQ(dialog.mappingBox()->itemText(1), QStringLiteral("Bitwise"));
}

TEST_F(StatesEditDialogTest, NewRowsTakeZeroThenOneThenTheLargestPlusOne)
{
    StatesEditDialog dialog;
    addRows(dialog, 2);
    EXPECT_EQ(valuesOf(dialog), (QList<int>{0, 1}));
    // The largest value is now in the first row, so the next row gets 9 + 1 = 10; counting on from
    // the last row would give 5.
    setValues(dialog, {9, 4});
    addRows(dialog, 1);
    EXPECT_EQ(valuesOf(dialog), (QList<int>{9, 4, 10}));
    // Negative values never count: the largest starts at 0.
    setValues(dialog, {-5, -3, -2});
    addRows(dialog, 1);
    EXPECT_EQ(valuesOf(dialog).last(), 1);
    EXPECT_EQ(stateNumbers(dialog), (QStringList{"0", "1", "2", "3"}));
    EXPECT_FALSE(dialog.table()->item(2, 0)->flags() & Qt::ItemIsEditable);
    // A new row has no item in the Content column until a text is set or loaded, so code that
    // reads the cell has to expect null.
    EXPECT_EQ(dialog.table()->item(3, 1), nullptr);
}

TEST_F(StatesEditDialogTest, AMultiStateControlWithFourStatesTakesFourRows)
{
    TextedControl control(4, 4);
    StatesEditDialog dialog;
    dialog.setControl(&control);
    // The fifth click adds nothing, because the rows have reached the control's four states.
    addRows(dialog, 5);
    EXPECT_EQ(dialog.table()->rowCount(), 4);
    // Without a control the limit is gone. The four rows stay, and two more make six.
    dialog.setControl(nullptr);
    addRows(dialog, 2);
    EXPECT_EQ(dialog.table()->rowCount(), 6);
}

TEST_F(StatesEditDialogTest, DeletingRowsOneAndThreeOfFiveMovesTheTextsUp)
{
    // Eight states keep the five rows below the limit.
    TextedControl control(8, 5);
    StatesEditDialog dialog;
    dialog.setLanguage({"English", "Deutsch"});
    dialog.setControl(&control);
    for (int state = 0; state < 5; ++state)
        for (int language = 0; language < 2; ++language)
            control.setText(state, language, QStringLiteral("s%1-%2").arg(state).arg(language));
    addRows(dialog, 5);
    // selectRow replaces the selection, so the second row has to be added through the selection
    // model. The selected rows, 1 and 3, are not adjacent, which shows whether removing one shifts
    // the index of the other.
    dialog.table()->selectRow(1);
    dialog.table()->selectionModel()->select(dialog.table()->model()->index(3, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog.deleteButton()->click();
    // Rows 0, 2 and 4 are left and are renumbered from 0. Their texts move with them in both
    // languages: s2 goes to position 1 and s4 to position 2.
    EXPECT_EQ(stateNumbers(dialog), (QStringList{"0", "1", "2"}));
    for (int language = 0; language < 2; ++language) {
        EXPECT_EQ(control.text(0, language), QStringLiteral("s0-%1").arg(language));
        EXPECT_EQ(control.text(1, language), QStringLiteral("s2-%1").arg(language));
        EXPECT_EQ(control.text(2, language), QStringLiteral("s4-%1").arg(language));
    }
}

TEST_F(StatesEditDialogTest, DeletingEveryRowLeavesOneFreshRowWithEmptyTexts)
{
    TextedControl control(8, 3);
    StatesEditDialog dialog;
    dialog.setLanguage({"English", "Deutsch", "Français"});
    dialog.setControl(&control);
    // The first position is filled in every language, since that is where the fresh row lands; a
    // language the dialog forgot to empty would still read "first".
    for (int language = 0; language < 3; ++language)
        control.setText(0, language, QStringLiteral("first"));
    addRows(dialog, 3);
    setValues(dialog, {4, 5, 6});
    dialog.table()->selectAll();
    dialog.deleteButton()->click();
    EXPECT_EQ(stateNumbers(dialog), QStringList{"0"});
    // The fresh row starts again at 0 and does not count on from the deleted 6.
    EXPECT_EQ(valuesOf(dialog), QList<int>{0});
    for (int language = 0; language < 3; ++language)
        EXPECT_TRUE(control.text(0, language).isEmpty()) << language;
}

TEST_F(StatesEditDialogTest, DeleteDoesNothingWithoutAControlThatHasTexts)
{
    QObject plain;
    StatesEditDialog dialog;
    addRows(dialog, 2);
    // The cast gives both entries the same type, which the braced list needs. Neither a null
    // control nor a plain QObject has texts to move, so both rows survive each delete.
    for (QObject *control : {static_cast<QObject *>(nullptr), &plain}) {
        dialog.setControl(control);
        dialog.table()->selectAll();
        dialog.deleteButton()->click();
        EXPECT_EQ(dialog.table()->rowCount(), 2);
    }
}

TEST_F(StatesEditDialogTest, BitwiseRenamesTheValueColumnAndKeepsTheValues)
{
    StatesEditDialog dialog;
    addRows(dialog, 2);
    setValues(dialog, {3, 8});
    // Only the header depends on the mapping; 3 and 8 are not converted in either direction.
    dialog.mappingBox()->setCurrentIndex(1);
    EXPECT_EQ(dialog.table()->horizontalHeaderItem(2)->text(), QStringLiteral("BIT no."));
    EXPECT_EQ(valuesOf(dialog), (QList<int>{3, 8}));
    dialog.mappingBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog.table()->horizontalHeaderItem(2)->text(), QStringLiteral("Value"));
}

TEST_F(StatesEditDialogTest, SharedValuesGiveOneMessageEachInTextOrder)
{
    struct Case
    {
        QList<int> values;
        QStringList messages;
    };
    // One message names every state that shares a value, as with 5 at states 0, 2 and 3. The
    // messages are sorted as text, so the one for 10 comes before the one for 9, although 9 is the
    // smaller number and appears first. Distinct values give an empty list.
    const Case cases[] = {
        {{5, 7, 5, 5}, {"There is same value 5 at State 0 State 2 State 3"}},
        {{3, 1, 3}, {"There is same value 3 at State 0 State 2"}},
        {{9, 10, 9, 10}, {"There is same value 10 at State 1 State 3", "There is same value 9 at State 0 State 2"}},
        {{0, 1, 2}, {}},
    };
    for (const Case &c : cases) {
        // A new dialog for each case, because rows would otherwise pile up from one case to the
        // next.
        StatesEditDialog dialog;
        addRows(dialog, c.values.size());
        setValues(dialog, c.values);
        EXPECT_EQ(dialog.checkValue(), c.messages);
    }
}

TEST_F(StatesEditDialogTest, SharedValuesKeepTheDialogOpenWithANumberedMessage)
{
    HookedDialog dialog;
    QSignalSpy totals(&dialog, &StatesEditDialog::totalStates);
    addRows(dialog, 4);
    setValues(dialog, {10, 9, 10, 9});
    dialog.show();
    dialog.okButton()->click();
    // The lines below read the first request, so there has to be exactly one.
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().text,
              QStringLiteral("1. There is same value 10 at State 0 State 2\n"
                             "2. There is same value 9 at State 1 State 3\n"));
    EXPECT_EQ(MessageBoxRecorder::requests().first().parent, nullptr);
    // With shared values OK stops at the message: the dialog stays open, nothing is saved and
    // totalStates is not sent.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.saved, 0);
    EXPECT_EQ(totals.count(), 0);

    // The values are now 10, 9, 12 and 11, all different, so the same button goes through.
    dialog.valueBox(3)->setValue(11);
    dialog.valueBox(2)->setValue(12);
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.saved, 1);
    ASSERT_EQ(totals.count(), 1);
    // The signal carries the number of rows.
    EXPECT_EQ(totals.first().first().toInt(), 4);
}

TEST_F(StatesEditDialogTest, CancelRollsBack)
{
    HookedDialog dialog;
    dialog.show();
    // Cancelling calls rollBack once and leaves saveProperties alone.
    dialog.cancelButton()->click();
    EXPECT_EQ(dialog.rolledBack, 1);
    EXPECT_EQ(dialog.saved, 0);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(StatesEditDialogTest, ContentEditsWriteTheTextOfTheChosenLanguage)
{
    TextedControl control(8, 2);
    StatesEditDialog dialog;
    dialog.setLanguage({"English", "Deutsch"});
    dialog.setControl(&control);
    addRows(dialog, 2);
    dialog.languageBox()->setCurrentIndex(1);
    // Setting an item makes the table report a change just as typing does, so this stands for a
    // user's edit. The table owns the item from here on.
    dialog.table()->setItem(1, 1, new QTableWidgetItem(QStringLiteral("Hoch")));
    EXPECT_EQ(control.text(1, 1), QStringLiteral("Hoch"));
    // The other language must stay untouched; the write goes to the language chosen in the box.
    EXPECT_TRUE(control.text(1, 0).isEmpty());
}

// The id list is expected to cover every row; a row past it is not written.
TEST_F(StatesEditDialogTest, AContentEditPastTheControlsTextsIsRefused)
{
    TextedControl control(8, 2);
    StatesEditDialog dialog;
    dialog.setLanguage({"English"});
    dialog.setControl(&control);
    addRows(dialog, 3);
    // Row 2 has no id, since the list ends at position 1, so the edit must not reach the control.
    dialog.table()->setItem(2, 1, new QTableWidgetItem(QStringLiteral("beyond")));
    EXPECT_EQ(control.writes, 0);
    // Row 0 has an id, and its single edit causes exactly one write.
    dialog.table()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("inside")));
    EXPECT_EQ(control.writes, 1);
    EXPECT_EQ(control.text(0, 0), QStringLiteral("inside"));
}

TEST_F(StatesEditDialogTest, SwitchingTheLanguageReloadsWithoutWritingBack)
{
    TextedControl control(8, 2);
    // These texts are placed directly in the map, so they do not count as writes.
    control.setText(0, 0, QStringLiteral("low"));
    control.setText(1, 0, QStringLiteral("high"));
    control.setText(0, 1, QStringLiteral("niedrig"));
    control.setText(1, 1, QStringLiteral("hoch"));
    StatesEditDialog dialog;
    dialog.setLanguage({"English", "Deutsch"});
    dialog.setControl(&control);
    addRows(dialog, 2);
    // Reloading sets the texts of the cells, which the table also reports as changes. The dialog
    // has to ignore those, or each reload would write back to the control; the zero writes at the
    // end check this.
    dialog.languageBox()->setCurrentIndex(1);
    EXPECT_EQ(dialog.table()->item(0, 1)->text(), QStringLiteral("niedrig"));
    EXPECT_EQ(dialog.table()->item(1, 1)->text(), QStringLiteral("hoch"));
    // Index 20 lies past the two languages. The cells are emptied and do not keep the text of the
    // language shown before.
    dialog.reLoadText(20);
    EXPECT_TRUE(dialog.table()->item(1, 1)->text().isEmpty());
    EXPECT_EQ(control.writes, 0);
}

// A lamp's state texts are its translatable texts: state n under id n.
TEST_F(StatesEditDialogTest, ALampsStateTextsAreEditedInPlace)
{
    KLamp lamp;
    lamp.setStateTexts({"OK", "HIGH"});
    StatesEditDialog dialog;
    dialog.setLanguage({"English"});
    dialog.setControl(&lamp);
    addRows(dialog, 3);
    // The Content cells of new rows do not exist yet, so they have to be loaded before one can be
    // read or changed.
    dialog.reLoadText(0);
    EXPECT_EQ(dialog.table()->item(1, 1)->text(), QStringLiteral("HIGH"));
    dialog.table()->item(1, 1)->setText(QStringLiteral("TRIP"));
    // The lamp has two texts, so the third row has nowhere to write and the list must not grow.
    dialog.table()->setItem(2, 1, new QTableWidgetItem(QStringLiteral("none")));
    EXPECT_EQ(lamp.stateTexts(), (QStringList{"OK", "TRIP"}));
}
