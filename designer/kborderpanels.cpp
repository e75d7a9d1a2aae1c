/*
 * Fills one list with border widths and one with line styles, and selects the row that fits the
 * edited object's pen. In showEvent() the rows must be built before markedRow() is asked, because
 * a row can't be made current before it exists and the style is looked up in the rows themselves.
 * hideEvent() clears them, or the next show would append a second set. A pressed entry is passed
 * on as a signal, and the object is not changed here.
 */
#include "kborderpanels.h"

#include "kcolorthemeobject.h"
#include "listitemlabel.h"

namespace {

const int kWidthCount = 20;
// A raised or sunken frame draws its borders at least this wide.
const int kFramedWidth = 4;

// The border pen a list works on.
KPen borderPenOf(const KColorThemeObject *object, const QWidget *list)
{
    return list->objectName().contains(QLatin1String("blink")) ? object->linePenBlink() : object->linePen();
}

// A row for the entry, appended to the list.
void appendEntry(QListWidget *list, ListItemLabel *entry)
{
    // Constructing the item with the list already appends it. setItemWidget() hands the entry to
    // the list, so clear() deletes it along with its row.
    auto *row = new QListWidgetItem(QString(), list);
    list->setItemWidget(row, entry);
}

} // namespace

KBorderWidthPanel::KBorderWidthPanel(QWidget *parent)
    : QListWidget(parent)
{
    // This name lacks "blink", so the list reads the normal pen until its owner renames it.
    setObjectName(QStringLiteral("border_width"));
    setFrameStyle(0);
    for (int width = 1; width <= kWidthCount; ++width)
        m_widths << QString::number(width);
}

void KBorderWidthPanel::initBorderWidthList()
{
    for (const QString &width : qAsConst(m_widths)) {
        auto *entry = new ListItemLabel;
        entry->setText(width + QLatin1String(" px"));
        appendEntry(this, entry);
        connect(entry, qOverload<int>(&ListItemLabel::pressItemLabel), this, &KBorderWidthPanel::chooseWidth);
        entry->setDrawCondition(width.toInt());
    }
}

int KBorderWidthPanel::markedRow() const
{
    if (!m_object)
        return -1;
    const int width = borderPenOf(m_object, this).pen().width();
    // A raised or sunken frame option shows a thin border at the frame's
    // own width; the frame rule looks at the normal pen, on the blink list too.
    const KStyleOptionFrameV3 frame = m_object->frameStyleOption();
    // A raised frame with a 2 px pen gives 3, the row of "4 px". With a 6 px pen the rule does not
    // apply and the row is 5, "6 px".
    if (m_object->frameDrawing() == KStyleOptionFrameV3::OptionDrawing && !frame.isPlainState()
        && m_object->linePen().pen().width() < kFramedWidth)
        return kFramedWidth - 1;
    // Rows count from 0. A width of 0 or 25 has no row, and -1 makes setCurrentRow() leave none
    // current.
    return width >= 1 && width <= kWidthCount ? width - 1 : -1;
}

void KBorderWidthPanel::showEvent(QShowEvent *event)
{
    initBorderWidthList();
    setCurrentRow(markedRow());
    QListWidget::showEvent(event);
}

void KBorderWidthPanel::hideEvent(QHideEvent *event)
{
    clear();
    QListWidget::hideEvent(event);
}

KBorderDotPanel::KBorderDotPanel(QWidget *parent)
    : QListWidget(parent)
{
    setFrameStyle(0);
}

const QVector<Qt::PenStyle> &KBorderDotPanel::penStyles()
{
    // The order here is the row order. Qt::NoPen is not in it, so a border without a line marks no
    // row.
    static const QVector<Qt::PenStyle> styles{Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                             Qt::DashDotDotLine};
    return styles;
}

void KBorderDotPanel::initBorderDotList()
{
    for (Qt::PenStyle style : penStyles()) {
        auto *entry = new ListItemLabel;
        appendEntry(this, entry);
        entry->setDrawCondition(style);
        connect(entry, qOverload<Qt::PenStyle>(&ListItemLabel::pressItemLabel), this, &KBorderDotPanel::chooseDot);
    }
}

int KBorderDotPanel::markedRow() const
{
    if (!m_object)
        return -1;
    const Qt::PenStyle style = borderPenOf(m_object, this).pen().style();
    for (int row = 0; row < count(); ++row) {
        auto *entry = qobject_cast<ListItemLabel *>(itemWidget(item(row)));
        if (entry && entry->getPenStyle() == style)
            return row;
    }
    return -1;
}

void KBorderDotPanel::showEvent(QShowEvent *event)
{
    initBorderDotList();
    setCurrentRow(markedRow());
    QListWidget::showEvent(event);
}

void KBorderDotPanel::hideEvent(QHideEvent *event)
{
    clear();
    QListWidget::hideEvent(event);
}
