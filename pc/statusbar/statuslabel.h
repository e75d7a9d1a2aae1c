#ifndef STATUSLABEL_H
#define STATUSLABEL_H

#include <QLabel>
#include <QPixmap>
#include <QString>

// How a status bar runs along its edge: along the bottom or top edge, or
// down the left or right edge.
enum BAR_ORIENTATION { BAR_HORIZONTAL = 0, BAR_VERTICAL = 1 };

// One item of the status bar: a label drawn from the bar's icon set ("white"
// or "black", after the bar's background). On a vertical bar its text runs
// rotated by 90 degrees, so its size hints swap width and height.
class StatusLabel : public QLabel
{
    Q_OBJECT

public:
    StatusLabel(BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent);

    BAR_ORIENTATION orientation() const { return m_orientation; }
    QString iconSet() const { return m_iconSet; }

    // Brings what the item shows up to date; the bar's clock calls it for
    // the date and time.
    virtual void refreshStatus();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The picture ":/images/<set>/<name>" at the items' size (24 x 24,
    // aspect ignored); an empty picture when the resources lack it.
    QPixmap fromIconSet(const QString &name) const;
    static QPixmap picture(const QString &resource);

    // The font the text is drawn in: the label's own, made smaller when the
    // text would not fit the label's length along the bar.
    QFont textFont() const;

    static constexpr int ItemSide = 24;
    static constexpr int MinimumTextPixels = 6;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BAR_ORIENTATION m_orientation;
    QString m_iconSet;
    int m_lineHeight;
};

#endif // STATUSLABEL_H
