#include "kdesignerwidget.h"

#include "decorationinterface.h"
#include "hmiapplicationinterface.h"
#include "hmiscreenitem.h"
#include "kdesignercoreextras.h"
#include "kcolormanagement.h"
#include "kcolormapping.h"
#include "kcolorthemewidget.h"
#include "kdatastream.h"
#include "kformwindowextras.h"
#include "kstandardcolortheme.h"

#include <QDesignerFormWindowInterface>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

// Set while a background screen is grabbed, so that painting never recurses
// through screens that name each other as background.
bool drawingBackground = false;

} // namespace

KDesignerWidget::KDesignerWidget(QDesignerFormWindowInterface *formWindow, QWidget *parent, bool mainContainer)
    : KThemedWidget<QDesignerWidget>(formWindow, parent)
    , m_mainContainer(mainContainer)
{
    setPrimitive(true);
    // A page's timers stay unconnected: its blink settings are kept, never shown.
    if (mainContainer) {
        connect(&m_fillTimer, &QTimer::timeout, this, &KDesignerWidget::fillblinkTimeup);
        connect(&m_fontTimer, &QTimer::timeout, this, &KDesignerWidget::fontblinkTimeup);
        connect(&m_lineTimer, &QTimer::timeout, this, &KDesignerWidget::lineblinkTimeup);
    }
}

void KDesignerWidget::setFrame(const QRect &frame)
{
    m_frame = frame;
    update();
}

KColorMapping *KDesignerWidget::defaultColorTheme()
{
    KColorManagement *management = KColorManagement::getGlobalManagement();
    if (KFormWindowExtras *extras = KFormWindowExtras::of(formWindow())) {
        if (KColorMapping *theme = management->getColorThemes(extras->colorThemeName()))
            return theme;
    }
    return management->getDefaultColorTheme();
}

void KDesignerWidget::startBlinking(QTimer &timer, int ms)
{
    if (m_mainContainer)
        KColorThemeWidget::startBlinkTimer(timer, ms);
}

void KDesignerWidget::fontblinkTimeup()
{
    flipPhase(m_fontPhase);
}

void KDesignerWidget::fillblinkTimeup()
{
    flipPhase(m_fillPhase);
}

void KDesignerWidget::lineblinkTimeup()
{
    flipPhase(m_linePhase);
}

QString KDesignerWidget::streamExport(const KBrush &fill)
{
    QByteArray bytes;
    {
        KDataStream stream(&bytes, KDataStream::Write);
        stream << m_linePen << m_fontPen << fill << m_linePenBlink << m_fontPenBlink << m_fillBrushBlink
               << m_lineBlinkTime << m_fontBlinkTime << m_fillBlinkTime << m_linePhase << m_fontPhase << m_fillPhase
               << m_colorThemeEnabled << m_primitiveStyle;
    }
    return QString::fromLatin1(bytes.toBase64());
}

QString KDesignerWidget::_widgetStreamExport()
{
    return streamExport(m_fillBrush);
}

QString KDesignerWidget::_compileStreamExport()
{
    KBrush fill = m_fillBrush;
    return streamExport(defaultColorTheme()->generatePixmapBrush(fill, QRect(QPoint(0, 0), m_frame.size())));
}

