#ifndef PRINTEDVALUES_H
#define PRINTEDVALUES_H

#include "timestamp.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

class QTextCodec;
class QTextStream;

// The lines "hh:mm:ss.zzz name value" the host prints, made straight into
// the bytes the output stream would write (in its codec) and handed to the
// stream's device in one write when the event loop is about to wait. A link
// delivers a whole block of values in one go, thousands a second: the
// stream's own road (text appended, then converted at its flush) costs
// more per line, and a timer for the flush a second turn of the event loop
// per block.
class PrintedValues : public QObject
{
    Q_OBJECT

public:
    // Whatever else goes to `out` is written after flush(), so that the
    // lines stay in order.
    explicit PrintedValues(QTextStream &out, QObject *parent = nullptr);
    // Lines still waiting when the host ends are written all the same.
    ~PrintedValues() override { flush(); }

    // Waiting lines are written once they fill this many bytes.
    static constexpr int FlushBytes = 64 * 1024;
    // Lines made one after another, the event loop not waiting in between,
    // carry one reading of the clock for up to this many lines: a block's
    // values are printed within microseconds, and reading the clock costs
    // more than copying a line.
    static constexpr int LinesPerClockReading = 64;

    // A name as add() takes it: encoded once for a value printed again and again.
    QByteArray encodedName(const QString &name) const;
    void add(const QByteArray &encodedName, const QString &value);
    void add(const QString &name, const QString &value) { add(encodedName(name), value); }
    // Writes the waiting lines, after what the stream itself holds.
    void flush();

private:
    // The time of day for the next line.
    QLatin1String lineTime();
    // False, with nothing added, when the value is not all ASCII.
    bool addAscii(QLatin1String time, const QByteArray &encodedName, const QString &value);
    QByteArray encoded(const QString &text) const;
    // Room for `size` more bytes at the end of the waiting lines.
    char *room(int size);
    void append(const char *bytes, int size);
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }

    QTextStream &m_out;
    QTextCodec *m_codec;
    // Whether the codec writes ASCII as itself: then a line of ASCII text
    // is copied byte for byte, without the codec.
    bool m_asciiAsItself;
    TimeStamp m_timeStamp;
    QLatin1String m_time;  // of the last reading, held by m_timeStamp
    int m_linesAtThisTime = 0;
    // The waiting lines are the first m_size bytes; the buffer is kept.
    std::vector<char> m_lines;
    int m_size = 0;
};

#endif // PRINTEDVALUES_H
