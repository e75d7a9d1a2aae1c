/*
 * Runs the alarm list at run time: it reacts to alarms going on and off, and serves the tables,
 * dialogs and actions that show or change them. An alarm's signal enters alarmItemTriggered or
 * alarmItemUnTriggered, which update the set of triggered rows and then pass the change on to the
 * system tag, history, widgets, buzzer counter and table models. Row, alarm id and position in
 * m_items are the same number, and the persist file uses it too. Items and project settings have
 * to be in place before initRuntime, which restores the saved counts and starts the buzzer timer.
 */
#include "alarmservice.h"

#include "abstracti18nengine.h"
#include "abstractservicefactory.h"
#include "abstractsystemvariable.h"
#include "abstractbuzzerinterface.h"
#include "alarmitem.h"
#include "alarmmanagescreen.h"
#include "alarmnotifybutton.h"
#include "alarmnotifydialog.h"
#include "alarmtablemodels.h"
#include "alarmtexts.h"
#include "buttonbuzzer.h"
#include "khost.h"
#include "kmessagecenter.h"
#include "platform.h"
#include "systemtagaccess.h"
#include "systemtagids.h"
#include "tagsystem.h"

#include <QDebug>
#include <QMetaMethod>

#include <algorithm>

namespace {

constexpr int BuzzerHz = 5800;
constexpr int X86BuzzerHz = 2900;

int currentLanguage()
{
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    return engine->findLocaleIndex(engine->findCurrentLocaleName());
}

QString timeText(const QDateTime &time)
{
    // An invalid time, such as that of an alarm not yet acknowledged, shows as an empty cell.
    return time.isValid() ? time.toString(QStringLiteral("yy-MM-dd hh:mm:ss")) : QString();
}

} // namespace

AlarmService::AlarmService(QObject *parent)
    : KTableModelInterface(parent)
    , m_tableHeads({tr("Alarm Name"), tr("Description"), tr("Ack."), tr("Ack. Time"), tr("Trigger Count"),
                    tr("Enable"), tr("Auto Close"), tr("State"), tr("Condition")})
{
    // Two entries come before the ten numbered groups, but m_groupColors gets ten entries only.
    // Group "1" is thus name index 2 and colour index 0.
    m_groupNames << tr("Group") << QStringLiteral(" ");
    for (int group = 1; group <= 10; ++group) {
        m_groupNames << QString::number(group);
        m_groupColors << QColor();
    }
    initCustomizedWordsTable();
    // The history finds an alarm by its id through pItemAt, which gives null for an id outside the
    // list.
    m_history.setAlarmLookup([this](int alarmId) -> const AlarmItem * { return pItemAt(alarmId); });
    m_historyModel = new AlarmHistoryTableSourceModel(&m_history, this);
    m_currentModel = new AlarmCurrentTableSourceModel(this);
    connect(&m_buzzerTimer, &ClockTimer::timeout, this, &AlarmService::beep);
}

AlarmService::~AlarmService()
{
    qDebug() << "~alarmServie";
    // What was handed over belongs to the receiver; the rest is ours.
    if (m_notifyButton) {
        if (m_notifyButtonAdded)
            emit removeNotifyWdiget(m_notifyButton);
        else
            delete m_notifyButton;
    }
    if (m_manageScreen) {
        if (m_manageScreenAdded)
            emit removeNotifyWdiget(m_manageScreen);
        else
            delete m_manageScreen;
    }
    // Dialogs are handed over as soon as they are created, so none is left to delete here. The
    // QPointer is null for a dialog that its receiver has already destroyed.
    for (const QPointer<AlarmNotifyDialog> &dialog : qAsConst(m_notifyDialogs)) {
        if (dialog)
            emit removeNotifyWdiget(dialog);
    }
    m_notifyDialogs.clear();
    // The history model holds the address of m_history, which is destroyed before QObject deletes
    // its children. Deleting the models here keeps them from outliving it.
    delete m_historyModel;
    delete m_currentModel;
}

void AlarmService::initCustomizedWordsTable()
{
    // The built-in text is the key and its translations start out empty. modifyCustomizedWords
    // accepts these keys alone.
    for (const QString &text : alarmTexts())
        m_customizedWords.insert(text, I18nString());
}

