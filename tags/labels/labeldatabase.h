#ifndef LABELDATABASE_H
#define LABELDATABASE_H

#include "labelinterface.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

// The address dictionaries of the PLC models, read from two SQLite files in
// the application's "database" folder: "drivers", delivered with the system
// and only read, and "customdrivers", where a model can get a custom
// dictionary that replaces its delivered one. Each file has a table_index
// naming a general table (block limits) and a types table per model.
//
// Loaded dictionaries are cached per model name for the whole process and
// stay valid until freed. The caches are guarded by one lock, and every
// thread uses its own connections to the files, so these functions may be
// called from any thread, and so may the dictionaries they hand out.
namespace label {

inline constexpr char LABEL_DATABASE_NAME[] = "drivers";
inline constexpr char CUSTOM_LABEL_DATABASE_NAME[] = "customdrivers";

// The model's delivered dictionary, from the cache or loaded; null with
// `error` set when it cannot be loaded (failures are not cached).
LabelInterface *createLabel(const QString &model, QString &error);
// The model's dictionary read from the dictionary database file `path`,
// past the cache, for the caller alone; null with `error` set when it cannot
// be read.
std::unique_ptr<LabelInterface> readLabelFile(const QString &path, const QString &model, QString &error);
// The same for the model's custom dictionary.
LabelInterface *createCustomLabel(const QString &model, QString &error);

// Whether the model uses its custom dictionary. The user database is read
// once per process; the setup functions keep the answer current.
bool useCustomLabel(const QString &model);
// Switches the model to a custom dictionary, creating its (empty) custom
// tables when missing.
bool setupCustomLabel(const QString &model);
// Switches the model back to its delivered dictionary; the custom tables stay.
bool setupDefaultLabel(const QString &model);

void freeLabel(const QString &model);
void freeLabels();
void freeCustomLabel(const QString &model);
void freeCustomLabels();

// Open the calling thread's connection to the delivered or the user
// database into `db`; the user database gets its table_index when missing.
bool createDatabaseConnection(QSqlDatabase &db);
bool createCustomDatabaseConnection(QSqlDatabase &db);
// The delivered database's connection stays registered.
void removeLabelDatabase();
// Drops the calling thread's connection to the user database.
void removeCustomLabelDatabase();

} // namespace label

#endif // LABELDATABASE_H
