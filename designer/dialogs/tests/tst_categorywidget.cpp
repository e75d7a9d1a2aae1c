// The category list: headers and views, the context menu's states and its
// moves, renames, expanding and collapsing.
#include "kcategorywidget.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A list of categories "A", "B", "C", each with a label as its view.
struct ThreeCategories
{
    ThreeCategories()
    {
        for (const char *name : {"A", "B", "C"}) {
            auto *header = new KCategoryWidgetItem(QLatin1String(name));
            auto *view = new QLabel(QStringLiteral("screens of ") + QLatin1String(name));
            headers.append(header);
            views.append(view);
            list.addCategory(header, view);
        }
        list.resize(200, 300);
        // isVisible() is true only under a shown parent, and the tests check it on the views.
        list.show();
    }

    // Opens the header's menu; `choose` picks among the menu's actions.
    void openMenu(KCategoryWidgetItem *header, const std::function<void(KCategoryWidget &)> &choose = {})
    {
        // The runner stands in for the real popup, so no menu blocks the test. It is static and
        // captures this fixture and the chooser by reference; it is therefore taken out again
        // before openMenu() returns.
        KCategoryWidget::setMenuRunner([&](const QList<QAction *> &actions, const QPoint &) {
            shown = actions;
            // Read before the chooser runs, so the list shows the states the menu opened with,
            // even when the chosen action changes them.
            enabled.clear();
            for (QAction *action : actions)
                enabled.append(action->isEnabled());
            if (choose)
                choose(list);
        });
        emit header->customContextMenuRequested(QPoint(2, 2));
        KCategoryWidget::setMenuRunner({});
    }

    // Reads the widgets from the layout itself, not from the list's records. An item without a
    // widget, such as a spacer, would appear as a null entry and fail the comparison.
    QList<QWidget *> layoutOrder() const
    {
        QList<QWidget *> order;
        for (int i = 0; i < list.mainLayout()->count(); ++i)
            order.append(list.mainLayout()->itemAt(i)->widget());
        return order;
    }

    KCategoryWidget list;
    QList<KCategoryWidgetItem *> headers;
    QList<QWidget *> views;
    QList<QAction *> shown;
    // Runs parallel to shown: enabled.at(i) is the state of shown.at(i).
    QList<bool> enabled;
};

// Acts on the category whose menu is open, so it is called from the chooser passed to openMenu().
void trigger(KCategoryWidget &list, KCategoryWidget::MenuAction which)
{
    list.action(which)->trigger();
}

} // namespace

TEST(KCategoryWidget, KeepsAHeaderOnceAndFindsItsView)
{
    ThreeCategories three;
    // A header already in the list is not added again, and the null view passed here does not
    // replace its first one. A null header is turned away too, so the size stays 3.
    three.list.addCategory(three.headers.at(1), nullptr);
    three.list.addCategory(nullptr, new QLabel);
    EXPECT_EQ(three.list.size(), 3);
    EXPECT_EQ(three.list.getView(three.headers.at(1)), three.views.at(1));
    EXPECT_EQ(three.list.getIndex(QStringLiteral("C")), 2);
    EXPECT_EQ(three.list.getIndex(QStringLiteral("D")), -1);
    EXPECT_FALSE(three.list.containCategory(QStringLiteral("D")));
    EXPECT_TRUE(three.list.containCategory(QStringLiteral("A")));
    KCategoryWidgetItem stranger(QStringLiteral("X"));
    EXPECT_EQ(three.list.getView(&stranger), nullptr);
    EXPECT_EQ(three.list.getIndex(&stranger), -1);
    EXPECT_EQ(three.layoutOrder(), (QList<QWidget *>{three.headers[0], three.views[0], three.headers[1],
                                                     three.views[1], three.headers[2], three.views[2]}));
}

TEST(KCategoryWidget, TheMenuEnablesWhatTheCategoryCanDo)
{
    ThreeCategories three;
    three.openMenu(three.headers.first());
    ASSERT_EQ(three.shown.size(), 9);
    EXPECT_EQ(three.shown.at(0)->text(), QStringLiteral("Add Category..."));
    EXPECT_EQ(three.shown.at(8)->text(), QStringLiteral("Collapsing Categories"));
    // Index 5 is off because the first category cannot move up, index 7 because every category is
    // open and there is nothing to expand.
    EXPECT_EQ(three.enabled, (QList<bool>{true, true, true, true, true, false, true, false, true}));
    three.openMenu(three.headers.last());
    // For the last category index 5 is back on and index 6, the move down, is off.
    EXPECT_EQ(three.enabled, (QList<bool>{true, true, true, true, true, true, false, false, true}));
    // The click closes B, which turns index 7 on; index 8 stays on because A and C are still open.
    // B in the middle can move both ways, so all nine are enabled.
    QTest::mouseClick(three.headers.at(1), Qt::LeftButton);
    three.openMenu(three.headers.at(1));
    EXPECT_EQ(three.enabled, (QList<bool>{true, true, true, true, true, true, true, true, true}));
    EXPECT_EQ(three.list.currentCategory(), three.headers.at(1));
}

