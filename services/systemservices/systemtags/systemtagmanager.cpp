/*
 * Keeps the panel's system tags: loads which user tag each is bound to, builds the runtime items
 * from that, and passes values between the panel, the links and the observers. Settings come
 * first, from the tag system and then the project stream; on a panel runtime the items are rebuilt
 * from them after each import. Values enter through setData() from the panel's own code or through
 * write() from a link, and both end in the item with the same address, which tells its observers.
 * A repeating timer publishes clock, load and storage figures and counts the idle time that starts
 * the screen saver. Observers and action receivers are tied to the present items, so they must be
 * attached after the import that builds these.
 */
#include "systemtagmanager.h"

#include "abstractbuzzerinterface.h"
#include "abstractservicefactory.h"
#include "apppaths.h"
#include "clock.h"
#include "kdatastream.h"
#include "kdevice.h"
#include "kglobalpath.h"
#include "khost.h"
#include "klcd.h"
#include "kmessagecenter.h"
#include "krtc.h"
#include "ksetting.h"
#include "messageboxhook.h"
#include "panelclock.h"
#include "performmeasure_lx.h"
#include "platform.h"
#include "screensavernotifier.h"
#include "screensaverscreen.h"
#include "systemtaginterface.h"
#include "systemvariable.h"
#include "tagsystem.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QtEndian>

SystemTagManager *SystemTagManager::s_instance = nullptr;

namespace {

constexpr int RefreshMs = 1000;
// Free megabytes on the local storage: below 100 warnOfLowStorage() opens a warning box, from 100
// to 499 it posts messages, and from 500 on it stays silent.
constexpr int LowStorageMb = 100;
constexpr int ShortStorageMb = 500;
// The settings memory: screen-saver minutes and the MAC address bytes.
constexpr int ScreenSaverMinutesSetting = 7;
constexpr int MacFirstSetting = 64;

// The default action of each control tag: action and parameter key, all
// for the system action processor.
struct DefaultAction
{
    const char *address;
    const char *action;
    const char *parameter;
};
// Matched by exact address in initSystemTagInterfaces(). A control tag that is absent here, such
// as "S>User_Command", gets no action name there.
const DefaultAction defaultActions[] = {
    {"S>Change_screen", "ChangeScreen", "Screen Num"},
    {"S>Year", "setYear", "year"},
    {"S>Month", "setMonth", "month"},
    {"S>Day", "setDay", "day"},
    {"S>Hour", "setHour", "hour"},
    {"S>Minute", "setMinute", "minute"},
    {"S>Second", "setSecond", "second"},
    {"S>Current_language_ID", "SetLanguage", "Language Name"},
    {"S>Backlight", "SetBacklight", "brightness"},
    {"S>Set_DateTime", "setDateTime", "datetime value"},
    {"S>Buzzer_enable_bit", "setBuzz", "OnOff"},
};

// The shift drops the remainder, so anything under one megabyte counts as 0.
int megabytes(quint64 bytes)
{
    return int(bytes >> 20);
}

// Null when there is no service factory or its service is of another class, so callers must test
// the result.
SystemVariable *systemVariables()
{
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    return services ? qobject_cast<SystemVariable *>(services->abstractSystemVariable()) : nullptr;
}

} // namespace

// The key matters only for the call that creates the manager; later calls return the same object
// whatever key they pass. After drop() the next call creates a new one.
SystemTagManager *SystemTagManager::instance(const QString &projectKey)
{
    if (!s_instance)
        s_instance = new SystemTagManager(projectKey);
    return s_instance;
}

void SystemTagManager::drop()
{
    delete s_instance;
    s_instance = nullptr;
}

