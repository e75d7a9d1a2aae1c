#include "ktabeditor.h"

#include "kdesignerwidgetfactory.h"
#include "ktabbar.h"

#include <QAction>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QUndoStack>

#include <QtDesigner/private/formwindowbase_p.h>
#include <QtDesigner/private/promotiontaskmenu_p.h>
#include <QtDesigner/private/qdesigner_propertycommand_p.h>

using qdesigner_internal::PropertySheetIconValue;
using qdesigner_internal::PropertySheetStringValue;

KTabEventFilter::KTabEventFilter(KTab *tab)
    : QObject(tab)
    , m_tab(tab)
    , m_deleteAction(new QAction(tr("Delete"), this))
    , m_insertBeforeAction(new QAction(tr("Before Current Page"), this))
    , m_insertAfterAction(new QAction(tr("After Current Page"), this))
    , m_pagePromotion(new qdesigner_internal::PromotionTaskMenu(
          nullptr, qdesigner_internal::PromotionTaskMenu::ModeSingleWidget, this))
{
    connect(m_deleteAction, &QAction::triggered, this, &KTabEventFilter::removeCurrentPage);
    connect(m_insertBeforeAction, &QAction::triggered, this, &KTabEventFilter::addPage);
    connect(m_insertAfterAction, &QAction::triggered, this, &KTabEventFilter::addPageAfter);
    if (QTabBar *bar = tabBar()) {
        bar->setAcceptDrops(true);
        bar->installEventFilter(this);
    }
}

void KTabEventFilter::install(KTab *tab)
{
    new KTabEventFilter(tab);
}

KTabEventFilter *KTabEventFilter::eventFilterOf(const KTab *tab)
{
    for (QObject *child : tab->children()) {
        if (!child->isWidgetType()) {
            if (auto *filter = qobject_cast<KTabEventFilter *>(child))
                return filter;
        }
    }
    return nullptr;
}

QMenu *KTabEventFilter::addTabWidgetContextMenuActions(const KTab *tab, QMenu *menu)
{
    KTabEventFilter *filter = eventFilterOf(tab);
    return filter ? filter->addContextMenuActions(menu) : nullptr;
}

QTabBar *KTabEventFilter::tabBar() const
{
    if (!m_tabBar)
        m_tabBar = m_tab->findChild<QTabBar *>();
    return m_tabBar;
}

QDesignerFormWindowInterface *KTabEventFilter::formWindow() const
{
    return QDesignerFormWindowInterface::findFormWindow(m_tab);
}

bool KTabEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != tabBar()
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick))
        return false;
    QDesignerFormWindowInterface *form = formWindow();
    if (!form)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress) {
        form->clearSelection(true);
        form->selectWidget(m_tab, true);
        if (mouse->button() == Qt::LeftButton) {
            m_mousePressed = true;
            m_pressPoint = mouse->pos();
            QTabBar *bar = tabBar();
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->tabRect(i).contains(m_pressPoint))
                    continue;
                if (i != bar->currentIndex()) {
                    auto *command = new qdesigner_internal::SetPropertyCommand(form);
                    command->init(m_tab, QStringLiteral("currentIndex"), i);
                    form->commandHistory()->push(command);
                }
                break;
            }
        }
    } else if (type == QEvent::MouseButtonRelease) {
        m_mousePressed = false;
    }
    return false;
}

QMenu *KTabEventFilter::addContextMenuActions(QMenu *menu)
{
    const int count = m_tab->count();
    m_deleteAction->setEnabled(count > 0);
    QMenu *pageMenu = nullptr;
    if (count == 0) {
        menu->addAction(tr("Insert Page"), this, &KTabEventFilter::addPage);
    } else {
        pageMenu = menu->addMenu(tr("Page %1 of %2").arg(m_tab->currentIndex() + 1).arg(count));
        pageMenu->addAction(m_deleteAction);
        if (QWidget *page = m_tab->currentWidget()) {
            m_pagePromotion->setWidget(page);
            m_pagePromotion->addActions(formWindow(), qdesigner_internal::PromotionTaskMenu::SuppressGlobalEdit,
                                        pageMenu);
        }
        QMenu *insertMenu = menu->addMenu(tr("Insert Page"));
        insertMenu->addAction(m_insertAfterAction);
        insertMenu->addAction(m_insertBeforeAction);
    }
    menu->addSeparator();
    return pageMenu;
}

