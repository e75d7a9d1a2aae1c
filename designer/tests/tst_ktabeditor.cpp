// The tab container on a form: a click on another tab switches the page
// undoably, the context menu's page entries, and the property sheet's
// per-page properties.
#include "designertesting.h"
#include "ktabbar.h"
#include "ktabeditor.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>
#include <QMenu>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using qdesigner_internal::PropertySheetStringValue;

namespace {

// Fixture that gives each test its own designer and one tab container on the form. The container
// starts without pages, so a test that needs them calls addPages first, and the tests of the empty
// state use it as it is.
class TabEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cast gives null if the widget made for "KTab" is of another class. The fatal check
        // then ends SetUp, and gtest skips the test body, so no test runs with a null tab.
        tab = qobject_cast<KTab *>(testing.addWidget(QStringLiteral("KTab"), QRect(10, 10, 400, 300)));
        ASSERT_NE(tab, nullptr);
    }

    // Adds pages named page0, page1 and so on directly to the container. Page 0 is the current one
    // afterwards, which the tests below rely on.
    void addPages(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto *page = new QWidget;
            page->setObjectName(QStringLiteral("page%1").arg(i));
            tab->addPage(page);
        }
    }
    QUndoStack *history() { return testing.form()->commandHistory(); }
    QDesignerPropertySheetExtension *sheet()
    {
        return qt_extension<QDesignerPropertySheetExtension *>(testing.core()->extensionManager(), tab);
    }
    // Sends a real mouse click to the middle of the tab, so it passes through the event filters as
    // a user's click does. The rectangle is in the bar's own coordinates, the ones mouseClick
    // expects.
    void clickTab(int index)
    {
        TabBar *bar = tab->tabWidget()->bar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }
    // Writes a separator as "|", so that one list comparison covers the entries, their order and
    // the separators.
    static QStringList texts(const QList<QAction *> &actions)
    {
        QStringList result;
        for (const QAction *action : actions)
            result << (action->isSeparator() ? QStringLiteral("|") : action->text());
        return result;
    }

    DesignerTesting testing;
    KTab *tab = nullptr;
};

} // namespace

TEST_F(TabEditor, AClickOnAnotherTabIsAnUndoablePageChange)
{
    addPages(3);
    testing.form()->show();
    ASSERT_NE(KTabEventFilter::eventFilterOf(tab), nullptr);
    // Counts are compared with this starting value, so commands already on the stack do not
    // matter.
    const int before = history()->count();
    clickTab(0);
    EXPECT_EQ(history()->count(), before) << "the current tab pushes nothing";
    clickTab(2);
    ASSERT_EQ(history()->count(), before + 1);
    EXPECT_EQ(tab->currentIndex(), 2);
    history()->undo();
    EXPECT_EQ(tab->currentIndex(), 0);
}

TEST_F(TabEditor, ContextMenuOffersThePageEntries)
{
    QMenu empty;
    EXPECT_EQ(KTabEventFilter::addTabWidgetContextMenuActions(tab, &empty), nullptr);
    EXPECT_EQ(texts(empty.actions()), (QStringList{"Insert Page", "|"}));

    addPages(3);
    tab->setCurrentIndex(1);
    QMenu menu;
    QMenu *pageMenu = KTabEventFilter::addTabWidgetContextMenuActions(tab, &menu);
    ASSERT_NE(pageMenu, nullptr);
    const QList<QAction *> entries = menu.actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0)->text(), "Page 2 of 3");
    EXPECT_EQ(entries.at(0)->menu(), pageMenu);
    EXPECT_EQ(pageMenu->actions().value(0)->text(), "Delete");
    ASSERT_NE(entries.at(1)->menu(), nullptr);
    EXPECT_EQ(entries.at(1)->text(), "Insert Page");
    EXPECT_EQ(texts(entries.at(1)->menu()->actions()), (QStringList{"After Current Page", "Before Current Page"}));
    EXPECT_TRUE(entries.at(2)->isSeparator());
}

TEST_F(TabEditor, PageEntriesAreUndoableCommands)
{
    addPages(2);
    QMenu menu;
    QMenu *pageMenu = KTabEventFilter::addTabWidgetContextMenuActions(tab, &menu);
    ASSERT_NE(pageMenu, nullptr);
    QMenu *insertMenu = menu.actions().at(1)->menu();
    insertMenu->actions().at(0)->trigger();  // after the current page
    ASSERT_EQ(tab->count(), 3);
    // The new page goes after page 0, so it lands at index 1 and becomes current. Its name starts
    // with "tab", while addPages uses "page", which tells it from the old page 1 that moved to
    // index 2.
    EXPECT_EQ(tab->currentIndex(), 1);
    EXPECT_EQ(tab->widget(1)->objectName().left(3), "tab");
    history()->undo();
    EXPECT_EQ(tab->count(), 2);

    // Kept to compare pointers: undoing the delete must bring back this very widget, not a new one
    // like it.
    QWidget *first = tab->widget(0);
    tab->setCurrentIndex(0);
    pageMenu->actions().at(0)->trigger();  // delete
    EXPECT_EQ(tab->count(), 1);
    EXPECT_NE(tab->widget(0), first);
    history()->undo();
    EXPECT_EQ(tab->widget(0), first);
}

TEST_F(TabEditor, PropertySheetEditsTheCurrentPage)
{
    QDesignerPropertySheetExtension *properties = sheet();
    ASSERT_NE(dynamic_cast<KTabPropertySheet *>(properties), nullptr);
    const int name = properties->indexOf(QStringLiteral("currentTabName"));
    const int text = properties->indexOf(QStringLiteral("currentTabText"));
    const int movable = properties->indexOf(QStringLiteral("movable"));
    // indexOf gives -1 for an unknown name, and the calls below need valid indexes.
    ASSERT_GE(name, 0);
    ASSERT_GE(text, 0);
    ASSERT_GE(movable, 0);
    EXPECT_EQ(properties->property(movable), QVariant(false));

    // No page: disabled, empty, writes ignored.
    EXPECT_FALSE(properties->isEnabled(name));
    EXPECT_FALSE(properties->reset(name));
    properties->setProperty(name, QStringLiteral("ignored"));
    EXPECT_EQ(properties->property(name).toString(), "");

    addPages(2);
    tab->setCurrentIndex(1);
    EXPECT_TRUE(properties->isEnabled(name));
    properties->setProperty(name, QStringLiteral("settings"));
    EXPECT_EQ(tab->widget(1)->objectName(), "settings");
    EXPECT_EQ(properties->property(name).toString(), "settings");

    // The text travels as a PropertySheetStringValue and is read back from the sheet, while the
    // name above is a plain string that goes straight to the page's objectName.
    properties->setProperty(text, QVariant::fromValue(PropertySheetStringValue(QStringLiteral("Settings"))));
    EXPECT_EQ(properties->property(text).value<PropertySheetStringValue>().value(), "Settings");
    EXPECT_EQ(tab->textAt(1), "") << "the tab shows the compiled text";
    tab->setCurrentIndex(0);
    EXPECT_EQ(properties->property(text).value<PropertySheetStringValue>().value(), "") << "kept per page";
    tab->setCurrentIndex(1);
    EXPECT_TRUE(properties->reset(text));
    EXPECT_EQ(properties->property(text).value<PropertySheetStringValue>().value(), "");
    // Resetting the name empties it; it does not return to the "page1" that addPages gave.
    EXPECT_TRUE(properties->reset(name));
    EXPECT_EQ(tab->widget(1)->objectName(), "");
}
