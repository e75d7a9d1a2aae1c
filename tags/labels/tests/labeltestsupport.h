#ifndef LABELTESTSUPPORT_H
#define LABELTESTSUPPORT_H

#include "commandformatter.h"
#include "commandinformationtalbe.h"
#include "communicatorcommand.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <ostream>

// Readable values in GoogleTest failure messages.
void PrintTo(const QString &text, std::ostream *os);
void PrintTo(const QStringList &texts, std::ostream *os);
void PrintTo(const CommunicatorCommand &command, std::ostream *os);

CommunicatorCommand command(const QString &address, int dataType, int length = 1);
QStringList addressesOf(const QList<CommunicatorCommand> &commands);
QList<int> lengthsOf(const QList<CommunicatorCommand> &commands);

// One row of a types table, with the columns the tests vary.
struct TypeRow
{
    QString pattern;
    int type = 2;
    QString prefix;
    unsigned int datasize = 2;
    QString rule;
    int blocksize = 64;
    QString start = QStringLiteral("0");
    QString end = QStringLiteral("999");
    int group = 1;
    QString format;
    QString catchTable;
    QString continueRule = QStringLiteral("N");
};

label::CommandFormatter formatter(const TypeRow &row);
label::CommandInformationTalbe table(std::initializer_list<TypeRow> rows);

// Runs SQL statements on an SQLite file (created when missing) on a
// connection of its own; false with the failing statement printed.
bool runSql(const QString &path, const QStringList &statements);
// The rows of a statement on an SQLite file, each row its values as texts.
QList<QStringList> querySql(const QString &path, const QString &statement);

#endif // LABELTESTSUPPORT_H
