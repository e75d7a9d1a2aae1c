/*
 * Shows touch rows whose look is renewed from the owning KList at each paint. paintEvent lays a
 * coloured background under the rows, lets Qt draw them, and then followList pulls brush, font
 * colour and texts from the selector. As that pull comes last, a change it finds shows in a later
 * paint. The comparisons in the setters keep a paint from requesting another one when nothing has
 * changed.
 */
#include "listwidget.h"

#include "buttonbuzzer.h"
#include "klist.h"
#include "scrollbar.h"
#include "themepaint.h"
#include "touchstyle.h"

#include <QPainter>
#include <QSignalBlocker>

namespace {

const QBrush transparentBrush(Qt::transparent, Qt::SolidPattern);
const QBrush whiteBrush(Qt::white, Qt::SolidPattern);

} // namespace

ListWidget::ListWidget(QWidget *parent)
    : QListWidget(parent)
    , m_scrollBar(new ScrollBar(this))
{
    setVerticalScrollBar(m_scrollBar);
    TouchStyle::apply(this);
    setFrameStyle(QFrame::Box | QFrame::Raised);
}

void ListWidget::setBrush(QBrush brush)
{
    if (brush.style() == Qt::NoBrush)
        brush = transparentBrush;
    if (brush == palette().brush(QPalette::Base))
        return;
    m_background = brush;
    if (brush != transparentBrush && brush != whiteBrush)
        return;
    if (!parentWidget())
        m_background = brush = whiteBrush;
    setAutoFillBackground(true);
    QPalette colours = palette();
    // All three groups get the brush, so the background stays the same when the window loses the
    // focus or the list is disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setBrush(group, QPalette::Base, brush);
        colours.setBrush(group, QPalette::Window, brush);
    }
    setPalette(colours);
}

void ListWidget::setFontColor(const QBrush &brush, int row)
{
    if (row == -1) {
        if (count() == 0 || item(0)->foreground() == brush)
            return;
        for (int i = 0; i < count(); ++i)
            item(i)->setForeground(brush);
    } else if (row >= 0 && row < count() && item(row)->foreground() != brush) {
        item(row)->setForeground(brush);
    }
}

void ListWidget::addColoredItem(const QString &text)
{
    auto *row = new QListWidgetItem(text, this);
    // Rows stretch over the list whatever width their hint has; Qt drops a
    // hint with a negative width.
    row->setSizeHint(QSize(0, m_itemHeight));
    // A new row is coloured here because setFontColor with row -1 looks only at row 0: if that one
    // already has the brush, the new row would be passed over.
    if (KList *list = owningList())
        row->setForeground(ThemePaint::qtPen(list, list->currentFontPen(), rect()).brush());
}

void ListWidget::setItemHeight(const int &height)
{
    m_itemHeight = height;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *row = item(i);
        if (row->sizeHint().height() != height)
            row->setSizeHint(QSize(qMax(0, row->sizeHint().width()), height));
    }
}

int ListWidget::verticalScrollBarWidth() const
{
    // setVerticalScrollBar can put in a bar of another class; the width then reads as 17, the
    // starting width of ScrollBar.
    const auto *bar = qobject_cast<ScrollBar *>(verticalScrollBar());
    return bar ? bar->barWidth() : 17;
}

void ListWidget::setVerticalScrollBarWidth(int width)
{
    auto *bar = qobject_cast<ScrollBar *>(verticalScrollBar());
    if (!bar)
        return;
    bar->setBarWidth(width);
    viewport()->update();
}

void ListWidget::focusInEvent(QFocusEvent *event)
{
    // Qt makes the first row current when a list without one takes the
    // focus; here only the operator or the tag chooses a row.
    if (currentIndex().isValid()) {
        QListWidget::focusInEvent(event);
        return;
    }
    // The base handler still runs for its other focus work. The blocker mutes this list's own
    // signals, so listeners see neither the row Qt picks nor its removal below.
    const QSignalBlocker blocker(this);
    QListWidget::focusInEvent(event);
    // NoUpdate clears the current row without touching the selection.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ListWidget::mousePressEvent(QMouseEvent *event)
{
    ButtonBuzzer::keyBeep();
    QListWidget::mousePressEvent(event);
}

void ListWidget::paintEvent(QPaintEvent *event)
{
    if (m_background.color() != Qt::white) {
        QPainter painter(viewport());
        painter.setBrush(m_background);
        painter.drawRect(0, 0, width(), height());
    }
    QListWidget::paintEvent(event);
    if (KList *list = owningList())
        followList(list);
}

KList *ListWidget::owningList() const
{
    // Only a direct KList parent counts; under any other parent the list keeps the colours and
    // texts it was given.
    return qobject_cast<KList *>(parentWidget());
}

void ListWidget::followList(KList *list)
{
    setBrush(ThemePaint::qtBrush(list, list->currentFillBrush(), rect()));
    setFontColor(ThemePaint::qtPen(list, list->currentFontPen(), rect()).brush(), -1);
    for (int i = 0; i < count(); ++i) {
        const QString text = list->textAt(i);
        if (item(i)->text() != text)
            item(i)->setText(text);
    }
}
