/*
 * Checks the undoable commands that insert, delete and move the pages of a tab container, using a
 * small container written here. The command templates are instantiated with that container. A test
 * creates a command, calls init on it and pushes it on the form's undo stack, which runs it at
 * once, so init has to come before the push. The fixture supplies three named pages, and the tests
 * look at page order, current index, parent and selection after push, undo and redo.
 */
#include "designertesting.h"
#include "kdesignerwidget.h"
#include "ktabpagecommands.h"

#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// Has the page operations of the system's tab container, which this build
// may not have yet. Removing the current page makes the page before it
// current when it was the last one.
class StandInTab : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString currentTabText READ currentTabText WRITE setCurrentTabText)

public:
    using QWidget::QWidget;

    int currentIndex() const { return m_current; }
    int count() const { return m_pages.size(); }
    // QList::value() answers an index out of range with a null pointer, so -1 in an empty
    // container can be asked for.
    QWidget *widget(int index) const { return m_pages.value(index); }
    QString textAt(int index) const { return m_texts.value(index); }
    QIcon tabIcon(int index) const { return m_icons.value(index); }

    // The text is a non-const reference, so a caller has to pass a named QString; a temporary does
    // not compile. An index equal to count() appends.
    void insertTab(int index, QWidget *page, const QIcon &icon, QString &text)
    {
        if (index < 0 || index > count())
            return;
        page->setParent(this);
        m_pages.insert(index, page);
        m_texts.insert(index, text);
        m_icons.insert(index, icon);
        // Keeps the same page current: with page 1 current, an insertion at 1 moves it to 2. The
        // first page of an empty container becomes current itself.
        if (m_current < 0 || index <= m_current)
            m_current = m_current < 0 ? 0 : m_current + 1;
    }

    // Takes the page out of the lists without deleting it or changing its parent, so whoever holds
    // the pointer can insert it again.
    void removeTab(int index)
    {
        if (index < 0 || index >= count())
            return;
        m_pages.removeAt(index);
        m_texts.removeAt(index);
        m_icons.removeAt(index);
        // count() is already the new number here. If page 2 of three is current and removed, two
        // are left and 2 >= 2 steps back to 1. Removing the sole page goes from 0 to -1.
        if (index < m_current || m_current >= count())
            --m_current;
    }

    void setCurrentIndex(int index)
    {
        if (index >= 0 && index < count())
            m_current = index;
    }

    QString currentTabText() const { return textAt(m_current); }
    void setCurrentTabText(const QString &text)
    {
        if (m_current >= 0)
            m_texts[m_current] = text;
    }

private:
    // The three lists run in parallel: entry i of each belongs to page i, so insertion and removal
    // have to touch all of them.
    QList<QWidget *> m_pages;
    QStringList m_texts;
    QList<QIcon> m_icons;
    // -1 stands for a container without pages; otherwise this is a valid index.
    int m_current = -1;
};

using AddPage = AddKTabPageCommandOf<StandInTab>;
using DeletePage = DeleteKTabPageCommandOf<StandInTab>;
using MovePage = MoveKTabPageCommandOf<StandInTab>;

class TabPageCommands : public ::testing::Test
{
protected:
    TabPageCommands()
    {
        // A child of the form's main container, which deletes it, so the fixture does not.
        tab = new StandInTab(designer.mainContainer());
        tab->setObjectName(QStringLiteral("tabs"));
        tab->setGeometry(10, 10, 300, 200);
        designer.form()->manageWidget(tab);
        for (const char *name : {"first", "second", "third"}) {
            QString text = QString::fromLatin1(name).toUpper();
            auto *page = new QWidget;
            page->setObjectName(QLatin1String(name));
            // The first page becomes current and the later ones go behind it, so a test starts
            // with page 0 current.
            tab->insertTab(tab->count(), page, QIcon(), text);
        }
        // Takes the name a new page asks for first.
        designer.addWidget(QStringLiteral("QLabel"), QRect(400, 10, 50, 20))->setObjectName(QStringLiteral("tab"));
    }

    QStringList pageNames() const
    {
        QStringList names;
        for (int i = 0; i < tab->count(); ++i)
            names.append(tab->widget(i)->objectName());
        return names;
    }

    bool onlyTheTabIsSelected() const
    {
        QDesignerFormWindowCursorInterface *cursor = designer.form()->cursor();
        // The count rules out a selection in which the container is just one of several widgets.
        return cursor->selectedWidgetCount() == 1 && cursor->selectedWidget(0) == tab;
    }

    QUndoStack *history() const { return designer.form()->commandHistory(); }

    DesignerTesting designer;
    StandInTab *tab = nullptr;
};

} // namespace

