#include "statuslabel.h"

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
    static const bool iconsLoaded = loadStatusBarIcons();
    Q_UNUSED(iconsLoaded)
    const QPixmap loaded(resource);
    if (loaded.isNull())
        return QPixmap();
    return loaded.scaled(ItemSide, ItemSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void StatusLabel::paintEvent(QPaintEvent *event)
{
    if (m_orientation != BAR_VERTICAL || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(90);
    const QRectF turned(-height() / 2.0, -width() / 2.0, height(), width());
    painter.drawText(turned, Qt::AlignCenter, text());
}
