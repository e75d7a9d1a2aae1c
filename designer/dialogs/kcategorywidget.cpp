/*
 * Keeps a column of headers and their views in two parallel lists, m_items and m_views, where one
 * index stands for one category, and mirrors them in a box layout inside a scroll area. A click on
 * a header flips its open state and then its view's visibility. A context menu request stores the
 * header in m_current before the menu opens, and the slots for a single category act on that
 * header. Moving reorders both lists and rebuilds the layout, while deleting only emits a signal
 * and leaves the lists as they are.
 */
#include "kcategorywidget.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One function shared by all instances, created on first use; an empty one makes the caller fall
// back to the standard dialog.
KCategoryWidget::NameAsker &nameAsker()
{
    static KCategoryWidget::NameAsker asker;
    return asker;
}

KCategoryWidget::MenuRunner &menuRunner()
{
    static KCategoryWidget::MenuRunner runner;
    return runner;
}

} // namespace

KCategoryWidgetItem::KCategoryWidgetItem(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    connect(this, &QPushButton::clicked, this, &KCategoryWidgetItem::slotClicked);
}

void KCategoryWidgetItem::slotClicked()
{
    m_open = !m_open;
    update();
}

void KCategoryWidgetItem::setOpen(bool open)
{
    m_open = open;
    update();
}

void KCategoryWidgetItem::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton button;
    initStyleOption(&button);
    // The style draws only the bare button here; the arrow and the text are drawn separately
    // below, each in its own area.
    button.state &= ~QStyle::State_HasFocus;
    button.text.clear();
    button.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, button);

    QStyleOption branch;
    branch.initFrom(this);
    // A 9 by 9 arrow, centred vertically: a height of 25 puts its top at 8.
    branch.rect = QRect(4, (height() - 9) / 2, 9, 9);
    branch.state |= QStyle::State_Children;
    if (m_open)
        branch.state |= QStyle::State_Open;
    else
        branch.state &= ~QStyle::State_Open;
    painter.drawPrimitive(QStyle::PE_IndicatorBranch, branch);

    // The text keeps clear of the arrow on the left and of 5 pixels on the right: a width of 200
    // leaves 177, starting at 18.
    const QRect textArea(18, 0, width() - 18 - 5, height());
    style()->drawItemText(&painter, textArea, Qt::AlignCenter, palette(), isEnabled(), text());
}

void KCategoryWidget::setNameAsker(NameAsker asker)
{
    nameAsker() = std::move(asker);
}

void KCategoryWidget::setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

KCategoryWidget::KCategoryWidget(QWidget *parent)
    : QWidget(parent)
    , m_scrollArea(new QScrollArea(this))
{
    m_scrollArea->setObjectName(QStringLiteral("KCategory_scrollarea"));
    m_scrollArea->setWidgetResizable(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scrollArea);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("KCategory_scrollarea_qwidget"));
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);
    m_scrollArea->setWidget(content);

    struct Entry
    {
        const char *text;
        void (KCategoryWidget::*target)();
    };
    // The order must match MenuAction, because action() and the menu code index m_actions with it.
    // The type of target picks the parameterless signal among the addCategory() overloads.
    const Entry entries[] = {
        {"Add Category...", &KCategoryWidget::addCategory},
        {"Delete Category", &KCategoryWidget::slotDeleteCategory},
        {"Delete Category and All Screens", &KCategoryWidget::slotDeleteCategoryAndAllItems},
        {"Rename Category", &KCategoryWidget::slotRenameCategory},
        {"Remove all Categories", &KCategoryWidget::removeAlllCategory},
        {"Category Upper", &KCategoryWidget::slotCategoryUpper},
        {"Category Lower", &KCategoryWidget::slotCategoryLower},
        {"Expanding Categories", &KCategoryWidget::slotExpandingCategory},
        {"Collapsing Categories", &KCategoryWidget::slotCollapseCategory},
    };
    for (const Entry &entry : entries) {
        auto *action = new QAction(QLatin1String(entry.text), this);
        connect(action, &QAction::triggered, this, entry.target);
        m_actions.append(action);
    }
}

void KCategoryWidget::addCategory(KCategoryWidgetItem *item, QWidget *view)
{
    if (!item || m_items.contains(item))
        return;
    m_items.append(item);
    // A null view is stored too, to keep both lists the same length.
    m_views.append(view);
    item->setView(view);
    m_layout->addWidget(item);
    if (view)
        m_layout->addWidget(view);
    // Slots run in the order of connection, and the header connected its own slotClicked() in its
    // constructor, so slotCategoryItemClicked() sees the state already flipped.
    connect(item, &QPushButton::clicked, this, &KCategoryWidget::slotCategoryItemClicked);
    item->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(item, &QWidget::customContextMenuRequested, this, &KCategoryWidget::slotCategoryContentMenu);
}

