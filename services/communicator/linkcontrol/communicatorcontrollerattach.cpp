// Attaching widgets and other observers to the links, and the registry of
// activation tags.
#include "communicatorcontroller.h"

#include "activatedtaggroup.h"
#include "communicatorinterface.h"
#include "connectobserverinterface.h"
#include "internalmemory.h"
#include "multiconnectinterface.h"
#include "recipetagobservers.h"
#include "systemtagobservers.h"
#include "tagsystem.h"

#include <QDebug>
#include <QSet>
#include <QWidget>

namespace {

// Cross-casts on the run-time type, so an object that does not implement the interface, or a null
// pointer, gives null. Callers use that null as the test for "is not an observer".
ConnectObserverInterface *asObserver(QObject *object)
{
    return dynamic_cast<ConnectObserverInterface *>(object);
}

MultiConnectInterface *asMultiConnect(QObject *object)
{
    return dynamic_cast<MultiConnectInterface *>(object);
}

} // namespace

// The property tag2ID takes precedence over tagID unless it is missing or -1: with tag2ID 12 and
// tagID 57 the result is 12, with tag2ID -1 it is 57. A null object, or one with neither property,
// gives -1, which attachObserverObject takes as "no tag to attach".
int CommunicatorController::getReadingTagID(QObject *obj)
{
    if (!obj)
        return -1;
    const QVariant tag2 = obj->property("tag2ID");
    if (tag2.isValid() && tag2.toInt() != -1)
        return tag2.toInt();
    const QVariant tag = obj->property("tagID");
    return tag.isValid() ? tag.toInt() : -1;
}

void CommunicatorController::attachSystemTagAndRecipeTag(QObject *obj, ConnectObserverInterface *connectObserverInterface,
                                                         int tagID)
{
    updateSystemTags();
    attachSpecialTagObserver(obj, connectObserverInterface, tagID);
}

// The result tells the kind of the tag, not whether an attach took place: true means a system or
// recipe tag, even if no registry instance existed. Callers that get true must not go on to a link
// lookup for that tag.
bool CommunicatorController::attachSpecialTagObserver(QObject *obj, ConnectObserverInterface *observer, int tagID)
{
    if (TagSystem::isSystemID(tagID)) {
        if (SystemTagObservers *systemTags = SystemTagObservers::instance())
            systemTags->attachObserver(observer);
        return true;
    }
    if (TagSystem::isRecipeID(tagID)) {
        RecipeTagObservers *recipes = RecipeTagObservers::instance();
        // Recipe observers are taken only from widgets. Any other object with a recipe tag is
        // passed over, but still counts as handled.
        if (recipes && obj && obj->isWidgetType())
            recipes->attachObserver(observer);
        return true;
    }
    return false;
}

void CommunicatorController::attachObserverObject(QObject *obj)
{
    attachObserverObject(obj, false);
}

// Attaches this one object and does not descend to its children. A multi-connect object is handled
// first, because it can belong to several links at once; any other goes to exactly one place, the
// special registries or the link of its reading tag.
void CommunicatorController::attachObserverObject(QObject *obj, bool isGlobalObject)
{
    if (m_communicators.isEmpty() || !obj)
        return;
    ConnectObserverInterface *observer = asObserver(obj);
    if (!observer)
        return;
    if (MultiConnectInterface *multiConnect = asMultiConnect(obj)) {
        // Each link gets only its own command keys: an object with data on links 1 and 3 is
        // attached to both, each time with that link's list. Links without data or with an empty
        // key list are left out.
        for (auto it = m_communicators.cbegin(); it != m_communicators.cend(); ++it) {
            if (!multiConnect->hadLinkData(it.key()))
                continue;
            const QStringList keys = multiConnect->keys(it.key());
            if (!keys.isEmpty())
                it.value()->attachMultiConnectInterfaceAndCommandKeys(observer, keys);
        }
        // The loop above covers link keys only, so a system or recipe reading tag needs this
        // separate attach.
        const int tagId = getReadingTagID(obj);
        if (TagSystem::isNotNormalTag(tagId))
            attachSystemTagAndRecipeTag(obj, observer, tagId);
        return;
    }
    const int tagId = getReadingTagID(obj);
    if (tagId == -1)
        return;
    if (TagSystem::isNotNormalTag(tagId)) {
        attachSystemTagAndRecipeTag(obj, observer, tagId);
        return;
    }
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return;
    const int linkId = tags->getCommunicatorID(tagId);
    // Stored before the checks below, so that detatchAllObserver can later find the link through
    // this property. An invalid id of -1 is recorded as well.
    obj->setProperty("communicatorID", linkId);
    if (linkId == -1) {
        qDebug() << "attachObserverObject" << "Invalid communicator ID !";
        return;
    }
    CommunicatorInterface *link = m_communicators.value(linkId);
    if (!link)
        return;
    if (isGlobalObject)
        link->attachToGlobal(observer);
    else
        link->attachObserver(observer);
}

