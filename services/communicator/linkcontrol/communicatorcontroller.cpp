/*
 * Builds a project's communication links from its database and passes reads, writes, tables and
 * session calls on to them. initCommunicationDriver() reads the link rows; buildLink() turns an
 * enabled one into stations, a driver and a device setting, and gives these to the serial input
 * service, the internal memory or a new Communicator. m_communicators then holds the links by id,
 * and the later calls search or walk it, so they find nothing before the build. Operator actions
 * arrive separately through process(), which reports problems through m_verdict.
 */
#include "communicatorcontroller.h"

#include "activatedtaggroup.h"
#include "communicator.h"
#include "communicatorcontrollerobserver.h"
#include "devicesetting.h"
#include "driverinterface.h"
#include "driverlibrary.h"
#include "driversetting.h"
#include "internalmemory.h"
#include "linktuple.h"
#include "monotonicclock.h"
#include "performanceinfocenter.h"
#include "pollimpl.h"
#include "serialinputsink.h"
#include "systemtagobservers.h"
#include "systemvariable.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString ProjectConnection = QStringLiteral("WXR");
const QString InternalMemoryPrefix = QStringLiteral("InternalMemory");

using StationTable = QHash<int, DriverSetting *>;

// The connection must have been added under this name beforehand; for an unknown name Qt returns
// an invalid database, on which no query succeeds.
QSqlDatabase projectDatabase()
{
    // Opens the connection when it is not open yet.
    return QSqlDatabase::database(ProjectConnection, true);
}

// Settings that no link object took over.
void dropSettings(DeviceSetting *device, const StationTable &stations, DriverSetting *defaultSetting)
{
    // The default may be one of the stations or an object of its own. With stations 1 and 2 and
    // station 2 as default, the set holds both and each is deleted once; a separate default is
    // deleted by itself. Null arguments are harmless.
    delete device;
    const QSet<DriverSetting *> owned(stations.cbegin(), stations.cend());
    if (!owned.contains(defaultSetting))
        delete defaultSetting;
    qDeleteAll(owned);
}

// The enabled stations of a link; false when the query fails.
bool readStations(QSqlQuery &query, int linkId, StationTable &stations, DriverSetting *&defaultSetting)
{
    // The order of the columns fixes the indexes read below: 0 is TIMEOUT, 2 STATIONID, 4
    // ISDEFAULT and 7 DISPLAYNAME. A change here must be made there too.
    if (!query.exec(QStringLiteral("SELECT TIMEOUT, RETRY, STATIONID, CMDDELAY, ISDEFAULT, IP, PORT, DISPLAYNAME "
                                   "FROM NODE WHERE LINKID = %1 AND ENABLED = 1;")
                        .arg(linkId)))
        return false;
    while (query.next()) {
        const int stationId = query.value(2).toInt();
        const QString ip = query.isNull(5) ? QString() : query.value(5).toString();
        const quint16 port = query.isNull(6) ? 0 : quint16(query.value(6).toUInt());
        const QString name = query.isNull(7) ? QString() : query.value(7).toString();
        auto *setting = new DriverSetting(query.value(0).toInt(), query.value(1).toInt(), stationId,
                                          query.value(3).toInt(), ip, port, name, true);
        // A later row of the same station replaces the earlier one, which
        // lives on only as the default.
        DriverSetting *replaced = stations.value(stationId);
        // If station 3 comes first as the default and then again as an ordinary row, the first
        // setting leaves the table but must stay alive, as defaultSetting still points at it. An
        // ordinary setting that is replaced has no other holder and goes at once.
        if (replaced != defaultSetting)
            delete replaced;
        stations.insert(stationId, setting);
        // When several rows are marked as default, the last one read wins.
        if (query.value(4).toInt() != 0)
            defaultSetting = setting;
    }
    return true;
}

int lowestStation(const StationTable &stations)
{
    const QList<int> numbers = stations.keys();
    // The table must not be empty, or the end iterator would be dereferenced; buildLink() leaves
    // before this for a link without stations.
    return *std::min_element(numbers.cbegin(), numbers.cend());
}

} // namespace

