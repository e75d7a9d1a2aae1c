#ifndef RECIPERESERVEDATACLIENT_H
#define RECIPERESERVEDATACLIENT_H

#include "reservedataclient.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QVariant>

// The recipes as reserve data ("Recipe"). At compile time the project's
// recipe data moves into "recipe.db" of the compiled recipe folder, with
// "RcpValidate.txt" beside it: the SHA-1 of the recipe structure (groups,
// group settings, fields, row tags; not the values) as 40 lowercase hex
// digits. When a new project arrives and recipes are kept, the kept and the
// new fingerprints are compared; when they differ the operator chooses to
// ignore that, to overwrite the kept data, or to stop. A new recipe
// database that SQLite finds damaged replaces nothing.
class RecipeReserveDataClient : public ReserveDataClient
{
public:
    // What the fingerprint covers, as the recipe service's caches hold it.
    struct Structure
    {
        QList<int> groupIds;
        // Group key -> setting number -> value.
        QMap<int, QMap<int, QVariant>> groupSettings;
        // Group id -> field id -> attribute number -> value.
        QMap<int, QMap<int, QMap<int, QVariant>>> fields;
        QMap<int, QString> rowTagNames;
        QMap<int, int> rowTagConnections;
    };

    QString name() const override { return QStringLiteral("Recipe"); }
    QString settingWidgetDescription() const override;
    int processRuntimeValidate() override;
    bool processCompile(QSqlDatabase &db) override;
    // As every client does, unless the new project's "recipe.db" is to
    // take the place of the kept one and is damaged: then the kept folder
    // stays and the operator is told.
    void processRuntime(bool keep) override;

    // Whether SQLite finds the database at `path` whole, with tables in it.
    static bool isSoundDatabase(const QString &path);

    // The structure of the recipe service's recipes.
    static Structure currentStructure();
    // The stream the fingerprint is taken over (Qt 4.8 form, big-endian).
    static QByteArray structureStream(const Structure &structure);
    static QByteArray fingerprint(const Structure &structure);
    // Writes the fingerprint of the recipe service's recipes into the
    // compiled recipe folder; false when it cannot be written.
    static bool outputValidateFile();
};

#endif // RECIPERESERVEDATACLIENT_H
