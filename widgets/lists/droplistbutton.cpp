#include "droplistbutton.h"

#include "klist.h"
#include "listwidget.h"
#include "themepaint.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionButton>

DropListButton::DropListButton(QWidget *parent)
    : QPushButton(parent)
    , m_list(new ListWidget)
{
    m_list->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_list->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A press on a row lands on the viewport, one outside the popup on the
    // popup itself: either closes it.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list.get(), &QAbstractItemView::clicked, this, &DropListButton::listPress);
    connect(this, &QPushButton::clicked, this, &DropListButton::showList);
}

DropListButton::~DropListButton()
{
    // The list's own destruction sends events; by then it is no list any
    // more, and this filter must not see them.
    m_list->viewport()->removeEventFilter(this);
    m_list->removeEventFilter(this);
}

void DropListButton::setDropDown(bool down)
{
    m_dropDown = down;
    update();
}

void DropListButton::setListText(const QString &text, int row)
{
    if (QListWidgetItem *item = m_list->item(row))
        item->setText(text);
}

void DropListButton::showList()
{
    if (m_shown) {
        hideList();
        return;
    }
    const QPoint corner = m_dropDown ? QPoint(0, height() - 1) : QPoint(0, -m_list->height());
    m_list->move(mapToGlobal(corner));
    m_list->show();
    m_list->setFocus(Qt::OtherFocusReason);
    m_shown = true;
}

void DropListButton::listPress(const QModelIndex &index)
{
    setText(index.data(Qt::DisplayRole).toString());
    hideList();
}

void DropListButton::hideList()
{
    m_list->hide();
    m_shown = false;
}

bool DropListButton::eventFilter(QObject *watched, QEvent *event)
{
    // The press still reaches the list, so the pressed row becomes current.
    if ((watched == m_list.get() || watched == m_list->viewport()) && event->type() == QEvent::MouseButtonPress)
        hideList();
    return QPushButton::eventFilter(watched, event);
}

void DropListButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);

    const QRect textBox = width() >= 31 ? QRect(0, 0, width() - 30, height()) : rect();
    if (KList *list = owningList()) {
        const int row = qMax(0, m_list->currentRow());
        // Text takes the pen's colour whatever its line style is; without
        // a font pen it is the button's own text colour.
        const QBrush themed = ThemePaint::qtPen(list, list->currentFontPen(), rect()).brush();
        painter.setPen(themed.style() == Qt::NoBrush ? QPen(palette().color(QPalette::ButtonText)) : QPen(themed, 1));
        painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignVCenter, list->textAt(row));
    } else {
        painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignVCenter, text());
    }

    painter.setPen(Qt::gray);
    painter.drawLine(width() - 28, 1, width() - 28, height() - 2);
    painter.setPen(Qt::white);
    painter.drawLine(width() - 27, 2, width() - 27, height() - 4);

    const int cy = height() / 2;
    const int tip = m_dropDown ? 5 : -5;
    const QPoint arrow[3] = {{width() - 20, cy - tip}, {width() - 15, cy + tip}, {width() - 10, cy - tip}};
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow, 3, Qt::OddEvenFill);
}

KList *DropListButton::owningList() const
{
    return qobject_cast<KList *>(parentWidget());
}
