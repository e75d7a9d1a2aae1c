#include "htimetickwidget.h"

#include "axismath.h"
#include "colorthemeobject.h"
#include "kcolorthemewidget.h"
#include "kdatastream.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

HTimeTickWidget::HTimeTickWidget(KColorThemeWidget *parent, const KPen &linePen, const KPen &fontPen)
    : KAxisWidget(parent, linePen, fontPen)
    , m_themeWidget(parent)
{
    adjustTickRect();
}

HTimeTickWidget::HTimeTickWidget(ColorThemeObject *theme, const KPen &linePen, const KPen &fontPen)
    : KAxisWidget(dynamic_cast<QWidget *>(theme), linePen, fontPen)
    , m_theme(theme)
{
    adjustTickRect();
}

void HTimeTickWidget::setDisplayWindow(int seconds, bool now)
{
    if (seconds == m_displayWindow)
        return;
    m_displayWindow = seconds;
    if (now)
        repaint();
}

void HTimeTickWidget::setMainTickInterval(int seconds, bool now)
{
    if (seconds < 0 || seconds == m_mainTickInterval)
        return;
    m_mainTickInterval = seconds;
    if (now)
        repaint();
}

void HTimeTickWidget::setMinorTickInterval(int seconds, bool now)
{
    if (seconds < 0 || seconds == m_minorTickInterval)
        return;
    m_minorTickInterval = seconds;
    if (now)
        update();
}

void HTimeTickWidget::setBeginTime(unsigned int time, bool now)
{
    if (time == m_beginTime)
        return;
    m_beginTime = time;
    if (now)
        update();
}

void HTimeTickWidget::setEndTime(unsigned int time, bool now)
{
    if (time == m_beginTime + unsigned(m_displayWindow))
        return;
    m_beginTime = time - unsigned(m_displayWindow);
    if (now)
        update();
}

void HTimeTickWidget::setTickTextFormat(const QString &format, bool now)
{
    m_tickTextFormat = format;
    if (now)
        update();
}

QString HTimeTickWidget::time2String(unsigned int time) const
{
    return QDateTime::fromSecsSinceEpoch(qint64(time)).toString(m_tickTextFormat);
}

KColorMapping *HTimeTickWidget::mapping() const
{
    if (m_theme)
        return m_theme->defaultColorTheme();
    return m_themeWidget ? m_themeWidget->defaultColorTheme() : nullptr;
}

void HTimeTickWidget::drawTick(QPainter &painter)
{
    drawHorizontalFrame(painter);
    drawMainTick(painter);
    drawMinorTick(painter);
}

void HTimeTickWidget::drawMainTick(QPainter &painter)
{
    const float s = AxisMath::scaleFactor(m_tickRect.left(), m_tickRect.right(), m_displayWindow);
    for (int p : AxisMath::forwardTicks(m_tickRect.left(), m_tickRect.right(), s, m_mainTickInterval, m_displayWindow))
        painter.drawLine(p, 0, p, 9);
}

void HTimeTickWidget::drawMinorTick(QPainter &painter)
{
    const double s = m_displayWindow > 0 ? double(m_tickRect.width()) / m_displayWindow : 0;
    for (int p :
         AxisMath::timeMinorTicks(m_tickRect.left(), m_tickRect.right(), s, m_minorTickInterval, m_displayWindow))
        painter.drawLine(p, 5, p, 0);
}

QVector<AxisMath::Label> HTimeTickWidget::tickLabels() const
{
    const float s = AxisMath::scaleFactor(m_tickRect.left(), m_tickRect.right(), m_displayWindow);
    if (s <= 0)
        return {};
    const QFontMetrics metrics(font());
    QVector<AxisMath::Label> labels;
    const auto add = [&](qint64 offset) {
        AxisMath::Label label;
        label.text = time2String(unsigned(m_beginTime + offset));
        label.centre = int(m_tickRect.left() + s * float(offset));
        label.width = metrics.horizontalAdvance(label.text);
        labels << label;
    };
    add(m_displayWindow);
    add(0);
    if (m_mainTickInterval > 0) {
        const qint64 last = (qint64(m_displayWindow) - 1) / m_mainTickInterval;
        AxisMath::walkSteps(1, last, double(s) * m_mainTickInterval, [&](qint64 k) {
            add(k * m_mainTickInterval);
            return AxisMath::Step::Covered;
        });
    }
    AxisMath::placeHorizontal(labels, width(), m_labelRect.top(), metrics.height(), AxisMath::labelGap(metrics));
    return labels;
}

void HTimeTickWidget::drawTickText(QPainter &painter)
{
    painter.setPen(themePen(m_fontPen));
    painter.setFont(font());
    for (const AxisMath::Label &label : tickLabels()) {
        if (label.rect.isValid())
            painter.drawText(label.rect, Qt::AlignCenter, label.text);
    }
}

void HTimeTickWidget::widgetStreamExport(KDataStream &stream)
{
    stream << m_linePen << m_fontPen << m_displayWindow << m_mainTickInterval << m_minorTickInterval << m_firstFlag
           << m_secondFlag;
}

void HTimeTickWidget::widgetStreamImport(KDataStream &stream)
{
    stream >> m_linePen >> m_fontPen >> m_displayWindow >> m_mainTickInterval >> m_minorTickInterval >> m_firstFlag
        >> m_secondFlag;
}