void CommunicatorController::attachAllObserverAndCommand(QObject *baseObject)
{
    attachAllObserverAndCommand(baseObject, false);
}

// Walks the tree below baseObject; baseObject itself is not attached. The walk goes deeper through
// children that are not observers and through observers that were attached to a link. Observers
// left by one of the continue statements end their branch.
void CommunicatorController::attachAllObserverAndCommand(QObject *baseObject, bool isGlobalObject)
{
    if (m_communicators.isEmpty() || !baseObject)
        return;
    const QObjectList children = baseObject->children();
    for (QObject *child : children) {
        ConnectObserverInterface *observer = asObserver(child);
        if (!observer) {
            registeredActivatedTags(child);
            attachAllObserverAndCommand(child, isGlobalObject);
            continue;
        }
        const QVariant tag = child->property("tagID");
        if (!tag.isValid())
            continue;
        const int tagId = tag.toInt();
        // attachSpecialTagObserver only attaches, so the system tags are updated here first, as
        // attachSystemTagAndRecipeTag does.
        updateSystemTags();
        if (attachSpecialTagObserver(child, observer, tagId))
            continue;
        TagSystem *tags = TagSystem::instance();
        if (!tags)
            continue;
        const int linkId = tags->getCommunicatorID(tagId);
        // Done before the link of the widget's own tag is checked, because the activation tag is a
        // separate tag and may lie on another link. A widget whose own tag has no link still gets
        // its activation tag registered.
        registeredActivatedTags(child);
        child->setProperty("communicatorID", linkId);
        if (linkId == -1) {
            qDebug() << "Invalid communicator ID !";
            continue;
        }
        CommunicatorInterface *link = m_communicators.value(linkId);
        if (!link)
            continue;
        if (isGlobalObject)
            link->attachToGlobal(observer);
        else
            link->attachObserverAndCommand(observer);
        attachAllObserverAndCommand(child, isGlobalObject);
    }
}

void CommunicatorController::attachListOfObserversAndCommand(QList<QObject *> list, bool isGlobal)
{
    attachListOfObjects(list, isGlobal, true);
}

void CommunicatorController::attachListOfObservers(QList<QObject *> list, bool isGlobal)
{
    attachListOfObjects(list, isGlobal, false);
}

// Shared worker of the two list slots. It handles just the listed objects, without their children,
// and skips an unusable entry without stopping the rest. The two flags together pick one of four
// attach calls of the link.
void CommunicatorController::attachListOfObjects(const QList<QObject *> &list, bool isGlobal, bool withCommand)
{
    for (QObject *object : list) {
        ConnectObserverInterface *observer = object ? asObserver(object) : nullptr;
        if (!observer)
            continue;
        const QVariant tag = object->property("tagID");
        if (!tag.isValid() || tag.toInt() < 0)
            continue;
        // Recipe values are pushed by the recipe runtime, no link reads them.
        if (TagSystem::isRecipeID(tag.toInt())) {
            attachSpecialTagObserver(object, observer, tag.toInt());
            continue;
        }
        // System tags are not diverted like the recipe tags above; they go on to the link that the
        // tag database gives for them.
        TagSystem *tags = TagSystem::instance();
        const int linkId = tags ? tags->getCommunicatorID(tag.toInt()) : -1;
        CommunicatorInterface *link = m_communicators.value(linkId);
        // The screen's detach finds the link by this property.
        object->setProperty("communicatorID", linkId);
        if (linkId == -1 || !link) {
            qDebug() << "Invalie communicator ID !";
            continue;
        }
        if (withCommand) {
            if (isGlobal)
                link->attachToGlobal(observer);
            else
                link->attachObserverAndCommand(observer);
        } else {
            if (isGlobal)
                link->attachObserverToGlobal(observer);
            else
                link->attachObserver(observer);
        }
    }
}

// The link is looked up once, so an unknown id leaves the whole list unattached, with a debug
// message as the only sign.
void CommunicatorController::attachObserversToGlobal(int linkID, QList<ConnectObserverInterface *> observers)
{
    CommunicatorInterface *link = m_communicators.value(linkID);
    if (!link) {
        qDebug() << "CommunicatorController::attachObserverToCommunicator wrong  link id" << linkID;
        return;
    }
    for (ConnectObserverInterface *observer : observers)
        link->attachObserverToGlobal(observer);
}

void CommunicatorController::attachObserverToCommunicator(int linkID, ConnectObserverInterface *observer)
{
    attachObserversToGlobal(linkID, {observer});
}