TEST(KCategoryWidget, MovingTheSecondUpMakesItFirstEverywhere)
{
    ThreeCategories three;
    QSignalSpy upper(&three.list, &KCategoryWidget::categoryUpper);
    three.openMenu(three.headers.at(1), [](KCategoryWidget &list) { trigger(list, KCategoryWidget::CategoryUpper); });
    // The new order has to show in four places: the index, the headers, the views and the layout,
    // where a header and its view move as a pair.
    EXPECT_EQ(three.list.getIndex(QStringLiteral("B")), 0);
    EXPECT_EQ(three.list.items().first(), three.headers.at(1));
    EXPECT_EQ(three.list.getViewList().first(), three.views.at(1));
    EXPECT_EQ(three.layoutOrder(), (QList<QWidget *>{three.headers[1], three.views[1], three.headers[0],
                                                     three.views[0], three.headers[2], three.views[2]}));
    ASSERT_EQ(upper.count(), 1);
    EXPECT_EQ(upper.first().first().toString(), QStringLiteral("B"));

    QSignalSpy lower(&three.list, &KCategoryWidget::categoryLower);
    // B moves from 0 to 1 and then to 2. The menu is opened anew for each step, as a user would.
    three.openMenu(three.headers.at(1), [](KCategoryWidget &list) { trigger(list, KCategoryWidget::CategoryLower); });
    three.openMenu(three.headers.at(1), [](KCategoryWidget &list) { trigger(list, KCategoryWidget::CategoryLower); });
    EXPECT_EQ(three.list.getIndex(QStringLiteral("B")), 2);
    EXPECT_EQ(lower.count(), 2);
    // At the end there is nowhere to go.
    three.openMenu(three.headers.at(1), [](KCategoryWidget &list) { trigger(list, KCategoryWidget::CategoryLower); });
    EXPECT_EQ(lower.count(), 2);
    EXPECT_EQ(three.list.getIndex(QStringLiteral("B")), 2);
}

TEST(KCategoryWidget, AClickOpensAndClosesTheView)
{
    ThreeCategories three;
    EXPECT_TRUE(three.headers.at(0)->isOpend());
    QTest::mouseClick(three.headers.at(0), Qt::LeftButton);
    EXPECT_FALSE(three.headers.at(0)->isOpend());
    EXPECT_FALSE(three.views.at(0)->isVisible());
    QTest::mouseClick(three.headers.at(0), Qt::LeftButton);
    EXPECT_TRUE(three.views.at(0)->isVisible());

    auto *bare = new KCategoryWidgetItem(QStringLiteral("bare"));
    three.list.addCategory(bare, nullptr);
    // Three headers and three views make six layout items; the header without a view adds just
    // itself, giving seven.
    EXPECT_EQ(three.list.mainLayout()->count(), 7);
    QTest::mouseClick(bare, Qt::LeftButton);
    EXPECT_FALSE(bare->isOpend());
}

TEST(KCategoryWidget, CollapsingAndExpandingReachEveryCategory)
{
    ThreeCategories three;
    auto *bare = new KCategoryWidgetItem(QStringLiteral("bare"));
    three.list.addCategory(bare, nullptr);
    QSignalSpy collapsed(&three.list, &KCategoryWidget::collapseAllCategory);
    QSignalSpy expanded(&three.list, &KCategoryWidget::expandAllCategory);
    // The menu is opened on the category without a view, yet the action reaches all four.
    three.openMenu(bare, [](KCategoryWidget &list) { trigger(list, KCategoryWidget::CollapseCategories); });
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(three.headers.at(i)->isOpend());
        EXPECT_FALSE(three.views.at(i)->isVisible());
    }
    EXPECT_FALSE(bare->isOpend());
    // One signal for the whole sweep, not one per category.
    EXPECT_EQ(collapsed.count(), 1);
    three.openMenu(bare);
    // With everything closed the two actions trade places: expanding is possible, collapsing is
    // not.
    EXPECT_TRUE(three.enabled.at(KCategoryWidget::ExpandCategories));
    EXPECT_FALSE(three.enabled.at(KCategoryWidget::CollapseCategories));
    three.openMenu(bare, [](KCategoryWidget &list) { trigger(list, KCategoryWidget::ExpandCategories); });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(three.views.at(i)->isVisible());
    EXPECT_TRUE(bare->isOpend());
    EXPECT_EQ(expanded.count(), 1);
}

