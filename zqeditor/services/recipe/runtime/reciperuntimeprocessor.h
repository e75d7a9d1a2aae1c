#ifndef RECIPERUNTIMEPROCESSOR_H
#define RECIPERUNTIMEPROCESSOR_H

#include "kaction.h"
#include "kactionprocessor.h"
#include "kcontrolinterface.h"
#include "recipechangelistener.h"
#include "recipetagaccess.h"
#include "recipetagobservers.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

class CommunicatorCommand;
class ConnectObserverInterface;
class RecipeService;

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

    // KActionSignalEmitter
    void connectkActions(QObject *receiver, const char *slot) override;
    QObject *kactionReceiver() const { return m_receiver; }

    // The recipe operations that change data take it without waiting.
    QMutex *getRecipeAccessMutex() { return &m_accessMutex; }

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
    // A row past the last recipe is written back to the index tag as the
    // last row.
    void resetCurrentRcpIDInRcpGroup(int group, int row);

public slots:
    void updateObserverAndSetCurrentRcpID(const int &rcpGrpID, const int &rcpID);

signals:
    void KActionSignal(KACTION_PACKDATA package);
    void KActionSignalAsync(KACTION_PACKDATA package);
    void updateRcpDataSignal(int rcpGrpID, int rcpID, int rcpFieldRowID);
    void processWriteRcpToPLCSignal(int rcpGrpID);
    void processReadRcpFromPLCSignal(int rcpGrpID);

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

    struct Target;
    Target targetOf(const CommunicatorCommand *command, const QList<int> &groups) const;
    bool resolve(const QString &address, int auxValue, Resolved &out) const;
    QList<int> groupIds() const;
    bool readTextRun(const Resolved &at, int length, QByteArray &data) const;
    bool writeTextRun(const Resolved &at, int length, const QByteArray &data, bool push);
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

    mutable QMutex m_stateMutex;  // the maps below, read from link threads
    QMap<int, int> m_currentRows;
    QMap<int, int> m_rowOffsets;
    QMap<QString, bool> m_dirty;

    // GUI thread only
    QMultiMap<QString, ConnectObserverInterface *> m_addressObservers;
    // group -> recipe row -> field -> observers
    QMap<int, QMap<int, QMultiMap<int, ConnectObserverInterface *>>> m_rowObservers;
    QMultiMap<int, ConnectObserverInterface *> m_groupObservers;
    // Observers that are QObjects leave the registries when destroyed.
    QSet<ConnectObserverInterface *> m_watched;
    bool m_refreshScheduled = false;
};

#endif // RECIPERUNTIMEPROCESSOR_H
