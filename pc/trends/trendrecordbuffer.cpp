/*
 * Keeps raw log records, time stamps and curve samples in step, index for index, while records
 * enter and leave at either end. A load or reload clears everything, copies raw records, sizes
 * stamps and samples to match and decodes only the newest; interpretRange decodes others as its
 * scans reach them. Older records go in front already decoded, live ones go to the end, and
 * trimming cuts from the front. m_firstLoaded has to follow each change at the front, because the
 * next older read ends there. Service and group must be set before a load.
 */
#include "trendrecordbuffer.h"

#include "plotpainting.h"

#include "abstractdataloggerservice.h"
#include "kxycurve.h"

#include <QDebug>

// The list is kept by reference, so curves may be added after construction, but before a load
// sizes their samples.
TrendRecordBuffer::TrendRecordBuffer(const QList<KXYTrendCurve *> &curves)
    : m_curves(curves)
{
}

bool TrendRecordBuffer::groupValid() const
{
    return m_service && m_group >= 0 && m_group < m_service->groupCount();
}

bool TrendRecordBuffer::loadNewest(int displayWindow, int kept)
{
    // Done before the group check, so a failed load leaves an empty buffer and not the previous
    // group's records.
    clear();
    if (!groupValid())
        return false;
    m_highPrecision = m_service->isHighPrecisionTimer(m_group);
    const int count = m_service->numLogRecords(m_group);
    // A log of 201 records with 200 kept starts at index 1; one of 150 is read whole, whatever
    // `kept` says.
    const int first = count > LoadCount ? count - kept : 0;
    for (int i = first; i < count; ++i)
        m_raw.append(m_service->getRecordDataByIndex(m_group, i));
    m_firstLoaded = first;
    if (m_raw.isEmpty())
        return false;
    resetToRaw();
    predecode(displayWindow);
    return true;
}

// Has to run before any decoding, since decode fills existing slots and does not add any.
void TrendRecordBuffer::resetToRaw()
{
    m_stamps = QVector<TrendTimeStamp>(m_raw.size());
    for (KXYTrendCurve *curve : m_curves)
        curve->values = QVector<int>(m_raw.size(), 0);
}

bool TrendRecordBuffer::predecode(int displayWindow)
{
    const int count = m_stamps.size();
    if (count == 0)
        return false;
    decode(count - 1);
    if (count < 2)
        return true;
    decode(count - 2);
    const TrendTimeStamp newest = m_stamps.at(count - 1);
    const TrendTimeStamp before = m_stamps.at(count - 2);
    // Widened to signed 64 bits first, so a clock set back between the two records gives a plain
    // distance and not a wrapped unsigned one.
    const qint64 seconds = qAbs(qint64(newest.seconds) - qint64(before.seconds));
    const qint64 milliseconds = qAbs(qint64(newest.milliseconds) - qint64(before.milliseconds));
    // Without a spacing the division below would be by zero. The two newest records stay decoded,
    // and interpretRange decodes more when needed.
    if (seconds == 0 && milliseconds == 0)
        return false;
    // The spacing of the two newest records tells how many fill the window.
    const qint64 expected = seconds > 0 ? qMax(0, displayWindow) / seconds
                                        : qint64(qMax(0, displayWindow)) * 1000 / milliseconds;
    // One more than the number of intervals, as both ends count: a 20 s window at one record a
    // second gives 21, so of 150 records 129 to 149 are decoded. The cap keeps the index from
    // going below 0.
    const int last = count - int(qMin<qint64>(expected + 1, count));
    for (int i = count - 1; i >= last; --i)
        decode(i);
    return true;
}

void TrendRecordBuffer::decode(int index)
{
    // An index past the raw records belongs to a live record, which got its stamp on arrival.
    // Decoded stamps return here too, so repeated calls cost little.
    if (index < 0 || index >= m_stamps.size() || index >= m_raw.size() || m_stamps.at(index).isDecoded()
        || !m_service)
        return;
    const QByteArray &record = m_raw.at(index);
    TrendTimeStamp &stamp = m_stamps[index];
    stamp.seconds = quint32(m_service->getRecordsTime(record));
    stamp.milliseconds = m_service->getRecordsMilliSecond(record);
    const QVector<int> samples = samplesOf(record);
    for (int c = 0; c < m_curves.size(); ++c) {
        QVector<int> &values = m_curves.at(c)->values;
        if (index < values.size())
            values[index] = samples.at(c);
    }
}

// Gives exactly one value per curve, in list order, which lets callers index the result by curve.
QVector<int> TrendRecordBuffer::samplesOf(const QByteArray &record)
{
    const QVector<int> elements = m_service ? m_service->getElementData(m_group, record) : QVector<int>();
    QVector<int> samples;
    samples.reserve(m_curves.size());
    // A column the group has no element for reads 0, as a sample curve does.
    for (KXYTrendCurve *curve : m_curves)
        samples.append(curve->elementIndex >= 0 ? elements.value(curve->elementIndex) : 0);
    return samples;
}

void TrendRecordBuffer::interpretRange(quint32 begin, int window, int &from, int &to)
{
    const int count = m_stamps.size();
    if (count == 0) {
        from = to = -1;
        return;
    }
    const quint32 end = begin + quint32(window);
    // Stays 0 when even the oldest record is later than the window.
    to = 0;
    // Scanning from the newest end stops at the first record inside the end time, so older ones
    // need no decoding yet.
    for (int i = count - 1; i >= 0; --i) {
        decode(i);
        if (m_stamps.at(i).seconds <= end) {
            to = i == count - 1 ? i : i + 1;
            break;
        }
    }
    from = 0;
    // Starts at `to`, so `from` can never lie beyond it.
    for (int i = to; i >= 0; --i) {
        decode(i);
        if (m_stamps.at(i).seconds < begin) {
            from = i;
            break;
        }
    }
    decode(from);
    decode(to);
}

