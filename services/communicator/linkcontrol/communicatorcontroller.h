#ifndef COMMUNICATORCONTROLLER_H
#define COMMUNICATORCONTROLLER_H

#include "abstractcommunicatorcontroller.h"
#include "actionverdict.h"
#include "blockcommandwxndata.h"
#include "communicatorcommand.h"
#include "kactionprocessor.h"
#include "linkinformation.h"
#include "paircommandtable.h"
#include "tagscaletable.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>

class ActivatedTagGroup;
class CommunicatorControllerObserver;
class CommunicatorInterface;
class ConnectObserverInterface;
class DeviceSetting;
class DriverInterface;
class DriverSetting;
class InternalMemory;
class SystemVariable;
class QWidget;
struct LinkTuple;

// The one link controller of the runtime: builds a link object per enabled
// link of the project (each with the driver plug-in its row names), keeps
// the map from link id to link, and is the entry point through which
// screens, widgets and services reach the links. The host calls most of
// its slots by name.
//
// Lives in the GUI thread. The link map is written only by
// initCommunicationDriver; other threads may read it afterwards.
class CommunicatorController : public QObject, public AbstractCommunicatorController, public KActionProcessor
{
    Q_OBJECT

public:
    // The object name, and the application property through which the
    // system actions find the controller (a guarded pointer).
    static constexpr const char *ObjectName = "CommunicatorController";

    explicit CommunicatorController(QObject *parent = nullptr);
    ~CommunicatorController() override;

    // The settings record (socket addresses, internal memory options,
    // refresh period). Without it those settings are left at their defaults.
    void setSystemVariable(SystemVariable *variables);

    bool isCommunicatorExist(int linkId) const;

    // Station operations forwarded to a link.
    void setReplaceStationID(int linkId, int stationId, int newStationId);
    bool autoDisconnect(int linkId, int stationId);
    void setAutoDisconnect(int linkId, int stationId, bool on);
    bool disconnect(int linkId, int stationId);
    bool reconnect(int linkId, int stationId);
    int getTimeOut(int linkId, int stationId);
    bool setTimeOut(int linkId, int stationId, int timeout);
    int getRetryTimes(int linkId, int stationId);
    bool setRetryTimes(int linkId, int stationId, int times);
    void sockedNodeIndexing(int linkId, int index);
    using QObject::disconnect;

    void setDontShowSublinkInformationDialog(bool dontShow);
    // The window is set up with the links.
    void initSublinkInformationDialog() {}
    void dump();

    LinkInformation &linkInformation() { return m_linkInformation; }
    CommunicatorControllerObserver *controllerObserver() const { return m_observer; }
    // Every driver created so far, in creation order.
    QList<DriverInterface *> drivers() const { return m_drivers; }
    // Why a link got no driver, in one line; empty for a link that got one.
    QString driverError(int linkId) const { return m_driverErrors.value(linkId); }

    // Action processor. An action that changes nothing is refused with its
    // reason in the message center: a window asked for where no screen
    // shows, a mapping file that is not named or cannot be taken.
    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString argument) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;
    Outcome lastOutcome() const override { return m_verdict.outcome(); }

public slots:
    void initCommunicationDriver(int interval);
    void initCommunicationDriver();
    QByteArray read(int tagID) override;
    void attachListOfObserversAndCommand(QList<QObject *> list, bool isGlobal);
    void attachListOfObservers(QList<QObject *> list, bool isGlobal);
    void attachAllObserverAndCommand(QObject *baseObject, bool isGlobalObject);
    void attachAllObserverAndCommand(QObject *baseObject);
    void detatchAllObserver(QObject *parentWidget, bool isGlobalObject);
    void detatchAllObserver(QObject *parentWidget);
    void attachObserversToGlobal(int linkID, QList<ConnectObserverInterface *> observers);
    int getReadingTagID(QObject *obj);
    void attachSystemTagAndRecipeTag(QObject *obj, ConnectObserverInterface *connectObserverInterface, int tagID);
    void attachObserverObject(QObject *obj, bool isGlobalObject);
    void attachObserverObject(QObject *obj);
    void setBlockCommand(QMap<int, BlockCommandWXNData> datas);
    void mergeBlockCommand(QMap<int, BlockCommandWXNData> datas);
    void attachObserverToCommunicator(int linkID, ConnectObserverInterface *observer);
    void setTagScaleTable(int linkID, TagScaleTable table);
    void setPairCommandTable(int linkID, PairCommandTable table);
    void updateSystemTags();
    // Files a widget with an activation tag in the registry of its link.
    void registeredActivatedTags(QObject *obj);
    void unRegisteredActivatedTags(QObject *obj);
    void attatchActivatedTagControllers();
    void startSession();
    void startChangeScreen();
    void startGlobalSession();
    void stopCommunicatorReadingThreadAndCleanUp();
    void waitCommunicatorReadingThread();
    void endSession();
    void endGlobalSession();
    // The links by id, with link 0 for the system and recipe tags (see
    // linkOfId); getAllLinkIDs gives the project's links only.
    QMap<int, CommunicatorInterface *> getCommunicatorMap();
    QList<int> getAllLinkIDs();
    CommunicatorInterface *getCommunicatorInterface(int id);
    QByteArray read(int communicatorID, CommunicatorCommand cmd);
    bool writeOnly(int communicatorID, const CommunicatorCommand &cmd, QByteArray &ba) override;
    bool write(int linkId, const CommunicatorCommand &command, const QByteArray &data) override;
    void setReadingThreadSleepTime(int time);
    void attachAnimationObservers(QList<QPair<int, QObject *> > list);

signals:
    // Declared for the host's connections; never emitted.
    void addNotifyWdigetAllFillWholeScreen(QWidget *, QPoint);

private:
    // Builds one link; false when the link is skipped.
    bool buildLink(const LinkTuple &tuple, int interval, bool offline,
                   const QHash<int, QList<QPair<QString, QString> > > &sockets);
    void bindInternalMemory(const LinkTuple &tuple, int interval, DriverInterface *driver, DeviceSetting *device,
                            const QHash<int, DriverSetting *> &stations, DriverSetting *defaultSetting);
    void createCommunicator(const LinkTuple &tuple, bool offline, DriverInterface *driver, DeviceSetting *device,
                            const QHash<int, DriverSetting *> &stations, DriverSetting *defaultSetting);
    void createControllerObserver();
    ActivatedTagGroup *activatedTagGroup(QObject *obj, bool create);
    // Forces the system tag update and attaches a system or recipe tag observer.
    bool attachSpecialTagObserver(QObject *obj, ConnectObserverInterface *observer, int tagID);
    void attachListOfObjects(const QList<QObject *> &list, bool isGlobal, bool withCommand);
    // The link a tag of link `id` is read and written through: the tag
    // database puts system and recipe tags on link 0, which the internal
    // memory serves, also where the project numbers its link otherwise.
    CommunicatorInterface *linkOfId(int id) const;
    bool changeFileMapping(const QString &action, const QString &name);

    LinkInformation m_linkInformation;
    CommunicatorControllerObserver *m_observer = nullptr;
    QMap<int, CommunicatorInterface *> m_communicators;
    InternalMemory *m_internalMemory = nullptr;
    QMap<QString, ActivatedTagGroup *> m_activatedTags;
    QList<DriverInterface *> m_drivers;
    QMap<int, QString> m_driverErrors;
    QPointer<SystemVariable> m_systemVariable;
    bool m_linksBuilt = false;
    ActionVerdict m_verdict;
};

#endif // COMMUNICATORCONTROLLER_H
