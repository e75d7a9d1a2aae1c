#include "klabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

namespace {

const int kSwatchStep = 12;
const int kTextWidth = 120;

} // namespace

KLabel::KLabel(QWidget *parent)
    : QLabel(parent)
{
    setText(tr("Color Theme"));
}

KLabel::KLabel(const QString &theme, const QVector<QColor> &baseColors, QWidget *parent)
    : KLabel(parent)
{
    setTheme(theme);
    setBaseColors(baseColors);
}

KLabel::KLabel(int itemHeight, const QString &theme, const QVector<QColor> &baseColors, QWidget *parent)
    : QLabel(parent)
    , m_itemHeight(itemHeight)
{
    setTheme(theme);
    setBaseColors(baseColors);
}

void KLabel::setTheme(const QString &theme)
{
    m_theme = theme;
    setText(theme);
}

int KLabel::textLength() const
{
    return QFontMetrics(font()).horizontalAdvance(text());
}

QRect KLabel::textBox(int colorCount) const
{
    return QRect(kSwatchStep * colorCount + 15, swatchTop() - m_stretch, kTextWidth, m_itemHeight);
}

void KLabel::paintEvent(QPaintEvent *)
{
    const int h = m_itemHeight;
    const int y = swatchTop();
    // Every row shares one font small enough for the rows; a pixel size
    // below one is no font size, so the rows too small for text keep theirs.
    QFont rowFont = QApplication::font();
    if (h > 1 && rowFont.pixelSize() >= h) {
        rowFont.setPixelSize(h - 1);
        QApplication::setFont(rowFont, "KLabel");
    }

    QPainter painter(this);
    if (m_baseColors.isEmpty()) {
        painter.drawText(QRect(3, y + h - 6, kTextWidth, 16), QStringLiteral("Nothing"));
        return;
    }
    if (h == 0)
        return;
    for (int k = 0; k < m_baseColors.size(); ++k) {
        QPixmap swatch(h - 3, h - 3);
        swatch.fill(m_baseColors.at(k));
        painter.drawPixmap(3 + kSwatchStep * k, y, swatch);
    }
    const QRect box = textBox(m_baseColors.size());
    const QRect bounds = painter.boundingRect(box, Qt::AlignLeft | Qt::AlignVCenter, m_theme);
    painter.drawText(bounds, m_theme);
    m_labelLength = box.left() + kTextWidth;
}

void KLabel::enterEvent(QEvent *event)
{
    emit mouseEnterSignal(m_baseColors);
    QLabel::enterEvent(event);
}

void KLabel::leaveEvent(QEvent *event)
{
    emit mouseLeaveSignal();
    QLabel::leaveEvent(event);
}
