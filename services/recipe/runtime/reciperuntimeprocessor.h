#ifndef RECIPERUNTIMEPROCESSOR_H
#define RECIPERUNTIMEPROCESSOR_H

#include "kaction.h"
#include "kactionprocessor.h"
#include "kcontrolinterface.h"
#include "recipechangelistener.h"
#include "recipetagaccess.h"
#include "recipetagobservers.h"
#include "reciperuntimetablecache.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWaitCondition>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CommunicatorCommand;
class CommunicatorInterface;
class KRecipeSelector;
class ConnectObserverInterface;
class RecipeDeviceRoad;
class RecipeEditDialog;
class RecipePLCReaderWriter;
class RecipeService;
struct RecipeBlockCommands;

// The recipe subsystem at run time. It carries out the recipe actions
// (processor "RecipeService"), serves the recipe tags ("R>g_f", "R>g_fIr")
// to the internal memory, keeps each group's current recipe and row offset,
// and pushes every change of a recipe value to the screen controls bound
// to recipe tags.
//
// Groups are addressed by their position in the service's group list,
// taken anew for each request, so that groups added while the panel runs
// are reachable. The tag reads and writes may come from any thread; the
// controls are always told in the GUI thread, in the order of the changes.
//
// Recipes go to and come from the device on the worker's thread
// (RecipePLCReaderWriter), by the line protocol of the links: a write that
// the device refuses or leaves unanswered fails the transfer, and a read
// is stored, in one transaction, only when every field was read. The
// recipe access mutex keeps transfers and edits apart; the operator's
// actions only try it and report "busy".
class RecipeRuntimeProcessor : public QObject,
                               public KActionSignalEmitter,
                               public KActionProcessor,
                               public RecipeChangeListener,
                               public RecipeTagAccess,
                               public RecipeTagObservers
{
    Q_OBJECT
    Q_INTERFACES(KActionSignalEmitter)

public:
    explicit RecipeRuntimeProcessor(QObject *parent = nullptr);
    ~RecipeRuntimeProcessor() override;

    // Binds the service (not owned) and tells it of value changes.
    void setRecipeService(RecipeService *service);

    // KActionProcessor
    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString argument) override;
    QString kActionProcessorName() override { return QStringLiteral("RecipeService"); }
    QString kActionProcessorDescription() override;
    // Refused when the group is unknown, the recipes are busy or a new
    // recipe cannot be asked for; the message center says why.
    Outcome lastOutcome() const override { return m_lastOutcome; }

    // KActionSignalEmitter
    void connectkActions(QObject *receiver, const char *slot) override;
    QObject *kactionReceiver() const { return m_receiver; }

    // The management window of "RcpManage" takes the panel's size.
    void setPanelSize(const QSize &size) { m_panelSize = size; }

    // The recipe operations that change data take it without waiting.
    QMutex *getRecipeAccessMutex() { return &m_accessMutex; }

    // The links the transfers reach (link id -> link; not owned). They
    // must outlive the processor, or be replaced before they go.
    void setCommunicatorInterfaces(const QMap<int, CommunicatorInterface *> &links);
    // Made on first use; runs the transfers on a thread of its own.
    RecipePLCReaderWriter *getRecipePLCReaderWriter();
    // A transfer action handed to the worker: until it has run, another is
    // refused as busy (the worker would run both, one after the other).
    bool queueTransfer();
    void transferDone() { m_transferQueued = false; }
    bool isTransferQueued() const { return m_transferQueued; }

    // How a write of one recipe to the device went.
    enum class Transfer { Done, NoData, Busy, DeviceFailed };
    Q_ENUM(Transfer)
    // The same field by field, in the transfer order: the fields the device
    // took, those of the request it did not take (and why), and those not
    // sent after it. Each field as "name (address)".
    struct WriteResult
    {
        Transfer outcome = Transfer::NoData;
        QStringList written;
        QStringList failed;
        QString reason;
        QStringList notWritten;
        // Stops the write at `count` fields from `first` of `labels`.
        void stopAt(const QStringList &labels, int first, int count, const QString &why);
    };

    // PLC transfers (worker thread). The group's current recipe, reported
    // to the operator; refused when the group's index tag has not been read
    // within 3 s (the current recipe is not known yet):
    void processWriteRcpToPLC(int group);
    void processReadRcpFromPLC(int group);
    // Every field of the recipe, by blocks where the group has them.
    WriteResult writeRecipe(int group, int recipe);
    bool writeRecipeValuesToPLC(int group, int recipe);
    // What the recipe dialogs tell the operator of a write: which fields
    // went and which did not, when it failed.
    static QString writeReport(const WriteResult &result);
    // Whether the group's current recipe is known: it has no index tag, or
    // the tag has been read (RecipeGlobalTagsObserver).
    bool isIndexKnown(int group) const;
    void indexTagRead(int group);
    Q_INVOKABLE bool updateRecipeValuesFromPLC(int rcpGrpID, int rcpID, bool updateObserver, bool useDBTransaction);

    // Copies between recipes and the tags bound to their fields (group
    // position, recipe row, first field, field count: negative for all
    // from the first on). Device access goes through the I/O actions.
    Q_INVOKABLE bool processWriteRcpToTag(int rcpGrpRowID, int rcpRowID, int rcpFieldRowID, int cellNum, bool macro);
    Q_INVOKABLE bool processReadRcpFromTag(int rcpGrpRowID, int rcpRowID, int rcpFieldRowID, int cellNum, bool macro);
    Q_INVOKABLE bool processWriteRcpTagToRcpTag(int src_rcpGrpRowID, int src_rcpRowID, int src_rcpFieldRowID,
                                                int cellNum, int dst_rcpGrpRowID, int dst_rcpRowID,
                                                int dst_rcpFieldRowID, bool macro);

    // Run-time edits (GUI thread). The operator's insert asks for the name
    // on the character keyboard; a macro's (`macro` true) brings it, takes
    // no lock and shows no message.
    void processInsertRcp(const int &group, const int &row);
    Q_INVOKABLE bool processInsertRcp(int rcpGrpID, int rcpRowID, bool macro, QString newRcpName);
    // The current recipe, or with `macro` the one at `_rcpRowID` (negative:
    // every recipe of the group).
    Q_INVOKABLE bool processDeleteRcp(int rcpGrpID, bool macro, int _rcpRowID);
    // Replaces the recipes of the second group by copies of the first's.
    Q_INVOKABLE bool processCopyRecipe2Recipe(int rcpGrpID1, int rcpGrpID2, bool macro);

    // Recipe tags (RecipeTagAccess)
    bool read(const CommunicatorCommand *cmd, QByteArray &data) override;
    bool write(const CommunicatorCommand *cmd, const QByteArray &data) override;
    void changeReciopeRowOffsetIndex(const int &group, const int &offset);
    int currentRow(int group) const;
    int rowOffset(int group) const;
    bool isDirty(int group, int recipe) const;

    // RecipeChangeListener
    void setDirty(int group, int recipe, bool dirty) override;
    void notifyUpdateRecipeData(const int &group, const int &recipe, const int &field) override;
    void updateObserver(const int &group, const int &recipe, const int &field, QVariant value) override;
    void refreshGroup(int group) override;

    // The row source of the group's recipe table, made on the first
    // request; a group without recipes gives a model without rows.
    KTableModelInterface *recipeTableModel(int group);

    // Observers of recipe tags (RecipeTagObservers)
    void attachObserver(ConnectObserverInterface *observer) override;
    void detachObserver(ConnectObserverInterface *observer);
    void detachAllObserver();
    // The index-tag observer of the groups whose index or row-offset tag is
    // on that link, or none.
    QList<ConnectObserverInterface *> observersAtLink(int link);
    void updateAllRecipeRowTagObserver(const int &group);
    void updateObserverAndSetCurrentRcpIDForAllRcpGrp(const QList<int> &groups);
    // An index tag chose row `row`: the group's recipe there becomes current.
    void updateRecipeSelectorsAndObserver(int group, int recipe, int row);
    // The recipe selectors of a screen (or of a popup, which adds its own
    // to those of the screen below) are bound to the service, show their
    // group's current recipe and report the operator's choice; 200 ms later
    // every control of the screen is filled.
    void setRecipeSelector(QWidget *root);
    // A row past the last recipe is written back to the index tag as the
    // last row.
    void resetCurrentRcpIDInRcpGroup(int group, int row);

