/*
 * Keeps one message entry per owner in a window that slides from a hidden position to a shown one
 * beside an anchor rectangle, and hides again on a timer or a press. The window's position doubles
 * as its state: several methods compare pos() with m_shownPosition and m_hiddenPosition, which
 * placeFor derives from the anchor and the current size. A resize therefore recomputes both and
 * sends the window back to the hidden place. m_entries maps owners to list items and must change
 * together with the list.
 */
#include "messagecenter.h"

#include "messagecenterclock.h"
#include "messagecenteritemwidget.h"
#include "messagecenterlistwidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace {

// The entries' background colours, one after the other.
const QRgb StandardItemColor[] = {qRgb(255, 255, 255), qRgb(255, 255, 204), qRgb(255, 204, 204),
                                  qRgb(204, 255, 255), qRgb(204, 204, 255), qRgb(204, 255, 204),
                                  qRgb(255, 204, 153)};
// Derived from the array, so a colour can be added there without touching the cycling in addEntry.
constexpr int ColorCount = int(sizeof(StandardItemColor) / sizeof(StandardItemColor[0]));

// Room above and below the entries: the top strip and the margins.
constexpr int FrameHeight = 40;
// An entry's own widget height, by which the entries' fit is measured.
constexpr int EntryWidgetHeight = 60;

} // namespace

MessageCenter::MessageCenter(QSize maximumSize, QSize size, int edge, QRect anchor, QRgb colour, QWidget *parent,
                             MessageCenterClock *clock)
    : QWidget(parent, parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint)
    , m_list(new MessageCenterListWidget(this))
    , m_anchor(anchor)
    , m_edge(edge)
    , m_maximumSize(maximumSize)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MessageCenter"));
    setWindowTitle(tr("Form"));
    resize(400, 300);

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    QMargins margins = layout->contentsMargins();
    // The enlarged top margin is the strip that mousePressEvent tests for toggling.
    margins.setTop(TopStrip);
    layout->setContentsMargins(margins);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setAutoScroll(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setViewMode(QListView::ListMode);
    layout->addWidget(m_list);

    if (!clock)
        clock = MessageCenterClock::system();
    // The slide's timer runs until timerOut stops it after the last step, or until the window is
    // shown, hidden or resized.
    m_animationTimer = clock->createTimer(AnimationStepMs, false, this);
    m_autoHideTimer = clock->createTimer(AutoHideMs, true, this);
    connect(m_animationTimer, &MessageCenterTimer::timeout, this, &MessageCenter::timerOut);
    connect(m_autoHideTimer, &MessageCenterTimer::timeout, this, &MessageCenter::instantHide);
    // A touch on an entry's text dismisses the window; its remove button and
    // the scroll buttons take their own presses.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &MessageCenterListWidget::scrollClicked, this, &MessageCenter::restartAutoHideWhileRunning);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(colour));
    // The exclusive-or inverts red, green and blue and leaves alpha alone: 0xFF102030 becomes
    // 0xFFEFDFCF, so the text contrasts with the background.
    colours.setColor(QPalette::WindowText, QColor::fromRgba(colour ^ 0x00FFFFFFu));
    setPalette(colours);
    setAutoFillBackground(true);

    setFixedSize(size);
    // The entries take the list's width before the window first shows.
    layout->activate();
    // Qt holds back the resize event of a widget that is not yet visible, so the positions are
    // computed here explicitly.
    placeFor(this->size());
    move(m_hiddenPosition);
}

int MessageCenter::entryCount() const
{
    return m_list->count();
}

bool MessageCenter::isAnimating() const
{
    return m_animationTimer->isActive();
}

bool MessageCenter::isAutoHideRunning() const
{
    return m_autoHideTimer->isActive();
}

void MessageCenter::_showMessage(const QObject *owner, const QString &title, const QString &text)
{
    const QString message = QStringLiteral("%1\n%2").arg(title, text);
    if (QListWidgetItem *item = m_entries.value(owner)) {
        static_cast<MessageCenterItemWidget *>(m_list->itemWidget(item))->setMessage(message);
    } else {
        m_entries.insert(owner, addEntry(message));
        // New entries go in at row 0, which makes the last row the one added longest ago.
        if (m_list->count() > MaximumEntries)
            dropEntry(m_list->item(m_list->count() - 1));
    }
    // Adding an entry can change the height, and on a visible window that stops a running slide
    // through resizeEvent. The slide then starts afresh from the hidden position instead of taking
    // this branch.
    if (isAnimating())
        m_autoHideTimer->start();
    else if (isVisible() && pos() == m_shownPosition)
        instantShow();
    else
        animatedShow();
    m_list->determineScrollVisible();
}