void AlarmService::addAlarmItem(const AlarmItem &item)
{
    // The service works on its own copy, so later changes to the caller's item have no effect
    // here. The copy gets the next free row as its id, and that equality has to hold for every
    // lookup by row.
    auto *live = new AlarmItem(item);
    live->setParent(this);
    live->setAlarmId(m_items.size());
    connect(live, &AlarmItem::alarmTrigger, this, &AlarmService::alarmItemTriggered);
    connect(live, &AlarmItem::alarmUnTrigger, this, &AlarmService::alarmItemUnTriggered);
    m_rowOf.insert(live, m_items.size());
    // An item that is already triggered on arrival gives no signal for it here, so its row is
    // entered by hand.
    if (live->isTriggered())
        m_triggeredRows.insert(m_items.size());
    m_items.append(live);
    m_triggeredTextStale = true;
}

void AlarmService::settingHistorySaveOptions(bool save, SaveMedia media)
{
    m_historySaveFlag = save;
    m_saveMedia = media;
}

// Each setting that doesn't parse or is out of range leaves the earlier value in place. Call it
// before initRuntime, which copies the backup limit into the history once.
void AlarmService::applyProjectSettings(AbstractSystemVariable &settings)
{
    setOperationAccessGroup(settings.systemVariableStringData(OperationAccessGroupSetting));
    setNotifyBlink(settings.systemVariableBoolData(NotifyBlinkSetting));
    bool ok = false;
    const int media = settings.systemVariableStringData(SaveMediaSetting).toInt(&ok);
    // The range is checked before the cast, so m_saveMedia can't take a number outside USB to
    // NoMedia from the project.
    if (ok && media >= USB && media <= NoMedia)
        m_saveMedia = SaveMedia(media);
    const int limit = settings.systemVariableStringData(BackupLimitSetting).toInt(&ok);
    if (ok && limit > 0)
        m_backupLimit = limit;
    const QStringList position = settings.systemVariableStringData(NotifyPositionSetting).split(QLatin1Char(','));
    bool xOk = false;
    bool yOk = false;
    const int x = position.value(0).trimmed().toInt(&xOk);
    const int y = position.value(1).trimmed().toInt(&yOk);
    // "10, 20" gives the point (10, 20), as blanks are trimmed. "10" and "10,20,30" are ignored
    // because there must be exactly two parts.
    if (position.size() == 2 && xOk && yOk)
        m_notifyPosition = QPoint(x, y);
}

void AlarmService::setItemsCommunicatorCommand()
{
    for (AlarmItem *item : qAsConst(m_items))
        item->setCommunicatorCommand();
}

// Collects the alarms whose tag is reached through the given link. Alarms without a tag are
// skipped, and without a tag system the list is empty.
QList<ConnectObserverInterface *> AlarmService::observersAtLink(int linkId) const
{
    QList<ConnectObserverInterface *> observers;
    TagSystem *tags = TagSystem::instance();
    for (AlarmItem *item : m_items) {
        if (!item->hasTag() || !tags)
            continue;
        const int itemLink = tags->getCommunicatorID(item->tagID());
        if (itemLink == -1)
            qDebug() << "Invalie communicator ID !";
        else if (itemLink == linkId)
            observers.append(item);
    }
    return observers;
}

void AlarmService::initRuntime()
{
    // The steps build on each other: the history gets its limits before alarms can add to it, and
    // the saved counts are back before the buzzer timer starts.
    setItemsCommunicatorCommand();
    m_history.initRuntime();
    m_history.setRecordLimit(4000);
    m_history.setBackupLimit(m_backupLimit);
    m_soundActive = false;
    m_soundCount = 0;
    restorePersistData();
    publishActiveCount(numberOfTriggeredAlarm());
    m_buzzerTimer.start(BuzzerPeriodMs);
}