// Default records are made before the timer and the two registrations, so whoever reaches the
// manager through these finds the settings filled.
SystemTagManager::SystemTagManager(const QString &projectKey)
    : m_projectKey(projectKey)
{
    initAllTags();
    if (KHost::isPanelRuntime()) {
        m_refreshTimer = new ClockTimer(this);
        connect(m_refreshTimer, &ClockTimer::timeout, this, [this] {
            // Each timeout starts the next wait itself, before refresh() does its work; without
            // this line the refresh would depend on the timer repeating by itself.
            m_refreshTimer->start(RefreshMs);
            refresh();
        });
        m_refreshTimer->start(RefreshMs);
    }
    SystemTagAccess::setInstance(this);
    SystemTagObservers::setInstance(this);
    // Windows below this layer (the sub-link information) hide while the
    // saver runs.
    ScreenSaverNotifier *notifier = ScreenSaverNotifier::instance();
    connect(this, &SystemTagManager::screenSaverOn, notifier, &ScreenSaverNotifier::screenSaverOn);
    connect(this, &SystemTagManager::screenSaverOff, notifier, &ScreenSaverNotifier::screenSaverOff);
}

SystemTagManager::~SystemTagManager()
{
    // Unregisters only itself: if another object has been registered since, that one stays in
    // place.
    if (SystemTagAccess::instance() == this)
        SystemTagAccess::setInstance(nullptr);
    if (SystemTagObservers::instance() == this)
        SystemTagObservers::setInstance(nullptr);
    // The items are made without a parent, so nothing but the manager deletes them.
    qDeleteAll(m_items);
    // The host may have adopted it into its window, which deletes it then.
    delete m_screenSaverScreen.data();
}

// Gives every tag known to the tag system a record under its id, so that a tag missing from the
// project's stream still has one. Without a tag system the map stays empty.
void SystemTagManager::initAllTags()
{
    TagSystem *tags = TagSystem::instance(m_projectKey);
    if (!tags)
        return;
    const QMap<int, SystemTagItemInformation> &known = tags->systemTags();
    for (auto it = known.constBegin(); it != known.constEnd(); ++it)
        m_settings.insert(it.key(), SystemTagSettings(it.key(), it.value().name()));
}

// Publishes the start values. setData() reaches only items that exist, so the import has to come
// first for the MAC address to land in its tag.
bool SystemTagManager::init()
{
    setActiveAlarmCount(0);
    if (SystemVariable *variables = systemVariables()) {
        const SystemVariableSettings settings = variables->settings();
        m_timeFormat = settings.timeFormat();
        m_dateFormat = settings.dateFormat();
        // Projects write the month of a date as "mm", which a date format
        // of Qt would print as it stands.
        if (!m_dateFormat.contains(QLatin1String("MM")))
            m_dateFormat.replace(QLatin1String("mm"), QLatin1String("MM"));
    }
    Platform *platform = Platform::getInstance();
    if (platform->drivesBuzzerAndBacklight()) {
        // Integer division: a level of 50 is passed on as 10.
        setBackLight(platform->BacklightLevel() / 5);
    } else {
        setBackLight(KLcd::getInstance()->getLcdBrightness());
        // Minutes become seconds, as refresh() counts them: 10 gives 600. A setting of 0 keeps the
        // screen saver from starting by itself.
        m_idleLimit = KSetting::getInstance()->getSettingValue(ScreenSaverMinutesSetting) * 60;
    }
    QStringList mac;
    // Six consecutive settings, one byte each, written as two upper-case hex digits with a leading
    // zero: 10 becomes "0A".
    for (int i = 0; i < 6; ++i)
        mac << QStringLiteral("%1").arg(KSetting::getInstance()->getSettingValue(MacFirstSetting + i), 2, 16,
                                        QLatin1Char('0')).toUpper();
    setData(QStringLiteral("S>R_MAC_Address"), mac.join(QLatin1Char(':')));
    return true;
}

// Settings stream

