/*
 * Builds two lists of gradients from one pressed colour and shows them as icon lists inside a
 * tree. A gradient and its icon are tied only by row number, so list and view must keep the same
 * length and order. Showing the panel reads the edited widget's fill and, when that is a plain
 * colour, rebuilds the gradients and then redraws the icons. A click leads back from view and row
 * to the gradient.
 */
#include "kcolorgradientpanel.h"

#include "kcolormanagement.h"
#include "kcolorthemeobject.h"
#include "kgradient.h"
#include "kstandardcolortheme.h"

#include <QListWidget>
#include <QPainter>
#include <QPixmap>

namespace {

const int kFirstPressedColor = 24;
// The tint and the shade at the far end of every gradient.
const int kEndFactor = 200;
const int kIconSize = 60;
const QSize kListSize(180, 150);

// The pressed colour at the start and the tint or shade at the end.
KGradientList withStops(KGradientList gradients, const KColor &start, const KColor &end)
{
    // The list comes in by value and is moved out again, because its unique_ptr elements cannot be
    // copied.
    for (const std::unique_ptr<KGradient> &gradient : gradients)
        gradient->setStops({{0.0f, start}, {1.0f, end}});
    return gradients;
}

void append(KGradientList &to, KGradientList from)
{
    for (std::unique_ptr<KGradient> &gradient : from)
        to.push_back(std::move(gradient));
}

} // namespace

KColorGradientPanel::KColorGradientPanel(QWidget *parent)
    : QTreeWidget(parent)
    , m_pressedColor(kFirstPressedColor)
{
    initGradientMenu();
}

KColorGradientPanel::~KColorGradientPanel() = default;

void KColorGradientPanel::initGradientMenu()
{
    // The gradients have to exist before addGradientList draws an icon for each of them.
    initGradientBrush();
    setFrameStyle(0);
    setHeaderHidden(true);
    setColumnCount(1);
    m_lighterView = addGradientList(tr("Lighter Gradient"), QStringLiteral("lighter"), m_lighter);
    m_darkerView = addGradientList(tr("Darker Gradient"), QStringLiteral("deeper"), m_darker);
}

QListWidget *KColorGradientPanel::addGradientList(const QString &title, const QString &name,
                                                  const KGradientList &gradients)
{
    auto *top = new QTreeWidgetItem(this, QStringList(title));
    auto *view = new QListWidget;
    view->setObjectName(name);
    view->setFrameStyle(0);
    // After the view mode, which turns dragging on.
    view->setViewMode(QListView::IconMode);
    view->setDragEnabled(false);
    for (const std::unique_ptr<KGradient> &gradient : gradients)
        new QListWidgetItem(getColorItemIcon(gradient.get()), QString(), view);
    view->setFixedSize(kListSize);
    // The view sits in a child row of the title, so collapsing the title hides it. The tree takes
    // ownership of the view.
    setItemWidget(new QTreeWidgetItem(top), 0, view);
    // Both lists show at once when the panel drops down.
    top->setExpanded(true);
    connect(view, &QListWidget::clicked, this, &KColorGradientPanel::clickSubPopup);
    return view;
}

KGradientList KColorGradientPanel::initLinearGradientList()
{
    KGradientList list;
    // Start and end points in a unit square. The first four are two directions, each followed by
    // its reverse; the last four run from corner to opposite corner.
    const QLineF lines[] = {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0},
                            {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 1, 0}, {1, 1, 0, 0}};
    for (const QLineF &line : lines)
        list.push_back(std::make_unique<KLinearGradient>(line.p1(), line.p2()));
    return list;
}

KGradientList KColorGradientPanel::initRadialGradientList()
{
    KGradientList list;
    list.push_back(std::make_unique<KRadialGradient>(QPointF(0.5, 0.5), 0.5f));
    // The opposite corner is about 1.41 away, so a radius of 1.5 covers the whole unit square and
    // the far corner lies at about 0.94 of the run.
    for (const QPointF &corner : {QPointF(0, 1), QPointF(1, 1), QPointF(0, 0), QPointF(1, 0)})
        list.push_back(std::make_unique<KRadialGradient>(corner, 1.5f));
    return list;
}