// Each alarm takes the record written for it, wherever the record now sits
// in the file; then the file is written anew in the order of the list.
void AlarmService::restorePersistData()
{
    // The file checks row numbers against this count, so without it the later saves of single rows
    // would be refused.
    m_persistFile.setItemCount(m_items.size());
    if (!m_persistFile.isPersistFileExist()) {
        m_persistFile.createNewPersistFile();
    } else {
        qDebug() << "AlarmService::initRuntime init persistance item data";
        const QList<AlarmPersistFileItem> records = m_persistFile.readAllItems();
        AlarmPersistRecordFinder finder(records);
        for (AlarmItem *item : qAsConst(m_items)) {
            const int found = finder.take(item->alarmId(), AlarmServiceFileFunctions::alarmKeyOf(*item));
            // An alarm without a record, such as one new to the list, keeps the values it was
            // created with.
            if (found < 0)
                continue;
            const AlarmPersistFileItem &record = records.at(found);
            item->setTriggerCount(record.count);
            item->setAck(record.ack != 0);
            // 0 or less stands for no saved time, so it isn't passed on as a date in 1970.
            if (record.ackTime > 0)
                item->setAckTime(record.ackTime);
        }
    }
    // Later saves overwrite a record by its row number, so the file must be in list order before
    // the first alarm triggers.
    QList<AlarmPersistFileItem> records;
    for (int row = 0; row < m_items.size(); ++row)
        records.append(AlarmServiceFileFunctions::recordOf(row, *m_items.at(row)));
    if (!m_persistFile.writeAllItems(records))
        qDebug() << "AlarmService::initRuntime cannot write" << m_persistFile.getAlarmPersistFilePath();
}

AlarmItem *AlarmService::pItemAt(int row) const
{
    // A negative or too large row gives null, which callers such as showNotifyDialog test.
    return m_items.value(row, nullptr);
}

int AlarmService::numberOfTriggeredAlarm() const
{
    return int(m_triggeredRows.size());
}

bool AlarmService::isAck(int row)
{
    return isAlarmItemIndexValid(row) && m_items.at(row)->isAck();
}

QDateTime AlarmService::ackTime(int row)
{
    if (!isAlarmItemIndexValid(row) || m_items.at(row)->ackTimeMSecsSinceEpoch() <= 0)
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(m_items.at(row)->ackTimeMSecsSinceEpoch());
}

bool AlarmService::updateAlarmItemPersistData(int row, AlarmItem *item)
{
    return m_persistFile.writeItem(row, AlarmServiceFileFunctions::recordOf(row, *item));
}

// The row joins the set first, because the count, the notify button and the list of active names
// are all taken from it.
void AlarmService::alarmItemTriggered(AlarmItem *item)
{
    const int row = rowOf(item);
    if (row != -1)
        m_triggeredRows.insert(row);
    const int count = numberOfTriggeredAlarm();
    publishActiveCount(count);
    m_systemVariables.updateTotalTriggeredAlarmCount(count);
    m_systemVariables.updateLastTriggerAlarmName(item->name());
    m_systemVariables.updateLastAlarmTime();
    recordHistory(item, ALARM_ACTIVATED);
    // With widget type 2 the alarm's default action, if it has one, goes out before the change to
    // its screen further down. Type 1 opens a dialog instead.
    if (item->hasDefaultAciton() && item->notifyWidgetType() == 2)
        emit defauldActions(item->actionAt(item->defaultActionIndex()).getSetting());
    updateNotifyButton();
    if (item->notifyWidgetType() == 1)
        createNotifyDialog(item);
    if (item->notifyWidgetType() == 2)
        emit defauldActions(screenChangePack(item->screenId()));
    if (item->useBuzzerNotify())
        addMakeSoundCounter();
    emit activeAlarmCountChange(count);
    // An item that isn't in the list has row -1, which the persist file's index check refuses.
    updateAlarmItemPersistData(row, item);
    m_currentModel->addAlarm(row);
    if (row != -1)
        emit rowChanged(row);
    updateTriggeredString();
}

// Mirrors alarmItemTriggered: the row leaves the set before the count is read. With widget type 2
// the off action is sent in place of a screen change.
void AlarmService::alarmItemUnTriggered(AlarmItem *item)
{
    const int row = rowOf(item);
    m_triggeredRows.erase(row);
    const int count = numberOfTriggeredAlarm();
    publishActiveCount(count);
    recordHistory(item, ALARM_DEACTIVATED);
    if (item->notifyWidgetType() == 2)
        emit defauldActions(item->offAction().action().getSetting());
    updateNotifyButton();
    // The flag is read again here, so it has to be the same as when the alarm triggered; otherwise
    // the counter no longer matches the active alarms.
    if (item->useBuzzerNotify())
        subMakeSoundCounter();
    emit activeAlarmCountChange(count);
    m_currentModel->removeAlarm(row);
    if (row != -1)
        emit rowChanged(row);
    updateTriggeredString();
}