void SystemTagManager::streamExport(KDataStream &stream) const
{
    // The layout is a count, then id and record pairs, then the extra field for newer versions.
    // streamImport() reads the same order under the same version rule, so the two must change
    // together.
    stream << int(m_settings.size());
    // Version 69 is handled as 61 and so fails the "> 64" test: its streams carry no extra field,
    // while those of version 65 or 70 do.
    const int version = stream.KVersion() == 69 ? 61 : stream.KVersion();
    for (auto it = m_settings.constBegin(); it != m_settings.constEnd(); ++it)
        stream << it.key() << it.value();
    if (version > 64)
        stream << m_streamExtra;
}

// Merges into the existing records: an id in the stream replaces its record, and an id that is not
// there keeps the one it had.
void SystemTagManager::streamImport(KDataStream &stream)
{
    int count = 0;
    stream >> count;
    const int version = stream.KVersion() == 69 ? 61 : stream.KVersion();
    // The end test stops a stream that is shorter than its count, so no default records are
    // inserted for the rest.
    for (int i = 0; i < count && !stream.atEnd(); ++i) {
        int key = 0;
        SystemTagSettings record;
        stream >> key >> record;
        qDebug() << "import systemtag key" << key << record.name() << record.connectedTagId();
        m_settings.insert(key, record);
    }
    if (version > 64)
        stream >> m_streamExtra;
    if (KHost::isPanelRuntime())
        initSystemTagInterfaces();
}

// False means only that the file could not be opened. On a panel runtime the items are built
// either way, from the records present.
bool SystemTagManager::importProjectSettings()
{
    QFile file(QDir(AppPaths::applicationDir()).filePath(COMPILE_PATH + QStringLiteral("/systemtags")));
    if (!file.open(QIODevice::ReadOnly)) {
        // Every system tag still works, connected to nothing.
        if (KHost::isPanelRuntime())
            initSystemTagInterfaces();
        return false;
    }
    KDataStream stream(file.readAll());
    streamImport(stream);
    return true;
}

// Built anew on every import, so a second import leaves one item per tag.
void SystemTagManager::initSystemTagInterfaces()
{
    // Observers and signal connections of the old items end here and are not carried over:
    // attachObserver() and connectkActions() must be called again after a rebuild.
    clearAllObservers();
    qDeleteAll(m_items);
    m_items.clear();
    TagSystem *tags = TagSystem::instance(m_projectKey);
    if (!tags)
        return;
    for (const SystemTagSettings &settings : qAsConst(m_settings)) {
        // A record the tag system does not know gets no item, but it stays in the settings and is
        // exported again.
        if (!tags->systemTags().contains(settings.id()))
            continue;
        if (tags->isControlSystemTag(settings.id())) {
            auto *control = new SystemControlTagItem(settings.name(), settings.connectedTagId());
            control->setTextValued(settings.name() == QLatin1String("S>Set_DateTime")
                                   || settings.name() == QLatin1String("S>User_Command"));
            m_items.append(control);
        }
        else {
            m_items.append(new SystemInfoTagItem(settings.name(), settings.connectedTagId()));
        }
    }
    for (SystemTagInterface *item : qAsConst(m_items)) {
        auto *control = qobject_cast<SystemControlTagItem *>(item);
        if (!control)
            continue;
        for (const DefaultAction &action : defaultActions) {
            if (control->address() == QLatin1String(action.address)) {
                control->setDefaultActionName(QStringLiteral("SystemKActionProcessor"), action.action);
                control->setDefaultActionParametorName(action.parameter);
            }
        }
    }
}

// Connects to the items that exist now, so it has to follow the import.
void SystemTagManager::connectkActions(QObject *receiver, const char *slot)
{
    for (SystemTagInterface *item : qAsConst(m_items)) {
        if (auto *control = qobject_cast<SystemControlTagItem *>(item))
            control->connectkActions(receiver, slot);
        else if (auto *info = qobject_cast<SystemInfoTagItem *>(item))
            info->connectkActions(receiver, slot);
    }
    // User commands are emitted by the manager itself and not by an item, hence the separate
    // connection.
    connect(this, SIGNAL(userCommandAction(KACTION_PACKDATA)), receiver, slot);
}

// Queries and settings