CommunicatorController::CommunicatorController(QObject *parent)
    : QObject(parent)
{
    setObjectName(QString::fromLatin1(ObjectName));
    // A guarded pointer, never an address as a number: the property may be
    // read after the controller is gone.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(ObjectName, QVariant::fromValue(QPointer<QObject>(this)));
}

CommunicatorController::~CommunicatorController()
{
    // The writes the links accepted go out first; the poll threads send
    // them side by side, so each link's bound counts from one start.
    const qint64 stopStarted = MonotonicClock::now();
    for (CommunicatorInterface *link : qAsConst(m_communicators))
        link->finishQueuedWrites(stopStarted);
    // Every poll thread is told to stop before the first is waited for:
    // the links finish their requests in flight side by side.
    for (CommunicatorInterface *link : qAsConst(m_communicators)) {
        link->stopReadThreadAndCleanUpdateTable();
        link->endSession();
        link->endGlobalSession();
    }
    for (CommunicatorInterface *link : qAsConst(m_communicators))
        link->closeCommunicator();
    if (m_observer) {
        // Link 0 may outlive the controller (internal memory does).
        if (CommunicatorInterface *link0 = m_communicators.value(0))
            link0->detachToGlobal(m_observer);
        delete m_observer;
        m_observer = nullptr;
    }
    // The links this controller made go before the drivers they call,
    // those it no longer lists among them.
    m_communicators.clear();
    // Deleted here and not left to the QObject destructor, which would run only after this body,
    // when the drivers are gone. The internal memory is no child of the controller, so only the
    // pointer to it is dropped.
    qDeleteAll(findChildren<Communicator *>(QString(), Qt::FindDirectChildrenOnly));
    m_internalMemory = nullptr;
    qDeleteAll(m_drivers);
    m_drivers.clear();
}

void CommunicatorController::setSystemVariable(SystemVariable *variables)
{
    // Needed before the links are built: the socket settings and the file settings of the internal
    // memory are read during the build and not looked up again here.
    m_systemVariable = variables;
    m_linkInformation.setSystemVariable(variables);
}

// ---- building the links ----------------------------------------------------

void CommunicatorController::initCommunicationDriver()
{
    // The interval reaches the internal memory alone; the other links poll at the update interval
    // of their own row.
    initCommunicationDriver(50);
}

void CommunicatorController::initCommunicationDriver(int interval)
{
    if (m_linksBuilt) {
        // A second build would load every driver again and orphan the
        // running links; the links of the first build stay.
        qDebug() << "CommunicatorController::initCommunicationDriver links already built, call ignored";
        return;
    }
    const QCoreApplication *app = QCoreApplication::instance();
    // Read once for the whole build, so the application must carry the property before this call.
    // It makes every link load the offline driver.
    const bool offline = app && app->property("offline_simulation").toBool();

    QSqlQuery query(projectDatabase());
    // A project with this table is given up before anything is built, and m_linksBuilt stays
    // false.
    if (query.exec(QStringLiteral("SELECT * FROM sqlite_master WHERE type = 'table' AND name = 'comunicator_table';"))
        && query.next()) {
        qDebug() << "old communicator style" << "is no longer supported!";
        return;
    }
    QList<LinkTuple> tuples;
    if (!LINKtoLinkTuple(query, tuples))
        return;
    // Set only once the link rows are read, so a call that failed earlier can be repeated. A
    // single link that fails below does not reset it.
    m_linksBuilt = true;

    // Without system variables the table is empty, and every link then gets an empty socket list.
    const SystemVariableSettings::LinkIPSetting sockets =
        m_systemVariable ? m_systemVariable->settings().linkIPSetting() : SystemVariableSettings::LinkIPSetting();
    for (const LinkTuple &tuple : qAsConst(tuples)) {
        if (!tuple.enabled)
            continue;
        SerialInputSink *serialInput = SerialInputSink::instance();
        // buildLink() must stand first: with the operands swapped, no link would be built when
        // there is no serial input service. It also answers true for ordinary links, so start()
        // can be called several times.
        if (buildLink(tuple, interval, offline, sockets) && serialInput)
            serialInput->start();
    }

    // Handed over after the loop, when the map holds every link that could be built.
    m_linkInformation.setLink(m_communicators);
    m_linkInformation.setupUI();
    m_linkInformation.initStatus(0);
    query.finish();
    // Comes last because it counts the links and looks for link 0 among them.
    createControllerObserver();
}

