/*
 * Builds a project database from a JSON description and sets up the process-wide state the tag
 * system expects: two named connections and the application properties. The constructor marks the
 * project valid only after all of that, and openOnDeliveredDictionaries then creates the tag
 * system on it. The destructor clears this state again, so two such projects must not exist at
 * once.
 */
#include "tagdbproject.h"
#include "fixtureproject.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>

namespace {

const QString WorkerConnection = QStringLiteral("WXR_compileing");

// Indexed by data type number, so the order must match TagDataType; tagName does not check its
// index.
const char *const TypeNames[] = {"t_bit",  "t_int8", "t_uint8", "t_int16",  "t_uint16", "t_int32",
                                 "t_uint32", "t_float", "t_ascii", "t_double", "t_int64", "t_uint64"};

QJsonObject tag(int id, const QString &name, int link, int type, const QString &address)
{
    return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
}

QJsonObject description()
{
    QJsonArray tags;
    for (int type = 0; type < 12; ++type) {
        // Ids start at 1 and types at 0, so type 4 becomes id 5 at "HR5".
        QJsonObject row = tag(type + 1, TagDbProject::tagName(type), 2, type, QStringLiteral("HR%1").arg(type + 1));
        if (type == 8)
            row["scale"] = 4;
        tags.append(row);
    }
    QJsonObject internal = tag(20, "im_word", 0, 4, "@0");
    // These values differ from one another except for the two zeros, so a reader that mixes up
    // scale, addition and default value returns a wrong number.
    internal["access"] = 0;
    internal["scanTime"] = 0;
    internal["scale"] = 5;
    internal["addition"] = 7;
    internal["defaultValue"] = 9;
    tags.append(internal);
    tags.append(tag(30, "twin", 2, 3, "HR30"));
    tags.append(tag(31, "twin", 2, 3, "HR31"));
    tags.append(tag(40, "S>Fake", 2, 4, "HR40"));
    tags.append(tag(41, "st3_word", 2, 4, "3-HR41"));

    const QJsonArray links{
        QJsonObject{{"id", 1}, {"name", "InternalMemory"}, {"driver", "internal"}, {"model", "Internal Memory"}},
        QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}, {"model", "Modbus TCP"}},
        QJsonObject{{"id", 3}, {"name", "Spare"}, {"driver", "mb_tcp_slave_drv"}, {"model", "Spare Model"}, {"enabled", 0}},
    };
    // On link 2, node 2 is station 3 and node 3 is station 1, so using a node id as a station
    // number gives a wrong result.
    const QJsonArray nodes{
        QJsonObject{{"id", 1}, {"link", 1}, {"station", 0}},
        QJsonObject{{"id", 2}, {"link", 2}, {"station", 3}},
        QJsonObject{{"id", 3}, {"link", 2}, {"station", 1}},
    };
    return QJsonObject{{"tags", tags}, {"links", links}, {"nodes", nodes}};
}

void openConnection(const QString &name, const QString &path)
{
    // The local handle ends with the function, but Qt keeps the connection registered under its
    // name, where others can look it up.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.open();
}

} // namespace

TagSystem *TagDbProject::openOnDeliveredDictionaries()
{
    if (!m_valid)
        return nullptr;
    const QDir app(appDir());
    // The dictionaries must be in place before the tag system is created. QFile::copy does not
    // overwrite, so a second call on the same project fails here.
    if (!app.mkpath(QStringLiteral("database"))
        || !QFile::copy(QStringLiteral(HMI_DELIVERED_DICTIONARIES), app.filePath(QStringLiteral("database/drivers")))) {
        m_error = QStringLiteral("cannot copy the delivered dictionaries");
        return nullptr;
    }
    TagSystem *tags = TagSystem::instance(key());
    if (!tags)
        m_error = QStringLiteral("no tag system on the project");
    return tags;
}

QString TagDbProject::tagName(int type)
{
    return QString::fromLatin1(TypeNames[type]);
}

TagDbProject::TagDbProject(bool panelRuntime)
    : TagDbProject(panelRuntime, description())
{
}

TagDbProject::TagDbProject(bool panelRuntime, const QJsonObject &description)
{
    // On failure m_valid stays false, m_error can carry the reason, and neither connections nor
    // properties have been set.
    if (!FixtureProject::build(description, m_app.path(), &m_error))
        return;
    const QString path = FixtureProject::projectDatabasePath(m_app.path());
    openConnection(key(), path);
    openConnection(WorkerConnection, path);
    qApp->setProperty("currentProject", QVariant::fromValue(ProjectAddress));
    if (panelRuntime)
        qApp->setProperty("wxr_env", true);
    m_valid = true;
}

TagDbProject::~TagDbProject()
{
    // The tag system goes first, because a connection should no longer be in use when
    // removeDatabase is called on it.
    TagSystem::drop();
    // Setting an invalid QVariant removes a dynamic property, so a later test does not inherit it.
    qApp->setProperty("currentProject", QVariant());
    qApp->setProperty("wxr_env", QVariant());
    // Removes every connection registered in the process, not only the two opened by the
    // constructor.
    for (const QString &name : QSqlDatabase::connectionNames())
        QSqlDatabase::removeDatabase(name);
}
