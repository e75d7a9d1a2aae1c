/*
 * Gives the plot engine its default scales, a preview fed with random samples, a marker line with
 * a note, and its share of the streams and the compiled record. Each preview tick appends one time
 * to m_times and one value to each curve, so times and values are matched by position. Layout and
 * marker lean on the parent widget: its font sets the height of the strip above the plot, and its
 * pens draw the line and the note.
 */
#include "kxytrend2.h"

#include "chartrecords.h"
#include "kcolormapping.h"
#include "kcompileddata.h"
#include "kcontrolbaseobject.h"
#include "kdatastream.h"
#include "kxycurve.h"
#include "plotpainting.h"

#include <QDateTime>
#include <QDebug>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

KXYTrend2::KXYTrend2()
{
    m_axisX->setDisplayWindow(60, false);
    m_axisX->setMainTickInterval(10, false);
    m_axisX->setMinorTickInterval(4, false);
    m_axisX->setTickTextFormat(QStringLiteral("mm:ss"), false);
    m_axisY->setMaxValue(150, false);
    m_axisY->setMinValue(50, false);
    m_axisY->setMainTickInterval(10, false);
    m_axisY->setMinorTickInterval(5, false);
    m_curves << new KXYTrendCurve(0);
    m_simulationTimer.setInterval(1000);
    connect(&m_simulationTimer, &QTimer::timeout, this, &KXYTrend2::simulateupdate);
}

// --- preview ----------------------------------------------------------------

void KXYTrend2::simulateupdate()
{
    const unsigned int time = nextSimulatedTime();
    // The preview drops its oldest sample once it holds two windows.
    if (m_times.size() >= MaxPreviewSamples) {
        // One removal per tick is enough: 120 held samples drop to 119, and the new one brings
        // them back to 120.
        m_times.removeFirst();
        for (KXYTrendCurve *curve : m_curves) {
            // A curve added while the preview runs can hold fewer values than there are times,
            // even none, and removeFirst() needs a non-empty list.
            if (!curve->values.isEmpty())
                curve->values.removeFirst();
        }
    }
    m_times << time;
    // The random part stays below the span and the sum is truncated, so limits of 50 and 150 give
    // values from 50 to 149.
    const int yMin = m_axisY->minValue();
    const int yMax = m_axisY->maxValue();
    for (KXYTrendCurve *curve : m_curves)
        curve->values << int(yMin + QRandomGenerator::global()->bounded(double(yMax - yMin)));
    m_axisX->setEndTime(time, true);
    update();
}

// --- texts ------------------------------------------------------------------

// The data logger is not part of this panel yet: no group names a curve.
QString KXYTrend2::getCurveDisplayName(int) const
{
    return QString();
}

// --- layout and painting ----------------------------------------------------

void KXYTrend2::resetLayout()
{
    // A strip above the plot for the marker note.
    layOut(parentWidget() ? QFontMetrics(parentWidget()->font()).lineSpacing() : 0);
}