void AlarmService::recordHistory(AlarmItem *item, const QString &information)
{
    // Room is made before the record goes in. With the limit of 4000 set by initRuntime, the
    // halving comes when record 4001 arrives, not when record 4000 is stored.
    if (m_history.items().size() >= m_history.recordLimit())
        m_history.clearFirstHalf();
    if (m_history.needBackup())
        m_history.exportbackupLimitHistoryData(QString(), m_saveMedia);
    m_history.addItem(item, information);
}

// "S>Current_alarm_count", through the system tags once their service runs.
void AlarmService::publishActiveCount(int count)
{
    SystemTagAccess *systemTags = SystemTagAccess::instance();
    // The tag system is asked for only when system tag access exists; if either is missing, the
    // count isn't published.
    TagSystem *tags = systemTags ? TagSystem::instance() : nullptr;
    if (!tags)
        return;
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(CURRENT_ALARM_COUNT, ok);
    QByteArray bytes;
    tags->var2ByteArray(CURRENT_ALARM_COUNT, count, bytes);
    // The value is encoded in any case but sent only if a command was found for the tag.
    if (ok)
        systemTags->write(&command, bytes);
}

void AlarmService::addMakeSoundCounter()
{
    qDebug() << "AlarmService::addMakeSoundCounter()";
    // Counts the active alarms that want the buzzer. With two of them the counter is 2; when one
    // ends it falls to 1 and the sound goes on, and at 0 it stops.
    ++m_soundCount;
    m_soundActive = true;
}

void AlarmService::subMakeSoundCounter()
{
    qDebug() << "AlarmService::subMakeSoundCounter()";
    // initRuntime sets the counter to 0, so an alarm that triggered earlier can end afterwards.
    // This keeps the counter from going below zero.
    if (m_soundCount == 0)
        return;
    if (--m_soundCount == 0)
        m_soundActive = false;
}

void AlarmService::beep()
{
    // The timer is started again before the checks, so a silent period doesn't end the cycle and a
    // later alarm is still heard.
    m_buzzerTimer.start(BuzzerPeriodMs);
    if (!m_soundActive || !m_buzzerOn)
        return;
    AbstractServiceFactory *registry = AbstractServiceFactory::instance();
    AbstractBuzzerInterface *buzzer = registry ? registry->buzzerInterface() : nullptr;
    if (buzzer)
        buzzer->makeSound(BuzzerBeepMs, Platform::getInstance()->isX86HMI() ? X86BuzzerHz : BuzzerHz);
}

KACTION_PACKDATA AlarmService::screenChangePack(int screenId)
{
    // One entry: the full action name leads to a map of its parameters, so screen 5 gives "Screen
    // Num" = 5.
    KACTION_PACKDATA pack;
    pack.insert(QStringLiteral("KActionService:SystemKActionProcessor:ChangeScreen:1"),
                {{QStringLiteral("Screen Num"), screenId}});
    return pack;
}

// Row source

QList<QString> AlarmService::headStrings()
{
    QList<QString> heads;
    for (const QString &head : qAsConst(m_tableHeads))
        heads << customizedWord(head);
    return heads;
}

QColor AlarmService::rowBackgroundColorAt(int row)
{
    if (!isAlarmItemIndexValid(row))
        return QColor();
    // A group id without an entry gives an invalid colour, the same as a group whose colour was
    // never set.
    return m_groupColors.value(m_items.at(row)->groupID());
}

