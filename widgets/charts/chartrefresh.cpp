/*
 * Reads the curves of a chart one after another, driven by a timer that calls step on each turn of
 * the event loop. Each curve passes from the visibility check to planning its commands and then to
 * reading them, and nextCurve moves on to the following one. The position lives in m_current,
 * m_phase and the number of values collected so far.
 */
#include "chartrefresh.h"

#include "tagsystem.h"

#include <QDebug>

ChartRefresh::ChartRefresh(TagSystem *tags, ChartReads::Reader reader, QObject *parent)
    : QObject(parent)
    , m_tags(tags)
    , m_read(std::move(reader))
{
    // An interval of 0 fires once per turn of the event loop, after waiting events were handled.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ChartRefresh::step);
}

void ChartRefresh::start(const Settings &settings, const QList<Curve> &curves)
{
    m_settings = settings;
    m_curves = curves;
    // nextCurve increments before use, so the first curve is 0.
    m_current = -1;
    nextCurve();
}

int ChartRefresh::elementCount(int chartType, qint64 samples, int maxSamples)
{
    if (samples < 0)
        return -1;
    // Bounded in 64 bits before the narrowing below; a negative bound counts as 0. For type 1,
    // 1500 samples with a bound of 1000 give 2000 elements.
    const qint64 bounded = qMin<qint64>(samples, qMax(0, maxSamples));
    return int(chartType == 1 ? 2 * bounded : bounded);
}

bool ChartRefresh::pointsOf(int chartType, int minValueX, const QList<int> &values, QVector<QPointF> &points)
{
    points.clear();
    if (chartType == 0) {
        // Widened before adding, so a large minValueX cannot overflow. With minValueX 10, the
        // values 7 and 9 become (10, 7) and (11, 9).
        for (int i = 0; i < values.size(); ++i)
            points << QPointF(float(qint64(minValueX) + i), float(values[i]));
        return true;
    }
    if (values.size() % 2 != 0)
        return false;
    for (int k = 0; k + 1 < values.size(); k += 2)
        points << QPointF(float(values[k]), float(values[k + 1]));
    return true;
}

qint64 ChartRefresh::readTag(int tagId)
{
    return ChartReads::readTagValue(m_tags, tagId, m_read);
}

void ChartRefresh::nextCurve()
{
    ++m_current;
    m_phase = Phase::Visibility;
    if (m_current < m_curves.size() && m_tags) {
        m_timer.start();
        return;
    }
    // Stopped before the signal, so isRunning is already false for its receivers. With no curves
    // or no tag system, finished is emitted from within start.
    m_timer.stop();
    emit finished();
}

// One device read at most per call.
void ChartRefresh::step()
{
    const Curve &curve = m_curves.at(m_current);
    switch (m_phase) {
    case Phase::Visibility:
        // A curve without a visibility tag is never read.
        if (curve.visibleTag <= 0 || readTag(curve.visibleTag) == 0) {
            nextCurve();
            return;
        }
        m_phase = Phase::Plan;
        return;
    case Phase::Plan: {
        // Only the low 32 bits of the sample tag's value count.
        const qint64 samples =
            m_settings.useSampleTag ? qint64(qint32(readTag(m_settings.sampleTag))) : m_settings.sampleAmount;
        const int count = elementCount(m_settings.chartType, samples, m_settings.maxSamples);
        if (count < 0) {
            qWarning() << "ChartRefresh: refused the negative sample count" << samples;
            nextCurve();
            return;
        }
        // A count of 0 is not refused here, unlike a negative one.
        m_commands = m_tags->getContinuousCommandwithCap(curve.dataTag, count, curve.step, true);
        m_linkId = m_tags->getCommunicatorID(curve.dataTag);
        m_values.clear();
        m_phase = Phase::Elements;
        return;
    }
    case Phase::Elements:
        // The number of values read is also the index of the next command. Once they are equal, a
        // further call builds the points without reading the device.
        if (m_values.size() < m_commands.size()) {
            m_values << TagSystem::QByteArrayToInt(m_read(m_commands.at(m_values.size()), m_linkId));
            return;
        }
        QVector<QPointF> points;
        if (pointsOf(m_settings.chartType, m_settings.minValueX, m_values, points))
            emit curveRead(curve.index, points);
        nextCurve();
        return;
    }
}
