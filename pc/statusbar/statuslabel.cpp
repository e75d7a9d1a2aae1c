/*
 * Common base of the bar's items: it loads and scales their pictures and draws their text. Items
 * without text are left to QLabel. Text on a vertical bar is measured and painted as if
 * horizontal, then turned, so the size hints, textFont and paintEvent must agree on which side is
 * the length.
 */
#include "statuslabel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

// Outside any namespace, as Qt's resource macro wants.
static bool loadStatusBarIcons()
{
    Q_INIT_RESOURCE(statusbaricons);
    return true;
}

StatusLabel::StatusLabel(BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent)
    : QLabel(parent)
    , m_orientation(orientation)
    , m_iconSet(iconSet)
    , m_lineHeight(QFontMetrics(font()).height())
{
}

void StatusLabel::refreshStatus()
{
}

QSize StatusLabel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    if (m_orientation != BAR_VERTICAL || text().isEmpty())
        return hint;
    // The text's width becomes the height: a hint of 60 x 20 with a line height of 17 gives 17 x
    // 60.
    return QSize(m_lineHeight, hint.width());
}

QSize StatusLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    if (m_orientation != BAR_VERTICAL || text().isEmpty())
        return hint;
    return QSize(m_lineHeight, hint.width());
}

QPixmap StatusLabel::fromIconSet(const QString &name) const
{
    return picture(QStringLiteral(":/images/%1/%2").arg(m_iconSet, name));
}

QPixmap StatusLabel::picture(const QString &resource)
{
    // A static local runs the registration once, before the first picture is read.
    static const bool iconsLoaded = loadStatusBarIcons();
    Q_UNUSED(iconsLoaded)
    const QPixmap loaded(resource);
    if (loaded.isNull())
        return QPixmap();
    return loaded.scaled(ItemSide, ItemSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QFont StatusLabel::textFont() const
{
    // The bar gives each item a fixed cell; a text longer than the label
    // got is drawn in a smaller font until it fits.
    const int length = m_orientation == BAR_VERTICAL ? height() : width();
    QFont fitted = font();
    int pixels = QFontInfo(fitted).pixelSize();
    fitted.setPixelSize(pixels);
    // Shrinks one pixel at a time and stops at MinimumTextPixels, even if the text is still too
    // long there.
    while (pixels > MinimumTextPixels && QFontMetrics(fitted).horizontalAdvance(text()) > length)
        fitted.setPixelSize(--pixels);
    return fitted;
}

void StatusLabel::paintEvent(QPaintEvent *event)
{
    if (text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(textFont());
    QRectF box = rect();
    if (m_orientation == BAR_VERTICAL) {
        // With the origin in the middle, a quarter turn keeps the text centred; a 32 x 48 label
        // gets the box (-24, -16, 48, 32).
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(90);
        box = QRectF(-height() / 2.0, -width() / 2.0, height(), width());
    }
    painter.drawText(box, Qt::AlignCenter, text());
}
