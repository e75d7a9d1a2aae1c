#ifndef NUMERICRANGETEXT_H
#define NUMERICRANGETEXT_H

#include <QCoreApplication>
#include <QString>
#include <QVariant>

#include <optional>

class QFontMetrics;
class NumericEntryCheck;

// The texts of a numeric keypad's two range labels, " Min: …" below
// " Max: …", in the keypad's base.
class NumericRangeText
{
    Q_DECLARE_TR_FUNCTIONS(NumInputPanel)

public:
    static QString minLabel(const QString &value);
    static QString maxLabel(const QString &value);

    // An integer shown with decimal places: -5 with 2 places reads -0.05.
    // `padReal` appends the places as zeros first, as a real's bounds are
    // whole numbers.
    static QString withDecimals(qint64 value, int decimals, bool padReal);
    static QString withDecimals(quint64 value, int decimals, bool padReal);

    // A real in fixed notation, or in exponent notation where the fixed
    // text is wider than `width` pixels.
    static QString real(double value, int precision, const QFontMetrics &metrics, int width);

    // The label texts for a range an asker gives (either bound may be an
    // invalid QVariant, meaning "the type's default"). A missing text
    // leaves its label as it is. Reals show the range stored in `stored`
    // when both bounds are given. An integer range shown is also the range
    // the keypad's "ENT" check keeps: signed on a signed decimal keypad,
    // unsigned on every other.
    template<typename Integer>
    struct Range
    {
        Integer min;
        Integer max;
    };
    struct Labels
    {
        std::optional<QString> min;
        std::optional<QString> max;
        std::optional<Range<qint64>> keptSigned = std::nullopt;
        std::optional<Range<quint64>> keptUnsigned = std::nullopt;
    };
    static Labels forRange(int base, int numType, const QVariant &min, const QVariant &max,
                           const NumericEntryCheck &stored);
};

#endif // NUMERICRANGETEXT_H