void KColorGradientPanel::initGradientBrush()
{
    m_lighter.clear();
    m_darker.clear();
    const KColor lighter = m_pressedColor.lighter(kEndFactor);
    const KColor darker = m_pressedColor.darker(kEndFactor);
    // Linear shapes go in before radial ones, which fixes the rows: 0 to 7 are linear, 8 is the
    // centred radial and 9 to 12 are the corner ones.
    append(m_lighter, withStops(initLinearGradientList(), m_pressedColor, lighter));
    append(m_lighter, withStops(initRadialGradientList(), m_pressedColor, lighter));
    append(m_darker, withStops(initLinearGradientList(), m_pressedColor, darker));
    append(m_darker, withStops(initRadialGradientList(), m_pressedColor, darker));
}

QIcon KColorGradientPanel::getColorItemIcon(const KGradient *gradient) const
{
    KColorManagement *management = KColorManagement::getGlobalManagement();
    // A name that finds no theme falls back to the default theme; with neither, the icon stays
    // transparent.
    const KStandardColorTheme *theme = management->getColorThemes(m_themeName);
    if (!theme)
        theme = management->getDefaultColorTheme();
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    if (theme) {
        const QRect area(0, 0, kIconSize, kIconSize);
        QPainter painter(&pixmap);
        painter.fillRect(area, theme->generateGradient(gradient, area));
    }
    return QIcon(pixmap);
}

void KColorGradientPanel::reSetGradientIcon()
{
    const std::pair<QListWidget *, const KGradientList *> lists[] = {{m_lighterView, &m_lighter},
                                                                     {m_darkerView, &m_darker}};
    for (const auto &list : lists) {
        // The view's row indexes the gradient list directly. A rebuild always yields 13 entries
        // again, so the rows still match; at() would throw on a shorter list.
        for (int row = 0; row < list.first->count(); ++row)
            list.first->item(row)->setIcon(getColorItemIcon(list.second->at(size_t(row)).get()));
    }
}

bool KColorGradientPanel::isCurrentObjectKColor()
{
    if (!m_object)
        return false;
    const bool blink = objectName().contains(QLatin1String("blink"));
    const KBrush fill = blink ? m_object->fillBrushBlink() : m_object->fillBrush();
    if (fill.type() != KBrush::ColorType)
        return false;
    // The check also stores its answer: showEvent builds the new gradients from this colour.
    m_pressedColor = fill.color();
    return true;
}

// Only the name is stored; icons already in the views keep their look until reSetGradientIcon
// draws them again.
void KColorGradientPanel::reFill(int themeIndex)
{
    const KStandardColorTheme *theme = KColorManagement::getGlobalManagement()->getColorThemes(themeIndex);
    if (theme && theme->getName() != m_themeName)
        m_themeName = theme->getName();
}

void KColorGradientPanel::clickSubPopup(const QModelIndex &modelIndex)
{
    // Both views share this slot, so the sender's object name decides which list the row belongs
    // to. A call not made by a signal has no sender and does nothing.
    const QObject *from = sender();
    if (!from)
        return;
    const int row = modelIndex.row();
    const KGradientList *list = from->objectName() == QLatin1String("lighter") ? &m_lighter
                                : from->objectName() == QLatin1String("deeper") ? &m_darker
                                                                                : nullptr;
    if (!list || row < 0 || size_t(row) >= list->size())
        return;
    emit chooseGradient(list == &m_lighter ? LighterList : DarkerList, row, list->at(size_t(row)).get());
}

void KColorGradientPanel::showEvent(QShowEvent *event)
{
    // With no widget, or a fill that is not a plain colour, the earlier gradients and icons stay
    // on offer.
    if (isCurrentObjectKColor()) {
        initGradientBrush();
        reSetGradientIcon();
    }
    QTreeWidget::showEvent(event);
}
