#include "drivercommand.h"
#include "labeltestsupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <iostream>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

void PrintTo(const CommunicatorCommand &command, std::ostream *os)
{
    *os << command.stringKey().toStdString() << " scan " << command.scanTime;
}

CommunicatorCommand command(const QString &address, int dataType, int length)
{
    return driverCommand(address, static_cast<CommunicatorCommand::DataType>(dataType), length);
}

QStringList addressesOf(const QList<CommunicatorCommand> &commands)
{
    QStringList addresses;
    for (const CommunicatorCommand &c : commands)
        addresses.append(c.address);
    return addresses;
}

QList<int> lengthsOf(const QList<CommunicatorCommand> &commands)
{
    QList<int> lengths;
    for (const CommunicatorCommand &c : commands)
        lengths.append(c.length);
    return lengths;
}

label::CommandFormatter formatter(const TypeRow &row)
{
    return label::CommandFormatter(row.pattern, row.type, row.group, row.format, row.prefix, row.start,
                                   row.end, row.datasize, row.rule, row.catchTable, 10, row.blocksize,
                                   row.continueRule);
}

label::CommandInformationTalbe table(std::initializer_list<TypeRow> rows)
{
    label::CommandInformationTalbe types;
    for (const TypeRow &row : rows)
        types.addCommandFormatter(formatter(row));
    return types;
}

namespace {

// A connection for one helper call, removed afterwards.
template <typename Work>
auto withDatabase(const QString &path, Work work)
{
    const QString name = QStringLiteral("labeltest-%1").arg(path);
    auto result = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        return work(db);
    }();
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

bool runSql(const QString &path, const QStringList &statements)
{
    return withDatabase(path, [&statements](QSqlDatabase &db) {
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            if (!query.exec(statement)) {
                std::cerr << "SQL failed: " << statement.toStdString() << ": "
                          << query.lastError().text().toStdString() << '\n';
                return false;
            }
        }
        return true;
    });
}

QList<QStringList> querySql(const QString &path, const QString &statement)
{
    return withDatabase(path, [&statement](QSqlDatabase &db) {
        QList<QStringList> rows;
        QSqlQuery query(db);
        if (!query.exec(statement))
            return rows;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i).toString());
            rows.append(row);
        }
        return rows;
    });
}