QString AlarmService::dataAt(int row, int column)
{
    if (!isAlarmItemIndexValid(row))
        return QString();
    AlarmItem *item = m_items.at(row);
    switch (column) {
    case 0: return item->i18nName().string(currentLanguage());
    case 1: return item->descriptionString();
    case 2: return customizedWord(item->isAck() ? ALARM_ACK : ALARM_NON_ACK);
    case 3: return timeText(ackTime(row));
    case 4: return QString::number(item->triggerCount());
    case 5: return customizedWord(item->isEnable() ? ALARM_ENABLE : ALARM_DISABLE);
    case 6: return customizedWord(item->isAutoClose() ? ALARM_YES : ALARM_NO);
    case 7: return customizedWord(item->isTriggered() ? ALARM_ACTIVATED : ALARM_DEACTIVATED);
    // The first arg call fills %1 and %2 together, and the second puts the value in the remaining
    // %3. Address A, condition B and value 5 read "A B 5".
    case 8:
        return QStringLiteral("%1 %2 %3")
            .arg(item->command()->address, item->trigger().getConditionString())
            .arg(item->triggerValue());
    }
    return QString();
}

QString AlarmService::detailAt(int row)
{
    return isAlarmItemIndexValid(row) ? m_items.at(row)->descriptionString() : QString();
}

QString AlarmService::getTriggerTime(int row) const
{
    return isAlarmItemIndexValid(row) ? timeText(m_items.at(row)->triggerTime()) : QString();
}

// Actions

void AlarmService::setSupportedKActionList()
{
    m_supportedKActionList << ALARM_ENABLE_ACT << ALARM_MANAGE_SCREEN_ACT << ALARM_CONTROL_PAGE_ACT
                           << ALARM_CLEAR_HISTORY_ACT << ALARM_TO_FTP_ACT << ALARM_BACKUP_HISTORY
                           << ALARM_ENABLE_DISABLE_BUZZER << ALARM_TOGGLE_BUZZER;
}

// Carries out one action by its name; a name not listed here changes nothing. Parameters are
// looked up by key, and a missing boolean counts as false.
void AlarmService::process(QString action, QMap<QString, QVariant> parameters, QString)
{
    bool isLog = false;
    QString description;
    QString trigger;
    unpackLogParameter(parameters, isLog, description, trigger);
    if (action == ALARM_MANAGE_SCREEN_ACT || action == ALARM_CONTROL_PAGE_ACT) {
        // Without a host the page isn't switched, so no screen is created that nobody could see.
        // showManageScreen then gives the message.
        if (hasNotifyHost()) {
            if (action == ALARM_MANAGE_SCREEN_ACT)
                manageScreen()->switchToManagePage();
            else
                manageScreen()->switchToContolPage();
        }
        showManageScreen();
    } else if (action == ALARM_ENABLE_ACT) {
        const QVariant name = parameters.value(ALARM_ENABLE_ACT_NAME);
        if (!name.isValid())
            return;
        const bool enable = parameters.value(ALARM_ENABLE_ACT_BOOL).toBool();
        const int language = currentLanguage();
        // Names are compared in the current language, so the parameter must be given in that
        // language. Every alarm with that name is switched, not just the first.
        for (int row = 0; row < m_items.size(); ++row) {
            if (m_items.at(row)->i18nName().string(language) == name.toString())
                setEnabledAt(row, enable);
        }
    } else if (action == ALARM_CLEAR_HISTORY_ACT) {
        clearAllTriggeredCount();
        m_history.clear();
        // Only a screen that exists already is refreshed; calling manageScreen() here would create
        // one.
        if (m_manageScreen)
            m_manageScreen->updateAll();
    } else if (action == ALARM_TO_FTP_ACT || action == ALARM_BACKUP_HISTORY) {
        m_history.exportHistoryData(QString(), m_saveMedia);
    } else if (action == ALARM_ENABLE_DISABLE_BUZZER) {
        m_buzzerOn = parameters.value(ALARM_ENABLE_ACT_BOOL).toBool();
    } else if (action == ALARM_TOGGLE_BUZZER) {
        m_buzzerOn = !m_buzzerOn;
    }
}

void AlarmService::connectkActions(QObject *receiver, const char *slot)
{
    // The unique connection makes a repeated call with the same receiver and slot harmless: an
    // action still arrives once.
    connect(this, SIGNAL(defauldActions(KACTION_PACKDATA)), receiver, slot, Qt::UniqueConnection);
    connect(this, SIGNAL(notifyActions(KACTION_PACKDATA)), receiver, slot, Qt::UniqueConnection);
}

