/*
 * Checks the class table in two independent ways: that its names sit in fixed rows without
 * duplicates, and that a creator can be registered, used and removed by name. Rows count from 1,
 * so the lookups subtract 1 to get the list index.
 */
#include "widgetclasstable.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(WidgetClassTableTest, HoldsTheRowsInOrder)
{
    const QStringList &names = WidgetClassTable::classNames();
    ASSERT_EQ(names.size(), 213);
    QStringList unique = names;
    EXPECT_EQ(unique.removeDuplicates(), 0);
    const struct { int row; const char *name; } rows[] = {
        {1, "QCheckBox"},     {41, "QWorkspace"}, {43, "KGroupWidget"}, {45, "QStackedWidget"},
        {51, "KKeyboardLabel"}, {96, "KTfrm"},    {97, "KBlock2"},      {115, "KBlock20"},
        {116, "KShowBox1"},   {121, "KArrow1"},   {132, "KArrow12"},    {133, "KSymbol1"},
        {210, "KSymbol78"},   {211, "QWizard"},   {213, "QGraphicsView"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(names.at(r.row - 1), QLatin1String(r.name)) << r.row;

    int kClasses = 0;
    for (const QString &name : names)
        kClasses += WidgetClassTable::isKClassRow(name) ? 1 : 0;
    // 213 rows less 51 Q classes (42, 6 and 3 in the table's three runs) leave 162.
    EXPECT_EQ(kClasses, 162);
    EXPECT_FALSE(WidgetClassTable::isKClassRow(QStringLiteral("KSymbol79")));
    EXPECT_FALSE(WidgetClassTable::isKClassRow(QStringLiteral("kbutton")));
    // The beginning of KTable must not count as a row.
    EXPECT_FALSE(WidgetClassTable::isKClassRow(QStringLiteral("KTab")));
}

TEST(WidgetClassTableTest, CreatesWhatIsRegistered)
{
    const QString name = QStringLiteral("KHLine");
    EXPECT_EQ(WidgetClassTable::create(name, nullptr), nullptr);
    WidgetClassTable::registerClass<QWidget>(name);
    QWidget parent;
    QWidget *created = WidgetClassTable::create(name, &parent);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->parentWidget(), &parent);
    // The registry outlives the test, so the entry is removed by hand.
    WidgetClassTable::unregisterCreator(name);
    EXPECT_FALSE(WidgetClassTable::hasCreator(name));
}