bool CommunicatorController::buildLink(const LinkTuple &tuple, int interval, bool offline,
                                       const QHash<int, QList<QPair<QString, QString> > > &sockets)
{
    const int linkId = tuple.linkId;
    qDebug() << "init link #" << linkId;
    QSqlQuery query(projectDatabase());

    StationTable stations;
    DriverSetting *defaultSetting = nullptr;
    if (!readStations(query, linkId, stations, defaultSetting)) {
        qDebug() << "get node list failed" << query.lastError().text();
        qDebug() << "convert node to driver setting failed";
        dropSettings(nullptr, stations, defaultSetting);
        return false;
    }

    // Unlike the query before, this one includes disabled stations. Each is registered with -1
    // first; where SUBLINK_STATUS names a tag, the station is registered again with that tag's id.
    if (!query.exec(QStringLiteral("SELECT STATIONID  FROM NODE WHERE LINKID = %1 ;").arg(linkId))) {
        qDebug() << "get node list failed" << query.lastError().text();
        qDebug() << "load sub link info  failed";
        dropSettings(nullptr, stations, defaultSetting);
        return false;
    }
    while (query.next())
        m_linkInformation.setStatusTagData(linkId, query.value(0).toInt(), -1);

    if (query.exec(QStringLiteral("SELECT NodeID, TagID FROM SUBLINK_STATUS WHERE LINKID = %1 ;").arg(linkId))) {
        // Collected before the loop because the same query object is executed again inside it,
        // which discards the rows still unread. If a node appears twice, its last tag counts.
        QMap<int, int> tagOfNode;
        while (query.next())
            tagOfNode.insert(query.value(0).toInt(), query.value(1).toInt());
        for (auto node = tagOfNode.cbegin(); node != tagOfNode.cend(); ++node) {
            if (!query.exec(QStringLiteral("SELECT STATIONID FROM NODE WHERE NodeID = %1 ;").arg(node.key()))) {
                qDebug() << "get node list failed" << query.lastError().text();
                continue;
            }
            while (query.next())
                m_linkInformation.setStatusTagData(linkId, query.value(0).toInt(), node.value());
        }
    } else {
        // Not fatal, unlike the two failures above: the link is still built, and its stations keep
        // the -1.
        qDebug() << "get node list failed" << query.lastError().text();
    }

    // Checked after the status registration, so a link whose stations are all disabled still has
    // them registered there.
    if (stations.isEmpty()) {
        qDebug() << "no node within this link, ignore this link";
        dropSettings(nullptr, stations, defaultSetting);
        return false;
    }

    // Only the library changes offline. The device setting and the test for serial input drivers
    // below still go by the driver named in the project.
    const QString library = offline ? DriverLibrary::OfflineDriver : tuple.driver;
    QString loadError;
    DriverInterface *driver = DriverLibrary::create(library, &loadError);
    if (!driver) {
        if (!DriverLibrary::isValidName(library))
            qDebug() << "driver name refused for link" << linkId << ":" << library
                     << "(only letters, digits and '_' name a driver library)";
        qDebug() << "driver object cast failed" << loadError;
        // Kept by link id, so the reason stays known after the link is left out of the map.
        m_driverErrors.insert(linkId, loadError);
        dropSettings(nullptr, stations, defaultSetting);
        return false;
    }
    // From here on the controller owns the driver and its destructor deletes it; the paths below
    // that drop the link's settings leave the driver alone.
    m_drivers.append(driver);

    // Built after the driver, because the device type depends on the communication flags the
    // driver supports.
    auto *device = new DeviceSetting(tuple.deviceType(driver->supportedCommunicationFlags(), offline),
                                     tuple.portName(), tuple.baudRate, tuple.dataBit, tuple.stopBit, tuple.parity,
                                     tuple.hmiStationId, tuple.driver);
    device->linkId = linkId;
    device->setSocketData(sockets.value(linkId));
    // Asked only when no row is marked as default. The result is owned like a setting read from a
    // row: dropSettings() deletes it when no link takes it.
    if (!defaultSetting)
        defaultSetting = driver->getDefaultDriverSetting();
    if (!defaultSetting) {
        // Without a default, addresses that name no station would reach
        // none: the lowest station serves them.
        defaultSetting = stations.value(lowestStation(stations));
        qDebug() << "link" << linkId << "has no default node, station" << defaultSetting->stationId
                 << "serves addresses without a station";
    }

    SerialInputSink *serialInput = SerialInputSink::instance();
    // Done for every link that gets this far, and before a device is added to the service.
    if (serialInput)
        serialInput->setController(this);
    if (specialCaseSerialDriver(tuple.driver)) {
        if (serialInput) {
            serialInput->addSerialDevice(linkId, driver, device, defaultSetting);
            // The service took the device and the default setting.
            StationTable others = stations;
            // Takes the default out of a copy of the table, so that dropSettings() spares what the
            // service now holds. With stations 1, 2 and 3 and station 2 as default, 1 and 3 are
            // deleted. erase() returns the next entry, so the iterator stays valid.
            for (auto it = others.begin(); it != others.end();)
                it = it.value() == defaultSetting ? others.erase(it) : std::next(it);
            dropSettings(nullptr, others, nullptr);
        } else {
            qDebug() << "no serial input service, link" << linkId << "left out";
            dropSettings(device, stations, defaultSetting);
        }
        // Such a link gets no entry in m_communicators, so lookups by its id do not find it. The
        // answer only decides whether the caller starts the service.
        return true;
    }

    qDebug() << "!!! initCommunicationDriver link name" << tuple.displayName;
    // The display name, not the driver, decides: any name that begins with the prefix is bound to
    // the internal memory.
    if (tuple.displayName.startsWith(InternalMemoryPrefix))
        bindInternalMemory(tuple, interval, driver, device, stations, defaultSetting);
    else
        createCommunicator(tuple, offline, driver, device, stations, defaultSetting);
    return true;
}

