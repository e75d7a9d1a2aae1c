/*
 * Converts one segment of a controller program between its hexadecimal block and a row of text
 * cells, in both directions. Coming from the controller, row() picks words by position and formats
 * each as a number, a time or "----". Going back, DcpRowEncoder::encode() feeds the cells through
 * an Encoding, which checks each one and appends its word. The two orders have to stay matched,
 * since a cell's place in the row alone decides its word. checkValueRange() supplies the limits,
 * partly fixed and partly from the DcpRanges given to the constructor.
 */
#include "dcpsegmentblock.h"

namespace {

constexpr int WordCharacters = 4;
constexpr quint16 NotUsed = 0x7FFF;
const QString NotUsedCell = QStringLiteral("----");
const QString NotUsedWord = QStringLiteral("7FFF");
// The longest time the controller counts, in minutes: 99:59.
constexpr int LongestTime = 5999;

// The casts through quint16 to qint16 restore the sign: "FFF6" is 65526 unsigned and comes back as
// -10. A position past the block's end yields an empty text, which fails to parse and so counts as
// 0.
qint16 wordAt(const QString &block, int word)
{
    bool ok = false;
    const uint value = block.midRef(word * WordCharacters, WordCharacters).toUInt(&ok, 16);
    return ok ? qint16(quint16(value)) : 0;
}

QString signedCell(qint16 value)
{
    return QString::number(value);
}

QString optionalCell(qint16 value)
{
    return quint16(value) == NotUsed ? NotUsedCell : signedCell(value);
}

QString hoursAndMinutes(qint16 value)
{
    return QStringLiteral("%1:%2").arg(value / 60, 2, 10, QLatin1Char('0')).arg(value % 60, 2, 10, QLatin1Char('0'));
}

// The digits after the point are seconds, not a decimal fraction: 65 becomes "1.05" and 90 becomes
// "1.30".
QString minutesAndSeconds(qint16 value)
{
    if (quint16(value) == NotUsed)
        return NotUsedCell;
    return QStringLiteral("%1.%2").arg(value / 60).arg(value % 60, 2, 10, QLatin1Char('0'));
}

// Narrowing to 16 bits gives negative values their two's complement: -10 becomes "FFF6", while 250
// becomes "00FA". Callers check the range first, since a larger value would lose its upper part
// here.
QString wordText(qint64 value)
{
    return QStringLiteral("%1").arg(quint16(value), WordCharacters, 16, QLatin1Char('0')).toUpper();
}

struct Range
{
    qint64 min;
    qint64 max;
    QString prefix;
};

// The event cells' ranges by the event's type.
Range eventRange(int type, bool first)
{
    if (type == 0 || type == 1)
        return {first ? -1999 : 0, first ? 9999 : LongestTime, QStringLiteral("In case of PV type event;")};
    if (type == 4 || type == 5)
        return {0, first ? 9999 : LongestTime, QStringLiteral("In case of absolute value deviation event;")};
    if (type >= 8 && type <= 11)
        return {first ? -100 : 0, first ? 1100 : LongestTime, QStringLiteral("In case of MV/MFB event;")};
    if (type == 50)
        return {0, LongestTime, QStringLiteral("In case of time event;")};
    return {0, LongestTime, QString()};
}

constexpr int TimeEventType = 50;

} // namespace