QString AlarmService::getExportPath()
{
    return m_history.exportPath(m_saveMedia);
}

// The widgets' face

bool AlarmService::isEnable(int row)
{
    return isAlarmItemIndexValid(row) && m_items.at(row)->isEnable();
}

void AlarmService::setEnabledAt(int row, bool enable)
{
    // An unchanged state sends no rowChanged, so views aren't redrawn for nothing.
    if (!isAlarmItemIndexValid(row) || m_items.at(row)->isEnable() == enable)
        return;
    m_items.at(row)->setEnable(enable);
    emit rowChanged(row);
}

void AlarmService::enableAlarmItemAt(int row)
{
    setEnabledAt(row, true);
}

void AlarmService::disableAlarmItemAt(int row)
{
    setEnabledAt(row, false);
}

// Without a display nobody could see the screen: the operator is told so
// instead of seeing nothing happen.
void AlarmService::showManageScreen()
{
    if (!hasNotifyHost()) {
        KHost::postMessage(this, tr("Alarm"), tr("The alarm management screen is not available"));
        return;
    }
    AlarmManageScreen *screen = manageScreen();
    // The screen is handed over once. The flag is set before the signal, so a slot that leads back
    // here doesn't add it again, and it also tells the destructor who owns the screen.
    if (!m_manageScreenAdded) {
        m_manageScreenAdded = true;
        emit addNotifyWdigetAllFillWholeScreen(screen, QPoint(0, 0));
    }
    // The contents are brought up to date before the screen appears; one that is already visible
    // is just raised.
    if (screen->isHidden()) {
        screen->updateAll();
        screen->show();
    }
    screen->raise();
}

void AlarmService::showNotifyDialog(int row)
{
    if (AlarmItem *item = pItemAt(row))
        createNotifyDialog(item);
}

bool AlarmService::isAutoClose(int row)
{
    return isAlarmItemIndexValid(row) && m_items.at(row)->isAutoClose();
}

void AlarmService::setAutoClose(int row, bool autoClose)
{
    if (isAlarmItemIndexValid(row))
        m_items.at(row)->setAutoClose(autoClose);
}

void AlarmService::unTrigger(int row)
{
    if (isAlarmItemIndexValid(row))
        m_items.at(row)->forceUntrigger();
}

void AlarmService::showCustomScreen(int row)
{
    if (isAlarmItemIndexValid(row))
        emit defauldActions(screenChangePack(m_items.at(row)->screenId()));
}

void AlarmService::deletHistory(int index)
{
    m_history.deleteItem(index);
}

void AlarmService::clearHistory()
{
    m_history.clear();
}

void AlarmService::setAck(int row, bool ack)
{
    if (!isAlarmItemIndexValid(row))
        return;
    AlarmItem *item = m_items.at(row);
    // A second acknowledgement ends here, without a new write or signal. Taking one back, with ack
    // false, goes through.
    if (ack && item->isAck())
        return;
    item->setAck(ack);
    updateAlarmItemPersistData(row, item);
    emit rowChanged(row);
}

// The new count is written to the file at once, so it also holds after a restart. False means that
// the row doesn't exist, and callers then skip their refresh.
bool AlarmService::clearAlarmItemTriggeredCount(int row)
{
    if (!isAlarmItemIndexValid(row))
        return false;
    m_items.at(row)->setTriggerCount(0);
    updateAlarmItemPersistData(row, m_items.at(row));
    return true;
}

void AlarmService::clearTriggeredCount(int row)
{
    if (clearAlarmItemTriggeredCount(row))
        m_historyModel->slotDataChanged();
}

// Returns the rows that had a count to clear: counts of 3, 0 and 1 give rows 0 and 2. Rows already
// at zero cause no file write.
QSet<int> AlarmService::clearAllTriggeredCount()
{
    QSet<int> cleared;
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row)->triggerCount() > 0) {
            clearTriggeredCount(row);
            cleared.insert(row);
        }
    }
    if (!cleared.isEmpty())
        m_historyModel->slotDataChanged();
    return cleared;
}