bool SystemTagManager::isSystemTagAddress(const QString &address) const
{
    // Only this prefix test ignores case. The lookups by address compare exactly, so "s>year"
    // passes here but does not match an item named "S>Year".
    return address.startsWith(QLatin1String("S>"), Qt::CaseInsensitive);
}

int SystemTagManager::readIntData(const QString &address) const
{
    for (SystemTagInterface *item : m_items) {
        if (item->address() == address)
            return item->readIntData();
    }
    // An unknown address reads as 0, which a caller cannot tell from a tag whose value is 0.
    return 0;
}

QList<QObject *> SystemTagManager::getControlTags() const
{
    QList<QObject *> controls;
    for (SystemTagInterface *item : m_items) {
        if (qobject_cast<SystemControlTagItem *>(item))
            controls.append(item);
    }
    return controls;
}

// Works from the settings, not the items, so it also answers where no items were built. Tags bound
// to an id of 0 or below are left out.
QList<int> SystemTagManager::getControlTagTagIDs() const
{
    QList<int> ids;
    TagSystem *tags = TagSystem::instance(m_projectKey);
    if (!tags)
        return ids;
    for (const SystemTagSettings &settings : m_settings) {
        if (tags->isControlSystemTag(settings.id()) && settings.connectedTagId() > 0)
            ids.append(settings.connectedTagId());
    }
    return ids;
}

int SystemTagManager::getConnectTagID(int id) const
{
    // -1 stands for an unknown system tag id.
    return m_settings.contains(id) ? m_settings.value(id).connectedTagId() : -1;
}

// Changes the record only. An item already built keeps its old binding until
// initSystemTagInterfaces() runs again.
bool SystemTagManager::setConnectTagID(int id, int tagId)
{
    if (!m_settings.contains(id))
        return false;
    m_settings[id].setConnectedTagId(tagId);
    return true;
}

bool SystemTagManager::setTagInfo(int id, bool log, const QString &comment)
{
    // The test comes first because operator[] on the map would insert a default record for an
    // unknown id.
    if (!m_settings.contains(id))
        return false;
    m_settings[id].setLog(log, comment);
    return true;
}

bool SystemTagManager::isTagNeedLog(int id) const
{
    return m_settings.value(id).log();
}

QString SystemTagManager::getTagUserLogComment(int id) const
{
    // An unknown id yields a readable text and not an empty string, so the result alone does not
    // prove that a comment exists.
    return m_settings.contains(id) ? m_settings.value(id).logComment() : QStringLiteral("%1 is not valid id").arg(id);
}

// Values

template <typename Value>
bool SystemTagManager::setAll(const QString &address, Value value)
{
    // Every item with this address gets the value. The result is true even if no item matched or
    // nothing changed, unlike that of write().
    for (SystemTagInterface *item : qAsConst(m_items)) {
        if (item->address() == address)
            item->setData(value);
    }
    return true;
}

// Text must be passed as a QString: among these four overloads a bare string literal would choose
// this one, since C++ prefers turning a pointer into bool to constructing a class.
bool SystemTagManager::setData(const QString &address, bool value)
{
    return setAll(address, value);
}

bool SystemTagManager::setData(const QString &address, int value)
{
    return setAll(address, value);
}

bool SystemTagManager::setData(const QString &address, unsigned int value)
{
    return setAll(address, value);
}

bool SystemTagManager::setData(const QString &address, const QString &value)
{
    return setAll(address, value);
}

// The first tag only reports the language, while a change of the second, a control tag, also sends
// its "SetLanguage" action.
void SystemTagManager::setCurrentLanguageID(int index)
{
    setData(QStringLiteral("S>R_Current_language_ID"), index);
    setData(QStringLiteral("S>Current_language_ID"), index);
}

// Sends the action with the present value even if that value has not changed; other tags than
// control tags are passed over.
void SystemTagManager::sendDefaultAction(const QString &address)
{
    for (SystemTagInterface *item : qAsConst(m_items)) {
        auto *control = qobject_cast<SystemControlTagItem *>(item);
        if (control && control->address() == address)
            control->sendDefaultAction();
    }
}

