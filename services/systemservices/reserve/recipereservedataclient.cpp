/*
 * Carries the recipes through a project download in two phases. While compiling, processCompile
 * exports them to a database of their own, drops them from the project and writes a fingerprint
 * beside the export. On the panel, processRuntimeValidate compares the kept fingerprint with the
 * incoming one and answers with a Validation, which the reserve data service turns into the `keep`
 * flag of processRuntime. That step checks an incoming database before the base class may put it
 * in the kept folder's place.
 */
#include "recipereservedataclient.h"

#include "kcompilefile.h"
#include "messageboxhook.h"
#include "recipeservice.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

namespace {

const QString ValidateFileName = QStringLiteral("RcpValidate.txt");
const QString DatabaseFileName = QStringLiteral("recipe.db");

// `opened` tells a file that cannot be opened from an empty one; both give empty bytes, but the
// validation treats them differently.
QByteArray readWhole(const QString &path, bool *opened)
{
    QFile file(path);
    *opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
    return *opened ? file.readAll() : QByteArray();
}

} // namespace

QString RecipeReserveDataClient::settingWidgetDescription() const
{
    return QObject::tr("Recipes");
}

RecipeReserveDataClient::Structure RecipeReserveDataClient::currentStructure()
{
    RecipeService *recipes = RecipeService::instance();
    Structure structure;
    structure.groupIds = recipes->getRecipeGroupIDList();
    structure.groupSettings = recipes->getRecipeGroupDataMapDataCache();
    for (int group : qAsConst(structure.groupIds))
        structure.fields.insert(group, recipes->getRecipeFieldDataMapDataCache(group));
    recipes->setRecipeRowTagMap(structure.rowTagNames, structure.rowTagConnections);
    return structure;
}

// Marks are C strings (length with the zero, the characters, the zero).
QByteArray RecipeReserveDataClient::structureStream(const Structure &structure)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The version is pinned so that the bytes do not depend on the Qt release in use. Fingerprints
    // made at different times are compared, so a change to the order, the marks or the number
    // widths below would make unchanged recipes look different.
    out.setVersion(QDataStream::Qt_4_8);
    const int groups = structure.groupIds.size();
    out << QStringLiteral("RcpCnt:%1;").arg(groups);
    const QList<int> settingKeys = structure.groupSettings.keys();
    for (int i = 0; i < groups; ++i) {
        const int group = structure.groupIds.at(i);
        out << QStringLiteral("%1:").arg(group);
        // Settings are paired with groups by position, not by id: the i-th group id takes the i-th
        // settings key in ascending order. With fewer keys than groups the lookup falls to key -1,
        // which gives an empty map unless that key exists.
        const QMap<int, QVariant> settings = structure.groupSettings.value(settingKeys.value(i, -1));
        bool first = true;
        for (const QVariant &value : settings) {
            if (!first)
                out << ":";
            // QDataStream writes a QString as a byte count and UTF-16 text but a literal as a C
            // string, so ":" becomes 00 00 00 02 3A 00. Turning the marks into QStrings would
            // change the fingerprint.
            out << value.toString();
            first = false;
        }
        out << ";";
        const QMap<int, QMap<int, QVariant>> fields = structure.fields.value(group);
        first = true;
        for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
            if (!first)
                out << ":";
            // Only the field's id and its attribute 3, as a number, enter the stream; a change to
            // another attribute goes unnoticed. Field 7 with attribute 3 equal to 2 gives "7:2",
            // and a missing attribute counts as 0.
            out << QStringLiteral("%1:%2").arg(field.key()).arg(field.value().value(3).toInt());
            first = false;
        }
        out << ";";
        // The row tags are the same for every group yet are written again inside each one. Without
        // groups they are left out altogether, and an empty map writes no count either.
        if (!structure.rowTagNames.isEmpty()) {
            out << qint32(structure.rowTagNames.size());
            for (auto tag = structure.rowTagNames.cbegin(); tag != structure.rowTagNames.cend(); ++tag)
                out << qint32(tag.key()) << tag.value();
        }
        if (!structure.rowTagConnections.isEmpty()) {
            out << qint32(structure.rowTagConnections.size());
            for (auto tag = structure.rowTagConnections.cbegin(); tag != structure.rowTagConnections.cend(); ++tag)
                out << qint32(tag.key()) << qint32(tag.value());
        }
    }
    return bytes;
}

QByteArray RecipeReserveDataClient::fingerprint(const Structure &structure)
{
    return QCryptographicHash::hash(structureStream(structure), QCryptographicHash::Sha1).toHex();
}

bool RecipeReserveDataClient::outputValidateFile()
{
    // QSaveFile puts the file in place only at commit(), so a failed write leaves no half
    // fingerprint. The 40 is the 20 bytes of SHA-1 in hex.
    QSaveFile file(KCompileFile::recipePath(true).absoluteFilePath(ValidateFileName));
    return file.open(QIODevice::WriteOnly | QIODevice::Text) && file.write(fingerprint(currentStructure())) == 40
           && file.commit();
}