void CommunicatorController::bindInternalMemory(const LinkTuple &tuple, int interval, DriverInterface *driver,
                                                DeviceSetting *device, const StationTable &stations,
                                                DriverSetting *defaultSetting)
{
    qDebug() << "Use internal memory" << tuple.displayName;
    // One shared instance that the controller does not own: it is reconfigured here rather than
    // created.
    InternalMemory *memory = InternalMemory::instance();
    memory->setReadingThreadSleepTime(interval);
    memory->init(driver, device, stations, defaultSetting);
    memory->setLinkName(tuple.displayName);
    m_communicators.insert(tuple.linkId, memory);
    // Remembered besides the map entry so that linkOfId() can serve id 0 with it when the memory
    // is listed under another id.
    m_internalMemory = memory;
    memory->setLinkId(tuple.linkId);
    // The memory keeps none of the settings.
    dropSettings(device, stations, defaultSetting);
    // Without system variables the memory keeps the file settings it has.
    if (m_systemVariable) {
        const SystemVariableSettings settings = m_systemVariable->settings();
        memory->setFMFileDefaultSize(settings.getIntData(FM_FILE_DEFAULT_SIZE));
        memory->setCreateNewFMFile(settings.getBoolData(FM_CREATE_NEW_FILE));
        memory->setFRAM_IS_FILE(settings.getBoolData(FRAM_IS_FILE));
    }
}