public slots:
    void updateObserverAndSetCurrentRcpID(const int &rcpGrpID, const int &rcpID);
    // A recipe dialog changed these groups: their current recipes stay
    // within their recipes, and what shows them is filled anew.
    void updateRecipeSelectorsAndObserverForAllRcpGrpSlotTriggerByRuntimeRecipeConfig(const QList<int> &groups);

private slots:
    // The keyboard's answer to an insert, or a macro's insert request.
    bool insertRecipeItemInRuntime(QVariantMap *infoMap);

signals:
    void KActionSignal(KACTION_PACKDATA package);
    void KActionSignalAsync(KACTION_PACKDATA package);
    void updateRcpDataSignal(int rcpGrpID, int rcpID, int rcpFieldRowID);
    // A recipe dialog's keypad stored a field value (from any thread).
    void recipeValueEntered(int rcpGrpID, int rcpID, int rcpFieldRowID, const QByteArray &before,
                            const QByteArray &after);
    void processWriteRcpToPLCSignal(int rcpGrpID);
    void processReadRcpFromPLCSignal(int rcpGrpID);
    // A window the screen flow places over the panel and shows.
    void addGlobalsWidget(QWidget *widget, QPoint position);

private:
    struct Resolved
    {
        int group = -1;
        int recipe = -1;
        int field = -1;
    };

    // The action's group: by name in old projects (version "1"), by id
    // (version "2"); -1 when it cannot be found.
    int resolveGroup(const QMap<QString, QVariant> &parameters, const QString &version) const;
    void ImportRecipeData(const int &group);
    void ExportRecipeData(const int &group);
    void showMessage(const QString &text);
    // Shows why the action being processed is refused, and refuses it.
    void refuse(const QString &text);
    void openDialog(RecipeEditDialog *dialog, QPoint position);
    void openLiteDialog(int group, bool writer, int height, QPoint position);
    void showNoRecipeDataMessage(int group, int kind);
    // The operator's operations never wait for the recipe access mutex:
    // when another holds it they give up and say so.
    bool tryLockOrSayBusy(std::unique_lock<QMutex> &lock);

    // Transfers
    class ActionRoad;
    bool transfersByBlocks(int group) const;
    // The group's stored blocks, each cut to what one request of its link holds.
    RecipeBlockCommands linkSizedBlocks(int group) const;
    WriteResult processWriteRcpToPLC(int group, int recipe, RecipeDeviceRoad &road);
    WriteResult processBlockWriteRcpToPLC(int group, int recipe, RecipeDeviceRoad &road);
    // Each field of the group as "name (address)".
    QStringList fieldLabels(int group);
    // Refuses a transfer of the group's current recipe while it is unknown,
    // after waiting for it on the worker.
    bool refuseWithoutIndex(int group);
    QList<QVariant> getReadDataFromPLC(int group, RecipeDeviceRoad &road);
    QList<QVariant> getReadDataFromPLCByBlockRead(int group, RecipeDeviceRoad &road);
    bool readAndStore(int group, int recipe, bool updateObserver, bool useDBTransaction, QString *notStored);
    // Stores values read from the device, waiting for the access mutex.
    bool storeRecipeValues(int group, int recipe, const QList<QVariant> &values, const QList<int> &fields,
                           bool push, bool useTransaction);
    QMap<int, CommunicatorInterface *> links() const;
    // The pause after one field's write; false when the processor goes.
    bool pauseAfterFieldWrite();
    bool isBeingDestroyed() const { return m_destroying; }

    // Edits
    void requestRecipeName(int group, int row);
    // Runs `edit` in one transaction: committed, or rolled back with the
    // recipe and value caches of `group` restored.
    bool inRecipeTransaction(int group, const std::function<bool()> &edit);

    struct Target;
    Target targetOf(const CommunicatorCommand *command, const QList<int> &groups) const;
    bool resolve(const QString &address, int auxValue, Resolved &out) const;
    QList<int> groupIds() const;
    bool readTextRun(const Resolved &at, int length, QByteArray &data) const;
    bool writeTextRun(const Resolved &at, int length, const QByteArray &data, bool push);
    bool storeFieldValue(int group, int recipe, int field, const QByteArray &before, const QByteArray &after,
                         bool push);
    // The field values of the recipe at a row of the group; empty when
    // there is none.
    QList<QVariant> valuesAtRow(int group, int row) const;
    void pushToRowObservers(int group, int row, int field, const QByteArray &bytes, const QString &key);
    // Fills newly attached controls once the screen has attached all of them.
    void scheduleRefresh();
    void refreshAll();
    void forget(ConnectObserverInterface *observer);

    RecipeService *m_service = nullptr;
    QPointer<QObject> m_receiver;
    QMutex m_accessMutex;
    std::unique_ptr<RecipePLCReaderWriter> m_readerWriter;
    std::atomic<bool> m_destroying{false};
    std::atomic<bool> m_transferQueued{false};
    std::atomic<Outcome> m_lastOutcome{Outcome::Done};
    QMutex m_pauseMutex;
    QWaitCondition m_pauseEnds;

    mutable QMutex m_stateMutex;  // the maps below, read from link threads
    QMap<int, int> m_currentRows;
    QSet<int> m_indexRead;  // groups whose index tag has delivered
    QMap<int, int> m_rowOffsets;
    QMap<QString, bool> m_dirty;
    QMap<int, CommunicatorInterface *> m_links;

    // GUI thread only
    QMultiMap<QString, ConnectObserverInterface *> m_addressObservers;
    // group -> recipe row -> field -> observers
    QMap<int, QMap<int, QMultiMap<int, ConnectObserverInterface *>>> m_rowObservers;
    QMultiMap<int, ConnectObserverInterface *> m_groupObservers;
    // Observers that are QObjects leave the registries when destroyed.
    QSet<ConnectObserverInterface *> m_watched;
    bool m_refreshScheduled = false;
    RecipeRuntimeCache m_tableModels;
    QList<QPointer<KRecipeSelector>> m_selectors;
    QSize m_panelSize{800, 480};
};

#endif // RECIPERUNTIMEPROCESSOR_H
