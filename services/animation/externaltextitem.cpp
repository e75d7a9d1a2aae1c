#include "externaltextitem.h"

#include "animationtriggeritem.h"

#include <limits>

namespace {

const QString SourceKey = QStringLiteral("external_text_source");
const QString IntervalKey = QStringLiteral("external_text_internal");
constexpr int MaxIntervalSeconds = std::numeric_limits<int>::max() / 1000;

} // namespace

ExternalTextItem::ExternalTextItem(const TextSource &source, const int &intervalSeconds, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_intervalSeconds(intervalSeconds)
    , m_timer(this)
{
    connect(&m_timer, &QTimer::timeout, this, &ExternalTextItem::timedOut);
}

QMap<QString, QString> ExternalTextItem::exportData() const
{
    return {{SourceKey, QString::number(m_source)}, {IntervalKey, QString::number(m_intervalSeconds)}};
}

void ExternalTextItem::importData(const QMap<QString, QString> &data)
{
    if (data.contains(SourceKey))
        m_source = data.value(SourceKey).toInt(nullptr, 10);
    if (data.contains(IntervalKey))
        m_intervalSeconds = data.value(IntervalKey).toInt(nullptr, 10);
}

void ExternalTextItem::timerStart()
{
    // A negative interval from a damaged record counts as none.
    if (m_intervalSeconds <= 0) {
        timedOut();
        return;
    }
    m_timer.stop();
    // Bounded so that the milliseconds fit the timer.
    const int intervalMs = qMin(m_intervalSeconds, MaxIntervalSeconds) * 1000;
    if (m_timer.interval() != intervalMs)
        m_timer.setInterval(intervalMs);
    m_timer.start();
}

void ExternalTextItem::timerStop()
{
    m_timer.stop();
}

void ExternalTextItem::timedOut()
{
    emit timeOut(AnimationTriggerItem::ExternalTextTrigger, -1);
}