void KTabEventFilter::pushAddPage(qdesigner_internal::AddKTabPageCommand::InsertionMode mode)
{
    QDesignerFormWindowInterface *form = formWindow();
    if (!form)
        return;
    auto *command = new qdesigner_internal::AddKTabPageCommand(form);
    command->init(m_tab, mode);
    form->commandHistory()->push(command);
}

void KTabEventFilter::addPage()
{
    pushAddPage(qdesigner_internal::AddKTabPageCommand::InsertBefore);
}

void KTabEventFilter::addPageAfter()
{
    pushAddPage(qdesigner_internal::AddKTabPageCommand::InsertAfter);
}

void KTabEventFilter::removeCurrentPage()
{
    QDesignerFormWindowInterface *form = formWindow();
    if (!form || !m_tab->currentWidget())
        return;
    auto *command = new qdesigner_internal::DeleteKTabPageCommand(form);
    command->init(m_tab);
    form->commandHistory()->push(command);
}

KTabPropertySheet::KTabPropertySheet(KTab *tab, QObject *parent)
    : KDesignerPropertySheet(tab, parent)
    , m_tab(tab)
{
    createFakeProperty(QStringLiteral("currentTabText"), QVariant::fromValue(PropertySheetStringValue()));
    createFakeProperty(QStringLiteral("currentTabName"), QString());
    const int iconIndex = createFakeProperty(QStringLiteral("currentTabIcon"),
                                             QVariant::fromValue(PropertySheetIconValue()));
    if (formWindowBase())
        formWindowBase()->addReloadableProperty(this, iconIndex);
    createFakeProperty(QStringLiteral("currentTabToolTip"), QVariant::fromValue(PropertySheetStringValue()));
    createFakeProperty(QStringLiteral("currentTabWhatsThis"), QVariant::fromValue(PropertySheetStringValue()));
    createFakeProperty(QStringLiteral("movable"), false);
}

KTabPropertySheet::TabWidgetProperty KTabPropertySheet::tabWidgetPropertyFromName(const QString &name)
{
    static const QHash<QString, TabWidgetProperty> properties{
        {QStringLiteral("currentTabText"), PropertyCurrentTabText},
        {QStringLiteral("currentTabName"), PropertyCurrentTabName},
        {QStringLiteral("currentTabIcon"), PropertyCurrentTabIcon},
        {QStringLiteral("currentTabToolTip"), PropertyCurrentTabToolTip},
        {QStringLiteral("currentTabWhatsThis"), PropertyCurrentTabWhatsThis},
    };
    return properties.value(name, PropertyTabWidgetNone);
}

bool KTabPropertySheet::checkProperty(const QString &name)
{
    return tabWidgetPropertyFromName(name) == PropertyTabWidgetNone;
}

