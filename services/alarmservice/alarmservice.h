#ifndef ALARMSERVICE_H
#define ALARMSERVICE_H

#include "abstractalarmservice.h"
#include "alarmhistory.h"
#include "alarmpersistfile.h"
#include "alarmsystemvariablewriter.h"
#include "clock.h"
#include "ftpsupportinterface.h"
#include "kaction.h"
#include "kactionprocessor.h"
#include "kcontrolinterface.h"
#include "ktablemodelinterface.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <set>

class AbstractSystemVariable;
class AlarmCurrentTableSourceModel;
class AlarmHistoryTableSourceModel;
class AlarmItem;
class AlarmManageScreen;
class AlarmNotifyButton;
class AlarmNotifyDialog;
class CommunicatorInterface;
class ConnectObserverInterface;

// The project's alarms. The host adds the items, binds them to their links
// and calls initRuntime last. When an alarm goes on the service publishes
// the active count ("S>Current_alarm_count" and the "Alarm" system
// variables), trims and backs up the history when due and records the
// event, sends the alarm's default or screen-change action, counts buzzer
// alarms, writes the alarm's persist record and lists it in the current
// alarms; going off mirrors that (off action, no persist write). While a
// buzzer alarm is active the buzzer beeps 1 s every 2 s.
//
// It is also the row source of the all-alarms table (nine columns), the
// action processor "AlarmService", the alarm interface of widgets and the
// folder the FTP service takes the exported history from. GUI thread only.
//
// While alarms are active it shows the notification button with their
// count, a notification dialog for alarms that ask for one, and, when
// asked, the management screen. It hands these widgets to whoever shows
// them (addNotifyWdiget, addNotifyWdigetAllFillWholeScreen), which owns
// them from then on; without a receiver of those signals (a process with
// no display) it makes none.
class AlarmService : public KTableModelInterface,
                     public KActionProcessor,
                     public KActionSignalEmitter,
                     public AbstractAlarmService,
                     public FtpSupportInterface
{
    Q_OBJECT
    Q_INTERFACES(KActionSignalEmitter)

public:
    // Where history exports and backups go.
    enum SaveMedia { USB = 0, SD = 1, Local = 2, NoMedia = 3 };

    static constexpr int BuzzerPeriodMs = 2000;
    static constexpr int BuzzerBeepMs = 1000;
    // The project's settings (system settings record) the host applies: the
    // access group of the operations on the management screen (none: every
    // operator may), whether the notification button blinks ("true"), the
    // medium of history exports and backups (a SaveMedia number), the
    // number of events after which the history is backed up, and where the
    // notification button stands ("x,y"). A setting left out, or out of
    // range, keeps the service's default.
    static inline const QString OperationAccessGroupSetting = QStringLiteral("alarm_operation_access_group");
    static inline const QString NotifyBlinkSetting = QStringLiteral("alarm_notify_blink");
    static inline const QString SaveMediaSetting = QStringLiteral("alarm_save_media");
    static inline const QString BackupLimitSetting = QStringLiteral("alarm_backup_limit");
    static inline const QString NotifyPositionSetting = QStringLiteral("alarm_notify_position");
    static inline const QPoint NotifyDialogPosition{150, 140};

    explicit AlarmService(QObject *parent = nullptr);
    ~AlarmService() override;

    // Loading, in this order: items and settings, link binding, initRuntime.
    // Keeps a copy of `item` as the alarm with the next id (its row).
    void addAlarmItem(const AlarmItem &item);
    void settingHistorySaveOptions(bool save, SaveMedia media);
    // The settings above, from the project's system settings.
    void applyProjectSettings(AbstractSystemVariable &settings);
    void setBuzzer(bool on) { m_buzzerSetting = on; }
    void setGroupNames(const QStringList &names) { m_groupNames = names; }
    QStringList groupNames() const { return m_groupNames; }
    void setGroupColors(const QList<QColor> &colors) { m_groupColors = colors; }
    QList<QColor> groupColors() const { return m_groupColors; }
    QString operationAccessGroup() const { return m_operationAccessGroup; }
    void setOperationAccessGroup(const QString &group) { m_operationAccessGroup = group; }
    int historyBackupLimit() const { return m_backupLimit; }
    void setHistoryBackupLimit(int limit) { m_backupLimit = limit; }
    SaveMedia historySaveMedia() const { return m_saveMedia; }
    void setItemsCommunicatorCommand();
    // The items whose tag is served by the link.
    QList<ConnectObserverInterface *> observersAtLink(int linkId) const;
    // Restores counts and acknowledgements, loads the history, starts the buzzer rhythm.
    void initRuntime();

    const QList<AlarmItem *> &items() const { return m_items; }
    int numberOfAlarmItems() const { return m_items.size(); }
    // The live item of a row; null outside the list.
    AlarmItem *pItemAt(int row) const;
    bool isAlarmItemIndexValid(int row) const { return row >= 0 && row < m_items.size(); }
    int numberOfTriggeredAlarm() const;
    bool isAck(int row);
    QDateTime ackTime(int row);

    AlarmHistory *historyLog() { return &m_history; }
    AlarmCurrentTableSourceModel *currentModel() const { return m_currentModel; }
    AlarmHistoryTableSourceModel *historyModel() const { return m_historyModel; }
    bool isBuzzerOn() const { return m_buzzerOn; }
    bool isSoundActive() const { return m_soundActive; }

    // Writes the persist record of the item in `row`.
    bool updateAlarmItemPersistData(int row, AlarmItem *item);
    bool clearAlarmItemTriggeredCount(int row);

    // KTableModelInterface: one row per alarm.
    int rowCount() override { return m_items.size(); }
    int columnCount() override { return m_tableHeads.size(); }
    QList<QString> headStrings() override;
    QColor rowBackgroundColorAt(int row) override;
    bool isCustomRowBackground(int row) override { return isAlarmItemIndexValid(row); }
    QString dataAt(int row, int column) override;
    QString detailAt(int row) override;
    // The trigger time as "yy-MM-dd hh:mm:ss"; empty without one.
    QString getTriggerTime(int row) const;

    // KActionProcessor
    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString argument) override;
    QString kActionProcessorName() override { return QStringLiteral("AlarmService"); }
    QString kActionProcessorDescription() override { return tr("Alarm Service"); }
    // KActionSignalEmitter: both pack signals, once per receiver and slot.
    void connectkActions(QObject *receiver, const char *slot) override;
    // FtpSupportInterface: the export folder of the save medium.
    QString getExportPath() override;

    // AbstractAlarmService
    bool isEnable(int row) override;
    void enableAlarmItemAt(int row) override;
    void disableAlarmItemAt(int row) override;
    void showManageScreen() override;
    bool isAutoClose(int row) override;
    void setAutoClose(int row, bool autoClose) override;
    void unTrigger(int row) override;
    void showNotifyDialog(int row) override;
    void showCustomScreen(int row) override;
    void deletHistory(int index) override;
    void clearHistory() override;
    void setAck(int row, bool ack) override;
    void clearTriggeredCount(int row) override;
    QSet<int> clearAllTriggeredCount() override;
    int clearHistoryTriggeredCount(int historyIndex) override;
    QSet<int> modifiedHistoryItem(QSet<int> ids) override;
    // The triggered alarms' texts in row order, made when asked after a change.
    QString getTriggeredAlarmString() override;
    void updateTriggeredString() override { m_triggeredTextStale = true; }

    // Customized words: replacements of the built-in texts per language.
    void modifyCustomizedWords(const QString &key, const I18nString &text);
    void modifyCustomizedWords(const QString &key, const QString &text, int localeIndex);
    void modifyCustomizedWords(const QMap<QString, I18nString> &words);

    // The multi-language texts by id, for the editor's text tools: the
    // alarms' names and descriptions in list order, then the customized
    // words. The ids are made unique first, renewing repeated ones.
    QVector<int> i18nStringIds();
    I18nString i18nString(int id);
    void setI18nString(int id, int localeIndex, const QString &text);

    // The pack that shows a screen through the system action processor.
    static KACTION_PACKDATA screenChangePack(int screenId);

    // Notification: the editor's settings, the button (made on first need),
    // one dialog per alarm, the management screen (made on first use).
    void writeEditorSetting(bool blink, bool notifyEnabled, const QPoint &position);
    void setNotifyBlink(bool blink);
    bool isNotifyBlink() const { return m_notifyBlink; }
    bool isNotifyEnabled() const { return m_notifyEnabled; }
    QPoint notifyPosition() const { return m_notifyPosition; }
    AlarmNotifyButton *notifyButton();
    // Hands the button over when it was not yet and shows the active count,
    // hiding the button at 0. The host calls it once it takes the widgets.
    void updateNotifyButton();
    AlarmNotifyDialog *createNotifyDialog(AlarmItem *item);
    AlarmNotifyDialog *notifyDialog(int alarmId) const;
    AlarmManageScreen *manageScreen();