// Goes from a history record to its alarm and clears that alarm's count. -1 means a bad history
// index; otherwise the recorded id is returned, even if no alarm has that row now.
int AlarmService::clearHistoryTriggeredCount(int historyIndex)
{
    const QList<AlarmHistoryItem> records = m_history.items();
    if (historyIndex < 0 || historyIndex >= records.size())
        return -1;
    const int alarmId = records.at(historyIndex).alarmID();
    if (clearAlarmItemTriggeredCount(alarmId))
        emit updateTable();
    return alarmId;
}

// Translates alarm ids into history positions. For id 2 and records of alarms 2, 5 and 2, the
// result is positions 0 and 2.
QSet<int> AlarmService::modifiedHistoryItem(QSet<int> ids)
{
    QSet<int> indexes;
    const QList<AlarmHistoryItem> records = m_history.items();
    for (int index = 0; index < records.size(); ++index) {
        if (ids.contains(records.at(index).alarmID()))
            indexes.insert(index);
    }
    if (!indexes.isEmpty())
        emit updateTable();
    return indexes;
}

QString AlarmService::getTriggeredAlarmString()
{
    // The text is rebuilt only after it has been marked stale. Names follow in row order of the
    // set, each with four blanks after it, the last one included.
    if (m_triggeredTextStale) {
        m_triggeredText.clear();
        for (int row : m_triggeredRows)
            m_triggeredText += dataAt(row, 0) + QStringLiteral("    ");
        m_triggeredTextStale = false;
    }
    return m_triggeredText;
}

void AlarmService::modifyCustomizedWords(const QString &key, const I18nString &text)
{
    // Unknown keys are ignored, so the table keeps just the texts it was set up with.
    if (m_customizedWords.contains(key))
        m_customizedWords[key] = text;
}

void AlarmService::modifyCustomizedWords(const QString &key, const QString &text, int localeIndex)
{
    if (m_customizedWords.contains(key))
        m_customizedWords[key].setString(localeIndex, text);
}

void AlarmService::modifyCustomizedWords(const QMap<QString, I18nString> &words)
{
    for (auto it = words.cbegin(); it != words.cend(); ++it)
        modifyCustomizedWords(it.key(), it.value());
}

QVector<int> AlarmService::i18nStringIds()
{
    QVector<int> ids;
    // Gives each alarm text an id that no earlier one has, and the renewed copy is then stored
    // back in the item. itemText stops at the first match, so of two texts sharing id 7 the second
    // could not be reached.
    const auto collect = [&ids](I18nString text) {
        while (ids.contains(text.getId()))
            text.renewId();
        ids << text.getId();
        return text;
    };
    for (AlarmItem *item : qAsConst(m_items)) {
        item->setI18nName(collect(item->i18nName()));
        item->setDescription(collect(item->description()));
    }
    for (const I18nString &word : qAsConst(m_customizedWords))
        ids << word.getId();
    return ids;
}

// The pointer leads into the live item, so writing through it changes the alarm's own text. Null
// means that no alarm text has the id; the callers then search the customized words.
I18nString *AlarmService::itemText(int id)
{
    for (AlarmItem *item : qAsConst(m_items)) {
        if (item->i18nName().getId() == id)
            return &item->i18nNameRef();
        if (item->description().getId() == id)
            return &item->descriptionRef();
    }
    return nullptr;
}

// Returns a copy, so edits have to go through setI18nString. Reading can still change the table,
// as an empty first-language text is filled from its key and stays filled.
I18nString AlarmService::i18nString(int id)
{
    if (I18nString *text = itemText(id))
        return *text;
    for (auto it = m_customizedWords.begin(); it != m_customizedWords.end(); ++it) {
        if (it.value().getId() != id)
            continue;
        // A fresh table shows the built-in texts in the first language.
        if (it.value().string(0).isEmpty())
            it.value().setString(0, it.key());
        return it.value();
    }
    return I18nString();
}

void AlarmService::setI18nString(int id, int localeIndex, const QString &text)
{
    if (I18nString *itemString = itemText(id)) {
        itemString->setString(localeIndex, text);
        return;
    }
    for (auto it = m_customizedWords.begin(); it != m_customizedWords.end(); ++it) {
        if (it.value().getId() == id) {
            it.value().setString(localeIndex, text);
            return;
        }
    }
}

// Notification