void CommunicatorController::createCommunicator(const LinkTuple &tuple, bool offline, DriverInterface *driver,
                                                DeviceSetting *device, const StationTable &stations,
                                                DriverSetting *defaultSetting)
{
    // Owned as a child, so that the links go with the controller.
    auto *link = new Communicator(this);
    // Tag clients in other threads reach the link through its line protocol.
    link->setLineRequestServer(new PollImpl(link));
    link->setReadingThreadSleepTime(tuple.updateInterval);
    // The settings pass to the link here. Nothing is dropped afterwards, in contrast to the
    // internal memory, so they must not be used or deleted by this class again.
    link->init(driver, device, stations, defaultSetting);
    link->setLinkName(tuple.displayName);
    m_communicators.insert(tuple.linkId, link);
    link->setLinkId(tuple.linkId);
    connect(link, &Communicator::statusChanged, &m_linkInformation, &LinkInformation::statusChanged);
    if (offline)
        link->setOffline(true);
}

void CommunicatorController::createControllerObserver()
{
    // The observer is attached to link 0 and works on the links together, so it needs link 0 and
    // at least one more. Link 0 must be in the map itself; the fallback of linkOfId() is not
    // tried.
    if (m_communicators.size() <= 1 || !m_communicators.contains(0))
        return;
    m_observer = new CommunicatorControllerObserver;
    if (m_observer->initData(m_communicators)) {
        // Attached only when its data could be set up; otherwise it is deleted and m_observer
        // stays null, which the destructor checks.
        m_communicators.value(0)->attachObserverToGlobal(m_observer);
    } else {
        delete m_observer;
        m_observer = nullptr;
    }
}

// ---- reading and writing ---------------------------------------------------

QByteArray CommunicatorController::read(int tagID)
{
    // The tag gives the command and the link id, and the link does the read. Every failure on the
    // way is answered with empty bytes, so a caller cannot tell the steps apart except by the log.
    TagSystem *tags = TagSystem::instance();
    if (!tags) {
        qDebug() << "Error! can not found tag system";
        return QByteArray();
    }
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagID, ok);
    if (!ok) {
        qDebug() << "Error! tagid" << tagID << " can not convert to communication command.";
        return QByteArray();
    }
    CommunicatorInterface *link = getCommunicatorInterface(tags->getLinkID(tagID));
    if (!link) {
        qDebug() << "Error! can not found communicator interface!";
        return QByteArray();
    }
    return link->read(command, false);
}

QByteArray CommunicatorController::read(int communicatorID, CommunicatorCommand cmd)
{
    // An id without a link gives empty bytes, and the two writes below answer false; none of the
    // three logs it.
    CommunicatorInterface *link = linkOfId(communicatorID);
    return link ? link->read(cmd, false) : QByteArray();
}

bool CommunicatorController::writeOnly(int communicatorID, const CommunicatorCommand &cmd, QByteArray &ba)
{
    CommunicatorInterface *link = linkOfId(communicatorID);
    return link && link->writeOnly(cmd, ba);
}

bool CommunicatorController::write(int linkId, const CommunicatorCommand &command, const QByteArray &data)
{
    CommunicatorInterface *link = linkOfId(linkId);
    return link && link->write(command, data);
}

// ---- the link map ----------------------------------------------------------

QMap<int, CommunicatorInterface *> CommunicatorController::getCommunicatorMap()
{
    // A copy, so adding link 0 leaves m_communicators as it is. With the internal memory listed as
    // link 7 and no link 0, the result holds the same object under 0 and 7, and a caller that
    // walks it meets the memory twice.
    QMap<int, CommunicatorInterface *> links = m_communicators;
    if (CommunicatorInterface *link0 = linkOfId(0))
        links.insert(0, link0);
    return links;
}

QList<int> CommunicatorController::getAllLinkIDs()
{
    // Lists the ids of the map alone: in the case of a memory listed as link 7, this gives 7 but
    // not 0.
    return m_communicators.keys();
}