void KCategoryWidget::repack()
{
    // Deletes only the layout items; the widgets they refer to live on and are added again in list
    // order.
    for (int i = m_layout->count() - 1; i >= 0; --i)
        delete m_layout->takeAt(i);
    for (int i = 0; i < m_items.size(); ++i) {
        m_layout->addWidget(m_items.at(i));
        if (m_views.at(i))
            m_layout->addWidget(m_views.at(i));
    }
}

QWidget *KCategoryWidget::getView(KCategoryWidgetItem *item) const
{
    const int index = m_items.indexOf(item);
    return index < 0 ? nullptr : m_views.at(index);
}

int KCategoryWidget::getIndex(const QString &text) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        // With duplicate names the first one wins.
        if (m_items.at(i)->text() == text)
            return i;
    }
    return -1;
}

int KCategoryWidget::spacing() const
{
    return m_layout->spacing();
}

void KCategoryWidget::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void KCategoryWidget::slotCategoryItemClicked()
{
    auto *item = qobject_cast<KCategoryWidgetItem *>(sender());
    QWidget *view = getView(item);
    // The view is null also when the sender is no listed header, so item isn't dereferenced then.
    if (view)
        view->setVisible(item->isOpend());
}

void KCategoryWidget::slotCategoryContentMenu(const QPoint &position)
{
    auto *item = qobject_cast<KCategoryWidgetItem *>(sender());
    if (!item)
        return;
    m_current = item;
    const auto isOpen = [](const KCategoryWidgetItem *header) { return header->isOpend(); };
    m_actions.at(CategoryUpper)->setEnabled(m_items.indexOf(item) != 0);
    m_actions.at(CategoryLower)->setEnabled(m_items.indexOf(item) != m_items.size() - 1);
    // With one of three categories open, both expand and collapse are enabled; with all open, only
    // collapse is.
    m_actions.at(ExpandCategories)->setEnabled(!std::all_of(m_items.cbegin(), m_items.cend(), isOpen));
    m_actions.at(CollapseCategories)->setEnabled(std::any_of(m_items.cbegin(), m_items.cend(), isOpen));
    const QPoint global = item->mapToGlobal(position);
    if (menuRunner()) {
        menuRunner()(m_actions, global);
        return;
    }
    QMenu menu;
    menu.addActions(m_actions);
    menu.exec(global);
}

void KCategoryWidget::slotDeleteCategory()
{
    if (m_current)
        emit deleteCategory(m_current->text());
}

void KCategoryWidget::slotDeleteCategoryAndAllItems()
{
    if (m_current)
        emit deleteCategoryAndItems(m_current->text());
}

void KCategoryWidget::slotRenameCategory()
{
    if (!m_current)
        return;
    const QString title = tr("Rename Category");
    const QString label = tr("Category Name:");
    QString name;
    bool ok = false;
    if (nameAsker()) {
        ok = nameAsker()(this, title, label, m_current->text(), name);
    } else {
        name = QInputDialog::getText(this, title, label, QLineEdit::Normal, m_current->text(), &ok);
    }
    if (!ok)
        return;
    // The signal carries the new name only; the header has lost the old one by then.
    m_current->setText(name);
    emit renameCategory(name);
}

bool KCategoryWidget::move(int by)
{
    const int from = m_items.indexOf(m_current);
    const int to = from + by;
    // At index 0, a move by -1 gives to = -1 and is refused. Without a current category, from is
    // -1, as the list holds no null header.
    if (from < 0 || to < 0 || to >= m_items.size())
        return false;
    m_items.move(from, to);
    m_views.move(from, to);
    repack();
    return true;
}

void KCategoryWidget::slotCategoryUpper()
{
    if (move(-1))
        emit categoryUpper(m_current->text());
}

void KCategoryWidget::slotCategoryLower()
{
    if (move(1))
        emit categoryLower(m_current->text());
}

void KCategoryWidget::openAll(bool open)
{
    // setOpen() changes only the arrow, so the view is switched here as well.
    for (int i = 0; i < m_items.size(); ++i) {
        if (QWidget *view = m_views.at(i))
            view->setVisible(open);
        m_items.at(i)->setOpen(open);
    }
}

void KCategoryWidget::slotExpandingCategory()
{
    openAll(true);
    emit expandAllCategory();
}

void KCategoryWidget::slotCollapseCategory()
{
    openAll(false);
    emit collapseAllCategory();
}

void KCategoryWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}
