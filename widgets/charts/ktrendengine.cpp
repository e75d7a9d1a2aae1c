/*
 * Keeps one list of sample times for all curves, so times and curve values have to be cleared and
 * extended together. Starting the simulation empties both and runs a timer; nextSimulatedTime
 * supplies the time for the next sample. A paint lays the plot out first, then draws the grid, the
 * curves from the first visible sample on, and last the marker line and note. Reading settings
 * replaces the curves but leaves the sample times alone.
 */
#include "ktrendengine.h"

#include "clock.h"
#include "kdatastream.h"
#include "kxycurve.h"
#include "plotpainting.h"

#include <QDateTime>
#include <QPainter>

namespace {

// One simulated sample a second.
constexpr int SimulationInterval = 1000;

} // namespace

// Deletes whatever curves are still listed, including those handed in through setCurves, so nobody
// else may delete them.
KTrendEngine::~KTrendEngine()
{
    m_simulationTimer.stop();
    deleteCurves();
}

void KTrendEngine::deleteCurves()
{
    qDeleteAll(m_curves);
    // qDeleteAll leaves the dead pointers in the list, so it must be emptied as well.
    m_curves.clear();
}

void KTrendEngine::setCurves(const QList<KXYTrendCurve *> &curves)
{
    m_curves.clear();
    for (KXYTrendCurve *curve : curves) {
        if (curve)
            m_curves << curve;
    }
}

KXYTrendCurve *KTrendEngine::addCurve()
{
    // The size before appending serves as the index: the third curve gets 2.
    auto *curve = new KXYTrendCurve(m_curves.size());
    m_curves << curve;
    update();
    return curve;
}

// Asking for the current state returns at once, so a second start keeps the samples gathered so
// far.
void KTrendEngine::drawSampleData(bool on)
{
    if (on == m_simulating)
        return;
    m_times.clear();
    for (KXYTrendCurve *curve : m_curves)
        curve->values.clear();
    m_simulating = on;
    if (on)
        m_simulationTimer.start(SimulationInterval);
    else
        m_simulationTimer.stop();
    update();
}

unsigned int KTrendEngine::nextSimulatedTime() const
{
    // Seconds between samples when 60 of them fill the window. A window of 600 gives 10: with 3
    // samples and a first time of 1000, the next is 1030. The first sample, and windows of 60 or
    // less, use the wall clock.
    const double step = m_axisX->getDisplayWindow() / 60.0;
    if (step > 1 && !m_times.isEmpty())
        return unsigned(m_times.size() * step + m_times.first());
    return unsigned(Clock::instance()->wallMs() / 1000);
}

QString KTrendEngine::timeFormatText(int format)
{
    switch (format) {
    case 0: return QStringLiteral("hh:mm");
    case 1: return QStringLiteral("mm:ss");
    case 2: return QStringLiteral("hh:mm:ss");
    case -1: return QLatin1String("");
    default: return QString();
    }
}

QString KTrendEngine::markerNoteFormat(int type)
{
    switch (type) {
    case 1: return QStringLiteral("MM/dd/yyyy");
    case 2: return QStringLiteral("hh:mm:ss");
    case 3: return QStringLiteral("MM/dd/yyyy hh:mm:ss");
    default: return QString();
    }
}

// An unchanged format returns early, even if now is true. Format -1 ignores now and passes true to
// the axis.
void KTrendEngine::setTickTimeFormat(int format, bool now)
{
    if (format == m_tickTimeFormat)
        return;
    const QString text = timeFormatText(format);
    if (format == -1)
        m_axisX->setTickTextFormat(text, true);
    else if (!text.isNull())
        m_axisX->setTickTextFormat(text, now);
    m_tickTimeFormat = format;
}

QString KTrendEngine::getLinerMarkerNote() const
{
    return markerNoteFormat(lineMarkerType);
}

void KTrendEngine::getInterpretRange(int &first, int &last) const
{
    // Without samples, last becomes -1.
    first = PlotPainting::firstVisibleSample(m_times, m_axisX->beginTime());
    last = m_times.size() - 1;
}

void KTrendEngine::resizeEvent(QResizeEvent *)
{
    resetLayout();
}

void KTrendEngine::paintEvent(QPaintEvent *)
{
    // Lays out on every paint, so changed axis settings count without a resize. The null event is
    // fine only while the handler ignores its argument.
    resizeEvent(nullptr);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KColorMapping *mapping = defaultColorTheme();
    const qint64 begin = m_axisX->beginTime();
    // The grid skips an axis whose main tick interval is 0 or below.
    paintPlot(painter, mapping, begin, begin + m_axisX->getDisplayWindow());
    int first = -1;
    int last = -1;
    getInterpretRange(first, last);
    PlotPainting::drawTrendCurves(painter, m_curves, m_times, first, m_transform, m_plotRect, mapping,
                                  enablePointMarker);
    drawMarkerLineAndNote(painter);
}

void KTrendEngine::writeSettings(KDataStream &stream) const
{
    stream << enableGridX << enableGridY << gridXPen << gridYPen << backgroundBrush << lineMarkerType
           << m_tickTimeFormat << m_loggingGroupId;
    m_axisX->widgetStreamExport(stream);
    m_axisY->widgetStreamExport(stream);
    stream << int(m_curves.size());
    for (KXYTrendCurve *curve : m_curves)
        curve->widgetStreamExport(stream);
}

void KTrendEngine::readSettings(KDataStream &stream)
{
    // The loop below appends, so the old curves must go first.
    deleteCurves();
    stream >> enableGridX >> enableGridY >> gridXPen >> gridYPen >> backgroundBrush >> lineMarkerType
        >> m_tickTimeFormat >> m_loggingGroupId;
    m_axisX->widgetStreamImport(stream);
    m_axisY->widgetStreamImport(stream);
    int count = 0;
    stream >> count;
    // The count is bounded by what the stream holds: each curve reads a record.
    for (int i = 0; i < count && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        // A record that breaks off midway still adds its curve; the status test then ends the
        // loop.
        auto *curve = new KXYTrendCurve(0);
        curve->widgetStreamImport(stream);
        m_curves << curve;
    }
}