CommunicatorInterface *CommunicatorController::getCommunicatorInterface(int id)
{
    return linkOfId(id);
}

CommunicatorInterface *CommunicatorController::linkOfId(int id) const
{
    // Id 0 falls back to the internal memory when no link carries that number; a real link 0 takes
    // precedence. Any other unknown id gives null, so callers must check.
    if (id == 0 && !m_communicators.contains(0))
        return m_internalMemory;
    return m_communicators.value(id);
}

bool CommunicatorController::isCommunicatorExist(int linkId) const
{
    // Goes by the map alone, so it can answer false for 0 while getCommunicatorInterface(0)
    // returns the internal memory.
    return m_communicators.contains(linkId);
}

// ---- tables ----------------------------------------------------------------

void CommunicatorController::setBlockCommand(QMap<int, BlockCommandWXNData> datas)
{
    // Walks the links, not the data: a link without an entry is given default-constructed data,
    // and entries for unknown links are ignored.
    for (auto it = m_communicators.cbegin(); it != m_communicators.cend(); ++it)
        it.value()->setBlockCommandDatas(datas.value(it.key()));
}

void CommunicatorController::mergeBlockCommand(QMap<int, BlockCommandWXNData> datas)
{
    for (auto it = m_communicators.cbegin(); it != m_communicators.cend(); ++it)
        it.value()->mergeBlockCommandDatas(datas.value(it.key()));
}

void CommunicatorController::setTagScaleTable(int linkID, TagScaleTable table)
{
    // An unknown id is ignored without a log, and id 0 gets no fallback to the internal memory
    // here.
    if (CommunicatorInterface *link = m_communicators.value(linkID))
        link->setTagScaleTable(table);
}

void CommunicatorController::setPairCommandTable(int linkID, PairCommandTable table)
{
    if (CommunicatorInterface *link = m_communicators.value(linkID)) {
        qDebug() << "set pair table" << linkID;
        link->setPairCommandTable(table);
    }
}

// ---- sessions --------------------------------------------------------------

void CommunicatorController::startGlobalSession()
{
    for (CommunicatorInterface *link : qAsConst(m_communicators))
        link->startGlobalSession();
}

void CommunicatorController::startSession()
{
    for (CommunicatorInterface *link : qAsConst(m_communicators))
        link->startSession();
}

void CommunicatorController::startChangeScreen()
{
    for (CommunicatorInterface *link : qAsConst(m_communicators))
        link->startChangeScreen();
}

void CommunicatorController::endGlobalSession()
{
    for (CommunicatorInterface *link : qAsConst(m_communicators))
        link->endGlobalSession();
}

void CommunicatorController::endSession()
{
    for (CommunicatorInterface *link : qAsConst(m_communicators))
        link->endSession();
    // The activation tag groups last for one session. Each lets go of its widgets before all are
    // deleted, and the list is cleared so that the next session does not meet dead pointers.
    for (ActivatedTagGroup *group : qAsConst(m_activatedTags))
        group->detachAllObservers();
    qDeleteAll(m_activatedTags);
    m_activatedTags.clear();
}

void CommunicatorController::waitCommunicatorReadingThread()
{
    for (CommunicatorInterface *link : qAsConst(m_communicators))
        link->waitReadThread();
}

void CommunicatorController::stopCommunicatorReadingThreadAndCleanUp()
{
    PerformanceInfoCenter *performance = PerformanceInfoCenter::instance();
    for (CommunicatorInterface *link : qAsConst(m_communicators)) {
        // The two snaps enclose the stop of one link, so the time between them is what that link
        // took.
        performance->addTimeSnap(QStringLiteral("stop read thread 1"));
        link->stopReadThreadAndCleanUpdateTable();
        performance->addTimeSnap(QStringLiteral("stop read thread 2"));
    }
}

