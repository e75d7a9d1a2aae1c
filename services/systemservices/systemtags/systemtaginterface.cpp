/*
 * Keeps the value of a system tag as raw bytes and passes changes on to observers, to the
 * connected tag and, for control items, to an action. Info items work outwards: setData stores the
 * value, then tells the observers and writes the connected tag. Control items work inwards: update
 * or bitupdate ends in setData, which emits the default action and may write a cleared or
 * synchronised value back. In both, store decides whether there was a change, and nothing follows
 * when it returns false.
 */
#include "systemtaginterface.h"

#include "abstractcommunicatorcontroller.h"
#include "abstractservicefactory.h"
#include "tagsystem.h"

#include <QAtomicPointer>
#include <QSet>
#include <QtEndian>

namespace {

const QString ChangeScreenAddress = QStringLiteral("S>Change_screen");
const QString LanguageAddress = QStringLiteral("S>Current_language_ID");

// The result has four bytes, low byte first: 258 becomes 02 01 00 00.
QByteArray intBytes(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, reinterpret_cast<uchar *>(bytes.data()));
    return bytes;
}

// The closing zero belongs to the stored value and to what setData compares; textOf drops it
// again.
QByteArray textBytes(const QString &text)
{
    return text.toLatin1() + '\0';
}

// The text of `data` up to its first zero byte.
QString textOf(const QByteArray &data)
{
    const int end = data.indexOf('\0');
    return QString::fromLatin1(end < 0 ? data : data.left(end));
}

qint32 intOf(const QByteArray &data)
{
    // Missing high bytes count as zero, so a single FF reads as 255 and empty data as 0.
    QByteArray bytes = data.left(4);
    bytes.append(QByteArray(4 - bytes.size(), '\0'));
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(bytes.constData()));
}

AbstractCommunicatorController *links()
{
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    return services ? services->communicatorControllerService() : nullptr;
}

// The command of the connected tag into `command`; false, leaving it, when
// the tag has none.
bool takeConnectedCommand(int tagId, CommunicatorCommand &command)
{
    TagSystem *tags = TagSystem::instance();
    bool ok = false;
    if (tags && tagId >= 0) {
        const CommunicatorCommand found = tags->getCommunicatorCommandByIndex(tagId, ok);
        if (ok)
            command = found;
    }
    return ok;
}

// Not owned; read and replaced atomically, because instance() may be called from another thread
// than setInstance().
QAtomicPointer<RtcChangeListener> rtcListener;

} // namespace

// SystemTagInterface

SystemTagInterface::SystemTagInterface(const QString &address, int connectedTagId, QObject *parent)
    : QObject(parent)
    , m_address(address)
    , m_value(4, char(0xFF))
    , m_connectedTagId(connectedTagId)
{
}

QByteArray SystemTagInterface::value() const
{
    // The copy is made under the lock, so a store in another thread cannot change it halfway.
    QMutexLocker locker(&m_valueLock);
    return m_value;
}

// An equal value counts as a change only while m_force is set, and the first store uses the force
// up. With 5 held, another 5 returns false; with the force set it returns true once, then false
// again.
bool SystemTagInterface::store(const QByteArray &bytes, bool equal)
{
    if (equal && !m_force)
        return false;
    QMutexLocker locker(&m_valueLock);
    m_value = bytes;
    m_force = false;
    m_hasValue = true;
    return true;
}

bool SystemTagInterface::setData(int value)
{
    // Numbers are compared, not bytes: a single byte 01 left by the bool overload equals the int 1
    // and stays one byte long.
    return store(intBytes(value), intOf(this->value()) == value);
}

bool SystemTagInterface::setData(unsigned int value)
{
    return store(intBytes(qint32(value)), quint32(intOf(this->value())) == value);
}

bool SystemTagInterface::setData(bool value)
{
    const QByteArray now = this->value();
    return store(QByteArray(1, value ? 1 : 0), !now.isEmpty() && now.at(0) == char(value ? 1 : 0));
}

bool SystemTagInterface::setData(const QString &value)
{
    const QByteArray bytes = textBytes(value);
    return store(bytes, bytes == this->value());
}

int SystemTagInterface::readIntData() const
{
    return TagSystem::QByteArrayToInt(value());
}

void SystemTagInterface::attachObserver(ConnectObserverInterface *observer)
{
    // A second attach of the same observer is ignored, so it is told once per change.
    if (!observer || m_observers.contains(observer))
        return;
    m_observers.append(observer);
    // Not the placeholder of a tag that has had no value yet.
    if (m_hasValue)
        push(observer, value());
}

void SystemTagInterface::detachObserver(ConnectObserverInterface *observer)
{
    m_observers.removeAll(observer);
}

void SystemTagInterface::updateObservers()
{
    // Read once, so that the observers of one round are given the same bytes even if a store comes
    // in between.
    const QByteArray now = value();
    for (ConnectObserverInterface *observer : qAsConst(m_observers))
        push(observer, now);
}

