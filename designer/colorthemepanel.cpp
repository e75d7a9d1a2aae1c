#include "colorthemepanel.h"

#include "kcolormanagement.h"
#include "kstandardcolortheme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QString defaultThemeName()
{
    const KStandardColorTheme *theme = KColorManagement::getGlobalManagement()->getDefaultColorTheme();
    return theme ? theme->getName() : QString();
}

const QPen &whiteEdge()
{
    static const QPen pen(QColor(Qt::white), 1);
    return pen;
}

const QPen &orangeRing()
{
    static const QPen pen(QColor(249, 173, 111), 1);
    return pen;
}

} // namespace

ColorThemePanel::ColorThemePanel(QWidget *parent)
    : ColorThemePanel(12, 5, QSize(268, 118), parent)
{
}

ColorThemePanel::ColorThemePanel(int columns, int shades, const QSize &size, QWidget *parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_shades(shades)
    , m_themeName(defaultThemeName())
{
    setFixedSize(size);
    setAutoFillBackground(true);
    setMouseTracking(true);
}

void ColorThemePanel::setPressBlock(int index)
{
    if (index < 0 || index >= blockCount()) {
        m_currentIndex = -1;
        m_currentRect = QRect();
    } else if (index != m_currentIndex) {
        m_currentIndex = index;
        m_currentRect = QRect();
    }
}

void ColorThemePanel::setPressBlock(const KColor &color)
{
    setPressBlock(color.getSpec() == KColor::IndexType ? color.getIndex() : -1);
}

void ColorThemePanel::reFill(const QString &themeName)
{
    if (themeName == m_themeName)
        return;
    m_themeName = themeName;
    update();
}

QRect ColorThemePanel::blockRect(int index) const
{
    if (index < 0 || index >= blockCount())
        return QRect();
    const int column = index / (m_shades + 1);
    const int place = index % (m_shades + 1);
    const int x = m_margin + column * (m_blockSize + m_gap);
    const int y = place == 0 ? m_margin : m_margin + m_blockSize + m_gap + (place - 1) * m_blockSize;
    return QRect(x, y, m_blockSize, m_blockSize);
}

int ColorThemePanel::blockAt(const QPoint &point) const
{
    for (int index = 0; index < blockCount(); ++index) {
        if (blockRect(index).contains(point))
            return index;
    }
    return -1;
}

void ColorThemePanel::paintEvent(QPaintEvent *)
{
    KColorManagement *management = KColorManagement::getGlobalManagement();
    const KStandardColorTheme *theme = management->getColorThemes(m_themeName);
    if (!theme)
        theme = management->getDefaultColorTheme();
    QPainter painter(this);
    if (theme) {
        for (int index = 0; index < blockCount(); ++index)
            painter.fillRect(blockRect(index), theme->getColor(index));
    }
    drawCurrentBlock(painter);
}

void ColorThemePanel::drawCurrentBlock(QPainter &painter)
{
    if (m_currentIndex < 0)
        return;
    if (m_currentRect.isNull())
        m_currentRect = blockRect(m_currentIndex);
    const QPoint at = m_currentRect.topLeft();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(whiteEdge());
    painter.drawRect(at.x(), at.y(), m_blockSize - 1, m_blockSize - 1);
    painter.setPen(orangeRing());
    painter.drawRect(at.x() - 1, at.y() - 1, m_blockSize + 1, m_blockSize + 1);
}

void ColorThemePanel::mouseMoveEvent(QMouseEvent *event)
{
    const int index = blockAt(event->pos());
    if (index >= 0) {
        if (index == m_currentIndex)
            return;
        m_currentIndex = index;
        m_currentRect = blockRect(index);
        update();
    } else if (m_currentIndex >= 0) {
        m_currentIndex = -1;
        m_currentRect = QRect();
        update();
    }
}

void ColorThemePanel::mousePressEvent(QMouseEvent *event)
{
    if (m_currentIndex < 0)
        return;
    emit colorSelected(KColor(m_currentIndex));
    QWidget::mousePressEvent(event);
}

StandardColorThemePanel::StandardColorThemePanel(QWidget *parent)
    : ColorThemePanel(10, 0, QSize(226, 43), parent)
    , m_colors{QColor(192, 0, 0),   QColor(255, 0, 0),    QColor(255, 192, 0), QColor(255, 255, 0),
               QColor(146, 208, 80), QColor(0, 176, 80),   QColor(0, 176, 240), QColor(0, 112, 192),
               QColor(0, 32, 96),    QColor(112, 48, 160)}
{
}

QColor StandardColorThemePanel::standardColorAt(int index) const
{
    return m_colors.value(index);
}

QColor StandardColorThemePanel::currentColor() const
{
    return standardColorAt(getPressedIndex());
}

void StandardColorThemePanel::setCurrentColor(const QColor &color)
{
    setPressBlock(color.isValid() ? m_colors.indexOf(color) : -1);
}

void StandardColorThemePanel::setKColor(const KColor &color)
{
    setCurrentColor(color.getSpec() == KColor::ComponentType ? color.getColor() : QColor());
}

void StandardColorThemePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int column = 0; column < m_colors.size(); ++column)
        painter.fillRect(blockRect(column), m_colors.at(column));
    drawCurrentBlock(painter);
}

void StandardColorThemePanel::mousePressEvent(QMouseEvent *event)
{
    if (getPressedIndex() < 0)
        return;
    const KColor picked(currentColor());
    QWidget::mousePressEvent(event);
    emit colorSelected(picked);
}
