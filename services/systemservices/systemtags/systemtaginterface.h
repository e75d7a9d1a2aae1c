#ifndef SYSTEMTAGINTERFACE_H
#define SYSTEMTAGINTERFACE_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "kaction.h"
#include "kcontrolinterface.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

// One system tag ("S>..."): its current value (int: 4 bytes little-endian,
// bit: 1 byte, text: ASCII and a zero byte), pushed to the observers that
// watch its address, and the user tag it is bound to (its connected tag).
// A change is a value that differs from the stored one, or any value once
// forceUpdate() was called. Values may be set from any thread; observers
// are called in the thread that made the change.
class SystemTagInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString address READ address WRITE setAddress)
    Q_PROPERTY(int tagID READ tagID)

public:
    SystemTagInterface(const QString &address, int connectedTagId, QObject *parent = nullptr);

    QString address() const { return m_address; }
    void setAddress(const QString &address) { m_address = address; }
    int tagID() const { return m_connectedTagId; }
    QByteArray value() const;

    void forceUpdate() { m_force = true; }
    void attachObserver(ConnectObserverInterface *observer);
    void detachObserver(ConnectObserverInterface *observer);
    void clearObservers() { m_observers.clear(); }

public slots:
    virtual void updateObservers();
    virtual int readIntData() const;
    // Each true when the value changed.
    virtual bool setData(bool value);
    virtual bool setData(int value);
    virtual bool setData(unsigned int value);
    virtual bool setData(const QString &value);

protected:
    void push(ConnectObserverInterface *observer, const QByteArray &now);
    // Stores `bytes` unless equal to the value (and not forced); whether stored.
    bool store(const QByteArray &bytes, bool equal);
    bool forced() const { return m_force; }
    void clearForce() { m_force = false; }

private:
    QList<ConnectObserverInterface *> m_observers;
    QString m_address;
    QByteArray m_value;
    bool m_force = false;
    bool m_hasValue = false;
    mutable QMutex m_valueLock;
    int m_connectedTagId;
};

// A tag the panel sets: each change also goes to its connected user tag,
// through that tag's link, cut to the connected tag's size.
class SystemInfoTagItem : public SystemTagInterface, public KActionSignalEmitter
{
    Q_OBJECT

public:
    SystemInfoTagItem(const QString &address, int connectedTagId, QObject *parent = nullptr);

    void setUpdateCommunicatorCmd(int tagId);
    void setUpdateCommunicatorID(int linkId) { m_linkId = linkId; }
    bool hasConnectedTag() const { return m_linkId >= 0; }
    // Writes the value to the connected tag; false without one or its link.
    bool updateConnectedTag();

    bool setData(bool value) override;
    bool setData(int value) override;
    bool setData(unsigned int value) override;
    bool setData(const QString &value) override;

    void connectkActions(QObject *receiver, const char *slot) override;

signals:
    void updateDataAction(KACTION_PACKDATA action);

private:
    bool afterChange(bool changed);

    CommunicatorCommand m_command;
    int m_linkId = -1;
};

// A tag whose change sends an action ("set the clock", "change the screen",
// ...) to the action processor named in it. Its value comes from writes to
// its own address and from its connected tag, which it observes on that
// tag's link.
class SystemControlTagItem : public SystemTagInterface, public ConnectObserverInterface
{
    Q_OBJECT

public:
    SystemControlTagItem(const QString &address, int connectedTagId, QObject *parent = nullptr);

    void setCommunicatorCommand(int tagId);
    void setDefaultActionName(const QString &processor, const QString &action);
    void setDefaultActionParametorName(const QString &key) { m_parameterKey = key; }
    QString defaultActionName() const { return m_actionName; }
    // A text tag ("S>Set_DateTime", "S>User_Command") without a connected
    // tag sends its text, as it would with a text tag connected.
    void setTextValued(bool text) { m_textValued = text; }

    // "S>Change_screen" writes 0 back to its connected tag after each change
    // to another screen number and never updates its observers; 0 itself
    // asks for no screen. "S>Current_language_ID" copies its value back to
    // the connected tag.
    bool isTagNeedWriteBackInvalidData() const;
    bool isTagDontUpdateObserver() const;
    bool isTagNeedSyncBack() const;
    QVariant getInValidValue() const;
    bool isTagNeedForceUpdate();

    void updateObservers() override;
    bool setData(bool value) override;
    bool setData(int value) override;
    bool setData(const QString &value) override;
    using SystemTagInterface::setData;

    // Sends the default action with the present value.
    void sendDefaultAction();
    void connectkActions(QObject *receiver, const char *slot);

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override;
    int numberOfCommunicateCommand() override { return m_commandCount; }
    bool testAddressHit(const QString &) override { return false; }
    bool isReadonce() override { return m_command.scanTime == 0; }
    bool isBitType() override { return m_command.dataType == CommunicatorCommand::BitType; }
    CommunicatorCommand *commandAt(int) override { return command(); }

signals:
    void defauldAction(KACTION_PACKDATA action);

private:
    bool afterChange(bool changed);
    // The connected tag holds the value written back to clear a request.
    bool holdsClearedRequest() const;
    void writeBack();

    CommunicatorCommand m_command;
    int m_commandCount = 0;
    QString m_parameterKey;
    QString m_actionName;
    bool m_firstUpdate = true;
    bool m_textValued = false;
};

// Where a clock control item reports each change, so that the whole clock
// can follow the PLC; none by default.
class RtcChangeListener
{
public:
    virtual ~RtcChangeListener();
    virtual void pushSCTI(SystemControlTagItem *item) = 0;
    static RtcChangeListener *instance();
    // Not owned; null unregisters.
    static void setInstance(RtcChangeListener *listener);
};

namespace RtcActionNames {
// "S>Year" .. "S>Second".
bool contains(const QString &address);
} // namespace RtcActionNames

#endif // SYSTEMTAGINTERFACE_H
