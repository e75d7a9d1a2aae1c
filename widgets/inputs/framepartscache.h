#ifndef FRAMEPARTSCACHE_H
#define FRAMEPARTSCACHE_H

#include "kstyleoptionframev3.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QPixmap>
#include <QSize>

#include <functional>

class QPainter;
class QStyle;
class QWidget;

// Everything a display's background, frame and glass depend on: while it
// stays the same, so do their pixels.
struct FrameLook
{
    QSize size;
    qreal pixelRatio = 1;
    int lineWidth = 0;
    QBrush fill;
    QPen line;
    KStyleOptionFrameV3 frame;
    bool glass = false;
    bool gradient = false;
    QFont font;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    const QStyle *style = nullptr;

    bool operator==(const FrameLook &other) const;
    bool operator!=(const FrameLook &other) const { return !(*this == other); }
};

// The background, frame and glass of a display drawn once into a picture
// of their own and copied from it at each paint while their look stays.
// The copy is used only where it gives the very pixels drawing them would:
// where every pixel of the picture is either untouched or fully covered,
// so that nothing semi-transparent is blended in another order; otherwise
// the parts are drawn at every paint as before.
class FramePartsCache
{
public:
    using Draw = std::function<void(QPainter &)>;

    // Paints the parts of `look` on `painter`, drawing them with `draw`
    // only when the look changed or the copy would not be exact.
    void paint(QPainter &painter, const QWidget *widget, const FrameLook &look, const Draw &draw);

private:
    void render(const QWidget *widget, const FrameLook &look, const Draw &draw);

    FrameLook m_look;
    QPixmap m_picture;
    bool m_valid = false;
    bool m_exact = false;
};

#endif // FRAMEPARTSCACHE_H
