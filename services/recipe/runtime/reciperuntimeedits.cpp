// Recipes inserted, deleted and copied while the panel runs, by the
// operator's actions and by macros.
#include "reciperuntimeprocessor.h"

#include "applicationinputcontext.h"
#include "kinputpanelevent.h"
#include "recipeservice.h"

#include <QDateTime>
#include <QSqlDatabase>

#include <mutex>

namespace {

const QString RowKey = QStringLiteral("rcpRowID");
const QString GroupKey = QStringLiteral("rcpGrpID");
const QString MacroKey = QStringLiteral("macro");
const QString NameKey = QStringLiteral("inpuText");

// Ids grow in steps of 10 from the largest; a freed id is not reused
// while a larger one exists.
int newRecipeId(const QList<int> &ids)
{
    // The list is in row order, not id order, so the largest id has to be searched for: 10, 40, 20
    // gives 50. The empty case comes first because max_element would return the end iterator,
    // which must not be dereferenced.
    return ids.isEmpty() ? 10 : *std::max_element(ids.cbegin(), ids.cend()) + 10;
}

} // namespace

bool RecipeRuntimeProcessor::inRecipeTransaction(int group, const std::function<bool()> &edit)
{
    QSqlDatabase db = m_service->getRecipeDatabase();
    const bool transaction = db.transaction();
    // Both caches are backed up before the edit can touch them, because a database rollback does
    // not reach them.
    m_service->backupRecipeItemDataCache();
    m_service->backupRecipeValueDataCache(group);
    // A failed edit short-circuits before the commit, and a failed commit counts as a failed edit.
    // When no transaction could be opened, the edit's own result decides and there is neither
    // commit nor rollback.
    const bool done = edit() && (!transaction || db.commit());
    if (!done && transaction)
        db.rollback();
    m_service->recoveryRecipeItemDataCache(!done);
    m_service->recoveryRecipeValueDataCache(!done);
    return done;
}

void RecipeRuntimeProcessor::processInsertRcp(const int &group, const int &row)
{
    if (!m_service)
        return;
    // A row equal to the count means the end: with three recipes, row 3 appends and row 4 is
    // refused. A negative row passes here and is turned down later in insertRecipeItemInRuntime.
    if (row > m_service->getRecipeItemIDList(group).size()) {
        refuse(tr("It could not insert the target recipe into the group. Please check the index of insert."));
        return;
    }
    requestRecipeName(group, row);
}

bool RecipeRuntimeProcessor::processInsertRcp(int rcpGrpID, int rcpRowID, bool macro, QString newRcpName)
{
    if (!m_service)
        return false;
    if (rcpRowID > m_service->getRecipeItemIDList(rcpGrpID).size()) {
        if (!macro)
            showMessage(tr("It could not insert the target recipe into the group. Please check the index of insert."));
        return false;
    }
    if (!macro) {
        // The operator's path returns before the name is confirmed, so its true does not mean that
        // a recipe was inserted.
        requestRecipeName(rcpGrpID, rcpRowID);
        return true;
    }
    // The map uses the same keys as the keyboard's answer, so both ways share one insert. The
    // macro key makes that insert skip the disconnect, the lock and the messages.
    QVariantMap request{{RowKey, rcpRowID}, {GroupKey, rcpGrpID}, {MacroKey, true}, {NameKey, newRcpName}};
    return insertRecipeItemInRuntime(&request);
}

