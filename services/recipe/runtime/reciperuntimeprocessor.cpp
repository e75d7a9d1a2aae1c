/*
 * Carries out the panel's recipe actions: process() resolves the group, then starts an edit, an
 * import or export, a PLC transfer or a dialog. Transfers are only signalled to the worker, and
 * dialogs are handed to the host through addGlobalsWidget. The access mutex keeps import and
 * export apart from other recipe work, and a separate flag admits one queued transfer at a time.
 * The last outcome is reset at the start of each action and changed by whatever refuses it. A
 * service has to be set first, as most actions do nothing without one.
 */
#include "reciperuntimeprocessor.h"

#include "abstracti18nengine.h"
#include "kactionioaccessparameterhelper.h"
#include "kmessagecenter.h"
#include "recipeplcreaderwriter.h"
#include "recipeschema.h"
#include "recipeservice.h"
#include "runtimerecipevalueconfigdialog.h"
#include "runtimerecipevalueconfigdialoglite.h"
#include "tagsystem.h"

#include <QMutexLocker>

#include <mutex>

namespace {

// The actions that go on without a group.
constexpr int WriterDialogHeight = 180;
// For these actions process() accepts a group of -1, which it refuses for the others.
const QStringList WithoutGroup{QStringLiteral("RcpManage"), QStringLiteral("ImportRcpData"),
                               QStringLiteral("FilterRCPSelector")};

} // namespace

RecipeRuntimeProcessor::RecipeRuntimeProcessor(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("RecipeRuntimeProcessor"));
}

// A transfer in progress ends at its next step; the worker is waited for
// before any member it uses goes.
RecipeRuntimeProcessor::~RecipeRuntimeProcessor()
{
    {
        QMutexLocker locker(&m_pauseMutex);
        // Set under the mutex that belongs to the wait condition, so a thread that checks the flag
        // under that mutex before waiting cannot miss the wake-up.
        m_destroying = true;
        m_pauseEnds.wakeAll();
    }
    // Done after the block above has released the pause mutex, which a woken worker needs to get
    // out of its wait.
    m_readerWriter.reset();
    // The service is not owned and may live on; it must not keep a pointer to this object.
    if (m_service)
        m_service->setChangeListener(nullptr);
}

void RecipeRuntimeProcessor::setRecipeService(RecipeService *service)
{
    // The old service is released first, so it no longer reports to this processor. Passing null
    // just unbinds.
    if (m_service)
        m_service->setChangeListener(nullptr);
    m_service = service;
    if (m_service)
        m_service->setChangeListener(this);
}

void RecipeRuntimeProcessor::setSupportedKActionList()
{
    m_supportedKActionList << QStringLiteral("ReadRecipeFromPLC") << QStringLiteral("WriteRecipeToPLC")
                           << QStringLiteral("DeleteRecipe") << QStringLiteral("InsertRecipe")
                           << QStringLiteral("AppendRecipe") << QStringLiteral("RcpManage")
                           << QStringLiteral("RcpManageLite") << QStringLiteral("RcpWriter")
                           << QStringLiteral("ImportRcpData") << QStringLiteral("ExportRcpData")
                           << QStringLiteral("FilterRCPSelector");
}

QString RecipeRuntimeProcessor::kActionProcessorDescription()
{
    return tr("Recipe Service");
}

void RecipeRuntimeProcessor::connectkActions(QObject *receiver, const char *slot)
{
    m_receiver = receiver;
    if (!receiver)
        return;
    connect(this, SIGNAL(KActionSignal(KACTION_PACKDATA)), receiver, slot, Qt::UniqueConnection);
    // Emitting this signal blocks until the slot has run, so it must come from a thread other than
    // the receiver's; from the same thread it would deadlock.
    connect(this, SIGNAL(KActionSignalAsync(KACTION_PACKDATA)), receiver, slot,
            Qt::ConnectionType(Qt::BlockingQueuedConnection | Qt::UniqueConnection));
}

