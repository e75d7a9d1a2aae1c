#include "recipeservice.h"

#include "kcsvloader.h"
#include "kcsvsaver.h"
#include "messageboxhook.h"
#include "recipechangelistener.h"
#include "recipefiledialogs.h"
#include "recipeschema.h"
#include "recipestatements.h"
#include "recipetextfile.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"

#include <QDateTime>
#include <QPair>
#include <QSqlQuery>

#include <algorithm>

#include <unistd.h>

namespace {

const QString BoxFont = QStringLiteral("unifont");

void showMessageBox(const QString &title, const QString &text)
{
    MessageBoxHook::Request request;
    request.icon = QMessageBox::Information;
    request.title = title;
    request.text = text;
    request.fontFamily = BoxFont;
    MessageBoxHook::show(request);
}

// The name columns of a recipe file: "Recipe Name(<language>)" for each
// project language.
QStringList nameColumns(int languageCount)
{
    const QStringList languages = RecipeDataCache::getSupportLocales();
    QStringList columns;
    for (int language = 0; language < languageCount; ++language)
        columns.append(RecipeService::tr("Recipe Name") + QLatin1Char('(') + languages.value(language)
                       + QLatin1Char(')'));
    return columns;
}

// The tag each field's value is written and read with, in field order.
QList<int> boundTags(RecipeService &service, int group)
{
    QList<int> tags;
    for (const QMap<int, QVariant> &field : service.getRecipeFieldDataMapDataCache(group))
        tags.append(field.value(TagIDIndex, 0).toInt());
    return tags;
}

// Whether a cell of an import file is a value of the field's bound tag: a
// number of the tag's type within its range, or a text that fits the tag.
bool fitsField(const TagSystem &tags, int tag, const QString &cell)
{
    bool ok = false;
    switch (tags.getDataTypeByID(tag)) {
    case TagDataType::Ascii:
        return cell.toUtf8().size() <= tags.getScaleByID(tag);
    case TagDataType::Int64:
        cell.trimmed().toLongLong(&ok);
        return ok;
    case TagDataType::UInt64:
        cell.trimmed().toULongLong(&ok);
        return ok;
    default:
        return tags.isInTheRange(tag, QVariant(cell.trimmed()));
    }
}

// One data row of an import file.
struct ImportRow
{
    QStringList names;
    QList<QVariant> values;
    int recipe = -1;  // the recipe it replaces, -1 for a new one
};

// Undoes a failed import: the statements by rolling back the transaction
// the import opened, the caches by their snapshots. Inside a caller's
// transaction (the recipe actions hold one) the caller undoes both.
class ImportTransaction
{
public:
    ImportTransaction(RecipeService &service, int group)
        : m_service(service)
        , m_db(service.getRecipeDatabase())
        , m_own(m_db.transaction())
    {
        if (m_own) {
            service.backupRecipeItemDataCache();
            service.backupRecipeValueDataCache(group);
        }
    }
    ~ImportTransaction()
    {
        if (!m_own || m_done)
            return;
        m_db.rollback();
        m_service.recoveryRecipeItemDataCache(true);
        m_service.recoveryRecipeValueDataCache(true);
    }

    bool commit()
    {
        m_done = true;
        if (!m_own)
            return true;
        const bool ok = m_db.commit();
        if (!ok)
            m_db.rollback();
        m_service.recoveryRecipeItemDataCache(!ok);
        m_service.recoveryRecipeValueDataCache(!ok);
        return ok;
    }

private:
    RecipeService &m_service;
    QSqlDatabase m_db;
    bool m_own;
    bool m_done = false;
};

} // namespace

void RecipeService::setFileDialogs(RecipeFileDialogs *dialogs)
{
    m_fileDialogs = dialogs;
}

RecipeFileDialogs &RecipeService::fileDialogs()
{
    static StorageRecipeFileDialogs storage;
    return m_fileDialogs ? *m_fileDialogs : storage;
}

QString RecipeService::getExportPath()
{
    return fileDialogs().exportFolder();
}

