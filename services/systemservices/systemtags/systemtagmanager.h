#ifndef SYSTEMTAGMANAGER_H
#define SYSTEMTAGMANAGER_H

#include "kaction.h"
#include "kcontrolinterface.h"
#include "platforminterface.h"
#include "screensaverscreen.h"
#include "systemtagaccess.h"
#include "systemtagobservers.h"
#include "systemtagsettings.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>

class ClockTimer;
class ConnectObserverInterface;
class KDataStream;
class SystemControlTagItem;
class SystemTagInterface;
class QWidget;

// The system tags ("S>...") of the running project: one item per tag the
// project's settings stream names (information items the panel sets,
// control items whose change sends an action), refreshed once a second
// (clock, storage, CPU and RAM), the screen saver, and the way in for the
// links: reads attach observers here, writes go to write(). Registers
// itself as the links' system tag access and observers while it lives.
// Lives in the GUI thread; write() may come from a link's thread.
class SystemTagManager : public QObject,
                         public KActionSignalEmitter,
                         public SystemTagAccess,
                         public SystemTagObservers
{
    Q_OBJECT

public:
    static SystemTagManager *instance(const QString &projectKey);
    static SystemTagManager *instance() { return s_instance; }
    static void drop();

    // Free space in bytes of a storage device (DeviceType: 1 USB, 2 SD,
    // 3 the panel's flash); KDevice unless set.
    using FreeSpaceLookup = std::function<quint64(int deviceType)>;
    void setFreeSpaceLookup(FreeSpaceLookup lookup) { m_freeSpace = std::move(lookup); }
    // Whether a storage device can be written; KDevice unless set. A
    // storage that is read-only or cannot be reached shows 0 MB free and
    // is told once in the message center, and again when it is writable.
    using StorageStateLookup = std::function<StorageState(int deviceType)>;
    void setStorageStateLookup(StorageStateLookup lookup) { m_storageState = std::move(lookup); }

    bool init();
    void streamImport(KDataStream &stream);
    void streamExport(KDataStream &stream) const;
    // The settings stream of the compiled project, "compile/systemtags";
    // false when the project has none, whose system tags then connect to
    // no user tag.
    bool importProjectSettings();
    void initUserCommand(QMap<QString, KAction> *commands) { m_userCommands = commands; }
    void connectkActions(QObject *receiver, const char *slot) override;

    static bool isValidSystemId(int id) { return id >= 20000 && id <= 21000; }
    bool isSystemTagAddress(const QString &address) const override;
    bool write(const CommunicatorCommand *command, const QByteArray &data) override;
    void attachObserver(ConnectObserverInterface *observer) override;
    void detachObserver(ConnectObserverInterface *observer) override;
    void clearAllObservers();
    void forceUpdateSystemTagData() override;

    int readIntData(const QString &address) const;
    QList<QObject *> getControlTags() const;
    QList<int> getControlTagTagIDs() const;
    int getConnectTagID(int id) const;
    bool setConnectTagID(int id, int tagId);
    bool setTagInfo(int id, bool log, const QString &comment);
    bool isTagNeedLog(int id) const;
    QString getTagUserLogComment(int id) const;
    QList<SystemTagInterface *> items() const { return m_items; }

    bool setData(const QString &address, bool value);
    bool setData(const QString &address, int value);
    bool setData(const QString &address, unsigned int value);
    bool setData(const QString &address, const QString &value);

    void setActiveAlarmCount(int count) { setData(QStringLiteral("S>Current_alarm_count"), count); }
    void setCurrentUser(const QString &user) { setData(QStringLiteral("S>Current_USER"), user); }
    void setCurrentUserSecurityGroupList(const QString &groups)
    {
        setData(QStringLiteral("S>Current_user_security_group_list"), groups);
    }
    void setIPAddress(const QString &ip) { setData(QStringLiteral("S>IP_Address"), ip); }
    void setBackLight(int level) { setData(QStringLiteral("S>Backlight"), level); }
    void setCurrentScreenID(int id) { setData(QStringLiteral("S>Current_screen"), id); }
    void setCurrentScreenName(const QString &name) { setData(QStringLiteral("S>Current_screen_name"), name); }
    void setChangeScreenTime(int ms) { setData(QStringLiteral("S>Change_screen_time"), ms); }
    void setBuzzBit(bool on) { setData(QStringLiteral("S>Buzzer_enable_bit"), on); }
    void setCurrentLanguageID(int index);
    // The language's name has no tag of its own.
    void setCurrentLanguageName(const QString &) {}
    void sendDefaultAction(const QString &address);

    // The one-second refresh; the timer calls it in the panel runtime.
    void refresh();

    // Screen saver: the black window over everything and the backlight off,
    // until a touch or a key.
    void turnOnScreenSaver();
    void turnOffScreenSaver();
    bool isScreenSaverOn() const { return m_screenSaverOn; }
    int idleSeconds() const { return m_idleSeconds; }
    void setIdleLimit(int seconds) { m_idleLimit = seconds; }
    QWidget *screenSaverScreen();

public slots:
    void deviceInIO(int device, int, bool active);
    void mousePressed();
    void screenSaverTouch() { turnOffScreenSaver(); }

signals:
    void addScreenSaverScreen(QWidget *screen, QPoint position);
    void userCommandAction(KACTION_PACKDATA action);
    void currentTime(QDateTime time);
    void screenSaverOn();
    void screenSaverOff();

private:
    explicit SystemTagManager(const QString &projectKey);
    ~SystemTagManager() override;

    void initAllTags();
    void initSystemTagInterfaces();
    void receiveUserCommand(const QString &name);
    // Whether the system tag at `address` holds text.
    bool isTextTag(const QString &address) const;
    void publishClock();
    void publishStorage();
    void warnOfLowStorage(int flashMb, bool noInodes);
    StorageState storageState(int deviceType) const;
    void tellStorageState(int deviceType, StorageState state);
    quint64 freeSpace(int deviceType) const;
    template <typename Value>
    bool setAll(const QString &address, Value value);

    QHash<int, SystemTagSettings> m_settings;
    QList<SystemTagInterface *> m_items;
    QString m_projectKey;
    bool m_screenSaverOn = false;
    int m_idleSeconds = 0;
    int m_idleLimit = 0;
    int m_savedBacklight = 0;
    QMutex m_writeLock;
    QPointer<ScreenSaverScreen> m_screenSaverScreen;
    bool m_screenHandedOver = false;
    QMap<QString, KAction> *m_userCommands = nullptr;
    int m_streamExtra = 0;
    ClockTimer *m_refreshTimer = nullptr;
    QString m_timeFormat;
    QString m_dateFormat;
    int m_lowStorageTicks = 0;
    FreeSpaceLookup m_freeSpace;
    StorageStateLookup m_storageState;
    // Per storage device: its state as last told, and the owner of its entry.
    QHash<int, StorageState> m_toldStates;
    QObject m_stateMessages[3];
    // The owners of the two low-storage messages.
    QObject m_storageMessage;
    QObject m_buzzerMessage;

    static SystemTagManager *s_instance;
};

#endif // SYSTEMTAGMANAGER_H
