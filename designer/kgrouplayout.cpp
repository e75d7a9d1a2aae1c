#include "kgrouplayout.h"

#include "kgroupwidget.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerMetaDataBaseInterface>
#include <QDesignerWidgetDataBaseInterface>
#include <QDesignerWidgetFactoryInterface>
#include <QLayout>
#include <QSplitter>

#include <QtDesigner/private/layoutinfo_p.h>

using qdesigner_internal::LayoutInfo;

namespace {

KLayoutType fromQt(LayoutInfo::Type type)
{
    return type == LayoutInfo::UnknownLayout ? KLayoutType::UnknownLayout : static_cast<KLayoutType>(type);
}

// Splitters and groups are laid out without a QLayout.
KLayoutType layoutlessType(const QWidget *widget)
{
    if (const auto *splitter = qobject_cast<const QSplitter *>(widget))
        return splitter->orientation() == Qt::Horizontal ? KLayoutType::HSplitter : KLayoutType::VSplitter;
    if (qobject_cast<const KResizeGroupWidget *>(widget))
        return KLayoutType::ResizeGroup;
    if (qobject_cast<const KGroupWidget *>(widget))
        return KLayoutType::Group;
    return KLayoutType::NoLayout;
}

} // namespace

KLayoutType KLayoutInfo::layoutType(const QDesignerFormEditorInterface *core, const QWidget *widget)
{
    const KLayoutType layoutless = layoutlessType(widget);
    if (layoutless != KLayoutType::NoLayout)
        return layoutless;
    return layoutType(core, widget ? widget->layout() : nullptr);
}

KLayoutType KLayoutInfo::layoutType(const QDesignerFormEditorInterface *core, const QLayout *layout)
{
    return fromQt(LayoutInfo::layoutType(core, layout));
}

KLayoutType KLayoutInfo::managedLayoutType(const QDesignerFormEditorInterface *core, const QWidget *widget,
                                           QLayout **layout)
{
    if (layout)
        *layout = nullptr;
    const KLayoutType layoutless = layoutlessType(widget);
    if (layoutless != KLayoutType::NoLayout)
        return layoutless;
    return fromQt(LayoutInfo::managedLayoutType(core, widget, layout));
}

bool KLayoutInfo::isGroupType(KLayoutType type)
{
    return type == KLayoutType::Group || type == KLayoutType::ResizeGroup;
}

std::unique_ptr<KWidgetGroupLayout> KWidgetGroupLayout::create(KLayoutType type, const QWidgetList &widgets,
                                                               QWidget *parentWidget,
                                                               QDesignerFormWindowInterface *formWindow,
                                                               QWidget *layoutBase)
{
    if (type == KLayoutType::Group)
        return std::make_unique<GroupLayout>(widgets, parentWidget, formWindow, layoutBase);
    if (type == KLayoutType::ResizeGroup)
        return std::make_unique<ResizeGroupLayout>(widgets, parentWidget, formWindow, layoutBase);
    return nullptr;
}

KWidgetGroupLayout::KWidgetGroupLayout(KLayoutType type, const QWidgetList &widgets, QWidget *parentWidget,
                                       QDesignerFormWindowInterface *formWindow, QWidget *layoutBase)
    : m_type(type)
    , m_widgets(widgets)
    , m_parentWidget(parentWidget)
    , m_layoutBase(layoutBase)
    , m_formWindow(formWindow)
{
}

KWidgetGroupLayout::~KWidgetGroupLayout() = default;

QDesignerFormEditorInterface *KWidgetGroupLayout::core() const
{
    return m_formWindow->core();
}

void KWidgetGroupLayout::setup()
{
    m_startPoint = QPoint(32767, 32767);
    // Widgets that a managed layout holds stay where they are; a group
    // widget has no layout, so its children may be grouped again.
    QList<QWidgetList> byParent;
    QList<QWidget *> parents;
    for (QWidget *widget : qAsConst(m_widgets)) {
        QWidget *parent = widget->parentWidget();
        if (parent && KLayoutInfo::layoutType(core(), parent) != KLayoutType::NoLayout && parent->layout()
            && core()->metaDataBase()->item(parent->layout()))
            continue;
        const int at = parents.indexOf(parent);
        if (at < 0) {
            parents.append(parent);
            byParent.append({widget});
        } else {
            byParent[at].append(widget);
        }
    }
    QWidgetList chosen;
    for (const QWidgetList &group : qAsConst(byParent)) {
        if (group.size() > chosen.size())
            chosen = group;
    }

    const bool baseTakesOne = m_layoutBase
                              && (core()->widgetDataBase()->isContainer(m_layoutBase)
                                  || m_layoutBase == m_formWindow->mainContainer());
    if (chosen.size() < 2 && !baseTakesOne) {
        m_widgets.clear();
        m_startPoint = QPoint(0, 0);
        return;
    }
    m_widgets = chosen;
    m_parentWidget = core()->widgetFactory()->widgetOfContainer(m_widgets.first()->parentWidget());
    for (QWidget *widget : qAsConst(m_widgets)) {
        connect(widget, &QObject::destroyed, this, &KWidgetGroupLayout::widgetDestroyed);
        m_startPoint = QPoint(qMin(m_startPoint.x(), widget->x()), qMin(m_startPoint.y(), widget->y()));
        m_geometries.insert(widget, widget->geometry());
        // The stacking order follows the given order, the last on top.
        widget->raise();
    }
}

