#ifndef NUMERICENTRYCHECK_H
#define NUMERICENTRYCHECK_H

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <optional>

// The check a numeric keypad makes when the operator presses "ENT": does the
// entry parse in the keypad's base, does it lie within the permitted range,
// and which text leaves the keypad. Hexadecimal, octal and BCD entries leave
// as decimal text; decimal integers shown with decimal places leave as the
// scaled integer (12.3 with 2 places leaves as 1230).
//
// The integer range is either signed or unsigned. An unsigned 64-bit tag
// needs the unsigned form: its maximum does not fit a signed 64-bit bound.
class NumericEntryCheck
{
    Q_DECLARE_TR_FUNCTIONS(NumInputPanel)

public:
    enum Outcome {
        Ignored, // an empty entry: no message, the keypad stays open
        Accepted,
        OutOfRange,
        FormatIncorrect
    };

    struct Result
    {
        Outcome outcome = Ignored;
        // What the entry line shows after the check; on acceptance, the
        // text that leaves the keypad.
        QString entryText;
    };

    void setBaseSystem(int base) { m_base = base; }
    int baseSystem() const { return m_base; }
    void setNumType(int numType) { m_numType = numType; }
    int numType() const { return m_numType; }
    void setDecimals(int decimals) { m_decimals = decimals; }
    int decimals() const { return m_decimals; }

    void setSignedRange(qint64 min, qint64 max);
    void setUnsignedRange(quint64 min, quint64 max);
    void setFloatRange(float min, float max);
    void setDoubleRange(double min, double max);
    float minFloat() const { return m_minFloat; }
    float maxFloat() const { return m_maxFloat; }
    double minDouble() const { return m_minDouble; }
    double maxDouble() const { return m_maxDouble; }

    Result check(const QString &entry) const;

    // The warning an operator sees for a refused entry; empty otherwise.
    static QString message(Outcome outcome);

private:
    enum class RangeVerdict { Inside, Outside, Unparsed };

    Result checkRadixEntry(const QString &entry) const;
    Result checkDecimalInteger(const QString &entry) const;
    // A refused real leaves the entry as typed; an accepted one shows `accepted`.
    template<typename Real>
    static Result checkReal(Real value, bool parsed, Real min, Real max, const QString &entry,
                            const QString &accepted);
    // Parses `digits` in `radix` and compares it with the integer range;
    // `decimalText` receives the value in decimal when it parsed.
    RangeVerdict compareWithRange(const QString &digits, int radix, QString *decimalText) const;
    // The result the range gives `digits` for `entry`: accepted in decimal
    // inside it, refused outside it; nothing when the digits do not parse.
    std::optional<Result> rangeResult(const QString &digits, int radix, const QString &entry) const;
    bool zeroInRange() const;

    int m_base = 0;
    int m_numType = 0;
    int m_decimals = 0;
    bool m_unsignedRange = false;
    qint64 m_minValue = 0;
    qint64 m_maxValue = 0;
    quint64 m_minUnsigned = 0;
    quint64 m_maxUnsigned = 0;
    float m_minFloat = 0;
    float m_maxFloat = 0;
    double m_minDouble = 0;
    double m_maxDouble = 0;
};

#endif // NUMERICENTRYCHECK_H