// Devices other than the USB and SD storage have no access bit and are ignored.
void SystemTagManager::deviceInIO(int device, int, bool active)
{
    if (device == UsbDevice)
        setData(QStringLiteral("S>USB_accessing_bit"), active);
    else if (device == SdDevice)
        setData(QStringLiteral("S>CF_card_accessing_bit"), active);
}

// The links' way in

bool SystemTagManager::write(const CommunicatorCommand *command, const QByteArray &data)
{
    // Makes writes from several links take turns. It stays held while the items call their
    // observers and while a user command is emitted; direct calls of setData() do not take it.
    QMutexLocker locker(&m_writeLock);
    const bool text = command->dataType == CommunicatorCommand::BlockType
                      || command->dataType == CommunicatorCommand::TextType || isTextTag(command->address);
    for (SystemTagInterface *item : qAsConst(m_items)) {
        if (item->address() != command->address)
            continue;
        if (text) {
            // Text ends at the first zero byte, so the bytes "AB", zero, "C" give "AB"; without a
            // zero byte all of the data is used.
            const int end = data.indexOf('\0');
            const QString value = QString::fromLatin1(end < 0 ? data : data.left(end));
            const bool changed = item->setData(value);
            // Done before the result is looked at, so writing the same command name twice runs the
            // command twice although the value changed only once.
            if (item->address() == QLatin1String("S>User_Command"))
                receiveUserCommand(value);
            // An unchanged value ends the write with false. If no item has the address, the loop
            // falls through and the result is true.
            if (!changed)
                return false;
        } else {
            // Shorter data is filled up with zero bytes at the high end: 34 12 (hex) becomes 34 12
            // 00 00, which is 4660. The sign is not extended, so FF FF gives 65535 and not -1;
            // bytes after the fourth are dropped.
            QByteArray bytes = data.left(4);
            bytes.append(QByteArray(4 - bytes.size(), '\0'));
            if (!item->setData(int(qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(bytes.constData())))))
                return false;
        }
    }
    return true;
}

// The tag database gives every system tag's command the double-word type:
// a text tag is told by its own record.
bool SystemTagManager::isTextTag(const QString &address) const
{
    const TagSystem *tags = TagSystem::instance(m_projectKey);
    return tags && tags->getSystemTagDataType(tags->getIdByTagName(address)) == CommunicatorCommand::TextType;
}

// The name must match a stored command exactly. Without a command table, or for an unknown name,
// nothing is emitted and the caller is not told.
void SystemTagManager::receiveUserCommand(const QString &name)
{
    qDebug() << "SystemTagManager::receiveUserCommand " << name;
    if (!m_userCommands)
        return;
    const auto command = m_userCommands->constFind(name);
    if (command != m_userCommands->constEnd())
        emit userCommandAction(command->getSetting());
}

// Only the observer's first command decides which item it joins. An observer without one, or whose
// address fits no item, is attached nowhere.
void SystemTagManager::attachObserver(ConnectObserverInterface *observer)
{
    CommunicatorCommand *command = observer ? observer->commandAt(0) : nullptr;
    if (!command)
        return;
    for (SystemTagInterface *item : qAsConst(m_items)) {
        if (item->address() == command->address)
            item->attachObserver(observer);
    }
}

// Finds the item through the command's present address, so that must still be the one used when
// attaching; otherwise the item keeps the pointer. The count is checked before commandAt(0) is
// asked for.
void SystemTagManager::detachObserver(ConnectObserverInterface *observer)
{
    if (!observer || observer->numberOfCommunicateCommand() < 1)
        return;
    CommunicatorCommand *command = observer->commandAt(0);
    for (SystemTagInterface *item : qAsConst(m_items)) {
        if (command && item->address() == command->address)
            item->detachObserver(observer);
    }
}

