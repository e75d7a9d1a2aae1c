#ifndef CHARTTESTING_H
#define CHARTTESTING_H

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

class KControlBaseObject;

// The tags of chartProject: a Modbus TCP link (id 2) to 127.0.0.1:`port`.
enum ChartTag {
    StartBit = 1,    // HR50.0, bit
    VisibleWord = 2, // HR51, unsigned 16-bit
    TableWord = 3,   // HR60, unsigned 16-bit: the first element of a table
    CountWord = 4,   // HR52, signed 16-bit: a sample count
    TrendWord = 5,   // HR1, unsigned 16-bit
    TrendWord2 = 6,  // HR2, signed 16-bit
};

QJsonObject chartProject(quint16 port);

// Answers the read actions a widget emits from a table of device words by
// address ("HR60" -> bytes); an address it does not hold reads nothing.
class WordTable
{
public:
    explicit WordTable(KControlBaseObject *widget);
    void setWord(const QString &address, quint16 value);
    int reads() const { return m_reads; }

private:
    QHash<QString, QByteArray> m_words;
    int m_reads = 0;
};

#endif // CHARTTESTING_H