// The character keyboard asks for the name (up to 50 characters); the
// insert completes when the operator confirms it.
void RecipeRuntimeProcessor::requestRecipeName(int group, int row)
{
    ApplicationInputContext *context = ApplicationInputContext::application();
    if (!context) {
        refuse(tr("There is no keyboard to ask for the new recipe's name: no recipe was inserted."));
        return;
    }
    // Direct, so the slot runs while the sender's map still exists; unique, so asking again before
    // the first answer does not make one answer insert twice.
    connect(context, SIGNAL(sendCharacterSignal(QVariantMap*)), this, SLOT(insertRecipeItemInRuntime(QVariantMap*)),
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    KInputPanelEvent request(KInputPanelEvent::TextRequest);
    request.setInputInfo({{RowKey, row}, {GroupKey, group}}, nullptr);
    context->setFocusWidget(nullptr);
    context->filterEvent(&request);
}

bool RecipeRuntimeProcessor::insertRecipeItemInRuntime(QVariantMap *infoMap)
{
    if (!m_service || !infoMap)
        return false;
    const bool macro = infoMap->value(MacroKey).toBool();
    // Deferred because a macro inserts without the lock. Once taken for the operator, it is held
    // until the method returns, refresh included.
    std::unique_lock<QMutex> lock(m_accessMutex, std::defer_lock);
    if (!macro) {
        // One request takes one answer: left connected, the slot would receive later keyboard
        // texts too.
        if (ApplicationInputContext *context = ApplicationInputContext::application())
            disconnect(context, SIGNAL(sendCharacterSignal(QVariantMap*)), this,
                       SLOT(insertRecipeItemInRuntime(QVariantMap*)));
        // The operator left our request for another one (a password, say):
        // that text is not a recipe name.
        if (!infoMap->contains(GroupKey))
            return false;
        if (!tryLockOrSayBusy(lock))
            return false;
    }
    QString name = infoMap->value(NameKey).toString();
    const int row = infoMap->value(RowKey).toInt();
    const int group = infoMap->value(GroupKey).toInt();
    // A macro's unnamed recipe gets the milliseconds since the epoch as its suffix, and still has
    // to pass the duplicate check below.
    if (macro && name.isEmpty())
        name = QStringLiteral("Rcp_%1").arg(QDateTime::currentMSecsSinceEpoch());
    if (m_service->getRecipeItemListDataCache(-1, group).contains(name)) {
        if (!macro)
            showMessage(tr("The Recipe Name already exist, please rename it."));
        return false;
    }
    QList<int> ids = m_service->getRecipeItemIDList(group);
    const int id = newRecipeId(ids);
    // The range is checked before the list insert, which needs a row from 0 to the count. With ids
    // 10 and 20 and row 1, the new id is 30 and the service receives the order 10, 30, 20.
    const bool inserted = row >= 0 && row <= ids.size() && inRecipeTransaction(group, [&] {
        int position = row;
        ids.insert(row, id);
        return m_service->insertRecipeItemRuntime(group, position, ids, name)
               && m_service->appendRecipeValueTableRow(group, id, true, false);
    });
    if (!inserted) {
        if (!macro)
            showMessage(tr("Insert new recipe item fail."));
        return false;
    }
    refreshGroup(group);
    return true;
}

bool RecipeRuntimeProcessor::processDeleteRcp(int rcpGrpID, bool macro, int _rcpRowID)
{
    if (!m_service)
        return false;
    std::unique_lock<QMutex> lock(m_accessMutex, std::defer_lock);
    if (!macro && !tryLockOrSayBusy(lock))
        return false;
    const int row = macro ? _rcpRowID : currentRow(rcpGrpID);
    const int recipe = m_service->getRecipeIDByRecipeRowID(rcpGrpID, row);
    // A negative row is let through although no recipe belongs to it: below, it stands for the
    // whole group.
    if (recipe < 0 && row >= 0) {
        if (!macro)
            showMessage(tr("There is no target recipe in the group to delete."));
        return false;
    }
    const bool deleted = inRecipeTransaction(rcpGrpID, [&] {
        if (row < 0)
            return m_service->deleteAllRecipeValue(rcpGrpID) && m_service->deleteAllRecipeItemRuntime(rcpGrpID);
        return m_service->deleteRecipeValueTableRow(rcpGrpID, recipe)
               && m_service->deleteRecipeItemRuntime(rcpGrpID, recipe);
    });
    // Controls of rows left without a recipe show no value.
    if (deleted)
        refreshGroup(rcpGrpID);
    return deleted;
}

bool RecipeRuntimeProcessor::processCopyRecipe2Recipe(int rcpGrpID1, int rcpGrpID2, bool macro)
{
    if (!m_service)
        return false;
    std::unique_lock<QMutex> lock(m_accessMutex, std::defer_lock);
    if (!macro && !tryLockOrSayBusy(lock))
        return false;
    const bool copied = inRecipeTransaction(rcpGrpID2, [&] {
        // Clearing is part of the transaction, so a rollback also brings back the recipes removed
        // here. Only the two copies decide the outcome.
        m_service->deleteAllRecipeValue(rcpGrpID2);
        m_service->deleteAllRecipeItemRuntime(rcpGrpID2);
        return m_service->copyRecipeItemRuntime(rcpGrpID1, rcpGrpID2)
               && m_service->copyRecipeValueRuntime(rcpGrpID1, rcpGrpID2);
    });
    if (copied) {
        // The copied set may be shorter, so the current row is pulled in before the refresh reads
        // it: row 7 with three recipes becomes row 2.
        resetCurrentRcpIDInRcpGroup(rcpGrpID2, -1);
        refreshGroup(rcpGrpID2);
    }
    return copied;
}
