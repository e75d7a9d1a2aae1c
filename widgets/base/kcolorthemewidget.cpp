/*
 * Runs the blinking of a widget with one look, finds the theme for a widget and streams the theme
 * values. Each timer flips its own phase flag, which decides whether the normal or the blink value
 * is current. The static theme lookup and timer helper also serve the other themed widgets.
 */
#include "kcolorthemewidget.h"

#include "kcolormanagement.h"
#include "kdatastream.h"
#include "khost.h"
#include "kstandardcolortheme.h"

KColorThemeWidget::KColorThemeWidget(QWidget *parent)
    : KThemedWidget<QWidget>(parent)
{
    setAutoFillBackground(false);
    connect(&m_fillTimer, &QTimer::timeout, this, &KColorThemeWidget::fillblinkTimeup);
    connect(&m_fontTimer, &QTimer::timeout, this, &KColorThemeWidget::fontblinkTimeup);
    connect(&m_lineTimer, &QTimer::timeout, this, &KColorThemeWidget::lineblinkTimeup);
}

void KColorThemeWidget::setFrameStyleOption(const KStyleOptionFrameV3 &frame)
{
    KColorThemeObjectBase::setFrameStyleOption(frame);
    // repaint() paints before it returns, unlike update(), so several frame changes in a row paint
    // several times.
    repaint();
}

void KColorThemeWidget::setFrameStyleDescription(const QString &description)
{
    KColorThemeObjectBase::setFrameStyleDescription(description);
    repaint();
}

KColorMapping *KColorThemeWidget::defaultColorTheme(QWidget *widget)
{
    // Starts at the parent because a widget's own defaultColorTheme() may call this with itself,
    // which would recurse without end. The nearest themed ancestor decides.
    for (QObject *ancestor = widget ? widget->parent() : nullptr; ancestor; ancestor = ancestor->parent()) {
        if (auto *themed = qobject_cast<KColorThemeObject *>(ancestor))
            return themed->defaultColorTheme();
    }
    return KColorManagement::getGlobalManagement()->getDefaultColorTheme();
}

void KColorThemeWidget::writeThemeValues(KDataStream &stream) const
{
    // readThemeValues() must take the same values in the same order; nothing in the stream marks
    // where one ends.
    stream << m_linePen << m_fontPen << m_fillBrush << m_linePenBlink << m_fontPenBlink
           << m_fillBrushBlink << m_lineBlinkTime << m_fontBlinkTime << m_fillBlinkTime
           << m_linePhase << m_fontPhase << m_fillPhase << m_colorThemeEnabled << m_primitiveStyle
           << m_frame;
}

void KColorThemeWidget::readThemeValues(KDataStream &stream)
{
    // Fills the fields directly and leaves the timers alone; startBlinkTimers() makes them follow
    // the times just read.
    stream >> m_linePen >> m_fontPen >> m_fillBrush >> m_linePenBlink >> m_fontPenBlink
        >> m_fillBrushBlink >> m_lineBlinkTime >> m_fontBlinkTime >> m_fillBlinkTime >> m_linePhase
        >> m_fontPhase >> m_fillPhase >> m_colorThemeEnabled >> m_primitiveStyle;
    KStyleOptionFrameV3 frame;
    stream >> frame;
    m_frame = frame;
}

void KColorThemeWidget::startBlinkTimers()
{
    startBlinkTimer(m_fillTimer, m_fillBlinkTime);
    startBlinkTimer(m_lineTimer, m_lineBlinkTime);
    startBlinkTimer(m_fontTimer, m_fontBlinkTime);
}

void KColorThemeWidget::startBlinkTimer(QTimer &timer, int ms)
{
    // Shorter positive times are raised to ShortestBlinkMs for the timer alone; the stored time
    // stays as set.
    if (ms > 0)
        timer.start(qMax(ms, ShortestBlinkMs));
    else
        timer.stop();
}

void KColorThemeWidget::flipPhase(bool &phase)
{
    // Leaves the phase as it is, so the look does not change unseen while painting is off.
    if (KHost::disablePaint())
        return;
    KThemedWidget<QWidget>::flipPhase(phase);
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
