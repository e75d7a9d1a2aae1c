#include "benchtable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>

void BenchTable::addMissing(const QString &item, const QString &figure, const QString &why)
{
    m_rows.append({item, figure, QStringLiteral("not measured"), why, QStringLiteral("-")});
    m_missing = true;
}

void BenchTable::print(QTextStream &out) const
{
    const Row head{QStringLiteral("item"), QStringLiteral("figure"), QStringLiteral("value"),
                   QStringLiteral("reference (same run)"), QStringLiteral("ratio / verdict")};
    QList<Row> rows = m_rows;
    rows.prepend(head);
    int widths[5] = {};
    for (const Row &row : qAsConst(rows)) {
        const QString cells[5] = {row.item, row.figure, row.value, row.reference, row.ratio};
        for (int i = 0; i < 5; ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    }
    for (int r = 0; r < rows.size(); ++r) {
        const Row &row = rows.at(r);
        const QString cells[5] = {row.item, row.figure, row.value, row.reference, row.ratio};
        QString line;
        for (int i = 0; i < 5; ++i)
            line += QStringLiteral("| %1 ").arg(cells[i], -widths[i]);
        out << line << "|\n";
        if (r == 0) {
            QString rule;
            for (int width : widths)
                rule += QStringLiteral("|%1").arg(QString(width + 2, QLatin1Char('-')));
            out << rule << "|\n";
        }
    }
    out.flush();
}

QString significant(double value)
{
    return QString::number(value, 'g', 4);
}

bool isSmokeRun(const QCoreApplication &app, const QString &smokeText)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption smoke(QStringLiteral("smoke"), smokeText);
    parser.addOption(smoke);
    parser.process(app);
    return parser.isSet(smoke);
}
