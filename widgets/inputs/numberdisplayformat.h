#ifndef NUMBERDISPLAYFORMAT_H
#define NUMBERDISPLAYFORMAT_H

#include <QString>
#include <QVariant>

// How the numeric input display turns a device value into the text it
// shows: the number kind of a tag, scale and offset, the text in the
// display's number base, the limit test and the fixed digit layout. Pure
// functions, so every rule can be checked on its own.
namespace NumberDisplayFormat {

enum NumKind { SignedInteger = 0, UnsignedInteger = 1, SinglePrecision = 2, DoublePrecision = 3 };

// The kind the keyboard and the compiled record use (text and unsigned
// 64-bit tags count as integers of the signed road there).
int writeKind(int dataType);
// The kind the display converts with: an unsigned 64-bit tag stays unsigned.
int readKind(int dataType);
inline bool isFloatKind(int kind) { return kind == SinglePrecision || kind == DoublePrecision; }

// The shown value of a device value: offset + value x scale. Floats keep
// their precision; integers add exactly when the scale is 1 and are cut
// toward zero otherwise. An unsigned 64-bit tag gives a qulonglong, other
// integers a qlonglong, floats a float or a double.
QVariant shownValue(const QVariant &deviceValue, int dataType, double scale, int offset);

// The text of a shown value in base "Dec", "Hex", "Oct", "Bin" or "Bcd".
QString valueText(const QVariant &shown, int dataType, const QString &baseSystem, int floatPos);

struct Limits
{
    qint64 minValue = 0;
    qint64 maxValue = 127;
    QString minFltValue = QStringLiteral("-3.4e+37");
    QString maxFltValue = QStringLiteral("3.4e+37");
};
bool isOutOfRange(const QVariant &shown, int dataType, const Limits &limits);

struct Layout
{
    int totalDigits = 10;
    int floatPos = 0;
    QString baseSystem = QStringLiteral("Dec");
    bool zeroFill = false;
    bool constantRange = true;  // false: shown as formatted, without the fixed layout
    // Stands in for an empty text (the system variable "num_widget_default_value").
    QString emptyText;

    // Fraction digits count in base "Dec" only.
    int fractionDigits() const { return baseSystem == QLatin1String("Dec") ? floatPos : 0; }
};

// Fills every digit of a number too long for its display.
constexpr QChar OverflowDigit = QLatin1Char('#');

// The fixed layout of a formatted number: its fraction digits, its digit
// count and its point; a number with more digits than the display has
// shows all its digits as OverflowDigit. Texts that are no plain number ("inf", "nan", an
// exponent, the no-data marker) are shown unchanged.
QString layOut(const QString &text, int kind, const Layout &layout);
// The two steps of layOut on an unsigned text.
void adjustTotalDigits(QString &text, int kind, const Layout &layout);
void adjustFloatPos(QString &text, int kind, const Layout &layout);

// A decimal text cut behind position `idx` and rounded there half up,
// keeping its count of fraction digits ("0.996" at 3 gives "1.00"); a text
// that ends at `idx` comes back unchanged.
QString rounding(const QString &text, int idx);
// The shortest decimal text that still tells the number apart from its two
// neighbouring floats: what an operator typed to get it ("0.1", "1234.5678").
QString getUserInputFloat(float value);
QString getUserInputFloat(double value);

// Shown when a read gave no bytes.
inline QString noDataText() { return QStringLiteral("N/A"); }

} // namespace NumberDisplayFormat

#endif // NUMBERDISPLAYFORMAT_H