void KXYTrend2::drawMarkerLineAndNote(QPainter &painter)
{
    auto *owner = qobject_cast<KControlBaseObject *>(parentWidget());
    if (!owner)
        return;
    // The owner's pens of the whole widget, whichever part it has selected.
    const QVariant selected = owner->property("selectedPart");
    // The trend widget's linePen() and fontPen() answer for its selected part, so part 0 is
    // selected while they are read. The old selection goes back at the end; a return in between
    // would leave the user's selection lost.
    owner->setProperty("selectedPart", 0);
    KColorMapping *mapping = defaultColorTheme();

    KPen line = owner->linePen();
    painter.setPen(mapping ? mapping->generatePen(line, m_plotRect) : line.pen());
    if (!hideMarker) {
        // Four sevenths of the way across: edges 70 and 770 give x = 470.
        // KXYTrendWidget::paintRunTime() uses the same formula, so change both together.
        const int x = (3 * m_plotRect.left() + 4 * m_plotRect.right()) / 7;
        painter.drawLine(x, m_plotRect.top(), x, m_plotRect.bottom());
    }

    KPen font = owner->fontPen();
    painter.setPen(mapping ? mapping->generatePen(font, m_plotRect) : font.pen());
    painter.setFont(owner->font());
    const QRect strip(QPoint(m_axisY->width(), 0), QPoint(width() - 1, m_plotRect.top() - 1));
    painter.setClipRect(strip);
    QString note;
    // With a marker type set and samples held, the note is the newest time while simulating and
    // empty otherwise. In the other case an idle preview shows the format text itself, unless
    // hideMarker is set. Type 0 plus hideMarker therefore gives no note at all, which the widget
    // uses when it takes its picture.
    if (lineMarkerType != 0 && !m_times.isEmpty()) {
        if (m_simulating)
            note = QDateTime::fromSecsSinceEpoch(m_times.last()).toString(getLinerMarkerNote());
    } else if (!m_simulating && !hideMarker) {
        note = getLinerMarkerNote();
    }
    painter.drawText(QRectF(strip), note, QTextOption());
    if (selected.isValid())
        owner->setProperty("selectedPart", selected);
}

void KXYTrend2::mousePressEvent(QMouseEvent *event)
{
    qDebug() << "virtual void KXYTrend2::mousePressEvent(QMouseEvent*)";
    event->accept();
}

// --- streams and record -----------------------------------------------------

void KXYTrend2::widgetStreamExport(KDataStream &stream)
{
    writeSettings(stream);
    stream << loadingBufferBoundary;
}

void KXYTrend2::widgetStreamImport(KDataStream &stream)
{
    readSettings(stream);
    // Streams up to version 74 hold no boundary; reading one there would consume bytes that belong
    // to whatever follows. The member then keeps its present value.
    if (stream.KVersion() > 74)
        stream >> loadingBufferBoundary;
    // Without a data logger no group exists to name the curves.
    m_loggingGroupId = -1;
    for (KXYTrendCurve *curve : m_curves)
        curve->elementIndex = -1;
}

// Fills the engine's fields of the record; the widget's compileDataExport() sets the tag, the
// widget's pens and font, the picture and the common part. Texts, pens and fonts go in as pool
// ids, which startRunTime() looks up again.
void KXYTrend2::compileDataExport(armKXYTrendData &record)
{
    KCompiledData *pool = KCompiledData::getInstance();
    record.pointMarker = enablePointMarker ? 1 : 0;
    record.loggingGroupId = m_loggingGroupId;
    record.lineMarkerFormat = pool->getObjId(getLinerMarkerNote());
    record.transform = armTransform::from(m_transform);
    record.transformType = int(m_transform.type());
    // initWidget() reads up to this many curve records after the fixed record, so it has to match
    // the number the widget writes.
    record.curveCount = m_curves.size();
    const QRect timeAxis = m_axisX->geometry();
    record.timeAxisX = timeAxis.x();
    record.timeAxisY = timeAxis.y();
    record.timeAxisWidth = timeAxis.width();
    record.timeAxisHeight = timeAxis.height();
    record.timeFormat = pool->getObjId(m_axisX->tickTextFormat());
    record.displayWindow = m_axisX->getDisplayWindow();
    record.mainInterval = m_axisX->mainTickInterval();
    record.minorInterval = m_axisX->minorTickInterval();
    record.timeAxisLinePen = pool->getObjId(m_axisX->linePen());
    record.timeAxisFontPen = pool->getObjId(m_axisX->fontPen());
    record.timeAxisFont = pool->getObjId(m_axisX->font());
    record.plotX = m_plotRect.x();
    record.plotY = m_plotRect.y();
    record.plotWidth = m_plotRect.width();
    record.plotHeight = m_plotRect.height();
    record.loadingBufferBoundary = loadingBufferBoundary;
}
