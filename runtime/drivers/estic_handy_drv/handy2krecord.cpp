/*
 * Turns a record text into the 48-byte record and guards the state that the listener and the
 * readers share. Parsing works on a local buffer without a lock, and the finished record is stored
 * in one step, so a reader does not meet a half-filled one. The record and the line status have
 * separate locks, so the order of changes to both is up to the caller.
 */
#include "handy2krecord.h"

#include <QtEndian>

namespace Handy2k {

namespace {

const char recordPattern[] =
    "^(\\d\\d)(\\d\\d)(\\d{8})(\\d{12})([ONCA])\\s*([-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))(?:[A-Za-z]+)?"
    "\\s+([-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))\\s+([-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))"
    "\\s+([-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))";

enum Capture { FieldOne = 1, FieldTwo, Number, DateTime, Judgement, FirstValue };
constexpr int ValueCount = 4;

template<typename T>
void put(QByteArray &record, int offset, T value)
{
    qToLittleEndian(value, reinterpret_cast<uchar *>(record.data() + offset));
}

quint8 judgementCode(char letter)
{
    switch (letter) {
    case 'N':
        return 1;
    case 'C':
        return 2;
    case 'A':
        return 3;
    default:
        return 0;
    }
}

} // namespace

RecordParser::RecordParser()
    : m_pattern(QString::fromLatin1(recordPattern), Qt::CaseSensitive, QRegExp::RegExp)
{
}

QByteArray RecordParser::parse(const QByteArray &text)
{
    if (m_pattern.indexIn(QString::fromLatin1(text)) != 0)
        return QByteArray();

    QByteArray record(RecordBytes, '\0');
    put<quint8>(record, Offset::FieldOne, quint8(m_pattern.cap(FieldOne).toUInt()));
    put<quint8>(record, Offset::FieldTwo, quint8(m_pattern.cap(FieldTwo).toUInt()));
    put<quint32>(record, Offset::Number, m_pattern.cap(Number).toUInt());

    const QString dateTime = m_pattern.cap(DateTime);
    record.replace(Offset::DateText, DateTextBytes, dateTime.toLatin1());
    put<quint16>(record, Offset::Year, quint16(2000 + dateTime.leftRef(2).toUInt()));
    // "231231235959" puts 12, 31, 23, 59, 59 into bytes 25 to 29; the year pair, part 0, is stored
    // above as 2023.
    for (int part = 1; part < DateTextBytes / 2; ++part)
        put<quint8>(record, Offset::DateParts + part - 1, quint8(dateTime.midRef(2 * part, 2).toUInt()));

    const char letter = m_pattern.cap(Judgement).at(0).toLatin1();
    record[Offset::JudgementLetter] = letter;
    put<quint8>(record, Offset::JudgementCode, judgementCode(letter));

    for (int value = 0; value < ValueCount; ++value)
        put<float>(record, Offset::Values + 4 * value, m_pattern.cap(FirstValue + value).toFloat());

    record[Offset::NewResult] = 1;
    return record;
}

void SharedRecord::store(const QByteArray &record)
{
    QMutexLocker locker(&m_lock);
    // The fixed size keeps every Offset valid for the unchecked accesses below.
    m_bytes = record.leftJustified(RecordBytes, '\0', true);
}

QByteArray SharedRecord::snapshot() const
{
    QMutexLocker locker(&m_lock);
    return m_bytes;
}

bool SharedRecord::hasNewResult() const
{
    QMutexLocker locker(&m_lock);
    return m_bytes.at(Offset::NewResult) != 0;
}

void SharedRecord::clearNewResult()
{
    QMutexLocker locker(&m_lock);
    // Writing detaches the bytes from snapshots already handed out, so those keep their flag.
    m_bytes[Offset::NewResult] = 0;
}

void SharedRecord::clearAll()
{
    QMutexLocker locker(&m_lock);
    m_bytes.fill('\0');
}

void LineStatus::setError(const QString &text)
{
    QMutexLocker locker(&m_lock);
    m_error = true;
    m_text = text;
}

void LineStatus::clearError()
{
    QMutexLocker locker(&m_lock);
    m_error = false;
}

bool LineStatus::hasError() const
{
    QMutexLocker locker(&m_lock);
    return m_error;
}

QString LineStatus::errorText() const
{
    QMutexLocker locker(&m_lock);
    return m_text;
}

} // namespace Handy2k