signals:
    void activeAlarmCountChange(int num);
    void defauldActions(KACTION_PACKDATA pack);
    void notifyActions(KACTION_PACKDATA pack);
    void addNotifyWdiget(QWidget *widget, QPoint position);
    void addNotifyWdigetAllFillWholeScreen(QWidget *widget, QPoint position);
    void removeNotifyWdiget(QWidget *widget);

public slots:
    void alarmItemTriggered(AlarmItem *item);
    void alarmItemUnTriggered(AlarmItem *item);
    void notifyButtonClicked();
    void notifyDialogButtonClicked(int btn_index);
    void removeNotifyWidget();

private:
    void initCustomizedWordsTable();
    void restorePersistData();
    void recordHistory(AlarmItem *item, const QString &information);
    void publishActiveCount(int count);
    void addMakeSoundCounter();
    void subMakeSoundCounter();
    void beep();
    void setEnabledAt(int row, bool enable);
    // The item text with `id`, or null.
    I18nString *itemText(int id);
    // Whether someone takes the notification widgets.
    bool hasNotifyHost() const;
    // The item's row, -1 for an item not in the list.
    int rowOf(const AlarmItem *item) const { return m_rowOf.value(item, -1); }

    QList<AlarmItem *> m_items;
    QHash<const AlarmItem *, int> m_rowOf;
    // Kept as alarms go on and off, so that an event costs the same
    // whatever the number of alarms.
    std::set<int> m_triggeredRows;
    AlarmHistory m_history;
    bool m_historySaveFlag = false;
    bool m_buzzerSetting = false;
    SaveMedia m_saveMedia = NoMedia;
    QStringList m_tableHeads;
    QStringList m_groupNames;
    QList<QColor> m_groupColors;
    AlarmHistoryTableSourceModel *m_historyModel = nullptr;
    AlarmCurrentTableSourceModel *m_currentModel = nullptr;
    int m_backupLimit = 4000;
    bool m_soundActive = false;
    bool m_buzzerOn = true;
    int m_soundCount = 0;
    QString m_triggeredText;
    bool m_triggeredTextStale = true;
    AlarmServiceFileFunctions m_persistFile;
    AlarmSystemVariableWritter m_systemVariables;
    ClockTimer m_buzzerTimer;
    QPointer<AlarmNotifyButton> m_notifyButton;
    QPointer<AlarmManageScreen> m_manageScreen;
    bool m_notifyEnabled = true;
    bool m_notifyBlink = false;
    bool m_notifyButtonAdded = false;
    bool m_manageScreenAdded = false;
    QPoint m_notifyPosition{350, 10};
    QHash<int, QPointer<AlarmNotifyDialog>> m_notifyDialogs;
    QString m_operationAccessGroup;
};

#endif // ALARMSERVICE_H