void KDesignerWidget::_widgetStreamImport(const QString &text)
{
    KDataStream stream(QByteArray::fromBase64(text.toLatin1()));
    KPen linePen, fontPen, linePenBlink, fontPenBlink;
    KBrush fillBrush, fillBrushBlink;
    int lineBlinkTime = 0, fontBlinkTime = 0, fillBlinkTime = 0;
    bool linePhase = true, fontPhase = true, fillPhase = true, colorThemeEnabled = true, primitiveStyle = true;
    stream >> linePen >> fontPen >> fillBrush >> linePenBlink >> fontPenBlink >> fillBrushBlink >> lineBlinkTime
        >> fontBlinkTime >> fillBlinkTime >> linePhase >> fontPhase >> fillPhase >> colorThemeEnabled >> primitiveStyle;
    // A damaged or cut text leaves the widget as it was.
    if (stream.status() != QDataStream::Ok)
        return;
    m_linePen = linePen;
    m_fontPen = fontPen;
    m_fillBrush = fillBrush;
    m_linePenBlink = linePenBlink;
    m_fontPenBlink = fontPenBlink;
    m_fillBrushBlink = fillBrushBlink;
    m_lineBlinkTime = qMax(lineBlinkTime, 0);
    m_fontBlinkTime = qMax(fontBlinkTime, 0);
    m_fillBlinkTime = qMax(fillBlinkTime, 0);
    m_linePhase = linePhase;
    m_fontPhase = fontPhase;
    m_fillPhase = fillPhase;
    m_colorThemeEnabled = colorThemeEnabled;
    m_primitiveStyle = primitiveStyle;
    startBlinking(m_fillTimer, m_fillBlinkTime);
    startBlinking(m_lineTimer, m_lineBlinkTime);
    startBlinking(m_fontTimer, m_fontBlinkTime);
    update();
}

void KDesignerWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintFill(painter, event->rect());
    KFormWindowExtras *extras = KFormWindowExtras::of(formWindow());
    if (m_mainContainer && extras)
        paintBackgroundScreen(painter, extras->backgroundScreenUri());
    if (extras && extras->getDecoration())
        extras->getDecoration()->paint(&painter, this, extras->decorationRect());
    if (m_mainContainer)
        paintGrid(painter, event->rect());
    if (!m_frame.isNull())
        paintFrameShadow(painter);
}

void KDesignerWidget::paintFill(QPainter &painter, const QRect &exposed)
{
    KBrush fill = currentFillBrush();
    if (fill.isNoBrush()) {
        painter.fillRect(exposed, palette().brush(backgroundRole()));
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
        return;
    }
    painter.fillRect(m_frame, defaultColorTheme()->generateBrush(fill, m_frame));
}

void KDesignerWidget::paintBackgroundScreen(QPainter &painter, const QString &uri)
{
    QDesignerFormWindowInterface *form = formWindow();
    HMIApplicationInterface *application = form ? KDesignerCoreExtras::of(form->core())->hmiApplication() : nullptr;
    HMIScreenItem *background = application ? application->getScreenItemOfURI(uri) : nullptr;
    if (!background || background->getRootWidget() == this || drawingBackground)
        return;
    drawingBackground = true;
    painter.drawPixmap(m_frame.topLeft(), background->getBackgroundScreenShot(QString()));
    drawingBackground = false;
}

void KDesignerWidget::paintGrid(QPainter &painter, const QRect &exposed)
{
    KFormWindowExtras *extras = KFormWindowExtras::of(formWindow());
    if (!extras)
        return;
    const KDesignGrid grid = extras->grid();
    if (!grid.visible || grid.deltaX <= 0 || grid.deltaY <= 0)
        return;
    const QRect area = m_frame.isNull() ? exposed : exposed & m_frame;
    painter.save();
    painter.setClipRect(m_frame.isNull() ? rect() : m_frame);
    painter.setPen(grid.colour);
    const int firstX = area.left() - area.left() % grid.deltaX;
    const int firstY = area.top() - area.top() % grid.deltaY;
    QVector<QPoint> points;
    for (int y = firstY; y <= area.bottom(); y += grid.deltaY) {
        for (int x = firstX; x <= area.right(); x += grid.deltaX)
            points.append(QPoint(x, y));
    }
    painter.drawPoints(points.constData(), points.size());
    painter.restore();
}

void KDesignerWidget::paintFrameShadow(QPainter &painter)
{
    const QRect &f = m_frame;
    painter.fillRect(QRect(QPoint(f.left() + 11, f.bottom() + 2), QPoint(f.right() + 11, f.bottom() + 11)), Qt::gray);
    painter.fillRect(QRect(QPoint(f.right() + 2, f.top() + 11), QPoint(f.right() + 11, f.bottom() + 11)), Qt::gray);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A stroked rectangle reaches one pixel past its right and bottom edge.
    painter.drawRect(f.adjusted(-1, -1, 0, 0));
}