void CommunicatorController::attachAnimationObservers(QList<QPair<int, QObject *> > list)
{
    // Each pair holds a link id and an object. A pair with a negative id, an unknown link or an
    // object that is no observer is skipped, and the others are still attached.
    for (const auto &pair : qAsConst(list)) {
        CommunicatorInterface *link = pair.first >= 0 ? m_communicators.value(pair.first) : nullptr;
        ConnectObserverInterface *observer = pair.second ? asObserver(pair.second) : nullptr;
        if (link && observer)
            link->attachObserverAndCommand(observer);
    }
}

void CommunicatorController::detatchAllObserver(QObject *parentWidget)
{
    detatchAllObserver(parentWidget, false);
}

// Covers the widgets at any depth below parentWidget, but not parentWidget itself or objects that
// are not widgets. With isGlobalObject set the links keep their observers, while activation tags
// and system tags are still detached.
void CommunicatorController::detatchAllObserver(QObject *parentWidget, bool isGlobalObject)
{
    if (m_communicators.isEmpty() || !parentWidget)
        return;
    const QList<QWidget *> widgets = parentWidget->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        unRegisteredActivatedTags(widget);
        ConnectObserverInterface *observer = asObserver(widget);
        if (!observer)
            continue;
        MultiConnectInterface *multiConnect = asMultiConnect(widget);
        if (!isGlobalObject && !multiConnect) {
            // Relies on the property written at attach time. A widget without it reads as 0, so
            // link 0 is then asked.
            if (CommunicatorInterface *link = m_communicators.value(widget->property("communicatorID").toInt()))
                link->detachObserver(observer);
        } else if (!isGlobalObject) {
            TagSystem *tags = TagSystem::instance();
            // Several tags often share a link, and one detach per link is enough: tags on links 1,
            // 1 and 2 lead to two calls, not three.
            QSet<int> seen;
            const QList<int> tagIds = multiConnect->MultiConnectInterfaceTags();
            for (int tagId : tagIds) {
                const int linkId = tags ? tags->getCommunicatorID(tagId) : -1;
                if (seen.contains(linkId))
                    continue;
                seen.insert(linkId);
                if (CommunicatorInterface *link = m_communicators.value(linkId))
                    link->detachObserver(observer);
            }
        }
        // Attaching to the system tags leaves no mark on the widget, so every observer found is
        // detached here, whatever its tag.
        if (SystemTagObservers *systemTags = SystemTagObservers::instance())
            systemTags->detachObserver(observer);
    }
    // Runs once per call, after all widgets are detached. The early return above skips it.
    InternalMemory::instance()->subScreenClose();
}

// ---- activation tags -------------------------------------------------------

ActivatedTagGroup *CommunicatorController::activatedTagGroup(QObject *obj, bool create)
{
    const QVariant tag = obj->property("activationTag");
    bool statusOk = false;
    const int status = obj->property("activationTagStatus").toInt(&statusOk);
    // Both properties are needed: a status that is missing, not a number or negative means the
    // object takes no part in activation.
    if (!tag.isValid() || !statusOk || status < 0)
        return nullptr;
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return nullptr;
    const int tagId = tag.toInt();
    const int linkId = tags->getCommunicatorID(tagId);
    if (linkId == -1)
        return nullptr;
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, ok);
    // One group serves all activation tags of the same link and kind: a bit tag on link 3 gives
    // "3#Bit", any other type "3#Reg". attatchActivatedTagControllers reads the link id back from
    // the part before the '#', so both must change together.
    const QString key = QString::number(linkId) + QLatin1Char('#')
                        + (command.dataType == CommunicatorCommand::BitType ? QStringLiteral("Bit")
                                                                            : QStringLiteral("Reg"));
    ActivatedTagGroup *group = m_activatedTags.value(key);
    // Detaching passes create as false, so that looking up an unknown group does not bring an
    // empty one into being.
    if (!group && create) {
        group = ActivatedTagGroup::create(this);
        if (group)
            m_activatedTags.insert(key, group);
    }
    return group;
}

void CommunicatorController::registeredActivatedTags(QObject *obj)
{
    if (ActivatedTagGroup *group = activatedTagGroup(obj, true))
        group->attachObserver(obj);
}

// The key is worked out again from the current properties, so these must still lead to the same
// link and kind as at registration for the right group to be found.
void CommunicatorController::unRegisteredActivatedTags(QObject *obj)
{
    if (ActivatedTagGroup *group = activatedTagGroup(obj, false))
        group->detachObserver(obj);
}

// Attaches the groups that exist at the time of the call, so the widgets have to be registered
// first.
void CommunicatorController::attatchActivatedTagControllers()
{
    for (auto it = m_activatedTags.cbegin(); it != m_activatedTags.cend(); ++it) {
        const int linkId = it.key().section(QLatin1Char('#'), 0, 0).toInt();
        // With its commands: a control's activation tag is polled even when
        // no widget of the screen shows that tag.
        if (CommunicatorInterface *link = m_communicators.value(linkId))
            link->attachObserverAndCommand(it.value());
    }
}
