// The macro tree's model on indented texts, checked by Qt's model tester
// while rows come and go.

#include "macromodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The tree as "name(child, child)" lines, for comparing shapes.
QString shape(const MacroModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString children = model.rowCount(index) ? "(" + shape(model, index) + ")" : QString();
        rows << index.data().toString() + children;
    }
    return rows.join(", ");
}

const char TwoGroups[] = "Main\tfalse\tSystem\n"
                         " ADD\tfalse\tAdds two numbers\n"
                         " SUB\tfalse\tSubtracts\n"
                         "\n"
                         "Custom Macro\tfalse\tUser Defined\n"
                         " first\ttrue\tDescription\n"
                         " second\ttrue\tDescription\n";

TEST(MacroModel, IndentationBuildsTheTree)
{
    struct Case
    {
        const char *text;
        const char *shape;
    };
    const Case cases[] = {
        {TwoGroups, "Main(ADD, SUB), Custom Macro(first, second)"},
        {"A\n B\n  C\n D\nE", "A(B(C), D), E"},
        // Deeper than the level before but with nothing to hang below: a sibling.
        {"  A\nB", "A, B"},
        // Back out to the level that is not deeper.
        {"A\n B\n   C\n  D\nE", "A(B(C), D), E"},
        // Only blanks indent; blank-only and empty lines make no rows.
        {"A\n\tB\n   \n\nC", "A, B, C"},
        {"", ""},
    };
    for (const Case &c : cases) {
        MacroModel model(QString::fromUtf8(c.text));
        EXPECT_EQ(shape(model), QString::fromUtf8(c.shape)) << c.text;
    }
}

TEST(MacroModel, ColumnsGiveCustomFlagAndDescription)
{
    MacroModel model(QStringLiteral("A\ttrue\tMine\nB\tfalse\tTheirs\nC\nD\ttrue\n E\t\tx"));
    struct Case
    {
        QModelIndex index;
        bool custom;
        QString description;
    };
    const QModelIndex d = model.index(3, 0);
    const Case cases[] = {
        {model.index(0, 0), true, "Mine"},
        {model.index(1, 0), false, "Theirs"},
        {model.index(2, 0), false, ""},
        {d, true, ""},
        // Empty columns are dropped: "x" is column 1.
        {model.index(0, 0, d), false, ""},
        {QModelIndex(), false, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(model.isCustom(c.index), c.custom) << c.index.data().toString().toStdString();
        EXPECT_EQ(model.description(c.index), c.description) << c.index.data().toString().toStdString();
    }
    EXPECT_EQ(model.index(0, 0, d).data().toString(), "E");
    EXPECT_EQ(model.index(0, 1, d).data().toString(), "x");
    EXPECT_EQ(model.columnCount(d), 2);
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(model.index(1, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
}

TEST(MacroModel, HeaderIsTheRootsOneColumn)
{
    MacroModel model(QString::fromUtf8(TwoGroups));
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Tittle");
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.setHeaderData(0, Qt::Horizontal, "x"));
    EXPECT_FALSE(model.insertColumn(1));
}

TEST(MacroModel, PassesTheModelTesterWhileRowsChange)
{
    MacroModel model(QString::fromUtf8(TwoGroups));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex custom = model.index(1, 0);
    ASSERT_TRUE(model.insertRows(0, 2, custom));
    EXPECT_EQ(model.rowCount(custom), 4);
    EXPECT_TRUE(model.isCustom(model.index(0, 0, custom)));
    EXPECT_EQ(model.columnCount(model.index(0, 0, custom)), 1);
    ASSERT_TRUE(model.setData(model.index(0, 0, custom), "third"));
    ASSERT_TRUE(model.insertRows(0, 1, model.index(0, 0, custom)));
    EXPECT_EQ(shape(model), "Main(ADD, SUB), Custom Macro(third(), , first, second)");
    ASSERT_TRUE(model.removeRows(0, 2, custom));
    EXPECT_EQ(shape(model), "Main(ADD, SUB), Custom Macro(first, second)");
    EXPECT_EQ(model.parent(model.index(1, 0, custom)), custom);
    EXPECT_FALSE(model.parent(custom).isValid());
}

TEST(MacroModel, RowsOutsideTheParentAreRefusedUnannounced)
{
    MacroModel model(QString::fromUtf8(TwoGroups));
    QSignalSpy inserting(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy removing(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    const QModelIndex main = model.index(0, 0);
    EXPECT_FALSE(model.insertRows(3, 1, main));
    EXPECT_FALSE(model.insertRows(-1, 1, main));
    EXPECT_FALSE(model.insertRows(0, 0, main));
    EXPECT_FALSE(model.removeRows(1, 2, main));
    EXPECT_FALSE(model.removeRows(-1, 1, main));
    EXPECT_EQ(inserting.count(), 0);
    EXPECT_EQ(removing.count(), 0);
    EXPECT_EQ(shape(model), "Main(ADD, SUB), Custom Macro(first, second)");
    EXPECT_FALSE(model.index(2, 0, main).isValid());
    EXPECT_FALSE(model.index(0, 1).isValid());
}

TEST(MacroModel, EditingARowMakesItCustom)
{
    MacroModel model(QString::fromUtf8(TwoGroups));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex add = model.index(0, 0, model.index(0, 0));
    EXPECT_FALSE(model.setData(add, "ADD2", Qt::DisplayRole));
    EXPECT_FALSE(model.isCustom(add));
    EXPECT_TRUE(model.setData(add, "ADD2"));
    EXPECT_TRUE(model.isCustom(add));
    EXPECT_EQ(add.data(Qt::EditRole).toString(), "ADD2");
    EXPECT_FALSE(add.data(Qt::ToolTipRole).isValid());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex(), add);
}

TEST(MacroModel, AColumnTheRowLacksIsNotSetYetTheRowTurnsCustom)
{
    MacroModel model(QStringLiteral("Main\tfalse\tSystem\n ADD\tfalse\n"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex description = model.index(0, 2, model.index(0, 0));
    ASSERT_TRUE(description.isValid());
    EXPECT_FALSE(model.setData(description, "x"));
    EXPECT_TRUE(model.isCustom(description));
    EXPECT_FALSE(description.data().isValid());
    EXPECT_EQ(changed.count(), 0);
}

TEST(MacroModel, TheRenameCheckDecidesOverANamedRow)
{
    MacroModel model(QString::fromUtf8(TwoGroups));
    QStringList asked;
    model.setRenameCheck([&asked](const QString &oldName, const QString &newName) {
        asked << oldName + ">" + newName;
        return newName != QLatin1String("second");
    });
    const QModelIndex custom = model.index(1, 0);
    const QModelIndex first = model.index(0, 0, custom);
    EXPECT_FALSE(model.setData(first, "second"));
    EXPECT_EQ(first.data().toString(), "first");
    EXPECT_TRUE(model.setData(first, "renamed"));
    EXPECT_EQ(first.data().toString(), "renamed");
    // The same name again and a new row's first name are no renames.
    EXPECT_TRUE(model.setData(first, "renamed"));
    ASSERT_TRUE(model.insertRow(0, custom));
    EXPECT_TRUE(model.setData(model.index(0, 0, custom), "second"));
    // Other columns are no names.
    EXPECT_TRUE(model.setData(model.index(1, 1, custom), "second"));
    EXPECT_EQ(asked, (QStringList{"first>second", "first>renamed"}));
}

} // namespace