TEST_F(TabPageCommands, InsertBeforeTheCurrentPageAndUndo)
{
    tab->setCurrentIndex(1);
    auto *command = new AddPage(designer.form());
    command->init(tab, AddPage::InsertBefore);
    EXPECT_EQ(command->text(), QStringLiteral("Insert Page"));
    // The stack owns the command from here on, which is why its text is read before the push.
    history()->push(command);

    ASSERT_EQ(tab->count(), 4);
    QWidget *page = tab->widget(1);
    ASSERT_TRUE(qobject_cast<KDesignerWidget *>(page));
    EXPECT_FALSE(static_cast<KDesignerWidget *>(page)->isMainContainer());
    EXPECT_TRUE(page->objectName().startsWith(QStringLiteral("tab")));
    // The fixture's label already has the name "tab", so the new page must have been given a
    // different one.
    EXPECT_NE(page->objectName(), QStringLiteral("tab"));
    // The insertion alone would move the current index from 1 to 2, so the command has to make the
    // new page current.
    EXPECT_EQ(tab->currentIndex(), 1);
    EXPECT_EQ(tab->textAt(1), QStringLiteral("Page"));
    EXPECT_EQ(tab->currentTabText(), QStringLiteral("Page"));
    EXPECT_TRUE(onlyTheTabIsSelected());

    history()->undo();
    EXPECT_EQ(pageNames(), (QStringList{"first", "second", "third"}));
    EXPECT_EQ(tab->currentIndex(), 1);
    // removeTab leaves the parent alone, so it is the command that hands the page to the form,
    // where it waits hidden for a redo.
    EXPECT_EQ(page->parentWidget(), designer.form());
    EXPECT_TRUE(page->isHidden());
    EXPECT_TRUE(onlyTheTabIsSelected());
}

TEST_F(TabPageCommands, InsertBehindTheLastPage)
{
    tab->setCurrentIndex(2);
    auto *command = new AddPage(designer.form());
    command->init(tab, AddPage::InsertAfter);
    history()->push(command);
    ASSERT_EQ(tab->count(), 4);
    EXPECT_EQ(tab->currentIndex(), 3);
    EXPECT_TRUE(qobject_cast<KDesignerWidget *>(tab->widget(3)));
}

TEST_F(TabPageCommands, UndoAndRedoReuseTheSamePage)
{
    auto *command = new AddPage(designer.form());
    command->init(tab);
    history()->push(command);
    // The page is found through the current index, since init was given no position here.
    QWidget *page = tab->widget(tab->currentIndex());
    const QString name = page->objectName();
    for (int round = 0; round < 3; ++round) {
        history()->undo();
        EXPECT_EQ(tab->count(), 3);
        history()->redo();
        ASSERT_EQ(tab->count(), 4);
        EXPECT_EQ(tab->widget(tab->currentIndex()), page);
        EXPECT_EQ(page->objectName(), name);
        EXPECT_TRUE(onlyTheTabIsSelected());
    }
}

TEST_F(TabPageCommands, FirstPageOfAnEmptyContainerGoesToIndexZero)
{
    // Runs from back to front so that the indexes still to come stay valid. The current index
    // stays 0 until the last page goes, then becomes -1.
    for (int i = tab->count() - 1; i >= 0; --i)
        tab->removeTab(i);
    ASSERT_EQ(tab->currentIndex(), -1);
    auto *command = new AddPage(designer.form());
    command->init(tab, AddPage::InsertBefore);
    history()->push(command);
    ASSERT_EQ(tab->count(), 1);
    // There is no current page to insert before, and insertTab would ignore -1 as a position.
    EXPECT_EQ(tab->currentIndex(), 0);
}

TEST_F(TabPageCommands, DeleteTheLastPageAndUndo)
{
    tab->setCurrentIndex(2);
    QWidget *third = tab->widget(2);
    auto *command = new DeletePage(designer.form());
    command->init(tab);
    EXPECT_EQ(command->text(), QStringLiteral("Delete Page"));
    history()->push(command);

    EXPECT_EQ(pageNames(), (QStringList{"first", "second"}));
    EXPECT_EQ(tab->currentIndex(), 1);
    EXPECT_EQ(third->parentWidget(), designer.form());
    EXPECT_TRUE(onlyTheTabIsSelected());

    // Renames "second", which is current while "third" is out. The undo must still bring back
    // THIRD, so the command has to keep the deleted page's own text.
    tab->setCurrentTabText(QStringLiteral("renamed"));
    history()->undo();
    EXPECT_EQ(pageNames(), (QStringList{"first", "second", "third"}));
    EXPECT_EQ(tab->currentIndex(), 2);
    EXPECT_EQ(tab->textAt(2), QStringLiteral("THIRD"));
    EXPECT_TRUE(onlyTheTabIsSelected());
}

TEST_F(TabPageCommands, MoveAPageAndBack)
{
    QWidget *first = tab->widget(0);
    QString label = tab->textAt(0);
    auto *command = new MovePage(designer.form());
    command->init(tab, first, QIcon(), label, 0, 2);
    EXPECT_EQ(command->text(), QStringLiteral("Move Page"));
    history()->push(command);
    // Position 2 counts without the moved page: "second" and "third" remain, and 2 is behind both.
    EXPECT_EQ(pageNames(), (QStringList{"second", "third", "first"}));
    EXPECT_EQ(tab->currentIndex(), 2);
    EXPECT_EQ(tab->textAt(2), QStringLiteral("FIRST"));
    history()->undo();
    EXPECT_EQ(pageNames(), (QStringList{"first", "second", "third"}));
    EXPECT_EQ(tab->currentIndex(), 0);
}

#include "tst_tabpagecommands.moc"