void SystemTagManager::clearAllObservers()
{
    for (SystemTagInterface *item : qAsConst(m_items))
        item->clearObservers();
}

// The next value set on each item then counts as a change even if it equals the stored one, so
// observers and bound tags get it again.
void SystemTagManager::forceUpdateSystemTagData()
{
    for (SystemTagInterface *item : qAsConst(m_items))
        item->forceUpdate();
}

// The one-second refresh

void SystemTagManager::refresh()
{
    // The load meter is a widget: a headless runtime has no load figures.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        PerformMeasureLx *measure = PerformMeasureLx::getInstance();
        setData(QStringLiteral("S>Cpu_usage"), measure->getCpu());
        // The shift divides by 1024: a figure of 2048 is published as 2.
        setData(QStringLiteral("S>Ram_left"), measure->getRam() >> 10);
    }
    if (KHost::isPanelRuntime()) {
        publishClock();
        publishStorage();
    }
    // The counter stands still while the saver runs. With a limit of 600, the 600th refresh
    // without a touch turns the saver on.
    if (!m_screenSaverOn) {
        ++m_idleSeconds;
        if (m_idleLimit > 0 && m_idleSeconds >= m_idleLimit)
            turnOnScreenSaver();
    }
}

void SystemTagManager::publishClock()
{
    // Picks the source of the time: the system clock where the panel's clock is set through shell
    // tools, else the clock chip. Both branches deliver whole seconds and a weekday from 1
    // (Monday) to 7 (Sunday).
    const bool systemClock = PanelClock::throughShellTools();
    QDate date;
    QTime time;
    int weekday = 0;
    if (systemClock) {
        const QDateTime now = Clock::instance()->currentDateTime();
        date = now.date();
        time = QTime(now.time().hour(), now.time().minute(), now.time().second());
        weekday = date.dayOfWeek();
    } else {
        tm rtc{};
        KRtc::getRtc(&rtc);
        // A tm counts years from 1900 and months from 0: year 100 and month 0 mean January 2000.
        date = QDate(rtc.tm_year + 1900, rtc.tm_mon + 1, rtc.tm_mday);
        time = QTime(rtc.tm_hour, rtc.tm_min, rtc.tm_sec);
        weekday = KRtc::weekday(&rtc);
        // Sunday is 0 here but 7 in Qt's dayOfWeek(), which the other branch uses.
        if (weekday == 0)
            weekday = 7;
    }
    setData(QStringLiteral("S>R_Second"), time.second());
    setData(QStringLiteral("S>R_Minute"), time.minute());
    setData(QStringLiteral("S>R_Hour"), time.hour());
    const QString fullTime = time.toString(m_timeFormat.isEmpty() ? QStringLiteral("hh:mm:ss") : m_timeFormat);
    setData(QStringLiteral("S>Full_time"), fullTime);
    SystemVariable *variables = systemVariables();
    if (variables)
        variables->updateVariable(variables->makeKey(QStringLiteral("System"), QStringLiteral("Time")), fullTime);
    setData(QStringLiteral("S>R_Year"), date.year());
    setData(QStringLiteral("S>R_Month"), date.month());
    setData(QStringLiteral("S>R_Day"), date.day());
    setData(QStringLiteral("S>WeekDay"), weekday);
    // ISO week number, so the first days of January can still belong to week 52 or 53 of the year
    // before.
    setData(QStringLiteral("S>Week"), date.weekNumber());
    const QString fullDate = date.toString(m_dateFormat.isEmpty() ? QStringLiteral("MM/dd/yy") : m_dateFormat);
    setData(QStringLiteral("S>Full_date"), fullDate);
    setData(QStringLiteral("S>R_Timestamp"), fullDate + QLatin1Char(' ') + fullTime);
    // The date and time are read as local time. Unsigned because the count of seconds outgrows a
    // signed 32-bit number in 2038.
    setData(QStringLiteral("S>R_Timestamp_Unix"), uint(QDateTime(date, time, Qt::LocalTime).toSecsSinceEpoch()));
    if (systemClock) {
        if (variables)
            variables->updateVariable(variables->makeKey(QStringLiteral("System"), QStringLiteral("Date")), fullDate);
    } else {
        // Published before refresh() adds the current second, so the tag shows 0 at the first
        // refresh after a touch.
        setData(QStringLiteral("S>R_Idle_Time"), m_idleSeconds);
    }
    emit currentTime(QDateTime(date, time));
}

