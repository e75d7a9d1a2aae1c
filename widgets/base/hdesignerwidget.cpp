/*
 * Keeps a screen's brushes, pens and blink settings and fills its background when it is painted.
 * Three timers, for fill, line and font, each flip their own phase flag and request a paint. The
 * paint handler asks for the current fill brush, has the theme turn it into a paintable one the
 * first time, and keeps that result. The same state travels as Base64 text through a pair of
 * stream functions whose field order must agree.
 */
#include "hdesignerwidget.h"

#include "kcolormanagement.h"
#include "kcolormapping.h"
#include "kstandardcolortheme.h"
#include "kdatastream.h"

#include <QPainter>

HDesignerWidget::HDesignerWidget(QWidget *parent)
    : QWidget(parent)
{
    // The timers are only connected here; they start when a blink time is set or a widget record
    // is imported.
    setPrimitive(true);
    connect(&m_fontTimer, &QTimer::timeout, this, &HDesignerWidget::fontblinkTimeup);
    connect(&m_fillTimer, &QTimer::timeout, this, &HDesignerWidget::fillblinkTimeup);
    connect(&m_lineTimer, &QTimer::timeout, this, &HDesignerWidget::lineblinkTimeup);
}

KColorMapping *HDesignerWidget::defaultColorTheme()
{
    // Looked up at first use and then kept, so a later change of the global default does not reach
    // this screen.
    if (!m_theme)
        m_theme = KColorManagement::getGlobalManagement()->getDefaultColorTheme();
    return m_theme;
}

void HDesignerWidget::setDefaultColorTheme(const QString &name)
{
    m_themeName = name;
    m_theme = KColorManagement::getGlobalManagement()->getColorThemes(name);
}

void HDesignerWidget::setFillBrush(const KBrush &brush)
{
    KColorThemeObjectBase::setFillBrush(brush);
    update();
}

void HDesignerWidget::setLinePen(const KPen &pen)
{
    KColorThemeObjectBase::setLinePen(pen);
    update();
}

void HDesignerWidget::setFontPen(const KPen &pen)
{
    KColorThemeObjectBase::setFontPen(pen);
    update();
}

void HDesignerWidget::setFillBrushBlink(const KBrush &brush)
{
    KColorThemeObjectBase::setFillBrushBlink(brush);
    // repaint() paints at once, while the update() used for the normal brush waits for the event
    // loop and merges requests.
    repaint();
}

void HDesignerWidget::setLinePenBlink(const KPen &pen)
{
    KColorThemeObjectBase::setLinePenBlink(pen);
    repaint();
}

void HDesignerWidget::setFontPenBlink(const KPen &pen)
{
    KColorThemeObjectBase::setFontPenBlink(pen);
}

void HDesignerWidget::setFillBlinkTime(int ms)
{
    setBlinkTime(ms, m_fillBlinkTime, m_fillPhase, m_fillTimer);
}

void HDesignerWidget::setLineBlinkTime(int ms)
{
    setBlinkTime(ms, m_lineBlinkTime, m_linePhase, m_lineTimer);
}

void HDesignerWidget::setFontBlinkTime(int ms)
{
    setBlinkTime(ms, m_fontBlinkTime, m_fontPhase, m_fontTimer);
}

// Anything below 1 turns blinking off: the time becomes 0 and the phase returns to normal. With a
// time of 500, another 500 changes nothing, 200 restarts the timer at 200, and -5 stores 0 and
// stops it.
void HDesignerWidget::setBlinkTime(int ms, int &time, bool &phase, QTimer &timer)
{
    if (ms < 1) {
        if (time == 0)
            return;
        time = 0;
        phase = true;
        timer.stop();
        update();
        return;
    }
    // Returning here keeps a running blink in step; a restart would reset its phase.
    if (ms == time)
        return;
    timer.stop();
    // True selects the normal look, so each new blink starts from it.
    phase = true;
    time = ms;
    timer.start(ms);
}

void HDesignerWidget::fontblinkTimeup()
{
    m_fontPhase = !m_fontPhase;
    update();
}

void HDesignerWidget::fillblinkTimeup()
{
    m_fillPhase = !m_fillPhase;
    update();
}

void HDesignerWidget::lineblinkTimeup()
{
    m_linePhase = !m_linePhase;
    update();
}

QString HDesignerWidget::_compileStreamExport()
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    // No field is streamed, so the text holds just what opening the stream wrote.
    return QString::fromLatin1(bytes.toBase64());
}

void HDesignerWidget::_compileStreamImport(const QString &record)
{
    readRecord(record);
}

QString HDesignerWidget::_widgetStreamExport()
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    // readRecord takes the fields in exactly this order; a field added or moved here must change
    // there too, or every later value is misread.
    stream << m_linePen << m_fontPen << m_fillBrush << m_linePenBlink << m_fontPenBlink << m_fillBrushBlink
           << m_lineBlinkTime << m_fontBlinkTime << m_fillBlinkTime << m_linePhase << m_fontPhase << m_fillPhase
           << m_colorThemeEnabled << m_primitiveStyle;
    return QString::fromLatin1(bytes.toBase64());
}

void HDesignerWidget::_widgetStreamImport(const QString &record)
{
    readRecord(record);
    // The record is read straight into the members, past setBlinkTime, so the timers have to be
    // started here.
    for (const auto &blink : {qMakePair(&m_fillTimer, m_fillBlinkTime), qMakePair(&m_lineTimer, m_lineBlinkTime),
                              qMakePair(&m_fontTimer, m_fontBlinkTime)}) {
        if (blink.second > 0)
            blink.first->start(blink.second);
    }
    update();
}

void HDesignerWidget::readRecord(const QString &record)
{
    KDataStream stream(QByteArray::fromBase64(record.toLatin1()));
    stream >> m_linePen >> m_fontPen >> m_fillBrush >> m_linePenBlink >> m_fontPenBlink >> m_fillBrushBlink
        >> m_lineBlinkTime >> m_fontBlinkTime >> m_fillBlinkTime >> m_linePhase >> m_fontPhase >> m_fillPhase
        >> m_colorThemeEnabled >> m_primitiveStyle;
}

void HDesignerWidget::paintEvent(QPaintEvent *)
{
    QRect target = property("contentView").toRect();
    // An unset property converts to an empty rectangle, and the whole widget is filled. Both sides
    // must be 0: a rectangle 0 wide and 10 high is used as it is.
    if (target.width() == 0 && target.height() == 0)
        target = QRect(0, 0, width(), height());
    KBrush fill = currentFillBrush();
    // The brush of the first paint serves every later one.
    if (!m_brushReady) {
        m_background = defaultColorTheme()->generateBrush(fill, target);
        m_brushReady = true;
    }
    // With no brush nothing is drawn, and whatever Qt put behind the widget stays visible.
    if (fill.isNoBrush())
        return;
    QPainter painter(this);
    painter.fillRect(target, m_background);
}
