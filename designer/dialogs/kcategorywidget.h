#ifndef KCATEGORYWIDGET_H
#define KCATEGORYWIDGET_H

#include <QList>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QAction;
class QScrollArea;
class QVBoxLayout;

// The header of one category: a button with an open or closed arrow and the
// category's name. A click opens or closes it.
class KCategoryWidgetItem : public QPushButton
{
    Q_OBJECT

public:
    explicit KCategoryWidgetItem(const QString &text, QWidget *parent = nullptr);

    bool isOpend() const { return m_open; }
    void setOpen(bool open);
    QWidget *view() const { return m_view; }
    void setView(QWidget *view) { m_view = view; }

public slots:
    void slotClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_open = true;
    QWidget *m_view = nullptr;
};

// A scrollable list of collapsible categories, each a header followed by
// the view it shows or hides. The header's context menu adds, deletes,
// renames, moves, expands and collapses categories. The list changes only
// its own display; what touches the data behind the categories is announced
// by signals carrying the category's name, for the owner to act on.
class KCategoryWidget : public QWidget
{
    Q_OBJECT

public:
    // Asks the user for a new name; false when cancelled.
    using NameAsker = std::function<bool(QWidget *parent, const QString &title, const QString &label,
                                         const QString &preset, QString &answer)>;
    // Shows the context menu at a global position and waits for it.
    using MenuRunner = std::function<void(const QList<QAction *> &actions, const QPoint &globalPosition)>;

    enum MenuAction {
        AddCategory, DeleteCategory, DeleteCategoryAndScreens, RenameCategory, RemoveAllCategories,
        CategoryUpper, CategoryLower, ExpandCategories, CollapseCategories
    };

    explicit KCategoryWidget(QWidget *parent = nullptr);

    // Ignored for a null or already listed header; the view may be null.
    void addCategory(KCategoryWidgetItem *item, QWidget *view);
    void repack();
    QWidget *getView(KCategoryWidgetItem *item) const;
    QList<QWidget *> getViewList() const { return m_views; }
    QList<KCategoryWidgetItem *> items() const { return m_items; }
    int getIndex(const QString &text) const;
    int getIndex(KCategoryWidgetItem *item) const { return m_items.indexOf(item); }
    bool containCategory(const QString &text) const { return getIndex(text) >= 0; }
    int size() const { return m_items.size(); }
    QVBoxLayout *mainLayout() const { return m_layout; }
    int spacing() const;
    void setSpacing(int spacing);

    QAction *action(MenuAction which) const { return m_actions.at(which); }
    KCategoryWidgetItem *currentCategory() const { return m_current; }

    // The standard input dialog and popup menu unless replaced; an empty
    // function restores them.
    static void setNameAsker(NameAsker asker);
    static void setMenuRunner(MenuRunner runner);

signals:
    void addCategory();
    void deleteCategory(QString name);
    void deleteCategoryAndItems(QString name);
    void renameCategory(QString name);
    void removeAlllCategory();
    void categoryUpper(QString name);
    void categoryLower(QString name);
    void expandAllCategory();
    void collapseAllCategory();

public slots:
    void slotCategoryItemClicked();
    void slotCategoryContentMenu(const QPoint &position);
    void slotDeleteCategory();
    void slotDeleteCategoryAndAllItems();
    void slotRenameCategory();
    void slotCategoryUpper();
    void slotCategoryLower();
    void slotExpandingCategory();
    void slotCollapseCategory();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Moves the current category by one place; false at the ends.
    bool move(int by);
    void openAll(bool open);

    QScrollArea *m_scrollArea;
    QVBoxLayout *m_layout;
    QList<KCategoryWidgetItem *> m_items;
    QList<QWidget *> m_views;
    QList<QAction *> m_actions;
    KCategoryWidgetItem *m_current = nullptr;
};

#endif // KCATEGORYWIDGET_H