namespace DcpSegmentBlock {

QStringList headerRow()
{
    return QStringLiteral("-,SP1,TIME,EV1 1st,EV1 2nd,EV2 1st,EV2 2nd,EV3 1st,EV3 2nd,T1 1st,T1 2nd,T2 1st,T2 2nd,"
                          "T3 1st,T3 2nd,T4 1st,T4 2nd,T5 1st,T5 2nd,PID1,G.S,G.S.TO,P.STA,CYCL,P.LIN,Tag")
        .split(QLatin1Char(','));
}

// Gives 26 cells whatever the block's length, so that the rows of first and later segments line up
// under the same header and encode() can expect one row length.
QStringList row(int segment, const QString &block)
{
    QStringList cells{QStringLiteral("SEG%1").arg(segment)};
    cells << signedCell(wordAt(block, 0)) << hoursAndMinutes(wordAt(block, 1));
    // Word 2 is reserved.
    for (int word = 3; word < 9; ++word)
        cells << optionalCell(wordAt(block, word));
    for (int word = 9; word < 19; ++word)
        cells << minutesAndSeconds(wordAt(block, word));
    cells << signedCell(wordAt(block, 19));
    // Word 20 is reserved.
    cells << optionalCell(wordAt(block, 21)) << optionalCell(wordAt(block, 22));
    // Word 25 starts at character 100, so from 101 characters on it has at least one digit. A
    // later segment's 92 characters end with word 22, and "----" fills its last four cells.
    if (block.size() < 101) {
        for (int i = 0; i < FirstSegmentOnlyCells; ++i)
            cells << NotUsedCell;
        return cells;
    }
    cells << signedCell(wordAt(block, 23)) << signedCell(wordAt(block, 24)) << signedCell(wordAt(block, 25));
    QString tag;
    for (int i = 0; i < TagCharacters; ++i) {
        bool ok = false;
        // The tag starts at character 104, which is word 26 at four digits a word, and takes two
        // digits a character: "41" gives "A". Undecodable digits give a null character, and
        // padding spaces stay in the cell.
        const uint code = block.midRef(104 + 2 * i, 2).toUInt(&ok, 16);
        tag += QChar(ok ? code : 0);
    }
    return cells << tag;
}

} // namespace DcpSegmentBlock

// One row's conversion: the cells are taken from the front one by one; once
// a cell failed, the rest are still checked for their messages, but the
// block grows no more.
class DcpRowEncoder::Encoding
{
public:
    Encoding(const DcpRowEncoder &encoder, QStringList &cells, QString &block, QStringList &errors)
        : m_encoder(encoder)
        , m_cells(cells)
        , m_block(block)
        , m_errors(errors)
    {
    }

    bool ok() const { return m_ok; }

    QString takeCell() { return m_cells.isEmpty() ? QString() : m_cells.takeFirst(); }

    void append(const QString &words)
    {
        if (m_ok)
            m_block += words;
    }

    // One failure is final for the row: m_ok never returns to true, so words appended later are
    // dropped and encode() discards what had been collected.
    void fail(const QString &message)
    {
        m_errors << message;
        m_ok = false;
    }

    bool checked(const QString &title, qint64 value)
    {
        QString message;
        if (m_encoder.checkValueRange(title, value, message))
            return true;
        fail(message);
        return false;
    }

    // A plain number cell, or "----" for not used (-1 in `value`).
    void numberCell(const QString &title, qint64 &value)
    {
        // Set before any return, because eventCells() compares this value and -1 stands there for
        // a cell that is unused or holds no number. An out-of-range number is still handed back,
        // so the order of a pair is checked as well.
        value = -1;
        const QString cell = takeCell();
        if (cell == NotUsedCell) {
            append(NotUsedWord);
            return;
        }
        bool isNumber = false;
        const int number = cell.toInt(&isNumber);
        if (!isNumber) {
            fail(QStringLiteral("The format of %1 is incorrect.Maybe the negative symbol is not ASCII code or the "
                                "value is not number.")
                     .arg(title));
            return;
        }
        value = number;
        if (checked(title, number))
            append(wordText(number));
    }

    void numberCell(const QString &title)
    {
        qint64 ignored = 0;
        numberCell(title, ignored);
    }