// A function set in m_freeSpace takes the place of the device query; storageState() does the same
// with m_storageState.
quint64 SystemTagManager::freeSpace(int deviceType) const
{
    if (m_freeSpace)
        return m_freeSpace(deviceType);
    return KDevice::getInstance()->getFreeSpace(DeviceType(deviceType));
}

StorageState SystemTagManager::storageState(int deviceType) const
{
    if (m_storageState)
        return m_storageState(deviceType);
    return KDevice::getInstance()->getStorageState(DeviceType(deviceType));
}

// Free megabytes are what can be written: none on a storage that is
// read-only or cannot be reached, which is told as such instead.
void SystemTagManager::publishStorage()
{
    const struct
    {
        DeviceType type;
        const char *tag;
    } storages[] = {{UsbDevice, "S>USB_MemoryStick_size"}, {SdDevice, "S>SD_card_size"}, {LocalDevice, "S>Flash_free_size"}};
    for (const auto &storage : storages) {
        const StorageState state = storageState(storage.type);
        // None, a storage that is not there, is no fault, so its free space is still asked for.
        const bool writable = state == StorageState::Writable || state == StorageState::None;
        const int free = writable ? megabytes(freeSpace(storage.type)) : 0;
        setData(QLatin1String(storage.tag), free);
        tellStorageState(storage.type, state);
        // Read-only and unreachable are left out because their 0 MB does not mean full. Without
        // inodes the figure is 0 as well, which leads to the most urgent warning.
        if (storage.type == LocalDevice && (writable || state == StorageState::NoInodes))
            warnOfLowStorage(free, state == StorageState::NoInodes);
    }
}

// Posts a message only when a storage enters a fault, changes to another one or leaves it. A
// storage not seen before counts as writable, so a good one is silent at start. Read-only then
// writable gives two messages; none then writable gives no message.
void SystemTagManager::tellStorageState(int deviceType, StorageState state)
{
    const StorageState told = m_toldStates.value(deviceType, StorageState::Writable);
    const auto isFault = [](StorageState state) {
        return state == StorageState::ReadOnly || state == StorageState::Unreachable || state == StorageState::NoInodes;
    };
    const bool fault = isFault(state);
    const bool wasFault = isFault(told);
    m_toldStates.insert(deviceType, state);
    if (state == told || (!fault && !wasFault))
        return;
    const QString name = deviceType == UsbDevice ? tr("The USB storage")
                         : deviceType == SdDevice ? tr("The SD card")
                                                  : tr("The panel's storage");
    // Each device has its own message owner, the same one removeMessage() is given later. The
    // index needs device types that start at 1: type 1 uses slot 0.
    const QObject *owner = &m_stateMessages[deviceType - 1];
    if (state == StorageState::ReadOnly)
        KHost::postMessage(owner, tr("Storage"), tr("%1 is read-only: nothing can be stored on it").arg(name));
    else if (state == StorageState::Unreachable)
        KHost::postMessage(owner, tr("Storage"), tr("%1 cannot be reached: nothing can be stored on it").arg(name));
    else if (state == StorageState::NoInodes)
        KHost::postMessage(owner, tr("Storage"),
                           tr("%1 is full: no inodes left, no file can be made on it").arg(name));
    else if (state == StorageState::Writable)
        KHost::postMessage(owner, tr("Storage"), tr("%1 can be written again").arg(name));
    else
        // A stick that was read-only or unreachable is gone now.
        KHost::removeMessage(owner);
}