void CommunicatorController::setReadingThreadSleepTime(int time)
{
    for (CommunicatorInterface *link : qAsConst(m_communicators))
        link->setReadingThreadSleepTime(time);
}

void CommunicatorController::updateSystemTags()
{
    if (SystemTagObservers *systemTags = SystemTagObservers::instance())
        systemTags->forceUpdateSystemTagData();
}

// ---- station forwards ------------------------------------------------------

namespace {

// Calls `operation` on the link, or logs `message` with the link id and
// answers `missing`.
template<typename Result, typename Operation>
Result forward(const QMap<int, CommunicatorInterface *> &links, int linkId, const char *message, Result missing,
               Operation operation)
{
    // Searches only the map it is given, without the fallback for id 0. The caller picks the
    // answer for an unknown link: disconnect() gives true, getTimeOut() 100 and getRetryTimes() 0.
    if (CommunicatorInterface *link = links.value(linkId))
        return operation(link);
    qDebug() << message << linkId;
    return missing;
}

// A second overload for operations without a result, since there is no value to pass as `missing`
// for void. The number of arguments selects it.
template<typename Operation>
void forward(const QMap<int, CommunicatorInterface *> &links, int linkId, const char *message, Operation operation)
{
    if (CommunicatorInterface *link = links.value(linkId))
        operation(link);
    else
        qDebug() << message << linkId;
}

} // namespace

void CommunicatorController::setReplaceStationID(int linkId, int stationId, int newStationId)
{
    forward(m_communicators, linkId, "CommunicatorController::setReplaceStationID link not exist",
            [=](CommunicatorInterface *link) { link->setReplaceStationID(stationId, newStationId); });
}

bool CommunicatorController::autoDisconnect(int linkId, int stationId)
{
    return forward(m_communicators, linkId, "CommunicatorController::autoDisconnect link not exist", false,
                   [=](CommunicatorInterface *link) { return link->autoDisconnect(stationId); });
}

void CommunicatorController::setAutoDisconnect(int linkId, int stationId, bool on)
{
    forward(m_communicators, linkId, "CommunicatorController::setAutoDisconnect link not exist",
            [=](CommunicatorInterface *link) { link->setAutoDisconnect(stationId, on); });
}

bool CommunicatorController::disconnect(int linkId, int stationId)
{
    // True for an unknown link, where reconnect() answers false.
    return forward(m_communicators, linkId, "CommunicatorController::disconnect link not exist", true,
                   [=](CommunicatorInterface *link) { return link->disconnect(stationId); });
}

bool CommunicatorController::reconnect(int linkId, int stationId)
{
    return forward(m_communicators, linkId, "CommunicatorController::reconnect link not exist", false,
                   [=](CommunicatorInterface *link) { return link->reconnect(stationId); });
}

int CommunicatorController::getTimeOut(int linkId, int stationId)
{
    return forward(m_communicators, linkId, "CommunicatorController::getTimeOut link not exist", 100,
                   [=](CommunicatorInterface *link) { return link->getTimeOut(stationId); });
}

bool CommunicatorController::setTimeOut(int linkId, int stationId, int timeout)
{
    return forward(m_communicators, linkId, "CommunicatorController::setTimeOut link not exist", false,
                   [=](CommunicatorInterface *link) { return link->setTimeOut(stationId, timeout); });
}

int CommunicatorController::getRetryTimes(int linkId, int stationId)
{
    return forward(m_communicators, linkId, "CommunicatorController::getRetryTimes link not exist", 0,
                   [=](CommunicatorInterface *link) { return link->getRetryTimes(stationId); });
}

bool CommunicatorController::setRetryTimes(int linkId, int stationId, int times)
{
    return forward(m_communicators, linkId, "CommunicatorController::setRetryTimes link not exist", false,
                   [=](CommunicatorInterface *link) { return link->setRetryTimes(stationId, times); });
}

void CommunicatorController::sockedNodeIndexing(int linkId, int index)
{
    forward(m_communicators, linkId, "CommunicatorController::sockedNodeIndexing link not exist",
            [=](CommunicatorInterface *link) { link->socketNodeIndex(index); });
}

