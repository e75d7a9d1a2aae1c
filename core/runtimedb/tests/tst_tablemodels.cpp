/*
 * Tests the item models and delegates that work from a table schema, plus a delegate that fixes
 * row heights. The fixture writes a small SQLite table into a temporary directory, describes its
 * columns in a schema and opens a checkable model over both. The fixture's tests read, tick and
 * edit cells through that model, so their expected values follow from the four rows inserted in
 * SetUp. The last two tests need no database and build their own schema or string list.
 */
#include "checkablesqltablemodel.h"
#include "checkschemamodel.h"
#include "heightdelegate.h"
#include "tabledelegate.h"

#include "sqlconnections.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStringListModel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Members are destroyed in reverse order, so the model goes before the database handle it reads
// through, and m_connections goes last. Keep that order when adding members.
class TableModelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = openSqlite(QStringLiteral("models"), m_dir.filePath(QStringLiteral("models.db")));
        ASSERT_TRUE(m_db.isOpen());
        QSqlQuery query(m_db);
        // The flag column has no declared type, so SQLite stores the integers and the text 'abc'
        // exactly as given.
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE items (flag, name TEXT, stamp TEXT)")));
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO items VALUES (1, 'one', '2024-05-01T10:20:30'),"
                                              " (7, 'seven', ''), (0, 'zero', ''), ('abc', 'text', '')")));
        // Schema entries are matched to table columns by position, so these calls keep the order
        // of the CREATE TABLE: flag 0, name 1, stamp 2.
        m_schema.Add(QStringLiteral("flag"), true, DisplayBool);
        m_schema.Add(QStringLiteral("name"), true, DisplayText);
        m_schema.Add(QStringLiteral("stamp"), true, DisplayDateTime);
        m_model = std::make_unique<CheckableSqlTableModel>(m_schema, m_db);
        m_model->setTable(QStringLiteral("items"));
        // The model has no rows until select() has run, and every index the tests build depends on
        // it.
        ASSERT_TRUE(m_model->select());
    }

    SqlConnections m_connections;
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    TableSchema m_schema;
    std::unique_ptr<CheckableSqlTableModel> m_model;
};

} // namespace

