/*
 * Overrides only the height of the default size hint with one stored value, so the width still
 * follows the content of the cell.
 */
#include "heightdelegate.h"

HeightDelegate::HeightDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void HeightDelegate::setDelegateHeight(const int &height)
{
    m_height = height;
}

int HeightDelegate::delegateHeight() const
{
    return m_height;
}

QSize HeightDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(m_height);
    return size;
}