bool RecipeService::exportData(const int &group, const QList<int> &recipes, int language)
{
    if (group == -1) {
        showMessageBox(QString(), tr("invalid recipe group"));
        return false;
    }
    const QString groupName = getRecipeGroupDisplayNameMapDataCache(language).value(group);
    const QString path = fileDialogs().exportFilePath(
        QStringLiteral("RCP_%1_%2").arg(groupName, QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh"))));
    if (path.isEmpty())
        return false;

    const int languageCount = RecipeDataCache::getLocalCount();
    if (language == -1)
        language = RecipeDataCache::getLanguageID();
    QList<QStringList> rows{nameColumns(languageCount) + getRecipeFieldDisplayNameListDataCache(language, group)};

    const QList<int> ids = getRecipeItemIDList(group);
    const QList<int> chosen = recipes.isEmpty() ? ids : recipes;
    QList<QStringList> names;
    for (int l = 0; l < languageCount; ++l)
        names.append(getRecipeItemListDataCache(l, group));
    const QList<int> tags = boundTags(*this, group);
    TagSystem *tagSystem = TagSystem::instance();
    {
        const RecipeDataCache::Lock lock = m_cache->lock();
        const RecipeDataCache::ValueRows *values = getRecipeValueCacheMap(group, true);
        if (!values || values->isEmpty() || chosen.isEmpty() || !tagSystem) {
            showMessageBox(tr("No Recipe Data"), tr("There is no recipe data!"));
            return false;
        }
        // Recipes not in the group or without values are left out; so is a
        // recipe whose value count differs from the first one written.
        int valueCount = -1;
        for (int recipe : chosen) {
            const int row = ids.indexOf(recipe);
            const RecipeDataCache::ValueRow *stored = values->value(recipe);
            if (row < 0 || !stored)
                continue;
            if (valueCount < 0)
                valueCount = stored->size();
            if (stored->size() != valueCount)
                continue;
            QStringList cells;
            for (int l = 0; l < languageCount; ++l)
                cells.append(names.at(l).value(row));
            for (int i = 0; i < stored->size(); ++i) {
                QVariant value;
                tagSystem->byteArray2Var(tags.value(i), stored->at(i).toByteArray(), value);
                cells.append(value.toString());
            }
            rows.append(cells);
        }
    }
    KCSVSaver saver;
    const bool saved = saver.saveFile(rows, path);
    ::sync();
    // The saver shows its failure itself only on the application's thread.
    if (!saved && !saver.errorMessageList().isEmpty())
        showMessageBox(tr("Export Data"), saver.errorMessageList().join(QLatin1Char('\n')));
    return saved;
}

bool RecipeService::importData(int languageCount, int group, QString &message, int language, bool refresh)
{
    if (language == -1)
        language = RecipeDataCache::getLanguageID();
    const QStringList fieldNames = getRecipeFieldDisplayNameListDataCache(language, group);
    const int columnCount = languageCount + fieldNames.size();

    const QString path = fileDialogs().importFilePath();
    if (path.isEmpty()) {
        message = QStringLiteral("no file");
        return false;
    }
    const QString problem = RecipeTextFile::problemWith(path);
    if (!problem.isEmpty()) {
        message = problem;
        return false;
    }
    KCSVLoader loader;
    if (!loader.openFile(path))
        return false;
    const QList<QStringList> content = loader.fileContent();
    if (content.isEmpty() || content.first().isEmpty()
        || (content.first().size() == 1 && content.first().first().isEmpty())) {
        showMessageBox(tr("No data."), tr("There is no data in the file. Please check the imported file."));
        return false;
    }
    const QStringList header = content.first();
    if (header.size() != columnCount) {
        message = tr("The number of fields is wrong. The correct number of fields should be %1.").arg(columnCount);
        return false;
    }
    for (int i = 0; i < fieldNames.size(); ++i) {
        if (header.at(languageCount + i) != fieldNames.at(i)) {
            message = tr("The format of the fields is wrong.\n The format of the field should be [%1], not [%2].\n "
                         "Please check it.")
                          .arg(fieldNames.at(i), header.at(languageCount + i));
            return false;
        }
    }

    // Which rows are new recipes and which replace existing ones; nothing
    // is written until every row has been looked at.
    TagSystem *tagSystem = TagSystem::instance();
    if (!tagSystem)
        return false;
    const QList<int> tags = boundTags(*this, group);
    QList<ImportRow> added;
    QList<ImportRow> replaced;
    QStringList refused;
    bool replaceAll = false;
    for (int r = 1; r < content.size(); ++r) {
        const QStringList &cells = content.at(r);
        if (cells.size() != header.size())
            continue;
        ImportRow row;
        row.names = cells.mid(0, languageCount);
        if (std::all_of(row.names.cbegin(), row.names.cend(), [](const QString &name) { return name.isEmpty(); }))
            continue;
        const QStringList valueCells = cells.mid(languageCount);
        if (!valueCells.isEmpty() && valueCells.first().isEmpty())
            continue;
        // A value its field cannot hold would be stored cut or as 0: the
        // file is refused, with every such row named.
        bool fits = true;
        for (int i = 0; i < valueCells.size(); ++i) {
            if (!fitsField(*tagSystem, tags.value(i), valueCells.at(i))) {
                refused << tr("row %1: [%2] cannot hold \"%3\"").arg(r + 1).arg(fieldNames.value(i), valueCells.at(i));
                fits = false;
            }
        }
        if (!fits)
            continue;
        const bool taken = std::any_of(added.cbegin(), added.cend(),
                                       [&row](const ImportRow &other) { return other.names == row.names; });
        if (taken) {
            message = tr("Duplicated recipe name! Please check following recipe names!\n %1")
                          .arg(row.names.join(QLatin1Char(',')));
            return false;
        }
        for (int i = 0; i < valueCells.size(); ++i) {
            QByteArray bytes;
            tagSystem->var2ByteArray(tags.value(i), QVariant(valueCells.at(i)), bytes);
            row.values.append(bytes);
        }
        int position = -1;
        if (m_runtime && m_cache->isRecipeItemListExist(group, row.names, position)) {
            // Once the file is refused there is nothing left to ask.
            if (!refused.isEmpty())
                continue;
            if (!replaceAll) {
                MessageBoxHook::Request question;
                question.icon = QMessageBox::Question;
                question.title = tr("Question");
                question.text = tr("The following recipe item is existed.\n %1 \n Do you want to replace it, or "
                                   "ignore it?")
                                    .arg(row.names.join(QLatin1Char(',')));
                question.buttons = QMessageBox::YesToAll | QMessageBox::Yes | QMessageBox::Ignore;
                question.fontFamily = BoxFont;
                const QMessageBox::StandardButton answer = MessageBoxHook::show(question);
                if (answer != QMessageBox::YesToAll && answer != QMessageBox::Yes)
                    continue;
                replaceAll = answer == QMessageBox::YesToAll;
            }
            row.recipe = getRecipeIDByRecipeRowID(group, position);
            replaced.append(row);
        } else {
            added.append(row);
        }
    }
    if (!refused.isEmpty()) {
        message = tr("Nothing was imported: these values do not fit their fields.\n") + refused.join(QLatin1Char('\n'));
        return false;
    }

    const RecipeDataCache::Lock lock = m_cache->lock();
    ImportTransaction transaction(*this, group);
    if (!m_runtime && (!deleteAllRecipeValue(group) || !deleteAllRecipeItemEditor(group))) {
        message = tr("Execute SQL Command Fail.");
        return false;
    }
    const QList<int> fields = getFieldIDList(group);
    const QString insert = constructInsertAllRecipeValueTableSQL(group, fields);
    const QString update = constructUpdateRecipeValueTableSQL(group, -99999, fields)
                               .replace(QStringLiteral("-99999"), QStringLiteral("%1"));
    const QList<int> existing = getRecipeItemIDList(group);
    const int base = existing.isEmpty() ? -1 : *std::max_element(existing.cbegin(), existing.cend());
    const QSqlDatabase db = getRecipeDatabase();
    QMap<int, QStringList> newNames;
    QList<QPair<int, QList<QVariant>>> written;

    for (int k = 0; k < added.size(); ++k) {
        const ImportRow &row = added.at(k);
        int recipe = base + 10 * (k + 1);
        QByteArray text;
        if (m_runtime)
            newNames.insert(recipe, row.names);
        else
            recipe = insertNewRecipeI18NString(row.names, text);
        QSqlQuery query(db);
        query.prepare(insert);
        query.addBindValue(recipe);
        for (const QVariant &value : row.values)
            query.addBindValue(value);
        if (insert.isEmpty() || !query.exec()) {
            message = tr("Execute SQL Command Fail.");
            return false;
        }
        query.finish();
        if (!m_runtime && !appendRecipeItemEditor(group, recipe, text)) {
            message = tr("Execute Fail.");
            return false;
        }
        written.append({recipe, row.values});
    }
    for (const ImportRow &row : qAsConst(replaced)) {
        QSqlQuery query(db);
        query.prepare(update.arg(row.recipe));
        for (const QVariant &value : row.values)
            query.addBindValue(value);
        if (update.isEmpty() || !RecipeStatements::execUpdate(query)) {
            message = tr("Execute SQL Command Fail.");
            return false;
        }
        written.append({row.recipe, row.values});
    }
    if (m_runtime && !newNames.isEmpty() && !updateRecipeItemMapRuntime(group, newNames, true)) {
        message = tr("Execute SQL Command Fail.");
        return false;
    }
    for (const auto &row : qAsConst(written)) {
        // A group whose values are not cached yet reads them from the file.
        auto *cached = new QList<QVariant>(row.second);
        if (!m_cache->insertRecipeValueTableRowDataCache(group, row.first, cached))
            delete cached;
    }
    if (!transaction.commit()) {
        message = tr("Execute SQL Command Fail.");
        return false;
    }
    if (m_runtime && m_listener) {
        for (const auto &row : qAsConst(written))
            m_listener->setDirty(group, row.first, true);
        if (refresh)
            m_listener->refreshGroup(group);
    }
    return true;
}