int RecipeRuntimeProcessor::resolveGroup(const QMap<QString, QVariant> &parameters, const QString &version) const
{
    const QVariant group = parameters.value(QStringLiteral("Recipe Group"));
    // Text that is not a number converts to 0 and so ends in the default branch with -1.
    switch (version.toInt()) {
    case 1:
        return m_service ? m_service->getRecipeOldDataVersion2().value(group.toString(), -1) : -1;
    case 2: {
        bool ok = false;
        const int id = group.toInt(&ok);
        // A failed conversion also yields 0, which could be mistaken for a group id; hence the
        // check of `ok`.
        return group.isValid() && ok ? id : -1;
    }
    default:
        return -1;
    }
}

void RecipeRuntimeProcessor::process(QString action, QMap<QString, QVariant> parameters, QString argument)
{
    // Reset here so that a refusal of the previous action is not reported for this one.
    m_lastOutcome = Outcome::Done;
    // The argument of the action carries the version that tells how the group is written.
    const int group = resolveGroup(parameters, argument);
    if (group == -1 && !WithoutGroup.contains(action)) {
        refuse(tr("The recipe group is invalid.\n Please check the [Action] setting."));
        return;
    }
    if (action == QLatin1String("ImportRcpData"))
        ImportRecipeData(group);
    else if (action == QLatin1String("ExportRcpData"))
        ExportRecipeData(group);
    else if (action == QLatin1String("ReadRecipeFromPLC")) {
        // The signal goes out only if the transfer was admitted; by then queueTransfer has asked
        // for the worker that is to receive it.
        if (queueTransfer())
            emit processReadRcpFromPLCSignal(group);
    } else if (action == QLatin1String("WriteRecipeToPLC")) {
        if (queueTransfer())
            emit processWriteRcpToPLCSignal(group);
    } else if (action == QLatin1String("DeleteRecipe"))
        processDeleteRcp(group, false, -1);
    else if (action == QLatin1String("InsertRecipe"))
        processInsertRcp(group, currentRow(group));
    else if (action == QLatin1String("AppendRecipe") && m_service)
        processInsertRcp(group, m_service->getRecipeItemIDList(group).size());
    else if (action == QLatin1String("RcpManage") && m_service)
        openDialog(new RuntimeRecipeValueConfigDialog(m_service, this, m_panelSize,
                                                      parameters.value(QStringLiteral("EditMode"), true).toBool()),
                   QPoint(1, 1));
    else if (action == QLatin1String("RcpManageLite") && m_service)
        openLiteDialog(group, false, m_panelSize.height(), QPoint(1, 1));
    else if (action == QLatin1String("RcpWriter") && m_service)
        openLiteDialog(group, true, WriterDialogHeight, QPoint(0, 0));
}

void RecipeRuntimeProcessor::openLiteDialog(int group, bool writer, int height, QPoint position)
{
    auto *dialog = new RuntimeRecipeValueConfigDialogLite(m_service, this, group, writer);
    // Never lower than its rows need: inside the panel's window no layout
    // keeps a child from being squeezed.
    dialog->resize(dialog->width(), qMax(height, dialog->minimumSizeHint().height()));
    openDialog(dialog, position);
}

// The host shows the dialog; its OK or Cancel refreshes what showed the
// recipes it changed.
void RecipeRuntimeProcessor::openDialog(RecipeEditDialog *dialog, QPoint position)
{
    connect(dialog, &RecipeEditDialog::updateRecipeSelectorsAndObserverForAllRcpGrp, this,
            &RecipeRuntimeProcessor::updateRecipeSelectorsAndObserverForAllRcpGrpSlotTriggerByRuntimeRecipeConfig);
    emit addGlobalsWidget(dialog, position);
}

void RecipeRuntimeProcessor::updateRecipeSelectorsAndObserverForAllRcpGrpSlotTriggerByRuntimeRecipeConfig(
    const QList<int> &groups)
{
    for (int group : groups) {
        // The row is corrected first, because refreshGroup picks the recipe to show by the current
        // row.
        resetCurrentRcpIDInRcpGroup(group, -1);
        refreshGroup(group);
    }
}

void RecipeRuntimeProcessor::showMessage(const QString &text)
{
    KHost::postMessage(this, tr("Recipe"), text);
}