// ---- operator views and actions --------------------------------------------

void CommunicatorController::setDontShowSublinkInformationDialog(bool dontShow)
{
    m_linkInformation.setDontShowSublinkInformationDialog(dontShow);
}

void CommunicatorController::dump()
{
    qDebug() << "=========== CommunicatorController Dump ==============";
    for (CommunicatorInterface *link : qAsConst(m_communicators)) {
        qDebug() << "- Communicator dump" << link->getLinkName();
        link->dump();
    }
}

void CommunicatorController::setSupportedKActionList()
{
    // process() compares against the same names, so a new action needs an entry here and a branch
    // there. The names are appended, so a second call would list them twice.
    m_supportedKActionList << QStringLiteral("HideSublinkInformationDialog")
                           << QStringLiteral("ShowSublinkInformationDialog")
                           << QStringLiteral("ChangeFileMappingMemory")
                           << QStringLiteral("ChangeFileMappingMemoryByTag");
}

QString CommunicatorController::kActionProcessorName()
{
    return QStringLiteral("CommunicatorController");
}

QString CommunicatorController::kActionProcessorDescription()
{
    return tr("Communication Service");
}

void CommunicatorController::process(QString action, QMap<QString, QVariant> parameters, QString)
{
    bool isLog = false;
    QString description;
    QString trigger;
    unpackLogParameter(parameters, isLog, description, trigger);

    // Comes before the branches, as each of them may go on to record a refusal or that the action
    // is not available.
    m_verdict.begin();
    if (action == QLatin1String("ShowSublinkInformationDialog")) {
        m_linkInformation.showSublinkInformationDialog();
        // Checked after the call to show the window, because a missing widget is how the failure
        // is noticed.
        if (!m_linkInformation.sublinkInformationWidget())
            m_verdict.refuse(this, action, tr("The sub-link information window needs a screen: nothing shows."));
    } else if (action == QLatin1String("HideSublinkInformationDialog")) {
        m_linkInformation.hideSublinkInformationDialog();
    } else if (action == QLatin1String("ChangeFileMappingMemory")) {
        changeFileMapping(action, parameters.value(QStringLiteral("FileMappingMemoryFileName")).toString());
    } else if (action == QLatin1String("ChangeFileMappingMemoryByTag")) {
        const QVariant tagParameter = parameters.value(QStringLiteral("FileNameTag"));
        // A missing parameter becomes -1, which leaves 0 usable as a tag id.
        const int tagId = tagParameter.isValid() ? tagParameter.toInt() : -1;
        if (tagId < 0) {
            m_verdict.refuse(this, action, tr("No tag names the mapping file (FileNameTag)."));
            return;
        }
        const QByteArray bytes = read(tagId);
        // The tag holds text padded with NUL bytes: "map1" followed by three of them gives end = 4
        // and the name "map1". Without a NUL all the bytes count. A failed read gives an empty
        // name, which changeFileMapping() refuses.
        const int end = bytes.indexOf('\0');
        const QString name = QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
        qDebug() << "CommunicatorController::process " << name;
        changeFileMapping(action, name);
    } else {
        m_verdict.notAvailable();
    }
}

bool CommunicatorController::changeFileMapping(const QString &action, const QString &name)
{
    // Both mapping actions end here, so an empty name is refused before the memory is asked.
    // process() ignores the returned value; the operator learns the outcome from the verdict.
    if (name.isEmpty())
        return m_verdict.refuse(this, action, tr("No mapping file is named."));
    // Asks the shared instance and not m_internalMemory, so the action does not depend on a link
    // being bound to the memory.
    if (!InternalMemory::instance()->changeFileMappingMemoryFile(name))
        return m_verdict.refuse(this, action,
                                tr("The mapping file \"%1\" cannot be taken: it must be a plain file name, and "
                                   "exist unless new files may be made.")
                                    .arg(name));
    return true;
}
