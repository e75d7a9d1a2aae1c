#ifndef HEIGHTDELEGATE_H
#define HEIGHTDELEGATE_H

#include <QStyledItemDelegate>

// Gives every row of a view the same height (35 unless set), so that rows
// of the panel's list dialogs stay large enough to touch.
class HeightDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit HeightDelegate(QObject *parent = nullptr);

    void setDelegateHeight(const int &height);
    int delegateHeight() const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_height = 35;
};

#endif // HEIGHTDELEGATE_H