    // "01:30" gives 1 * 60 + 30 = 90, written as "005A". Text after a second colon is ignored, so
    // "1:30:15" gives 90 too.
    void timeCell()
    {
        const QString cell = takeCell();
        const int colon = cell.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            fail(QStringLiteral("The format of TM is incorrect. There is no \":\" symbol."));
            return;
        }
        bool hoursOk = false;
        bool minutesOk = false;
        const qint64 hours = cell.left(colon).toUInt(&hoursOk);
        const qint64 minutes = cell.mid(colon + 1).section(QLatin1Char(':'), 0, 0).toUInt(&minutesOk);
        if (!hoursOk)
            fail(QStringLiteral("The format of TM's hour is incorrect."));
        if (!minutesOk)
            fail(QStringLiteral("The format of TM's minute is incorrect."));
        if (!hoursOk || !minutesOk)
            return;
        const qint64 value = hours * 60 + minutes;
        if (checked(QStringLiteral("TIME"), value))
            append(wordText(value));
    }

    void eventCells(int event, int type)
    {
        const QString name = QStringLiteral("EV%1").arg(event);
        qint64 first = -1;
        qint64 second = -1;
        numberCell(name + QStringLiteral(" 1st"), first);
        // Looked at before the next numberCell() takes the cell away. The test needs the text
        // itself, because a malformed cell would also leave -1 in `second`.
        const bool secondUnused = m_cells.value(0) == NotUsedCell;
        numberCell(name + QStringLiteral(" 2nd"), second);
        if (type != TimeEventType)
            return;
        // A 1st time of 5999 admits only "----" as the 2nd. After any other 1st time the 2nd must
        // be greater; as unused counts as -1, "----" fails after, say, 100.
        if (first == LongestTime) {
            if (!secondUnused)
                fail(QStringLiteral("In case of time event; The value of %1 2nd must be [----] when the value of %2 1st "
                                    "is 5999.")
                         .arg(name, name));
        } else if (first >= second) {
            fail(QStringLiteral("In case of time event;  The value of %1 2nd must be bigger than the value of %2 1st.")
                     .arg(name, name));
        }
    }

    // Minutes and seconds as "m.ss", a whole number of minutes, or "----".
    // False when the cell holds no number; `value` stays for "----".
    bool minutesCell(int timer, const char *which, qint64 &value)
    {
        const QString title = QStringLiteral("T%1 %2").arg(timer).arg(QLatin1String(which));
        const QString cell = takeCell();
        if (cell == NotUsedCell) {
            append(NotUsedWord);
            return false;
        }
        const int dot = cell.indexOf(QLatin1Char('.'));
        bool minutesOk = false;
        bool secondsOk = true;
        // Without a point the cell is whole minutes, so "2" gives 120. With one, the part behind
        // it is a count of seconds, so "1.5" means 65 and not 90.
        const qint64 minutes = (dot < 0 ? cell : cell.left(dot)).toInt(&minutesOk);
        const qint64 seconds = dot < 0 ? 0 : cell.mid(dot + 1).toInt(&secondsOk);
        if (!minutesOk || !secondsOk) {
            fail(QStringLiteral("The format of %1 is incorrect.").arg(title));
            return false;
        }
        value = minutes * 60 + seconds;
        if (checked(title, value))
            append(wordText(value));
        return true;
    }

    // A timer's 2nd time must follow its 1st; a pair with an unused or
    // faulty cell has no order to check.
    void timerCells(int timer)
    {
        qint64 first = 0;
        qint64 second = 0;
        const bool firstIsTime = minutesCell(timer, "1st", first);
        const bool secondIsTime = minutesCell(timer, "2nd", second);
        if (firstIsTime && secondIsTime && first >= second)
            fail(QStringLiteral("The value of %1 2nd must be bigger than the value of %1 1st.")
                     .arg(QStringLiteral("T%1").arg(timer)));
    }

    // The tag is cut or padded to eight characters and raised to upper case before the check, to
    // fill words 26 to 29: "ab" becomes "4142" followed by six times "20". Codes 0x20 to 0x5F
    // pass, which excludes "{" but no plain lower-case letter, as those are raised first.
    void tagCell()
    {
        const QString tag = takeCell().left(DcpSegmentBlock::TagCharacters)
                                .leftJustified(DcpSegmentBlock::TagCharacters, QLatin1Char(' '))
                                .toUpper();
        QString words;
        bool printable = true;
        for (const QChar c : tag) {
            if (c.unicode() < 0x20 || c.unicode() > 0x5F)
                printable = false;
            else
                words += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        }
        // Called before append(), which then adds nothing, so a tag shortened by skipped
        // characters cannot reach the block.
        if (!printable)
            fail(QStringLiteral("The each character of Tag can only be Numerics, Capital letters and Symbols."));
        append(words);
    }

private:
    const DcpRowEncoder &m_encoder;
    QStringList &m_cells;
    QString &m_block;
    QStringList &m_errors;
    bool m_ok = true;
};