void KWidgetGroupLayout::widgetDestroyed(QObject *widget)
{
    m_widgets.removeAll(static_cast<QWidget *>(widget));
    m_geometries.remove(widget);
}

void KWidgetGroupLayout::prepareLayout(bool &needMove, bool &needReparent)
{
    for (QWidget *widget : qAsConst(m_widgets))
        widget->raise();
    needMove = !m_layoutBase;
    needReparent = needMove || qobject_cast<KGroupWidget *>(m_layoutBase);
    if (!m_layoutBase) {
        const bool resize = m_type == KLayoutType::ResizeGroup;
        QDesignerWidgetFactoryInterface *factory = core()->widgetFactory();
        m_layoutBase = factory->createWidget(resize ? QStringLiteral("KResizeGroupWidget") : QStringLiteral("KGroupWidget"),
                                             factory->containerOfWidget(m_parentWidget));
        m_layoutBase->setObjectName(resize ? QStringLiteral("resizegroupware") : QStringLiteral("groupware"));
        m_formWindow->ensureUniqueObjectName(m_layoutBase);
    } else {
        LayoutInfo::deleteLayout(core(), m_layoutBase);
    }
    core()->metaDataBase()->add(m_layoutBase);
}

void KWidgetGroupLayout::doLayout()
{
    bool needMove = false;
    bool needReparent = false;
    prepareLayout(needMove, needReparent);

    QRect bounds;
    for (QWidget *widget : qAsConst(m_widgets))
        bounds |= widget->geometry();
    m_layoutBase->setGeometry(bounds);
    for (QWidget *widget : qAsConst(m_widgets)) {
        if (needReparent) {
            const QPoint position = widget->pos() - bounds.topLeft();
            widget->setParent(m_layoutBase, Qt::WindowFlags());
            widget->move(position);
        }
        widget->show();
    }
    groupFilled();
    finishLayout(needMove);
}

void KWidgetGroupLayout::finishLayout(bool needMove)
{
    if (needMove)
        m_layoutBase->move(m_startPoint);
    // A group on a free parent takes the size of its widgets; one inside
    // another group stays on the widgets' bounding rectangle.
    if (KLayoutInfo::layoutType(core(), m_layoutBase->parentWidget()) == KLayoutType::NoLayout)
        m_layoutBase->adjustSize();
    m_layoutBase->show();
    m_formWindow->clearSelection(false);
    m_formWindow->manageWidget(m_layoutBase);
    m_formWindow->selectWidget(m_layoutBase, true);
}

void KWidgetGroupLayout::undoLayout()
{
    if (m_widgets.isEmpty())
        return;
    m_formWindow->selectWidget(m_layoutBase, false);
    QWidget *container = core()->widgetFactory()->containerOfWidget(m_parentWidget);
    for (auto it = m_geometries.cbegin(); it != m_geometries.cend(); ++it) {
        auto *widget = static_cast<QWidget *>(it.key());
        widget->setParent(container, Qt::WindowFlags());
        widget->setGeometry(it.value());
        widget->show();
    }
    if (m_layoutBase != m_parentWidget) {
        m_formWindow->unmanageWidget(m_layoutBase);
        m_layoutBase->hide();
    }
}

void KWidgetGroupLayout::breakLayout()
{
    QHash<QWidget *, QRect> remembered;
    for (QWidget *widget : qAsConst(m_widgets))
        remembered.insert(widget, widget->geometry());
    const QPoint origin = m_layoutBase->pos();
    QWidget *groupParent = m_layoutBase->parentWidget();
    const bool add = m_geometries.isEmpty();
    for (QWidget *widget : qAsConst(m_widgets)) {
        const QRect rect = remembered.value(widget);
        widget->setParent(groupParent, Qt::WindowFlags());
        widget->move(origin + rect.topLeft());
        widget->show();
        if (rect.isEmpty())
            widget->adjustSize();
        else
            widget->resize(rect.size());
        if (add)
            m_geometries.insert(widget, widget->geometry());
    }
    m_layoutBase->hide();
    m_parentWidget = groupParent;
    m_formWindow->unmanageWidget(m_layoutBase);

    QWidget *first = m_widgets.isEmpty() ? nullptr : m_widgets.first();
    if (first && first->isVisibleTo(m_formWindow))
        m_formWindow->selectWidget(first, true);
    else
        m_formWindow->selectWidget(m_formWindow->mainContainer(), true);
}

GroupLayout::GroupLayout(const QWidgetList &widgets, QWidget *parentWidget, QDesignerFormWindowInterface *formWindow,
                         QWidget *layoutBase)
    : KWidgetGroupLayout(KLayoutType::Group, widgets, parentWidget, formWindow, layoutBase)
{
}

ResizeGroupLayout::ResizeGroupLayout(const QWidgetList &widgets, QWidget *parentWidget,
                                     QDesignerFormWindowInterface *formWindow, QWidget *layoutBase)
    : KWidgetGroupLayout(KLayoutType::ResizeGroup, widgets, parentWidget, formWindow, layoutBase)
{
}

void ResizeGroupLayout::groupFilled()
{
    // A plain group given as base is laid out like a group.
    if (auto *group = qobject_cast<KResizeGroupWidget *>(layoutBaseWidget()))
        group->resetLayout();
}
