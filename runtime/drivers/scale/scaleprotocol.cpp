/*
 * Builds the command texts for the scale board and takes its answers apart, without touching the
 * line itself. Commands run from '$' to '#', and rates and limits are held to fixed ranges first.
 * The parsers write little-endian fields into blocks that the caller keeps. Text that is not a
 * number counts as 0 and raises no error.
 */
#include "scaleprotocol.h"

#include <QList>
#include <QRegularExpression>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace ScaleProtocol {

// The driver compares lengths as well, line end included: 15 bytes here and for the over-range
// text, 18 for the error text, 7 for the zero weight. A changed text needs those numbers changed
// too.
const char OkAnswer[] = "$Command OK!#\r\n";
const char OverRangeAnswer[] = "$Over range!#\r\n";
const char ErrorAnswer[] = "$Command error!#\r\n";
const char ZeroAnswer[] = "  0g \r\n";
const char LineEnd[] = "\r\n";
const char CaptureRateLabel[] = "Capture rate : ";

namespace {

QByteArray command(const QString &text)
{
    return text.toLatin1();
}

QString withoutAll(QString text, std::initializer_list<const char *> parts)
{
    for (const char *part : parts)
        text.remove(QLatin1String(part));
    return text.trimmed();
}

template<typename T>
void putLittleEndian(QByteArray &block, int offset, T value)
{
    qToLittleEndian(value, reinterpret_cast<uchar *>(block.data() + offset));
}

// A scaled value cut toward zero, held to what T holds (nothing for NaN).
template<typename T>
T truncated(float value)
{
    if (std::isnan(value))
        return 0;
    const float low = float(std::numeric_limits<T>::min());
    // As a float the largest quint32 rounds up to 4294967296, which no longer fits. The >= below
    // catches it before the cast, which would be undefined for it.
    const float high = float(std::numeric_limits<T>::max());
    if (value <= low)
        return std::numeric_limits<T>::min();
    if (value >= high)
        return std::numeric_limits<T>::max();
    return T(std::trunc(value));
}

// A line read for a setting when it carries `label`.
bool settingOf(const QList<QByteArray> &lines, int line, const char *label, QString &rest)
{
    if (lines.size() <= line)
        return false;
    const QString text = QString::fromLatin1(lines.at(line));
    if (!text.contains(QLatin1String(label)))
        return false;
    rest = text;
    rest.remove(QLatin1String(label));
    return true;
}

} // namespace

// 0 gives "$caprate:10ms#".
QByteArray caprateCommand(int milliseconds)
{
    return command(QStringLiteral("$caprate:%1ms#").arg(qBound(10, milliseconds, 10000)));
}

// The plus sign is written out and the value kept at 3 or more: 0 gives "$limit:+3g#".
QByteArray upperLimitCommand(int grams)
{
    return command(QStringLiteral("$limit:+%1g#").arg(qBound(3, grams, 5000)));
}

// The number brings its own minus sign: 0 gives "$limit:-3g#".
QByteArray lowerLimitCommand(int grams)
{
    return command(QStringLiteral("$limit:%1g#").arg(qBound(-5000, grams, -3)));
}

QByteArray capacityCommand(quint32 grams)
{
    // 500 is the one capacity sent in grams. Others go as whole kilograms, so 5000 gives
    // "$capacity5kg#".
    if (grams == 500)
        return QByteArrayLiteral("$capacity500g#");
    return command(QStringLiteral("$capacity%1kg#").arg(grams / 1000));
}

QByteArray setPointCommand(const QByteArray &text)
{
    QByteArray point = text;
    // "250" becomes "$set:250g#"; text that already has its unit stays as it is.
    if (!point.contains('g'))
        point += 'g';
    return "$set:" + point + '#';
}

bool startsWithWeightLine(const QByteArray &answer)
{
    // Anchored at the start, so "  -12g \r\n" matches but a weight further into the answer does
    // not. What follows the first line is ignored.
    static const QRegularExpression weightLine(QStringLiteral("\\A *-?\\d+g *\r\n"));
    return weightLine.match(QString::fromLatin1(answer)).hasMatch();
}

bool boardInfoComplete(const QByteArray &answer)
{
    const int label = answer.indexOf(CaptureRateLabel);
    // The last line end is compared, because the lines before the label have their own and would
    // end the answer too early.
    return label >= 0 && answer.lastIndexOf(LineEnd) >= label;
}

