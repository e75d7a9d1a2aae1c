/*
 * Feeds the inherited trend engine with made-up samples and draws a marker over the result. Each
 * timeout of the simulation timer appends one time to the shared time list and one value to every
 * curve, so equal indexes belong together, then moves the end of the time axis there and repaints.
 * The marker note reads the same time list. A stream import restores the settings first and then
 * checks the group and columns against the data logger, which may be absent.
 */
#include "kreferencetrend.h"

#include "abstractdataloggerservice.h"
#include "abstracti18nengine.h"
#include "abstractservicefactory.h"
#include "kcontrolbaseobject.h"
#include "kdatastream.h"
#include "kxycurve.h"

#include <QDateTime>
#include <QDebug>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

namespace {

AbstractDataLoggerService *dataLogger()
{
    // Null without a factory, so callers test the result before using it.
    AbstractServiceFactory *registry = AbstractServiceFactory::instance();
    return registry ? registry->dataloggerService() : nullptr;
}

} // namespace

KReferenceTrend::KReferenceTrend()
{
    m_axisY->setMaxValue(150, false);
    m_axisY->setMinValue(50, false);
    m_axisX->setDisplayWindow(60, false);
    m_axisX->setMainTickInterval(10, false);
    m_axisX->setMinorTickInterval(4, false);
    m_axisX->setTickTextFormat(timeFormatText(m_tickTimeFormat), true);
    m_curves << new KXYTrendCurve(0);
    connect(&m_simulationTimer, &QTimer::timeout, this, &KReferenceTrend::simulateupdate);
}

QString KReferenceTrend::getCurveDisplayName(int index) const
{
    if (m_loggingGroupId == -1 || index < 0 || index >= m_curves.size())
        return QString();
    const int column = m_curves.at(index)->elementIndex;
    AbstractDataLoggerService *logger = dataLogger();
    // The group is checked before the column because the element count is asked of that group.
    if (column < 0 || !logger || m_loggingGroupId < 0 || m_loggingGroupId >= logger->groupCount()
        || column >= logger->getElementCount(m_loggingGroupId))
        return QString();
    // value() gives an empty string when the name list is shorter than the element count.
    return logger->getLogElementNames(m_loggingGroupId, AbstractI18NEngine::findCurrentLocaleIndex(nullptr))
        .value(column);
}

// --- simulation -------------------------------------------------------------

void KReferenceTrend::simulateupdate()
{
    const unsigned int time = nextSimulatedTime();
    m_times << time;
    const qint64 yMin = m_axisY->minValue();
    // Widened to 64 bits so that the difference of two extreme limits cannot overflow.
    const qint64 span = qint64(m_axisY->maxValue()) - yMin;
    // The random factor stays below 1, so span + 1 makes the upper limit reachable: with 50 to
    // 150, span is 100, the product runs from 0 to just under 101, and truncation gives 0 to 100,
    // hence 50 to 150. qMin holds the limit should the product round up.
    for (KXYTrendCurve *curve : m_curves)
        curve->values << int(yMin + qMin(span, qint64(QRandomGenerator::global()->generateDouble() * double(span + 1))));
    m_axisX->setEndTime(time, true);
    update();
}

// --- layout and painting ----------------------------------------------------

void KReferenceTrend::resetLayout()
{
    const QWidget *owner = parentWidget() ? parentWidget() : this;
    const int top = QFontMetrics(owner->font()).lineSpacing();
    const int yWidth = m_axisY->minimumWidth();
    const int xHeight = m_axisX->minimumHeight();
    m_axisY->setGeometry(QRect(QPoint(0, top), QPoint(yWidth - 1, height() - 1 - xHeight)));
    // Both corners are inclusive. The time axis starts 3 pixels inside the value axis, ends 3
    // short of the right edge and shares its top row with the value axis's bottom row.
    m_axisX->setGeometry(QRect(QPoint(yWidth - 3, height() - 1 - xHeight), QPoint(width() - 4, height() - 2)));
    m_axisY->adjustTickRect();
    m_axisX->adjustTickRect();
    resetMainPad();
}

void KReferenceTrend::drawMarkerLineAndNote(QPainter &painter)
{
    // The curves leave their clip set; the marker and its note go outside it.
    painter.setClipping(false);
    KPen line = m_axisX->linePen();
    KPen font = m_axisX->fontPen();
    QFont noteFont = this->font();
    auto *owner = qobject_cast<KControlBaseObject *>(parentWidget());
    if (owner) {
        // The owner's pens of the whole control, whichever part it has selected.
        const QVariant selected = owner->property("selectedPart");
        // The owner's pens depend on its selected part, so the selection is put back once they are
        // read.
        owner->setProperty("selectedPart", 0);
        line = owner->linePen();
        font = owner->fontPen();
        noteFont = owner->font();
        owner->setProperty("selectedPart", selected);
    }
    KColorMapping *mapping = defaultColorTheme();
    painter.setPen(mapping ? mapping->generatePen(line, m_plotRect) : line.pen());
    // Four sevenths of the way across: left 70 and right 770 give (210 + 3080) / 7 = 470.
    const int x = (3 * m_plotRect.left() + 4 * m_plotRect.right()) / 7;
    painter.drawLine(x, m_plotRect.top(), x, m_plotRect.bottom());

    painter.setPen(mapping ? mapping->generatePen(font, m_plotRect) : font.pen());
    painter.setFont(noteFont);
    const QRect band(QPoint(m_axisY->width(), 0), QPoint(width() - 1, m_plotRect.top() - 1));
    painter.setClipRect(band);
    QString note;
    // With a marker type and samples, the note text serves as the date format and shows only while
    // simulating. Otherwise it is drawn literally, and only while not simulating.
    if (lineMarkerType != 0 && !m_times.isEmpty()) {
        if (m_simulating)
            note = QDateTime::fromSecsSinceEpoch(m_times.last()).toString(getLinerMarkerNote());
    } else if (!m_simulating) {
        note = getLinerMarkerNote();
    }
    painter.drawText(QRectF(band), note, QTextOption());
}

void KReferenceTrend::mousePressEvent(QMouseEvent *)
{
    qDebug() << "virtual void KReferenceTrend::mousePressEvent(QMouseEvent*)";
}

// --- widget stream ----------------------------------------------------------

void KReferenceTrend::widgetStreamExport(KDataStream &stream)
{
    writeSettings(stream);
}

void KReferenceTrend::widgetStreamImport(KDataStream &stream)
{
    readSettings(stream);
    dropMissingColumns();
}

void KReferenceTrend::dropMissingColumns()
{
    AbstractDataLoggerService *logger = dataLogger();
    const int groups = logger ? logger->groupCount() : 0;
    // A group of -1 passes here too; it counts zero elements, so every column becomes -1 and the
    // logger is not touched.
    if (m_loggingGroupId < groups) {
        const int elements = m_loggingGroupId >= 0 ? logger->getElementCount(m_loggingGroupId) : 0;
        for (KXYTrendCurve *curve : m_curves) {
            if (curve->elementIndex >= elements)
                curve->elementIndex = -1;
        }
        resizeEvent(nullptr);
        return;
    }
    m_loggingGroupId = -1;
    for (KXYTrendCurve *curve : m_curves)
        curve->elementIndex = -1;
}
