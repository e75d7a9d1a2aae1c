#ifndef KTABPAGECOMMANDS_H
#define KTABPAGECOMMANDS_H

#include "kdesignerwidget.h"

#include <QApplication>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerMetaDataBaseInterface>
#include <QDesignerPropertySheetExtension>
#include <QIcon>
#include <QPointer>

#include <QtDesigner/private/qdesigner_formwindowcommand_p.h>
#include <QtDesigner/private/qdesigner_utils_p.h>

// Undo commands for the pages of the system's tab container. They are
// written against the container's page operations (currentIndex, widget,
// textAt, tabIcon, count, insertTab, removeTab, setCurrentIndex), so any
// class with those operations can be edited with them; the editor uses them
// for KTab:
//
//     using AddKTabPageCommand = AddKTabPageCommandOf<KTab>;
//
// A page that is out of its container lives on as a hidden child of the form
// window; the commands never delete a page.

// Remembers one page of the container and takes it out or puts it back.
template <class Tab>
class KTabWidgetCommandOf : public qdesigner_internal::QDesignerFormWindowCommand
{
public:
    explicit KTabWidgetCommandOf(QDesignerFormWindowInterface *formWindow)
        : QDesignerFormWindowCommand(QString(), formWindow)
    {
    }

    // Remembers the current page with its text and icon.
    void init(Tab *tab)
    {
        m_tab = tab;
        m_index = tab->currentIndex();
        m_page = tab->widget(m_index);
        m_text = tab->textAt(m_index);
        m_icon = tab->tabIcon(m_index);
    }

protected:
    virtual void removePage()
    {
        m_tab->removeTab(m_index);
        m_page->hide();
        m_page->setParent(formWindow());
        // Past the last page the container keeps the page it chose itself.
        m_tab->setCurrentIndex(qMin(m_index, m_tab->count()));
        selectContainer();
    }

    virtual void addPage()
    {
        m_page->setParent(nullptr);
        m_tab->insertTab(m_index, m_page, m_icon, m_text);
        m_page->show();
        m_tab->setCurrentIndex(m_index);
        if (QDesignerPropertySheetExtension *sheet = propertySheet(m_tab)) {
            const int index = sheet->indexOf(QStringLiteral("currentTabText"));
            if (index >= 0)
                sheet->setProperty(index, QVariant::fromValue(qdesigner_internal::PropertySheetStringValue(m_text)));
        }
        selectContainer();
    }

    QPointer<Tab> m_tab;
    QPointer<QWidget> m_page;
    int m_index = -1;
    QString m_text;
    QIcon m_icon;

private:
    void selectContainer()
    {
        formWindow()->clearSelection();
        formWindow()->selectWidget(m_tab, true);
    }
};

template <class Tab>
class AddKTabPageCommandOf : public KTabWidgetCommandOf<Tab>
{
public:
    // Before the current page, or behind it.
    enum InsertionMode { InsertBefore = 0, InsertAfter = 1 };

    using KTabWidgetCommandOf<Tab>::KTabWidgetCommandOf;

    void init(Tab *tab) { init(tab, InsertBefore); }

    // Creates the new page ("tab", made unique on the form) at once; undo and
    // redo move that same page out and in.
    void init(Tab *tab, InsertionMode mode)
    {
        QDesignerFormWindowInterface *form = this->formWindow();
        this->m_tab = tab;
        // An empty container takes its first page at 0; a full one gets
        // none past its end.
        this->m_index = qBound(0, tab->currentIndex() + (mode == InsertAfter ? 1 : 0), tab->count());
        this->m_page = new KDesignerWidget(form, tab, false);
        this->m_text = QApplication::translate("Command", "Page");
        this->m_icon = QIcon();
        this->m_page->setObjectName(QStringLiteral("tab"));
        form->ensureUniqueObjectName(this->m_page);
        this->setText(QApplication::translate("Command", "Insert Page"));
        this->core()->metaDataBase()->add(this->m_page);
    }

    void redo() override
    {
        this->addPage();
        this->cheapUpdate();
    }

    void undo() override
    {
        this->removePage();
        this->cheapUpdate();
    }
};

// Deletes the current page; undoing puts it back at its index with the text
// and icon it had when the command was made.
template <class Tab>
class DeleteKTabPageCommandOf : public KTabWidgetCommandOf<Tab>
{
public:
    using KTabWidgetCommandOf<Tab>::KTabWidgetCommandOf;

    void init(Tab *tab)
    {
        KTabWidgetCommandOf<Tab>::init(tab);
        this->setText(QApplication::translate("Command", "Delete Page"));
    }

    void redo() override
    {
        this->removePage();
        this->cheapUpdate();
    }

    void undo() override
    {
        this->addPage();
        this->cheapUpdate();
    }
};

// Moves a page to another index; touches neither the selection nor the
// property sheet.
template <class Tab>
class MoveKTabPageCommandOf : public KTabWidgetCommandOf<Tab>
{
public:
    using KTabWidgetCommandOf<Tab>::KTabWidgetCommandOf;

    void init(Tab *tab, QWidget *page, const QIcon &icon, const QString &label, int index, int newIndex)
    {
        KTabWidgetCommandOf<Tab>::init(tab);
        this->setText(QApplication::translate("Command", "Move Page"));
        m_movedPage = page;
        m_newIndex = newIndex;
        m_oldIndex = index;
        m_label = label;
        m_movedIcon = icon;
    }

    void redo() override { move(m_oldIndex, m_newIndex); }
    void undo() override { move(m_newIndex, m_oldIndex); }

private:
    void move(int from, int to)
    {
        this->m_tab->removeTab(from);
        this->m_tab->insertTab(to, m_movedPage, m_movedIcon, m_label);
        this->m_tab->setCurrentIndex(to);
    }

    int m_newIndex = -1;
    int m_oldIndex = -1;
    QPointer<QWidget> m_movedPage;
    QString m_label;
    QIcon m_movedIcon;
};

#endif // KTABPAGECOMMANDS_H