bool parseBoardInfo(const QByteArray &answer, BoardInformation &info)
{
    const int end = answer.indexOf('\0');
    const QList<QByteArray> pieces = (end < 0 ? answer : answer.left(end)).split('\n');
    QList<QByteArray> lines;
    // Empty pieces are dropped, so the slots and the fixed line numbers below count lines that
    // have content.
    for (const QByteArray &piece : pieces)
        if (!piece.isEmpty())
            lines.append(piece);
    if (lines.isEmpty())
        return false;

    info = BoardInformation();
    info.block = QByteArray(BoardInfoBytes, '\0');
    for (int slot = 0; slot < BoardInfoSlots && slot < lines.size(); ++slot) {
        // Lines longer than a slot are cut; shorter ones are followed by the zeros of the fresh
        // block.
        const QByteArray line = lines.at(slot).left(BoardInfoSlotBytes);
        info.block.replace(slot * BoardInfoSlotBytes, line.size(), line);
    }

    QString rest;
    if (settingOf(lines, 1, "Loadcell :", rest)) {
        const quint32 factor = rest.contains(QLatin1String("Kg")) ? 1000 : 1;
        info.hasCapacity = true;
        // "Kg" has to go before "g", or a "K" would remain and the number would read as 0. "5Kg"
        // gives 5000 grams.
        info.capacityGrams = withoutAll(rest, {"Kg", "g"}).toUInt() * factor;
    }
    if (settingOf(lines, 2, "Limit Plus : ", rest)) {
        info.hasUpperLimit = true;
        info.upperLimit = qint16(withoutAll(rest, {"g"}).toInt());
    }
    if (settingOf(lines, 3, "Limit Minus : ", rest)) {
        info.hasLowerLimit = true;
        info.lowerLimit = qint16(withoutAll(rest, {"g"}).toInt());
    }
    if (settingOf(lines, 4, CaptureRateLabel, rest)) {
        info.hasCaprate = true;
        info.caprateMs = quint16(withoutAll(rest, {"ms"}).toInt());
    }
    return true;
}

// The parts between '#' are count, samples, sum and step. "$3#$1s2s3s#$SUM:6#=0.5g" has count 3
// and step 0.5: the samples become 0, 1 and 1, the sum 3.
void applyCapture(const QByteArray &answer, QByteArray &readbuf)
{
    const QList<QByteArray> parts = answer.split('#');
    const auto part = [&parts](int index) { return QString::fromLatin1(parts.value(index)); };

    const quint16 count = quint16(withoutAll(part(0), {"$"}).toUInt());
    // Found first, because samples and sum are both multiplied by it.
    float step = 0.0f;
    if (parts.size() > 3) {
        const QStringList pieces = part(3).split(QLatin1Char('='));
        if (pieces.size() >= 2)
            step = withoutAll(pieces.at(1), {"\r\n", "g", "s"}).toFloat();
    }

    if (parts.size() > 1) {
        const QString text = part(1);
        QStringList samples;
        if (text.contains(QLatin1Char('s')))
            samples = withoutAll(text, {"$"}).split(QLatin1Char('s'), Qt::SkipEmptyParts);
        else if (text.contains(QLatin1Char('g')))
            samples = withoutAll(text, {"$"}).split(QLatin1Char('g'), Qt::SkipEmptyParts);
        // When the count does not match the samples found, those of the last capture stay.
        if (count == samples.size() && count <= MaxSamples) {
            readbuf.fill('\0', ReadbufBytes);
            putLittleEndian<quint16>(readbuf, SampleCountOffset, count);
            for (int i = 0; i < samples.size(); ++i) {
                const int number = samples.at(i).toInt();
                qint16 v = qint16(number);
                // Negative weights arrive as numbers above 5000: 5012 stands for -12.
                if (v > 5000)
                    v = qint16(5000 - qint16(number));
                putLittleEndian<qint16>(readbuf, 2 * i, truncated<qint16>(float(v) * step));
            }
        }
    }

    if (parts.size() > 2) {
        const float sum = float(withoutAll(part(2), {"$SUM:"}).toUInt()) * step;
        putLittleEndian<quint32>(readbuf, SampleSumOffset, truncated<quint32>(sum));
    }
}

QByteArray setPointAnswerText(const QByteArray &answer)
{
    QByteArray text = answer;
    // "$250g!#\r\n" leaves "250g".
    for (const char *part : {"$", "!#", "\r", "\n"})
        text.replace(part, "");
    return text;
}

} // namespace ScaleProtocol
