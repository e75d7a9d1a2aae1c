#ifndef FIXTUREPROJECT_H
#define FIXTUREPROJECT_H

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// Writes a compiled project into an application folder from a short JSON
// description, for tests and for the demo:
//
//   compile/database/database   custom_tag_table, LINK, NODE, SUBLINK_STATUS, the
//                               security tables when "security" is given, and the
//                               PanelSetting row when "panel" is given
//   database/drivers            table_index plus a general and a types table per model
//   compile/screens/globalblock the block reads of the device links whose model has a dictionary
//                               in "dictionaries" (fixtureblocks.h)
//   compile/systemsettings      the system settings record, when "settings" is given
//   compile/screens/<id>, compile/screens/information, compile/images/pixmap
//                               the compiled screens, when "screens" is given (fixturescreens.h)
//   compile/restapisetting, compile/mqttbrokers
//                               the REST and MQTT settings, when "restApi" is given (fixturerestapi.h)
//   compile/ftpsetting, compile/ftpaccounts
//                               the FTP settings, when "ftp" is given (fixtureftp.h)
//   compile/hr_tag_id_map, coil_tag_id_map, ir_tag_id_map, discrete_tag_id_map
//                               the Modbus server's tag maps, when "modbusServer" is given
//                               (fixturemodbusserver.h)
//   compile/modbusrtuslavesetting
//                               the Modbus RTU slave's setting, when "modbusRtuSlave" is given
//                               (fixturemodbusrtuslave.h)
//   compile/triggers            the condition triggers, when "triggers" is given (fixturetriggers.h)
//   compile/animations          the animation items, when "animations" is given (fixtureanimations.h)
//   reserve/Recipe/recipe.db    the run-time recipe database, when "recipes" is given (fixturerecipes.h)
//   compile/macros/pool, mapping, screen
//                               the compiled macros and the macros of each screen and of the
//                               project, when "macros" is given (fixturemacros.h)
//   compile/alarmdefinitions    the alarms, when "alarms" is given (fixturealarms.h)
//   compile/datalogger          the data-logger groups, when "dataloggers" is given (fixturedataloggers.h)
//   compile/schedule            the schedule list, when "schedules" is given (fixtureschedules.h)
//   drivers/, reserve/, scripts/ (empty folders the runtime expects)
//
// The description has the arrays "links", "nodes", "sublinkStatus", "tags",
// "dictionaries", "screens", "recipes", "macros" and "alarms", the object "settings" (text values of the system
// settings record by key, e.g. "link_ip_data"), the object "panel" (the
// panel the project is made for: "model", "resolution" as "800X480",
// "orientation") and the object "security" (its
// "groups" with "name" and "description", its "users" with "id", "password",
// "groups" joined with "/" and "hidden", and its "settings" by key); see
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
    // The same for several files, each read so and added to the first: their
    // arrays are appended, the keys of their objects ("settings") added.
    // `notes`, when given, gets what the builder says of the project that
    // is no error (FixtureAddresses).
    static bool buildFromFiles(const QStringList &descriptionFiles, const QString &appDir,
                               const QMap<QString, QString> &defines = {}, QString *error = nullptr,
                               QStringList *notes = nullptr);

    // Adds `addition` to `base` as buildFromFiles adds a file.
    static void addDescription(QJsonObject &base, const QJsonObject &addition);

    // Reads a description file as buildFromFile does, without building it.
    static bool readFile(const QString &descriptionFile, const QMap<QString, QString> &defines,
                         QJsonObject &description, QString *error = nullptr);

    static QString projectDatabasePath(const QString &appDir);
    static QString dictionaryDatabasePath(const QString &appDir);
    static QString systemSettingsPath(const QString &appDir);
};

#endif // FIXTUREPROJECT_H