DcpRowEncoder::DcpRowEncoder(const DcpRanges &ranges)
    : m_ranges(ranges)
{
}

bool DcpRowEncoder::encode(int segment, QStringList cells, QString &block, QStringList &errors) const
{
    if (!cells.isEmpty())
        cells.removeFirst();
    const int expected = segment == 1 ? DcpSegmentBlock::SettingCells
                                      : DcpSegmentBlock::SettingCells - DcpSegmentBlock::FirstSegmentOnlyCells;
    // A full row leaves 25 cells after the label. For segment 1 that is the expected 25, for the
    // others 25 - 4 = 21; a very short row gives a negative count, which the message shows as 0.
    const int found = segment == 1 ? cells.size() : cells.size() - DcpSegmentBlock::FirstSegmentOnlyCells;
    if (found != expected) {
        errors << QStringLiteral("Segment %1 has %2 setting cells; it must have %3.")
                      .arg(segment)
                      .arg(qMax(0, found))
                      .arg(expected);
        return false;
    }
    if (segment != 1)
        cells = cells.mid(0, expected);

    QString words;
    Encoding encoding(*this, cells, words, errors);
    // From here on the calls follow the block's word order. They give 23 words, or 92 digits, to
    // which the first segment adds three numbers and four tag words to reach 30, or 120 digits.
    // The two "0000" are the words row() skips as reserved.
    encoding.numberCell(QStringLiteral("SP1"));
    encoding.timeCell();
    encoding.append(QStringLiteral("0000"));
    for (int event = 1; event <= 3; ++event)
        encoding.eventCells(event, m_ranges.eventTypes[event - 1]);
    for (int timer = 1; timer <= 5; ++timer)
        encoding.timerCells(timer);
    encoding.numberCell(QStringLiteral("PID1"));
    encoding.append(QStringLiteral("0000"));
    encoding.numberCell(QStringLiteral("G.S."));
    encoding.numberCell(QStringLiteral("G.S.TO"));
    if (segment == 1) {
        encoding.numberCell(QStringLiteral("P.STA"));
        encoding.numberCell(QStringLiteral("CYCL"));
        encoding.numberCell(QStringLiteral("P.LIN"));
        encoding.tagCell();
    }
    if (!encoding.ok())
        return false;
    block += words;
    return true;
}

// Cells are recognised by the exact titles encode() uses. Another spelling, even the header's
// "G.S" without a last point, finds no branch and passes unchecked.
bool DcpRowEncoder::checkValueRange(const QString &title, qint64 value, QString &error) const
{
    Range range{0, 0, QString()};
    bool isEvent = false;
    if (title == QLatin1String("SP1")) {
        range = {m_ranges.sp1Lower, m_ranges.sp1Upper, QString()};
    } else if (title == QLatin1String("P.LIN")) {
        range = {0, 19, QString()};
    } else if (title.startsWith(QLatin1String("EV"))) {
        const int event = title.mid(2, 1).toInt();
        const int type = event >= 1 && event <= 3 ? m_ranges.eventTypes[event - 1] : -1;
        range = eventRange(type, title.endsWith(QLatin1String("1st")));
        isEvent = true;
    } else if (title == QLatin1String("CYCL")) {
        range = {0, 9999, QString()};
    } else if (title == QLatin1String("P.STA")) {
        range = {0, 1, QString()};
    } else if (title == QLatin1String("G.S.")) {
        range = {0, 1000, QString()};
    } else if (title == QLatin1String("G.S.TO") || title == QLatin1String("TIME")
               || (title.startsWith(QLatin1Char('T')) && title.size() == 6)) {
        range = {0, LongestTime, QString()};
    } else if (title == QLatin1String("PID1")) {
        range = {0, 8, QString()};
    } else {
        return true;
    }
    if (value >= range.min && value <= range.max)
        return true;
    const QString message =
        QStringLiteral("%1 [%2] is out of range (%3 ~ %4).").arg(title).arg(value).arg(range.min).arg(range.max);
    error = isEvent ? range.prefix + QLatin1Char(' ') + message : message;
    return false;
}
