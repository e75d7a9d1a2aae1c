#ifndef LISTWIDGET_H
#define LISTWIDGET_H

#include <QBrush>
#include <QListWidget>

class KList;
class ScrollBar;

// A touch list: rows of one fixed height, a wide scroll bar, a settable
// background and row colour, and a beep on every press. Inside a KList it
// takes the selector's theme colours and item texts whenever it paints.
class ListWidget : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int DefaultItemHeight = 35;

    explicit ListWidget(QWidget *parent = nullptr);

    // A brush without style counts as transparent. Only a transparent or
    // white background goes through the palette; a list without parent
    // then becomes white. Any other colour is painted behind the rows.
    void setBrush(QBrush brush);
    QBrush brush() const { return m_background; }
    // Row -1 colours every row (nothing when row 0 has the brush already).
    void setFontColor(const QBrush &brush, int row);
    void addColoredItem(const QString &text);

    void setItemHeight(const int &height);
    int itemHeight() const { return m_itemHeight; }
    int verticalScrollBarWidth() const;

public slots:
    void setVerticalScrollBarWidth(int width);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    KList *owningList() const;
    // Takes the selector's colours and texts.
    void followList(KList *list);

    QBrush m_background{Qt::transparent, Qt::SolidPattern};
    ScrollBar *m_scrollBar;
    int m_itemHeight = DefaultItemHeight;
};

#endif // LISTWIDGET_H