void MessageCenter::removeMessage(const QObject *owner)
{
    QListWidgetItem *item = m_entries.value(owner);
    if (!item)
        return;
    const QSignalBlocker blocker(this);
    dropEntry(item);
    adjustSize();
}

void MessageCenter::itemWidgetRemoveClicked()
{
    {
        const QSignalBlocker blocker(this);
        // The entry is found through the widget that sent the signal. The loop must end after the
        // drop, because the rows have shifted.
        for (int row = 0; row < m_list->count(); ++row) {
            if (m_list->itemWidget(m_list->item(row)) == sender()) {
                dropEntry(m_list->item(row));
                adjustSize();
                break;
            }
        }
    }
    restartAutoHideWhileRunning();
}

QListWidgetItem *MessageCenter::addEntry(const QString &text)
{
    auto *item = new QListWidgetItem;
    item->setBackground(QColor(StandardItemColor[m_colorIndex]));
    m_colorIndex = (m_colorIndex + 1) % ColorCount;
    auto *widget = new MessageCenterItemWidget;
    item->setSizeHint(widget->size());
    widget->setMessage(text);
    widget->setFixedSize(m_list->width() - 5, EntryWidgetHeight);
    // The item has to be in the list before a widget can be set on it, and the list owns both from
    // then on.
    m_list->insertItem(0, item);
    m_list->setItemWidget(item, widget);
    connect(widget, &MessageCenterItemWidget::removeClicked, this, &MessageCenter::itemWidgetRemoveClicked);
    adjustSize();
    return item;
}

void MessageCenter::dropEntry(QListWidgetItem *item)
{
    // The owner's mapping goes first. Left in place, it would point to a deleted item that the
    // next message of that owner would use. takeItem hands the item over to the caller, hence the
    // delete.
    m_entries.remove(m_entries.key(item));
    delete m_list->takeItem(m_list->row(item));
}

void MessageCenter::adjustSize()
{
    // Must be read before the height changes, since the resize event of a visible window moves it
    // to the hidden position.
    const bool wasShown = pos() == m_shownPosition;
    const int entries = entryCount();
    // With a maximum height of 240, 200 remain for entries. Three entries measure 180 and are all
    // given room; four measure 240, so the height is cut to as many whole entries as fit into 200.
    // The lower bound of 0 covers a maximum smaller than the frame.
    const int available = qMax(0, m_maximumSize.height() - FrameHeight);
    const int entriesHeight =
        entries * EntryWidgetHeight < available ? entries * EntryHeight : available / EntryHeight * EntryHeight;
    setFixedHeight(entriesHeight + FrameHeight);
    placeFor(size());
    // An emptied window goes to the hidden position even if it was shown.
    move(wasShown && entries > 0 ? m_shownPosition : m_hiddenPosition);
    m_list->determineScrollVisible();
}

// Shown and hidden positions share one coordinate, so a slide runs along a single axis past the
// anchor. QRect's right() and bottom() are the last pixels inside: for an anchor at 100, 50 sized
// 200 by 30 they are 299 and 79. A window of 120 by 100 placed Below is then shown at 179, 80 and
// hidden at 179, -50.
void MessageCenter::placeFor(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    switch (m_edge) {
    case Above:
        m_shownPosition = QPoint(m_anchor.right() - w, m_anchor.top() - h);
        m_hiddenPosition = QPoint(m_anchor.right() - w, m_anchor.bottom() + 2);
        break;
    case Below:
        m_shownPosition = QPoint(m_anchor.right() - w, m_anchor.bottom() + 1);
        m_hiddenPosition = QPoint(m_anchor.right() - w, m_anchor.top() - h);
        break;
    case RightOf:
        m_shownPosition = QPoint(m_anchor.right() + 1, m_anchor.bottom() - h);
        m_hiddenPosition = QPoint(m_anchor.left() - w, m_anchor.bottom() - h);
        break;
    case LeftOf:
        m_shownPosition = QPoint(m_anchor.left() - w, m_anchor.bottom() - h);
        m_hiddenPosition = QPoint(m_anchor.right() + 2, m_anchor.bottom() - h);
        break;
    default:
        qDebug() << "WTF? Where should I be?";
        m_shownPosition = QPoint(0, 0);
        m_hiddenPosition = QPoint(-w, 0);
        break;
    }
}