void TrendRecordBuffer::drawnAcrossSteps(int from, int to, QVector<bool> &shown, QVector<bool> &joined) const
{
    QVector<double> times;
    // The -1 that interpretRange gives for an empty buffer adds no times at all.
    for (int i = qMax(from, 0); from >= 0 && i <= to && i < m_stamps.size(); ++i)
        times << m_stamps.at(i).at(m_highPrecision);
    PlotPainting::samplesAcrossSteps(times, shown, joined);
}

// Decoded at once, because no raw record is kept to decode from later.
void TrendRecordBuffer::append(const QByteArray &record)
{
    if (!m_service)
        return;
    TrendTimeStamp stamp;
    stamp.seconds = quint32(m_service->getRecordsTime(record));
    stamp.milliseconds = m_service->getRecordsMilliSecond(record);
    appendSamples(stamp, samplesOf(record));
}

void TrendRecordBuffer::appendSamples(const TrendTimeStamp &stamp, const QVector<int> &samples)
{
    m_stamps.append(stamp);
    // A missing sample becomes 0, so each curve still gains one value per stamp.
    for (int c = 0; c < m_curves.size(); ++c)
        m_curves.at(c)->values.append(samples.value(c));
}

int TrendRecordBuffer::trim()
{
    if (!m_service)
        return 0;
    // With a limit of 1000, 1099 stamps stay as they are, while 1100 lose 100 and are back at the
    // limit.
    const int surplus = m_stamps.size() - m_service->groupMaxRecords(m_group);
    if (surplus < TrimSurplus)
        return 0;
    m_stamps.remove(0, surplus);
    for (KXYTrendCurve *curve : m_curves)
        curve->values.remove(0, qMin(surplus, curve->values.size()));
    // The raw records go with their stamps, and the log index of the oldest
    // record left moves on by as many.
    m_raw.erase(m_raw.begin(), m_raw.begin() + qMin(surplus, m_raw.size()));
    m_firstLoaded += surplus;
    return surplus;
}

// Leaves m_firstLoaded alone: callers pass it as `to` and must set it to `from` afterwards.
void TrendRecordBuffer::prependRange(int from, int to)
{
    const int count = to - from;
    if (count <= 0)
        return;
    QList<QByteArray> records;
    QVector<TrendTimeStamp> stamps(count);
    QVector<QVector<int>> samples(m_curves.size(), QVector<int>(count));
    for (int i = 0; i < count; ++i) {
        const QByteArray record = m_service->getRecordDataByIndex(m_group, from + i);
        records.append(record);
        stamps[i].seconds = quint32(m_service->getRecordsTime(record));
        stamps[i].milliseconds = m_service->getRecordsMilliSecond(record);
        const QVector<int> values = samplesOf(record);
        for (int c = 0; c < m_curves.size(); ++c)
            samples[c][i] = values.at(c);
    }
    // Raw records, stamps and samples all grow by the same count in front, which keeps raw record
    // i with stamp i.
    m_raw = records + m_raw;
    m_stamps = stamps + m_stamps;
    for (int c = 0; c < m_curves.size(); ++c)
        m_curves.at(c)->values = samples.at(c) + m_curves.at(c)->values;
}

void TrendRecordBuffer::loadHistoryStep()
{
    if (!historyDue() || !groupValid())
        return;
    // From index 450 the step starts at 250; from 200 or less it starts at 0.
    const int first = m_firstLoaded > LoadCount - 1 ? m_firstLoaded - LoadCount : 0;
    prependRange(first, m_firstLoaded);
    // Takes off a full step even when fewer records were read, and may go below 0, which
    // historyDue treats as finished.
    m_remainingHistory -= LoadCount;
    m_firstLoaded = first;
}

bool TrendRecordBuffer::loadOlder(int count, const char *operation)
{
    // Having nothing older to read counts as success, not as a mismatch.
    if (!groupValid() || m_raw.size() == m_service->numLogRecords(m_group) || m_firstLoaded <= 0)
        return true;
    // Once a full log drops old records, its indices shift. Comparing the oldest raw record with
    // the log's record at that index detects this before unrelated records are put in front.
    if (m_raw.isEmpty() || m_service->getRecordDataByIndex(m_group, m_firstLoaded) != m_raw.first()) {
        qDebug() << operation << "data log data does not match";
        return false;
    }
    const int first = qMax(0, m_firstLoaded - qAbs(count));
    prependRange(first, m_firstLoaded);
    m_firstLoaded = first;
    return true;
}

bool TrendRecordBuffer::needsReload()
{
    // Only raw records are counted, so records that arrived live count as lacking.
    return groupValid() && m_service->numLogRecords(m_group) - m_raw.size() > ReloadGap;
}

bool TrendRecordBuffer::reload(int displayWindow)
{
    clear();
    if (!groupValid())
        return false;
    m_highPrecision = m_service->isHighPrecisionTimer(m_group);
    // The whole log is held from now on: background history has nothing
    // older to add.
    QList<QByteArray> records;
    // On failure the buffer stays empty; on success the start index 0 set by clear fits, as the
    // whole log is held.
    if (!m_service->getAllLog(m_group, records) || records.isEmpty())
        return false;
    m_raw = records;
    resetToRaw();
    predecode(displayWindow);
    return true;
}

// Service, group and precision are kept, so a load can follow directly.
void TrendRecordBuffer::clear()
{
    m_raw.clear();
    m_stamps.clear();
    for (KXYTrendCurve *curve : m_curves)
        curve->values.clear();
    m_firstLoaded = 0;
    m_remainingHistory = 0;
}