bool AlarmService::hasNotifyHost() const
{
    // This one signal stands for the host, so a receiver that connects just the whole-screen
    // signal doesn't count as a display.
    return isSignalConnected(QMetaMethod::fromSignal(&AlarmService::addNotifyWdiget));
}

void AlarmService::writeEditorSetting(bool blink, bool notifyEnabled, const QPoint &position)
{
    m_notifyEnabled = notifyEnabled;
    // The position is used when the button is first handed over; a button already added stays
    // where it is. The blink setting, in contrast, reaches an existing button at once.
    m_notifyPosition = position;
    setNotifyBlink(blink);
}

void AlarmService::setNotifyBlink(bool blink)
{
    m_notifyBlink = blink;
    if (m_notifyButton)
        m_notifyButton->setBlink(blink);
}

AlarmNotifyButton *AlarmService::notifyButton()
{
    if (!m_notifyButton) {
        m_notifyButton = new AlarmNotifyButton(tr("Alarm"));
        connect(m_notifyButton, &AlarmNotifyButton::clicked, this, &AlarmService::notifyButtonClicked);
        m_notifyButton->resize(100, 60);
        m_notifyButton->setBlink(m_notifyBlink);
        // A new button hasn't been handed over yet. Until updateNotifyButton does so, the
        // destructor deletes it.
        m_notifyButtonAdded = false;
    }
    return m_notifyButton;
}

void AlarmService::updateNotifyButton()
{
    if (!m_notifyEnabled || !hasNotifyHost())
        return;
    AlarmNotifyButton *button = notifyButton();
    // Hand-over comes before the visibility is set, because Qt hides a widget that is given a new
    // parent. At zero active alarms the button is hidden but kept for the next one.
    if (!m_notifyButtonAdded) {
        m_notifyButtonAdded = true;
        emit addNotifyWdiget(button, m_notifyPosition);
    }
    const int count = numberOfTriggeredAlarm();
    button->setCount(count);
    button->update();
    button->setVisible(count > 0);
    if (count > 0)
        button->raise();
}

void AlarmService::notifyButtonClicked()
{
    ButtonBuzzer::keyBeep();
    showManageScreen();
}

AlarmNotifyDialog *AlarmService::notifyDialog(int alarmId) const
{
    // Null if the alarm has had no dialog or its dialog has since been destroyed.
    return m_notifyDialogs.value(alarmId);
}

AlarmNotifyDialog *AlarmService::createNotifyDialog(AlarmItem *item)
{
    if (!hasNotifyHost())
        return nullptr;
    AlarmNotifyDialog *dialog = notifyDialog(item->alarmId());
    // An alarm has at most one dialog: if it triggers again while the old one exists, that one is
    // brought to the front.
    if (dialog) {
        dialog->show();
        dialog->raise();
        return dialog;
    }
    dialog = new AlarmNotifyDialog(item);
    connect(dialog, &AlarmNotifyDialog::buttonClick, this, &AlarmService::notifyDialogButtonClicked);
    // Stored before the signal goes out, so a slot that asks for this alarm's dialog already finds
    // it.
    m_notifyDialogs.insert(item->alarmId(), dialog);
    emit addNotifyWdiget(dialog, NotifyDialogPosition);
    return dialog;
}

void AlarmService::notifyDialogButtonClicked(int btn_index)
{
    ButtonBuzzer::keyBeep();
    // The dialog is known only from sender(), so this works as a slot and a direct call sends no
    // action.
    auto *dialog = qobject_cast<AlarmNotifyDialog *>(sender());
    const AlarmItem *item = dialog ? dialog->alarmItem() : nullptr;
    // Buttons beyond the alarm's own actions beep but send nothing.
    if (item && btn_index >= 0 && btn_index < item->numberOfNotifyDialogActions())
        emit notifyActions(item->notifyDialogActionAt(btn_index).getSetting());
}

void AlarmService::removeNotifyWidget()
{
    if (auto *widget = qobject_cast<QWidget *>(sender()))
        emit removeNotifyWdiget(widget);
}

AlarmManageScreen *AlarmService::manageScreen()
{
    // m_manageScreen stays null until someone asks for the screen. The clear action and the
    // destructor test it directly for that reason.
    m_manageScreen = AlarmManageScreen::instance(this);
    return m_manageScreen;
}