void MessageCenter::instantShow()
{
    m_animationTimer->stop();
    // Showing may deliver a held-back resize event, which moves the window to the hidden position,
    // so the move to the shown one has to follow.
    setVisible(true);
    raise();
    move(m_shownPosition);
    m_autoHideTimer->start();
}

void MessageCenter::instantHide()
{
    m_autoHideTimer->stop();
    m_animationTimer->stop();
    move(m_hiddenPosition);
    setVisible(false);
}

// In the middle of a slide the position matches neither place and nothing happens. An empty window
// is not opened.
void MessageCenter::toggleShowHide()
{
    if (pos() == m_shownPosition)
        instantHide();
    else if (pos() == m_hiddenPosition && entryCount() > 0)
        instantShow();
}

void MessageCenter::animatedShow()
{
    move(m_hiddenPosition);
    setVisible(true);
    raise();
    switch (m_edge) {
    case Above:
        m_animationMode = YDecreasing;
        break;
    case Below:
        m_animationMode = YIncreasing;
        break;
    case RightOf:
        m_animationMode = XIncreasing;
        break;
    case LeftOf:
        m_animationMode = XDecreasing;
        break;
    default:
        m_animationMode = -1;
        break;
    }
    const bool horizontal = m_animationMode == XDecreasing || m_animationMode == XIncreasing;
    m_animationTarget = horizontal ? m_shownPosition.x() : m_shownPosition.y();
    m_animationDistance = horizontal ? std::abs(m_hiddenPosition.x() - m_shownPosition.x())
                                     : std::abs(m_hiddenPosition.y() - m_shownPosition.y());
    m_animationTicks = 0;
    // Started after setVisible, because a resize event delivered on showing would stop this timer
    // again.
    m_animationTimer->start();
    m_autoHideTimer->start();
}

void MessageCenter::timerOut()
{
    ++m_animationTicks;
    if (m_animationMode < XDecreasing || m_animationMode > YIncreasing) {
        m_animationTimer->stop();
        return;
    }
    // The division drops the remainder, so the last tick sets the target exactly instead of adding
    // a step. If there were 10 steps over a distance of 105, nine ticks would cover 90 and the
    // tenth the remaining 15. Without the exact end the comparisons with m_shownPosition would
    // fail.
    const int step = m_animationDistance / AnimationSteps;
    QPoint position = pos();
    if (m_animationTicks < AnimationSteps) {
        switch (m_animationMode) {
        case XDecreasing:
            position.rx() -= step;
            break;
        case XIncreasing:
            position.rx() += step;
            break;
        case YDecreasing:
            position.ry() -= step;
            break;
        case YIncreasing:
            position.ry() += step;
            break;
        }
    } else {
        if (m_animationMode == XDecreasing || m_animationMode == XIncreasing)
            position.setX(m_animationTarget);
        else
            position.setY(m_animationTarget);
        m_animationTimer->stop();
    }
    move(position);
}

void MessageCenter::restartAutoHideWhileRunning()
{
    // Starting an active timer begins its interval anew. The check keeps a scroll or a removal
    // from arming it while it is stopped.
    if (m_autoHideTimer->isActive())
        m_autoHideTimer->start();
}

bool MessageCenter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        instantHide();
        // Consumes the press, so the list does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MessageCenter::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->pos();
    if (at.x() >= 0 && at.x() <= width() && at.y() >= 0 && at.y() <= layout()->contentsMargins().top())
        toggleShowHide();
    else
        instantHide();
}

void MessageCenter::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(Qt::gray, 1));
    // A one-pixel outline covers one pixel more than the given width and height, so the size is
    // reduced to keep the right and bottom lines inside.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void MessageCenter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Both positions depend on the size, and a slide under way would be heading for an outdated
    // target. adjustSize moves a shown window back afterwards.
    placeFor(size());
    m_animationTimer->stop();
    move(m_hiddenPosition);
}