bool RecipeReserveDataClient::processCompile(QSqlDatabase &db)
{
    const QString target = KCompileFile::recipePath(true).absoluteFilePath(DatabaseFileName);
    // QFile::copy does not overwrite, so an export from an earlier compile has to go first.
    if (QFile::exists(target) && !QFile::remove(target))
        return false;
    if (!QFile::copy(db.databaseName(), target))
        return false;
    QString error;
    if (!RecipeService::instance()->outputRecipeDataToFile(db, error, target))
        return false;
    // The recipes leave the project database only after the export has succeeded; each failure
    // above returns with them still in it.
    RecipeService::instance()->dropAllRecipeData(db);
    // A project without recipe groups: the export left no file.
    if (!QFile::exists(target)) {
        KCompileFile::removeDir(QFileInfo(target).absolutePath());
        return true;
    }
    return outputValidateFile();
}

int RecipeReserveDataClient::processRuntimeValidate()
{
    bool keptOpened = false;
    bool newOpened = false;
    const QByteArray kept = readWhole(keptFolder() + '/' + ValidateFileName, &keptOpened);
    // No kept fingerprint means there is nothing to compare. If the kept folder is missing too,
    // processRuntime moves the incoming one in despite `keep`.
    if (!keptOpened)
        return Fits;
    const QByteArray incoming = readWhole(incomingFolder() + '/' + ValidateFileName, &newOpened);
    // The new project brings no fingerprint, as when it was compiled without recipe groups, so the
    // kept recipes give way without a question.
    if (!newOpened)
        return Overwrite;
    if (kept == incoming)
        return Fits;
    MessageBoxHook::Request request;
    request.title = QObject::tr("Invalid recipe data.");
    request.text = QObject::tr("The data of recipe is invalid for the WXN\n")
                   + QObject::tr("If you ignore the invalid data, please press \"Ignore\", but there may be an "
                                 "unexpected error!\n")
                   + QObject::tr("You can overwrite the old recipe data by pressing \"Overwrite old data\"\n")
                   + QObject::tr("Or you can also stop the execution by pressing \"Stop\".\n");
    request.buttons = QMessageBox::Ignore | QMessageBox::Reset | QMessageBox::Abort;
    request.buttonTexts = {{QMessageBox::Ignore, QObject::tr("Ignore")},
                           {QMessageBox::Reset, QObject::tr("Overwrite old data")},
                           {QMessageBox::Abort, QObject::tr("Stop")}};
    // Nobody to ask: stop, which keeps both the kept and the new data.
    request.defaultButton = QMessageBox::Abort;
    request.fontFamily = QStringLiteral("unifont");
    switch (MessageBoxHook::show(request)) {
    case QMessageBox::Ignore:
        return Ignored;
    case QMessageBox::Reset:
        return Overwrite;
    // Any answer other than the two above stops the run, so an unexpected result does not replace
    // the kept recipes.
    default:
        return Stop;
    }
}

void RecipeReserveDataClient::processRuntime(bool keep)
{
    // True also when `keep` is set but nothing is kept yet, since the base class then moves the
    // incoming folder in. A missing incoming database is not checked here and goes on to the base
    // class.
    const bool replacing = !(keep && QFileInfo::exists(keptFolder()));
    const QString incoming = incomingFolder() + '/' + DatabaseFileName;
    if (replacing && QFileInfo::exists(incoming) && !isSoundDatabase(incoming)) {
        qWarning() << "reserve data: the recipe database" << incoming << "is damaged; the kept recipes stay";
        MessageBoxHook::warning(nullptr, QObject::tr("Invalid recipe data."),
                                QObject::tr("The recipe database of the new project is damaged.\n"
                                            "The recipes on the panel are kept."));
        // Skipping the base class leaves both folders as they are; the service later removes the
        // incoming one, except in offline simulation.
        return;
    }
    ReserveDataClient::processRuntime(keep);
}

bool RecipeReserveDataClient::isSoundDatabase(const QString &path)
{
    // The name is fixed, so two checks must not overlap: adding a connection under a name in use
    // replaces the earlier one.
    const QString connection = QStringLiteral("reserve-integrity-check");
    bool sound = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Read-only keeps the check from changing the file, or from creating an empty database
        // where there is none.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            // An empty file is a valid SQLite database without tables and passes integrity_check,
            // so at least one table is required as well.
            sound = query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next()
                    && query.value(0).toString() == QLatin1String("ok")
                    && query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"))
                    && query.next() && query.value(0).toInt() > 0;
        }
    }
    // The inner block has ended the life of `db` and `query` by now; removing a connection that is
    // still referred to makes Qt warn and breaks its queries.
    QSqlDatabase::removeDatabase(connection);
    return sound;
}