// The observer's own command names the value, as a link names it.
void SystemTagInterface::push(ConnectObserverInterface *observer, const QByteArray &now)
{
    CommunicatorCommand *command = observer->commandAt(0);
    const QString key = command ? command->stringKey() : m_address;
    if (command && command->dataType == CommunicatorCommand::BitType)
        observer->bitupdate(this, key, !now.isEmpty() && now.at(0) != 0);
    else
        observer->update(this, key, now);
}

// SystemInfoTagItem

SystemInfoTagItem::SystemInfoTagItem(const QString &address, int connectedTagId, QObject *parent)
    : SystemTagInterface(address, connectedTagId, parent)
{
    setUpdateCommunicatorCmd(connectedTagId);
}

void SystemInfoTagItem::setUpdateCommunicatorCmd(int tagId)
{
    // The instance needs no check here: takeConnectedCommand returns true only when there is a
    // TagSystem.
    m_linkId = takeConnectedCommand(tagId, m_command) ? TagSystem::instance()->getCommunicatorID(tagId) : -1;
}

bool SystemInfoTagItem::updateConnectedTag()
{
    AbstractCommunicatorController *controller = links();
    if (!hasConnectedTag() || !controller)
        return false;
    QByteArray bytes = value();
    const int size = m_command.getDataSize();
    // The connected tag can be narrower than the value: for a two-byte tag, 258 held as 02 01 00
    // 00 is cut to 02 01. The cut value is stored too, so that value() matches what is sent;
    // passing false for equal makes store accept it.
    if (bytes.size() > size) {
        bytes.truncate(size);
        store(bytes, false);
    }
    return controller->writeOnly(m_linkId, m_command, bytes);
}

bool SystemInfoTagItem::afterChange(bool changed)
{
    if (changed) {
        // Observers come first and so see the full value, before updateConnectedTag may shorten
        // it.
        updateObservers();
        updateConnectedTag();
    }
    return changed;
}

bool SystemInfoTagItem::setData(bool value)
{
    return afterChange(SystemTagInterface::setData(value));
}

bool SystemInfoTagItem::setData(int value)
{
    return afterChange(SystemTagInterface::setData(value));
}

bool SystemInfoTagItem::setData(unsigned int value)
{
    return afterChange(SystemTagInterface::setData(value));
}

bool SystemInfoTagItem::setData(const QString &value)
{
    return afterChange(SystemTagInterface::setData(value));
}

void SystemInfoTagItem::connectkActions(QObject *receiver, const char *slot)
{
    // UniqueConnection makes a repeated call with the same receiver and slot do nothing; otherwise
    // each signal would arrive twice.
    connect(this, SIGNAL(updateDataAction(KACTION_PACKDATA)), receiver, slot, Qt::UniqueConnection);
}

// SystemControlTagItem

SystemControlTagItem::SystemControlTagItem(const QString &address, int connectedTagId, QObject *parent)
    : SystemTagInterface(address, connectedTagId, parent)
{
    setCommunicatorCommand(connectedTagId);
}

void SystemControlTagItem::setCommunicatorCommand(int tagId)
{
    // The count is 0 or 1 and tells writeBack, sendDefaultAction and command() whether m_command
    // came from a connected tag.
    m_commandCount = takeConnectedCommand(tagId, m_command) ? 1 : 0;
}

void SystemControlTagItem::setDefaultActionName(const QString &processor, const QString &action)
{
    m_actionName = processor + QLatin1Char(':') + action;
}

bool SystemControlTagItem::isTagNeedWriteBackInvalidData() const
{
    return address() == ChangeScreenAddress;
}

bool SystemControlTagItem::isTagDontUpdateObserver() const
{
    return address() == ChangeScreenAddress;
}

bool SystemControlTagItem::isTagNeedSyncBack() const
{
    return address() == LanguageAddress;
}

QVariant SystemControlTagItem::getInValidValue() const
{
    return QVariant(address() == ChangeScreenAddress ? 0 : -1);
}

// Asking uses up the flag that setData(int) also reads, so a call here makes the next setData(int)
// drop a pending force.
bool SystemControlTagItem::isTagNeedForceUpdate()
{
    const bool first = m_firstUpdate;
    m_firstUpdate = false;
    return first;
}

void SystemControlTagItem::updateObservers()
{
    if (!isTagDontUpdateObserver())
        SystemTagInterface::updateObservers();
}

// Traced for a screen request: 5 arrives, the action is sent and writeBack clears the tag to 0.
// The 0 read back is a change too, but holds a cleared request, so no action follows. A second 5
// then differs from 0 and is sent again.
bool SystemControlTagItem::afterChange(bool changed)
{
    if (changed) {
        // A cleared request asks for nothing: a clear written again could
        // overwrite the PLC's next request.
        if (!holdsClearedRequest())
            sendDefaultAction();
        updateObservers();
    }
    return changed;
}

