#ifndef BENCHTABLE_H
#define BENCHTABLE_H

#include <QList>
#include <QString>

class QTextStream;

// The figures of one run, each next to the reference it is compared with.
class BenchTable
{
public:
    struct Row
    {
        QString item;
        QString figure;
        QString value;
        QString reference;
        QString ratio;   // figure / reference, or a verdict
    };

    void add(const Row &row) { m_rows.append(row); }
    // A row for a figure that could not be measured.
    void addMissing(const QString &item, const QString &figure, const QString &why);
    bool hasMissing() const { return m_missing; }
    void print(QTextStream &out) const;

private:
    QList<Row> m_rows;
    bool m_missing = false;
};

#endif // BENCHTABLE_H