// Called once per refresh, with one counter for both levels. It is not reset when space rises to
// 500 MB or more, so counting goes on from there at the next shortage.
void SystemTagManager::warnOfLowStorage(int flashMb, bool noInodes)
{
    if (flashMb >= ShortStorageMb)
        return;
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    AbstractBuzzerInterface *buzzer = services ? services->buzzerInterface() : nullptr;
    const int before = m_lowStorageTicks++;
    if (flashMb < LowStorageMb) {
        // From zero, 61 calls stay silent and the 62nd warns, then the count starts over. Calls
        // counted at the milder level weigh in: with 200 already counted, a drop below 100 MB
        // warns at once.
        if (before <= 60)
            return;
        m_lowStorageTicks = 0;
        if (buzzer)
            buzzer->makeSound(1000, 2000);
        if (noInodes)
            MessageBoxHook::warning(nullptr, tr("There is no room for another file in the storage!"),
                                    tr("No inodes are left in the storage: no file can be made. \nWe suggest you "
                                       "delete unwanted files."));
        else
            MessageBoxHook::warning(nullptr, tr("There is less space in the storage!"),
                                    tr("There is only %1 MB in the storage. \nWe suggest you delete unwanted data "
                                       "to increase space.")
                                        .arg(flashMb));
        return;
    }
    if (before <= 300)
        return;
    // Advances by two per call in this phase. Messages are posted at counts 301, 303 and so on up
    // to 321, eleven calls in all; the last one also sounds the buzzer and starts over at zero.
    m_lowStorageTicks = before + 2;
    if (before + 1 > 320) {
        if (buzzer)
            buzzer->makeSound(1000, 2000);
        m_lowStorageTicks = 0;
    }
    KHost::postMessage(&m_storageMessage, tr("Please delete unneeded data to increase space."), QString());
    KHost::postMessage(&m_buzzerMessage, tr("There is less space in the storage!"), QString());
}

// Screen saver

// Made on first use, where there are widgets at all.
QWidget *SystemTagManager::screenSaverScreen()
{
    // In a headless runtime the result is null, and the saver then works with the backlight and
    // its signals alone.
    if (!m_screenSaverScreen && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_screenSaverScreen = new ScreenSaverScreen;
        connect(m_screenSaverScreen, &ScreenSaverScreen::touched, this, &SystemTagManager::screenSaverTouch);
    }
    return m_screenSaverScreen.data();
}

// Restarts the idle count. While the saver is on, this has no effect; turnOffScreenSaver() clears
// the count itself.
void SystemTagManager::mousePressed()
{
    if (!m_screenSaverOn && m_idleSeconds > 0)
        m_idleSeconds = 0;
}

void SystemTagManager::turnOnScreenSaver()
{
    if (m_screenSaverOn)
        return;
    if (QWidget *screen = screenSaverScreen()) {
        // The host is offered the screen on the first start only; later starts just raise and show
        // it.
        if (!m_screenHandedOver) {
            m_screenHandedOver = true;
            emit addScreenSaverScreen(screen, QPoint(0, 0));
        }
        screen->raise();
        screen->show();
    }
    m_screenSaverOn = true;
    // Must be read before the backlight is set to 0, as turnOffScreenSaver() gives this value
    // back.
    m_savedBacklight = readIntData(QStringLiteral("S>Backlight"));
    setBackLight(0);
    sendDefaultAction(QStringLiteral("S>Backlight"));
    emit screenSaverOn();
}

void SystemTagManager::turnOffScreenSaver()
{
    if (!m_screenSaverOn)
        return;
    if (m_screenSaverScreen)
        m_screenSaverScreen->hide();
    m_screenSaverOn = false;
    // Without this the count would still be at the limit, and the next refresh would start the
    // saver again.
    m_idleSeconds = 0;
    setBackLight(m_savedBacklight);
    sendDefaultAction(QStringLiteral("S>Backlight"));
    emit screenSaverOff();
}