void RecipeRuntimeProcessor::refuse(const QString &text)
{
    showMessage(text);
    // Stays in force until the next process() call resets it.
    m_lastOutcome = Outcome::Refused;
}

bool RecipeRuntimeProcessor::queueTransfer()
{
    // Test and set are one atomic step, so of two simultaneous requests only one finds the flag
    // clear. It stays set until transferDone() is called.
    if (m_transferQueued.exchange(true)) {
        refuse(tr("Recipe Database is busy. The action will be cancel."));
        return false;
    }
    getRecipePLCReaderWriter();
    return true;
}

// Expects a lock that is not yet held, made with std::defer_lock. On success the caller's lock
// object owns the mutex and releases it when it goes out of scope.
bool RecipeRuntimeProcessor::tryLockOrSayBusy(std::unique_lock<QMutex> &lock)
{
    if (lock.try_lock())
        return true;
    refuse(tr("Recipe Database is busy. The action will be cancel."));
    return false;
}

void RecipeRuntimeProcessor::ExportRecipeData(const int &group)
{
    // The export takes the mutex as well, so that no edit or transfer holding it changes the
    // recipes meanwhile.
    std::unique_lock<QMutex> lock(m_accessMutex, std::defer_lock);
    if (!tryLockOrSayBusy(lock) || !m_service)
        return;
    // The export tells why it wrote nothing (or the operator cancelled it).
    if (m_service->exportData(group, {}, -1))
        showMessage(tr("Export the recipe data file successfully."));
    else
        m_lastOutcome = Outcome::Failed;
}

// All or nothing: a failed import leaves the database and the caches as
// they were.
void RecipeRuntimeProcessor::ImportRecipeData(const int &group)
{
    std::unique_lock<QMutex> lock(m_accessMutex, std::defer_lock);
    if (!tryLockOrSayBusy(lock))
        return;
    if (m_service) {
        QString error;
        // An import that returns true but leaves an error text still counts as failed and is
        // rolled back.
        const bool imported = inRecipeTransaction(group, [&] {
            return m_service->importData(AbstractI18NEngine::getInstance()->supportLocaleCount(), group, error, -1,
                                         true)
                   && error.isEmpty();
        });
        if (imported) {
            // The imported set may be shorter than the old one, so the current row is brought back
            // into range.
            resetCurrentRcpIDInRcpGroup(group, -1);
            showMessage(tr("Import the recipe data file successfully."));
        } else if (error != QLatin1String("no file")) {
            // "no file" gets no message, as nothing was imported that could have failed.
            showMessage(tr("Import the recipe data file fail."));
        }
    }
}

// Keeps the group's current row within its recipes: a row past the last
// one (or -1: the stored row) falls back to the last row, which the index
// tag is told.
void RecipeRuntimeProcessor::resetCurrentRcpIDInRcpGroup(int group, int row)
{
    if (!m_service)
        return;
    const int count = m_service->getRecipeItemIDList(group).size();
    if (row < 0)
        row = currentRow(group);
    // A row within range ends the method without being stored: this only corrects, it does not
    // select.
    if (row < count)
        return;
    // Stored row 7 with three recipes becomes 2. An empty group gives 0 instead of -1, so a
    // negative row is not stored.
    const int last = qMax(0, count - 1);
    {
        // The block frees the mutex before the signal and the controls below, whose receivers may
        // ask for the current row themselves.
        QMutexLocker locker(&m_stateMutex);
        m_currentRows.insert(group, last);
    }
    const int indexTag = m_service->getRecipeGroupDataMapDataCache().value(group).value(RcpIndexTagIDIndex, -1).toInt();
    TagSystem *tags = TagSystem::instance();
    if (indexTag >= 0 && tags) {
        QByteArray bytes;
        tags->var2ByteArray(indexTag, last, bytes);
        // The corrected row goes out as an ordinary write action, so the index tag does not keep
        // pointing past the last recipe.
        emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(indexTag, bytes));
    }
    updateObserver(group, m_service->getRecipeIDByRecipeRowID(group, last), -1, QVariant());
}
