#ifndef PROJECTLANGUAGE_H
#define PROJECTLANGUAGE_H

#include <QString>
#include <QVariant>

class QSqlDatabase;

// The project's display language at run time. The languages and the current
// one live in the i18n engine; the choice is kept in row 6 of the project
// database's table "IIOP_TABLE" (the engine as a KDataStream), so that it
// survives a restart, and is announced through the application property
// "screen_locale", on which the host repaints every text on screen.
// GUI thread only.
namespace ProjectLanguage {

constexpr int StoredRow = 6;
// The settings-memory item of the panel's own language; it takes 0 to 3.
constexpr int PanelLanguageSetting = 10;

// The language an action asks for: versions 0 and 1 carry an index,
// version 2 and above a language's name (its position in the engine's
// list); -1 when there is no such language or the version is negative.
int requestedIndex(const QVariant &parameter, int version);

// Makes language `index` current, stores it in the project database of the
// connection named by the current project key and announces it. False,
// changing nothing, for an index out of range or the language already
// current. A failed store is reported, and the switch goes on.
bool change(int index);

// Reads the stored language of the project database `db` into the engine;
// false when the project has none (the engine keeps its languages).
bool load(QSqlDatabase &db);
// Writes the engine into row 6 of `db`, adding the row when it is missing.
bool store(QSqlDatabase &db, QString *error);

} // namespace ProjectLanguage

#endif // PROJECTLANGUAGE_H