bool SystemControlTagItem::holdsClearedRequest() const
{
    return isTagNeedWriteBackInvalidData() && intOf(value()) == getInValidValue().toInt();
}

bool SystemControlTagItem::setData(int value)
{
    // A force set before the first value counts once; later ones do not.
    if (m_firstUpdate)
        m_firstUpdate = false;
    else
        clearForce();
    return afterChange(SystemTagInterface::setData(value));
}

bool SystemControlTagItem::setData(bool value)
{
    return afterChange(SystemTagInterface::setData(value));
}

bool SystemControlTagItem::setData(const QString &value)
{
    return afterChange(SystemTagInterface::setData(value));
}

void SystemControlTagItem::sendDefaultAction()
{
    // Without an action name the rest is skipped as well: the clock listener is not told and
    // nothing is written back.
    if (m_actionName.isEmpty())
        return;
    const QString key = QStringLiteral("KActionService:%1:NONE").arg(m_actionName);
    const QByteArray now = value();
    // The type of the connected command decides between text and number; m_textValued counts only
    // when there is no command.
    const bool text = m_commandCount > 0 ? m_command.dataType == CommunicatorCommand::BlockType : m_textValued;
    // Text travels as a QByteArray, not a QString, and without its closing zero.
    const QVariant parameter = text ? QVariant(textOf(now).toLatin1()) : QVariant(intOf(now));
    KACTION_PACKDATA package;
    package.insert(key, QMap<QString, QVariant>{{m_parameterKey, parameter}});
    if (RtcActionNames::contains(address())) {
        if (RtcChangeListener *listener = RtcChangeListener::instance())
            listener->pushSCTI(this);
    }
    emit defauldAction(package);
    // Comes after the signal, so a directly connected slot has run before the request is cleared.
    writeBack();
}

void SystemControlTagItem::writeBack()
{
    TagSystem *tags = TagSystem::instance();
    AbstractCommunicatorController *controller = links();
    // Needs a connected tag with a command as well as both services; otherwise the value stays
    // local.
    if (tagID() < 0 || !tags || !controller || m_commandCount < 1)
        return;
    const int linkId = tags->getLinkID(tagID());
    if (linkId < 0)
        return;
    QByteArray bytes;
    // A screen request is overwritten with its invalid value, 0, in the tag's own format; the
    // language tag gets the value just taken over. Other addresses return without writing.
    if (isTagNeedWriteBackInvalidData())
        tags->var2ByteArray(tagID(), getInValidValue(), bytes);
    else if (isTagNeedSyncBack())
        bytes = value();
    else
        return;
    // Read back, so that this item learns the cleared value at once: a PLC
    // asking for the same screen again after the clear is a change.
    controller->write(linkId, m_command, bytes);
}

void SystemControlTagItem::connectkActions(QObject *receiver, const char *slot)
{
    connect(this, SIGNAL(defauldAction(KACTION_PACKDATA)), receiver, slot, Qt::UniqueConnection);
}

void SystemControlTagItem::update(QObject *, const QString &key, const QByteArray &data)
{
    // Data is read as text only if the key has three parts and the middle one is the number of
    // BlockType; under another key it is read as a little-endian int.
    const QStringList parts = key.split(QLatin1Char('_'));
    if (parts.size() == 3 && parts.at(1).toInt() == CommunicatorCommand::BlockType)
        setData(textOf(data));
    else
        setData(int(intOf(data)));
}

void SystemControlTagItem::bitupdate(QObject *, const QString &, bool value)
{
    setData(value);
}

CommunicatorCommand *SystemControlTagItem::command()
{
    // The pointer returned is never null, so callers recognise a missing tag by InvalidType. The
    // command belongs to this item.
    if (m_commandCount < 1)
        m_command.dataType = CommunicatorCommand::InvalidType;
    return &m_command;
}

// The clock listener

RtcChangeListener::~RtcChangeListener()
{
    // Clears the entry only if it still names this listener, so that the end of a replaced one
    // does not unregister its successor.
    rtcListener.testAndSetOrdered(this, nullptr);
}

RtcChangeListener *RtcChangeListener::instance()
{
    return rtcListener.loadAcquire();
}

void RtcChangeListener::setInstance(RtcChangeListener *listener)
{
    // Pairs with the acquire in instance(): a thread that sees the pointer also sees what was
    // written to the listener before this call.
    rtcListener.storeRelease(listener);
}

namespace RtcActionNames {

bool contains(const QString &address)
{
    // ForceUpdateRtc looks the address up in a list of its own and ignores one it lacks, so the
    // two lists must hold the same names.
    static const QSet<QString> names{QStringLiteral("S>Year"),   QStringLiteral("S>Month"),
                                     QStringLiteral("S>Day"),    QStringLiteral("S>Hour"),
                                     QStringLiteral("S>Minute"), QStringLiteral("S>Second")};
    return names.contains(address);
}

} // namespace RtcActionNames