TEST(KCategoryWidget, RenamingChangesTheHeaderUnlessCancelled)
{
    ThreeCategories three;
    QSignalSpy renamed(&three.list, &KCategoryWidget::renameCategory);
    QString presetSeen;
    bool answer = false;
    KCategoryWidget::setNameAsker([&](QWidget *, const QString &title, const QString &label, const QString &preset,
                                      QString &name) {
        EXPECT_EQ(title, QStringLiteral("Rename Category"));
        EXPECT_EQ(label, QStringLiteral("Category Name:"));
        presetSeen = preset;
        // The name is filled in even when the answer is false, so the unchanged header shows that
        // the return value decides, not the text.
        name = QStringLiteral("Boilers");
        return answer;
    });
    three.openMenu(three.headers.at(1), [](KCategoryWidget &list) { trigger(list, KCategoryWidget::RenameCategory); });
    EXPECT_EQ(presetSeen, QStringLiteral("B"));
    EXPECT_EQ(three.headers.at(1)->text(), QStringLiteral("B"));
    EXPECT_EQ(renamed.count(), 0);
    // The asker holds answer by reference, so this turns the same asker from cancelling to
    // accepting.
    answer = true;
    three.openMenu(three.headers.at(1), [](KCategoryWidget &list) { trigger(list, KCategoryWidget::RenameCategory); });
    // The asker is static and refers to local variables of this test, so it must be gone before
    // they are.
    KCategoryWidget::setNameAsker({});
    EXPECT_EQ(three.headers.at(1)->text(), QStringLiteral("Boilers"));
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.first().first().toString(), QStringLiteral("Boilers"));
    EXPECT_EQ(three.list.getIndex(QStringLiteral("Boilers")), 1);
}

TEST(KCategoryWidget, DataChangesAreLeftToTheOwnerBySignals)
{
    ThreeCategories three;
    // addCategory names both this signal and the method that takes a header and a view; the string
    // form picks one by its signature.
    QSignalSpy added(&three.list, SIGNAL(addCategory()));
    QSignalSpy deleted(&three.list, &KCategoryWidget::deleteCategory);
    QSignalSpy deletedWithScreens(&three.list, &KCategoryWidget::deleteCategoryAndItems);
    QSignalSpy removedAll(&three.list, &KCategoryWidget::removeAlllCategory);
    three.openMenu(three.headers.at(2), [](KCategoryWidget &list) {
        trigger(list, KCategoryWidget::AddCategory);
        trigger(list, KCategoryWidget::DeleteCategory);
        trigger(list, KCategoryWidget::DeleteCategoryAndScreens);
        trigger(list, KCategoryWidget::RemoveAllCategories);
    });
    EXPECT_EQ(added.count(), 1);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.first().first().toString(), QStringLiteral("C"));
    ASSERT_EQ(deletedWithScreens.count(), 1);
    EXPECT_EQ(deletedWithScreens.first().first().toString(), QStringLiteral("C"));
    EXPECT_EQ(removedAll.count(), 1);
    // The list only announces the requests; deleting or removing is up to the receiver, so all
    // three categories remain.
    EXPECT_EQ(three.list.size(), 3);
}

TEST(KCategoryWidgetItem, PaintsItsArrowOpenOrClosed)
{
    KCategoryWidgetItem header(QStringLiteral("Boilers"));
    header.resize(160, 24);
    const QImage open = header.grab().toImage();
    header.setOpen(false);
    const QImage closed = header.grab().toImage();
    // The 9 by 9 pixel square at (4, 7) holds the arrow, x 4 to 12 and y 7 to 15, and must differ
    // between the states.
    EXPECT_NE(open.copy(4, 7, 9, 9), closed.copy(4, 7, 9, 9));
    // The text stays where it was.
    EXPECT_EQ(open.copy(20, 0, 135, 24), closed.copy(20, 0, 135, 24));
}