TEST_F(TableModelsTest, BoolColumnsShowTrueOrFalse)
{
    // Any non-zero number counts as true, so 7 shows as "true" just like 1. The text 'abc' is not
    // a number and shows as "false" like 0.
    const QStringList expected = {"true", "true", "false", "false"};
    for (int row = 0; row < expected.count(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(m_model->data(m_model->index(row, 0)).toString(), expected.at(row));
    }
    EXPECT_EQ(m_model->data(m_model->index(1, 0), Qt::EditRole).toInt(), 7) << "edits see the stored value";
    EXPECT_EQ(m_model->data(m_model->index(0, 1)).toString(), QStringLiteral("one"));
    EXPECT_FALSE(m_model->data(QModelIndex()).isValid());
}

TEST_F(TableModelsTest, CheckColumnIsOffUntilEnabled)
{
    // Row 1 holds 7, a value that differs from every check state, so a tick written into the
    // stored data would be noticed.
    const QModelIndex cell = m_model->index(1, 0);
    EXPECT_FALSE(m_model->isEnableCheck());
    EXPECT_FALSE(m_model->flags(cell) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(m_model->flags(QModelIndex()), Qt::NoItemFlags);

    m_model->setEnableCheck(true);
    EXPECT_TRUE(m_model->isEnableCheck());
    EXPECT_TRUE(m_model->flags(cell) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m_model->flags(m_model->index(1, 1)) & Qt::ItemIsUserCheckable);
    // The tick is separate from the stored value: the cell holds 7, shows "true", and still starts
    // unchecked.
    EXPECT_EQ(m_model->data(cell, Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // The spy has to exist before setData, since it records only signals emitted after it is
    // connected.
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->setData(cell, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_model->data(cell, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m_model->data(m_model->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(m_model->data(cell, Qt::EditRole).toInt(), 7) << "the stored value is untouched";
    // The value 1 is Qt::PartiallyChecked, not Qt::Checked, which is 2. The cell has two states,
    // so anything partial ends as unchecked.
    m_model->setData(cell, 1, Qt::CheckStateRole);
    EXPECT_EQ(m_model->data(cell, Qt::CheckStateRole).toInt(), Qt::Unchecked);

    EXPECT_FALSE(m_model->setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
    m_model->setEnableCheck(false);
    EXPECT_FALSE(m_model->flags(cell) & Qt::ItemIsUserCheckable);
}

TEST_F(TableModelsTest, SchemaCopyBelongsToTheModel)
{
    // The arguments are the new visibility first, then the column. Hiding column 1 here must not
    // reach the fixture's schema the model was built from.
    m_model->schema()->setShow(false, 1);
    EXPECT_FALSE(m_model->schema()->isShow(1));
    EXPECT_TRUE(m_schema.isShow(1));
}

TEST_F(TableModelsTest, DelegateEditsBoolAndDateTimeColumns)
{
    TableDelegate delegate(m_schema);
    QWidget parent;
    const QStyleOptionViewItem option;

    // The editor has a Qt parent and a unique_ptr owner. That works because the pointer is
    // declared after the parent and so deletes the editor first, which removes it from the
    // parent's children.
    std::unique_ptr<QWidget> boolEditor(delegate.createEditor(&parent, option, m_model->index(0, 0)));
    auto *combo = qobject_cast<QComboBox *>(boolEditor.get());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("false"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("true"));
    // The combo index doubles as the boolean: stored 1 selects entry 1, "true". Going back, entry
    // 0 is written as 0, which the display role then shows as "false".
    delegate.setEditorData(combo, m_model->index(0, 0));
    EXPECT_EQ(combo->currentIndex(), 1);
    combo->setCurrentIndex(0);
    delegate.setModelData(combo, m_model.get(), m_model->index(0, 0));
    EXPECT_EQ(m_model->data(m_model->index(0, 0), Qt::EditRole).toInt(), 0);
    EXPECT_EQ(m_model->data(m_model->index(0, 0)).toString(), QStringLiteral("false"));

    std::unique_ptr<QWidget> stampEditor(delegate.createEditor(&parent, option, m_model->index(0, 2)));
    auto *edit = qobject_cast<QDateTimeEdit *>(stampEditor.get());
    ASSERT_NE(edit, nullptr);
    // The stored ISO text '2024-05-01T10:20:30' must arrive in the editor as a date and time
    // without losing its seconds.
    delegate.setEditorData(edit, m_model->index(0, 2));
    EXPECT_EQ(edit->dateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)));
    edit->setDateTime(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    delegate.setModelData(edit, m_model.get(), m_model->index(0, 2));
    EXPECT_EQ(m_model->data(m_model->index(0, 2), Qt::EditRole).toDateTime(),
              QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));

    std::unique_ptr<QWidget> textEditor(delegate.createEditor(&parent, option, m_model->index(0, 1)));
    // A text column gets neither special editor, which makes this widget a suitable foreign editor
    // for the bool column below.
    EXPECT_EQ(qobject_cast<QComboBox *>(textEditor.get()), nullptr);
    EXPECT_EQ(qobject_cast<QDateTimeEdit *>(textEditor.get()), nullptr);
    // A bool column handed a foreign editor leaves the model alone.
    delegate.setModelData(textEditor.get(), m_model.get(), m_model->index(1, 0));
    // Still 7, so the mismatched editor did not cause a 0 or 1 to be written.
    EXPECT_EQ(m_model->data(m_model->index(1, 0), Qt::EditRole).toInt(), 7);

    QStyleOptionViewItem placed;
    placed.rect = QRect(10, 20, 120, 30);
    delegate.updateEditorGeometry(combo, placed, m_model->index(0, 0));
    EXPECT_EQ(combo->geometry(), placed.rect);
}

TEST(CheckSchemaModel, TicksWriteIntoTheSchema)
{
    // The model works on this object through a pointer and not on a copy, so the schema is
    // declared first and outlives the model.
    TableSchema schema;
    schema.Add(QStringLiteral("id"), false, DisplayNumber);
    schema.Add(QStringLiteral("name"), true, DisplayText);
    CheckSchemaModel model(&schema);

    // Each schema entry is a row. Column 0 carries only the check state and column 1 only the
    // name, so asking either for the other's role gives an invalid variant.
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("name"));
    EXPECT_FALSE(model.data(model.index(1, 0)).isValid());
    EXPECT_FALSE(model.data(model.index(1, 1), Qt::CheckStateRole).isValid());
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Column"));
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(1, Qt::Vertical).isValid());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(schema.isShow(0));
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(schema.isShow(1));
    // Two accepted ticks, one dataChanged for each.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
}

TEST(HeightDelegate, FixesTheRowHeight)
{
    HeightDelegate delegate;
    EXPECT_EQ(delegate.delegateHeight(), 35);
    QStringListModel model({QStringLiteral("a line of text")});
    const QStyleOptionViewItem option;
    // A plain styled delegate supplies the natural size for comparison: the width must be kept and
    // only the height replaced.
    const QSize base = QStyledItemDelegate().sizeHint(option, model.index(0));
    const QSize fixed = delegate.sizeHint(option, model.index(0));
    EXPECT_EQ(fixed.width(), base.width());
    EXPECT_EQ(fixed.height(), 35);
    // A new height applies from the next sizeHint call, so 50 replaces the default of 35.
    delegate.setDelegateHeight(50);
    EXPECT_EQ(delegate.sizeHint(option, model.index(0)).height(), 50);
}