void KTabPropertySheet::setProperty(int index, const QVariant &value)
{
    const TabWidgetProperty kind = tabWidgetPropertyFromName(propertyName(index));
    if (kind == PropertyTabWidgetNone) {
        KDesignerPropertySheet::setProperty(index, value);
        return;
    }
    QWidget *page = m_tab->currentWidget();
    if (!page)
        return;
    const int current = m_tab->currentIndex();
    PageData &data = m_pageToData[page];
    const auto text = [&value] {
        return value.canConvert<PropertySheetStringValue>() ? value.value<PropertySheetStringValue>()
                                                            : PropertySheetStringValue();
    };
    switch (kind) {
    case PropertyCurrentTabText:
        m_tab->setTabText(current, resolvePropertyValue(index, value).toString());
        data.text = text();
        break;
    case PropertyCurrentTabName:
        page->setObjectName(value.toString());
        break;
    case PropertyCurrentTabIcon:
        m_tab->setTabIcon(current, resolvePropertyValue(index, value).value<QIcon>());
        data.icon = value.canConvert<PropertySheetIconValue>() ? value.value<PropertySheetIconValue>()
                                                                : PropertySheetIconValue();
        break;
    case PropertyCurrentTabToolTip:
        m_tab->setTabToolTip(current, resolvePropertyValue(index, value).toString());
        data.tooltip = text();
        break;
    case PropertyCurrentTabWhatsThis:
        m_tab->setTabWhatsThis(current, resolvePropertyValue(index, value).toString());
        data.whatsthis = text();
        break;
    case PropertyTabWidgetNone:
        break;
    }
}

QVariant KTabPropertySheet::property(int index) const
{
    const TabWidgetProperty kind = tabWidgetPropertyFromName(propertyName(index));
    if (kind == PropertyTabWidgetNone)
        return KDesignerPropertySheet::property(index);
    QWidget *page = m_tab->currentWidget();
    const PageData data = page ? m_pageToData.value(page) : PageData();
    switch (kind) {
    case PropertyCurrentTabText:
        return QVariant::fromValue(data.text);
    case PropertyCurrentTabName:
        return page ? page->objectName() : QString();
    case PropertyCurrentTabIcon:
        return QVariant::fromValue(data.icon);
    case PropertyCurrentTabToolTip:
        return QVariant::fromValue(data.tooltip);
    case PropertyCurrentTabWhatsThis:
        return QVariant::fromValue(data.whatsthis);
    case PropertyTabWidgetNone:
        break;
    }
    return QVariant();
}

bool KTabPropertySheet::reset(int index)
{
    const TabWidgetProperty kind = tabWidgetPropertyFromName(propertyName(index));
    if (kind == PropertyTabWidgetNone)
        return KDesignerPropertySheet::reset(index);
    QWidget *page = m_tab->currentWidget();
    if (!page)
        return false;
    const int current = m_tab->currentIndex();
    PageData &data = m_pageToData[page];
    switch (kind) {
    case PropertyCurrentTabName:
        setProperty(index, QString());
        break;
    case PropertyCurrentTabText:
        data.text = PropertySheetStringValue();
        m_tab->setTabText(current, QString());
        break;
    case PropertyCurrentTabToolTip:
        data.tooltip = PropertySheetStringValue();
        m_tab->setTabToolTip(current, QString());
        break;
    case PropertyCurrentTabWhatsThis:
        data.whatsthis = PropertySheetStringValue();
        m_tab->setTabWhatsThis(current, QString());
        break;
    case PropertyCurrentTabIcon:
        data.icon = PropertySheetIconValue();
        m_tab->setTabIcon(current, QIcon());
        break;
    case PropertyTabWidgetNone:
        break;
    }
    return true;
}

bool KTabPropertySheet::isEnabled(int index) const
{
    if (tabWidgetPropertyFromName(propertyName(index)) == PropertyTabWidgetNone)
        return KDesignerPropertySheet::isEnabled(index);
    return m_tab->currentIndex() != -1;
}

void KTabPropertySheet::registerExtension(QExtensionManager *manager)
{
    QDesignerPropertySheetFactory<KTab, KTabPropertySheet>::registerExtension(manager);
}

void KTabEditor::install(QDesignerFormEditorInterface *core)
{
    KDesignerWidgetFactory::setEditorSetup(QStringLiteral("KTab"), [](QWidget *widget) {
        if (auto *tab = qobject_cast<KTab *>(widget))
            KTabEventFilter::install(tab);
    });
    KTabPropertySheet::registerExtension(core->extensionManager());
}
