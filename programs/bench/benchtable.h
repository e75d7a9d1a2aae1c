#ifndef BENCHTABLE_H
#define BENCHTABLE_H

#include <QList>
#include <QString>

class QCoreApplication;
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

// A figure as the tables show it: four significant digits.
QString significant(double value);

// Reads the command line of a bench that takes --smoke alone (and --help),
// `smokeText` saying what a smoke run does: true for a smoke run.
bool isSmokeRun(const QCoreApplication &app, const QString &smokeText);

#endif // BENCHTABLE_H
