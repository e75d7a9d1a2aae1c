#ifndef COSTVERDICT_H
#define COSTVERDICT_H

#include <QString>

// "<ratio> (target <target>) met" or "... MISSED" after a ratio of two CPU
// costs. A cost that is zero, negative or not a number was not measured (a
// clock that did not move, a process that could not be read): its ratio
// would pass any bound, so it is MISSED, never met.
class CostVerdict
{
public:
    enum class Bound { AtMost, AtLeast };

    // The ratio `figure / reference` held against `bound` `target`;
    // `unit` follows the ratio (" x host").
    CostVerdict(double figure, double reference, Bound bound, double target, int decimals = 2,
                const QString &unit = QString());

    bool isMeasured() const { return m_measured; }
    bool isMet() const;
    QString text() const;

private:
    double m_ratio = 0;
    Bound m_bound;
    double m_target;
    int m_decimals;
    QString m_unit;
    bool m_measured = false;
};

#endif // COSTVERDICT_H
