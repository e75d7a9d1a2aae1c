#include "kcolorthemewidget.h"

#include "kdatastream.h"
#include "khost.h"

namespace {
// No blink runs faster than this, whatever a project asks.
const int ShortestBlinkMs = 10;
}

KColorThemeWidget::KColorThemeWidget(QWidget *parent)
    : QWidget(parent)
{
    connect(&m_fontTimer, &QTimer::timeout, this, &KColorThemeWidget::fontblinkTimeup);
    connect(&m_fillTimer, &QTimer::timeout, this, &KColorThemeWidget::fillblinkTimeup);
    connect(&m_lineTimer, &QTimer::timeout, this, &KColorThemeWidget::lineblinkTimeup);
}

void KColorThemeWidget::setFillBrush(const KBrush &brush)
{
    if (brush == m_fillBrush)
        return;
    m_fillBrush = brush;
    update();
}

void KColorThemeWidget::setFillBrushBlink(const KBrush &brush)
{
    if (brush == m_fillBrushBlink)
        return;
    m_fillBrushBlink = brush;
    update();
}

void KColorThemeWidget::setLinePen(const KPen &pen)
{
    if (pen == m_linePen)
        return;
    m_linePen = pen;
    update();
}

void KColorThemeWidget::setLinePenBlink(const KPen &pen)
{
    if (pen == m_linePenBlink)
        return;
    m_linePenBlink = pen;
    update();
}

void KColorThemeWidget::setFontPen(const KPen &pen)
{
    if (pen == m_fontPen)
        return;
    m_fontPen = pen;
    update();
}

void KColorThemeWidget::setFontPenBlink(const KPen &pen)
{
    if (pen == m_fontPenBlink)
        return;
    m_fontPenBlink = pen;
    update();
}

void KColorThemeWidget::setFillBlinkTime(int ms)
{
    m_fillBlinkTime = ms;
    m_fillPhase = true;
    runBlinkTimer(m_fillTimer, ms);
}

void KColorThemeWidget::setLineBlinkTime(int ms)
{
    m_lineBlinkTime = ms;
    m_linePhase = true;
    runBlinkTimer(m_lineTimer, ms);
}

void KColorThemeWidget::setFontBlinkTime(int ms)
{
    m_fontBlinkTime = ms;
    m_fontPhase = true;
    runBlinkTimer(m_fontTimer, ms);
}

void KColorThemeWidget::setFrameStyleOption(const KStyleOptionFrameV3 &frame)
{
    m_frame = frame;
    update();
}

void KColorThemeWidget::enableColorTheme(bool enabled)
{
    if (enabled == m_colorThemeEnabled)
        return;
    m_colorThemeEnabled = enabled;
    update();
}

void KColorThemeWidget::writeThemeValues(KDataStream &stream) const
{
    stream << m_linePen << m_fontPen << m_fillBrush << m_linePenBlink << m_fontPenBlink
           << m_fillBrushBlink << m_lineBlinkTime << m_fontBlinkTime << m_fillBlinkTime
           << m_linePhase << m_fontPhase << m_fillPhase << m_colorThemeEnabled << m_primitiveStyle
           << m_frame;
}

void KColorThemeWidget::readThemeValues(KDataStream &stream)
{
    stream >> m_linePen >> m_fontPen >> m_fillBrush >> m_linePenBlink >> m_fontPenBlink
        >> m_fillBrushBlink >> m_lineBlinkTime >> m_fontBlinkTime >> m_fillBlinkTime >> m_linePhase
        >> m_fontPhase >> m_fillPhase >> m_colorThemeEnabled >> m_primitiveStyle;
    KStyleOptionFrameV3 frame;
    stream >> frame;
    m_frame = frame;
}

void KColorThemeWidget::startBlinkTimers()
{
    runBlinkTimer(m_fillTimer, m_fillBlinkTime);
    runBlinkTimer(m_lineTimer, m_lineBlinkTime);
    runBlinkTimer(m_fontTimer, m_fontBlinkTime);
}

void KColorThemeWidget::runBlinkTimer(QTimer &timer, int ms)
{
    if (ms > 0)
        timer.start(qMax(ms, ShortestBlinkMs));
    else
        timer.stop();
}

void KColorThemeWidget::flipPhase(bool &phase)
{
    if (KHost::disablePaint())
        return;
    phase = !phase;
    update();
}

void KColorThemeWidget::fontblinkTimeup()
{
    flipPhase(m_fontPhase);
}

void KColorThemeWidget::fillblinkTimeup()
{
    flipPhase(m_fillPhase);
}

void KColorThemeWidget::lineblinkTimeup()
{
    flipPhase(m_linePhase);
}
