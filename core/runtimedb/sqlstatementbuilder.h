#ifndef SQLSTATEMENTBUILDER_H
#define SQLSTATEMENTBUILDER_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Builds the generic statements of the runtime databases from
// column-to-value maps. Names are written into the text, so they must be
// plain identifiers; values only ever appear as placeholders ":column".
// Columns follow the key order of the maps.
namespace SqlStatementBuilder {

// A letter or underscore, then letters, digits and underscores.
bool isValidIdentifier(const QString &name);

QString insertText(const QString &table, const QStringList &columns);
QString updateText(const QString &table, const QStringList &valueColumns, const QStringList &keyColumns);
QString deleteText(const QString &table, const QStringList &keyColumns);

} // namespace SqlStatementBuilder

#endif // SQLSTATEMENTBUILDER_H
