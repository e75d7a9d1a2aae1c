#ifndef LISTITEMLABEL_H
#define LISTITEMLABEL_H

#include <QLabel>
#include <QPixmap>

// One entry of a border drop-down list: a plain label, an entry for a line
// width (painted as its text), an entry for a line style (painted as a
// sample line of that style) or the holder of a picture. Hovering and
// pressing a width or style entry report the value it stands for; a press
// also goes on to the list that holds the entry, so that the list follows it.
class ListItemLabel : public QLabel
{
    Q_OBJECT

public:
    enum DrawType { PlainLabel = 0, WidthEntry = 1, PenStyleEntry = 2 };

    explicit ListItemLabel(QWidget *parent = nullptr);

    void setDrawCondition(int width);
    void setDrawCondition(Qt::PenStyle style);
    // Keeps the picture only: what the entry draws does not change.
    void setDrawCondition(const QPixmap &pic);

    int getType() const { return m_type; }
    int getWidth() const { return m_width; }
    Qt::PenStyle getPenStyle() const { return m_penStyle; }
    QPixmap getPic() const { return m_pic; }

signals:
    // The entry emits only leaveItemLabel() and the width and style
    // variants; owners emit or relay the others.
    void enterItemLabel();
    void leaveItemLabel();
    void pressItemLabel();
    void enterItemLabel(int width);
    void pressItemLabel(int width);
    void enterItemLabel(Qt::PenStyle style);
    void pressItemLabel(Qt::PenStyle style);
    void enterItemLabel(QPixmap pic);
    void pressItemLabel(QPixmap pic);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_type = PlainLabel;
    int m_width = 0;
    Qt::PenStyle m_penStyle = Qt::NoPen;
    QPixmap m_pic;
};

#endif // LISTITEMLABEL_H
