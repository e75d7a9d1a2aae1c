#ifndef FIXTUREPROJECT_H
#define FIXTUREPROJECT_H

#include <QJsonObject>
#include <QMap>
#include <QString>

// Writes a compiled project into an application folder from a short JSON
// description, for tests and for the demo:
//
//   compile/database/database   custom_tag_table, LINK, NODE, SUBLINK_STATUS
//   database/drivers            table_index plus a general and a types table per model
//   compile/screens/globalblock the block reads of the device links whose model has a dictionary
//                               in "dictionaries" (fixtureblocks.h)
//   compile/systemsettings      the system settings record, when "settings" is given
//   compile/screens/<id>, compile/screens/information, compile/images/pixmap
//                               the compiled screens, when "screens" is given (fixturescreens.h)
//   compile/restapisetting, compile/mqttbrokers
//                               the REST and MQTT settings, when "restApi" is given (fixturerestapi.h)
//   compile/alarmdefinitions    the alarms, when "alarms" is given (fixturealarms.h)
//   drivers/, reserve/, scripts/ (empty folders the runtime expects)
//
// The description has the arrays "links", "nodes", "sublinkStatus", "tags",
// "dictionaries", "screens" and "alarms", and the object "settings" (text values of the system
// settings record by key, e.g. "link_ip_data"); see
// testing/fixtures/sample_project.json. Columns a
// description leaves out take the values a freshly compiled project has.
class FixtureProject
{
public:
    // Builds the project below appDir. Existing database files are replaced.
    static bool build(const QJsonObject &description, const QString &appDir, QString *error = nullptr);

    // Reads a description file, replaces every "${NAME}" by its value in
    // `defines` (texts only; a name left undefined is an error) and builds it.
    // "${FIXTURE_DIR}" is always the description file's folder.
    static bool buildFromFile(const QString &descriptionFile, const QString &appDir,
                              const QMap<QString, QString> &defines = {}, QString *error = nullptr);

    static QString projectDatabasePath(const QString &appDir);
    static QString dictionaryDatabasePath(const QString &appDir);
    static QString systemSettingsPath(const QString &appDir);
};

#endif // FIXTUREPROJECT_H
