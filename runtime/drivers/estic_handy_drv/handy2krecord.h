#ifndef HANDY2KRECORD_H
#define HANDY2KRECORD_H

#include <QByteArray>
#include <QMutex>
#include <QRegExp>

// The latest result of a Handy2000 controller as the panel reads it: 48
// bytes, little-endian.
namespace Handy2k {

constexpr int RecordBytes = 48;

// Where the parts of a result sit in the record.
namespace Offset {
constexpr int Number = 0;          // field 3, unsigned 32-bit
constexpr int Values = 4;          // the four numbers, floats
constexpr int Year = 20;           // 2000 + yy, unsigned 16-bit
constexpr int FieldOne = 22;       // unsigned 8-bit
constexpr int FieldTwo = 23;       // unsigned 8-bit
constexpr int JudgementCode = 24;  // 0 O, 1 N, 2 C, 3 A
constexpr int DateParts = 25;      // month, day, hour, minute, second
constexpr int DateText = 30;       // the 12 digits as received
constexpr int JudgementLetter = 43; // followed by a 0 byte
constexpr int NewResult = 45;      // 1 in every stored result
} // namespace Offset

constexpr int DateTextBytes = 12;

// Parses record texts against the controller's pattern: two two-digit
// fields, an eight-digit field, twelve date-time digits, the judgement
// letter, then four numbers, the first with an optional unit. Text after
// the last number is ignored. Not for use by two threads at once.
class RecordParser
{
public:
    RecordParser();

    // The record of a text that matches from its first character; empty
    // when it does not.
    QByteArray parse(const QByteArray &text);

private:
    QRegExp m_pattern;
};

// The record shared by the thread that receives results and the readers;
// every access holds its lock.
class SharedRecord
{
public:
    SharedRecord() = default;
    SharedRecord(const SharedRecord &) = delete;
    SharedRecord &operator=(const SharedRecord &) = delete;

    void store(const QByteArray &record);
    QByteArray snapshot() const;
    bool hasNewResult() const;
    void clearNewResult();
    void clearAll();

private:
    mutable QMutex m_lock;
    QByteArray m_bytes = QByteArray(RecordBytes, '\0');
};

// The state of the line to the controller: a frame that came wrong sets
// the error with its reason; a valid record clears it, the reason stays.
class LineStatus
{
public:
    LineStatus() = default;
    LineStatus(const LineStatus &) = delete;
    LineStatus &operator=(const LineStatus &) = delete;

    void setError(const QString &text);
    void clearError();
    bool hasError() const;
    QString errorText() const;

private:
    mutable QMutex m_lock;
    bool m_error = false;
    QString m_text;
};

} // namespace Handy2k

#endif // HANDY2KRECORD_H
