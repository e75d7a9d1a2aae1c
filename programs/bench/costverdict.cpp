/*
 * Settles in the constructor whether two costs can be compared and what their ratio is; isMet()
 * and text() then only read that result.
 */
#include "costverdict.h"

#include <cmath>

namespace {

// Infinity and NaN fail here too.
bool isMeasuredCost(double seconds)
{
    return std::isfinite(seconds) && seconds > 0;
}

} // namespace

CostVerdict::CostVerdict(double figure, double reference, Bound bound, double target, int decimals,
                         const QString &unit)
    : m_bound(bound)
    , m_target(target)
    , m_decimals(decimals)
    , m_unit(unit)
    , m_measured(isMeasuredCost(figure) && isMeasuredCost(reference))
{
    // Otherwise the ratio stays 0, which would meet an AtMost bound; isMet() therefore asks
    // m_measured first.
    if (m_measured)
        m_ratio = figure / reference;
}

bool CostVerdict::isMet() const
{
    if (!m_measured)
        return false;
    return m_bound == Bound::AtMost ? m_ratio <= m_target : m_ratio >= m_target;
}

QString CostVerdict::text() const
{
    const QString target = (m_bound == Bound::AtMost ? QStringLiteral("<= ") : QStringLiteral(">= "))
                           + QString::number(m_target);
    if (!m_measured)
        return QStringLiteral("CPU time not measured (target %1) MISSED").arg(target);
    // The verdict uses the unrounded ratio: 1.004 against "<= 1" prints "1.00 (target <= 1)
    // MISSED".
    return QStringLiteral("%1%2 (target %3) %4")
        .arg(QString::number(m_ratio, 'f', m_decimals), m_unit, target,
             isMet() ? QStringLiteral("met") : QStringLiteral("MISSED"));
}
