// The screen controls bound to recipe tags: registered by name, by recipe
// row and by group, and told every change of the values they show.
#include "reciperuntimeprocessor.h"

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "kdialog.h"
#include "krecipeselector.h"
#include "recipeglobaltagsobserver.h"
#include "recipeschema.h"
#include "recipeservice.h"
#include "recipetagaddress.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

namespace {

// Screens attach all their controls before the first values go out.
constexpr int RefreshDelayMs = 200;

// Without an application object the answer is false, so the caller takes the queued way.
bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Builds the address of a row tag: group position 0, field 3 and row 2 give "R>0_3I2".
QString rowKey(int position, int field, int row)
{
    return QStringLiteral("R>%1_%2I%3").arg(position).arg(field).arg(row);
}

// Erases a single matching entry. QMultiMap::remove(key, value) would erase all equal pairs, and
// with them the registrations of a control that was attached more than once.
template<typename Key>
void removeOne(QMultiMap<Key, ConnectObserverInterface *> &map, const Key &key, ConnectObserverInterface *observer)
{
    auto it = map.find(key, observer);
    if (it != map.end())
        map.erase(it);
}

} // namespace

// Where a recipe-tag command of a control points.
struct RecipeRuntimeProcessor::Target
{
    // None covers commands that are no recipe tag and those whose group position does not exist.
    // BadRowTag is an address in row form whose indexes could not be read.
    enum Kind { None, RecipeTag, RowTag, BadRowTag };
    Kind kind = None;
    int group = -1;
    int row = 0;  // absolute: the relative row plus the group's offset
    int field = 0;
};

// The group in an address is a position in the list passed in, and is turned into the group's id
// here. Callers fetch that list once and use it for all commands of a control.
RecipeRuntimeProcessor::Target RecipeRuntimeProcessor::targetOf(const CommunicatorCommand *command,
                                                                const QList<int> &groups) const
{
    using namespace RecipeTagAddress;
    Target target;
    if (!command || !TagSystem::isRecipeTag(command->address))
        return target;
    const int position = groupPositionOf(command->address);
    if (position < 0 || position >= groups.size())
        return target;
    target.group = groups.at(position);
    if (!isRowForm(command->address)) {
        target.kind = Target::RecipeTag;
        return target;
    }
    int unused = 0;
    bool matched = false;
    recipeRowOffsetAddr2Indexs(command->address, unused, target.row, target.field, matched);
    target.kind = matched ? Target::RowTag : Target::BadRowTag;
    // The address holds a row relative to the group's offset, the registry an absolute one: row 2
    // with offset 5 is filed under 7. changeReciopeRowOffsetIndex moves the entries when the
    // offset changes, so a later detach still computes the row they are under.
    target.row += rowOffset(target.group);
    return target;
}

void RecipeRuntimeProcessor::attachObserver(ConnectObserverInterface *observer)
{
    if (!observer)
        return;
    const QList<int> groups = groupIds();
    for (int i = 0; i < observer->numberOfCommunicateCommand(); ++i) {
        const CommunicatorCommand *command = observer->commandAt(i);
        const Target target = targetOf(command, groups);
        if (target.kind == Target::None)
            continue;
        if (target.kind == Target::BadRowTag) {
            // The control gets an empty value for the unreadable address, and its remaining
            // commands are not registered. detachObserver stops at the same command, so it removes
            // just what was entered here.
            observer->update(this, command->address, QByteArray());
            break;
        }
        if (target.kind == Target::RecipeTag) {
            m_addressObservers.insert(command->address, observer);
        } else {
            m_rowObservers[target.group][target.row].insert(target.field, observer);
            QMutexLocker locker(&m_stateMutex);
            // Gives the group an explicit offset of 0 on first use and leaves an existing offset
            // alone. The lock is needed because the offsets, unlike the observer registries, are
            // also read from link threads.
            if (!m_rowOffsets.contains(target.group))
                m_rowOffsets.insert(target.group, 0);
        }
        // One entry per command, not per control: a control with three tags of a group stands here
        // three times, and detaching takes the three away one by one.
        m_groupObservers.insert(target.group, observer);
    }
    // The interface itself is no QObject, so only observers that also derive from it can be
    // watched. m_watched prevents a second connection, which Qt::UniqueConnection cannot do for a
    // lambda. The captured pointer serves as a key in forget and is not dereferenced there, since
    // the control is already being destroyed.
    if (auto *object = dynamic_cast<QObject *>(observer); object && !m_watched.contains(observer)) {
        m_watched.insert(observer);
        connect(object, &QObject::destroyed, this, [this, observer] { forget(observer); });
    }
    scheduleRefresh();
}

// Each command takes away one of its entries: a control attached twice
// stays attached once.
void RecipeRuntimeProcessor::detachObserver(ConnectObserverInterface *observer)
{
    const QList<int> groups = groupIds();
    for (int i = 0; observer && i < observer->numberOfCommunicateCommand(); ++i) {
        const CommunicatorCommand *command = observer->commandAt(i);
        const Target target = targetOf(command, groups);
        if (target.kind == Target::None)
            continue;
        if (target.kind == Target::BadRowTag)
            break;
        if (target.kind == Target::RecipeTag) {
            removeOne(m_addressObservers, command->address, observer);
        } else {
            auto groupRows = m_rowObservers.find(target.group);
            // The row is looked up first because the index operator would create an empty row for
            // a control that was never entered.
            if (groupRows != m_rowObservers.end() && groupRows->contains(target.row))
                removeOne((*groupRows)[target.row], target.field, observer);
        }
        removeOne(m_groupObservers, target.group, observer);
    }
}

// m_watched is kept on purpose: the destroyed connections still exist, and a control attached
// again must not get a second one.
void RecipeRuntimeProcessor::detachAllObserver()
{
    m_addressObservers.clear();
    m_rowObservers.clear();
    m_groupObservers.clear();
}

// A control that is gone: none of its entries may be told again.
void RecipeRuntimeProcessor::forget(ConnectObserverInterface *observer)
{
    // The address of a destroyed control may be reused by a new one, which would not be watched if
    // the old pointer stayed in the set.
    m_watched.remove(observer);
    // keys() returns a separate list, so entries can be removed while it is walked. An address
    // listed twice is harmless: the first removal takes all its entries for this control.
    for (const QString &key : m_addressObservers.keys(observer))
        m_addressObservers.remove(key, observer);
    for (const int group : m_groupObservers.keys(observer))
        m_groupObservers.remove(group, observer);
    for (auto &rows : m_rowObservers) {
        for (auto &fields : rows) {
            for (const int field : fields.keys(observer))
                fields.remove(field, observer);
        }
    }
}

void RecipeRuntimeProcessor::scheduleRefresh()
{
    // The delay runs from the first request and is not restarted, so all controls attached within
    // those 200 ms share one refresh.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QTimer::singleShot(RefreshDelayMs, this, &RecipeRuntimeProcessor::refreshAll);
}

void RecipeRuntimeProcessor::refreshAll()
{
    // Cleared before the work, so a control attached while the values go out schedules another
    // refresh.
    m_refreshScheduled = false;
    const QList<int> groups = groupIds();
    updateObserverAndSetCurrentRcpIDForAllRcpGrp(groups);
    for (int group : groups) {
        if (m_groupObservers.contains(group))
            updateAllRecipeRowTagObserver(group);
    }
}

void RecipeRuntimeProcessor::updateObserver(const int &group, const int &recipe, const int &field, QVariant value)
{
    // Controls live in the GUI thread; a queued call keeps the order.
    if (!onGuiThread()) {
        // The queued call runs after this one has returned, when the caller's references may be
        // gone; it therefore carries its own copies.
        const int g = group, r = recipe, f = field;
        QMetaObject::invokeMethod(this, [this, g, r, f, value] { updateObserver(g, r, f, value); },
                                  Qt::QueuedConnection);
        return;
    }
    if (!m_service)
        return;
    // Tag addresses name the group by position: with the groups 100 and 205, a change in 205 goes
    // to the tags that start with "R>1_".
    const int position = groupIds().indexOf(group);
    if (position < 0)
        return;

    // Tags without a row show the current recipe, so a change to another recipe must not reach
    // them. Row tags are handled further down whichever recipe is current.
    if (recipe == m_service->getRecipeIDByRecipeRowID(group, currentRow(group))) {
        const QString prefix = QStringLiteral("R>%1_").arg(position);
        // A negative field means the whole recipe: `value` is then ignored and each field is
        // fetched from the service.
        if (field < 0) {
            for (const QString &key : m_addressObservers.uniqueKeys()) {
                // The underscore in the prefix keeps group 1 apart from group 12. What follows it
                // is the field, so "R>1_4" gives field 4.
                if (!key.startsWith(prefix))
                    continue;
                QVariant fieldValue;
                m_service->getRecipeFieldValue(group, recipe, key.mid(prefix.size()).toInt(), fieldValue);
                const QByteArray bytes = fieldValue.toByteArray();
                for (ConnectObserverInterface *observer : m_addressObservers.values(key))
                    observer->update(this, key, bytes);
            }
        } else {
            const QString key = prefix + QString::number(field);
            for (ConnectObserverInterface *observer : m_addressObservers.values(key))
                observer->update(this, key, value.toByteArray());
        }
    }

    // Both the service and the registry count rows from the start of the group. A recipe that is
    // not in the group, or whose row no control shows, ends here.
    const int row = m_service->getRecipeRowIDByRecipeID(group, recipe);
    if (row < 0 || !m_rowObservers.value(group).contains(row))
        return;
    const QMultiMap<int, ConnectObserverInterface *> fields = m_rowObservers.value(group).value(row);
    if (field >= 0) {
        for (ConnectObserverInterface *observer : fields.values(field))
            observer->update(this, rowKey(position, field, row), value.toByteArray());
        return;
    }
    QList<QVariant> values;
    m_service->getRecipeVariantList(group, recipe, values);
    for (const int f : fields.uniqueKeys()) {
        for (ConnectObserverInterface *observer : fields.values(f))
            observer->update(this, rowKey(position, f, row), values.value(f).toByteArray());
    }
}

void RecipeRuntimeProcessor::updateObserverAndSetCurrentRcpID(const int &rcpGrpID, const int &rcpID)
{
    if (!m_service)
        return;
    // A recipe that is not in the group leaves the current row as it was.
    const int row = m_service->getRecipeItemIDList(rcpGrpID).indexOf(rcpID);
    if (row >= 0) {
        QMutexLocker locker(&m_stateMutex);
        // Stored before the controls are told, because updateObserver fills the tags without a row
        // only for the recipe at the current row. The lock ends with this block, before any
        // control is called.
        m_currentRows.insert(rcpGrpID, row);
    }
    updateObserver(rcpGrpID, rcpID, -1, QVariant());
}

// Keeps the current row, not the current recipe: with ids 10 and 20 and row 1 current, inserting
// 30 at row 1 makes 30 the current recipe.
void RecipeRuntimeProcessor::updateObserverAndSetCurrentRcpIDForAllRcpGrp(const QList<int> &groups)
{
    for (int group : groups) {
        if (m_groupObservers.contains(group))
            updateObserverAndSetCurrentRcpID(group, m_service->getRecipeIDByRecipeRowID(group, currentRow(group)));
    }
}

void RecipeRuntimeProcessor::updateAllRecipeRowTagObserver(const int &group)
{
    const int position = groupIds().indexOf(group);
    if (!m_service || position < 0)
        return;
    const int offset = rowOffset(group);
    const QMap<int, QMultiMap<int, ConnectObserverInterface *>> rows = m_rowObservers.value(group);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        // A row without a recipe gives an empty list; each field then reads as an invalid value
        // and its controls receive empty bytes, which clears them.
        const QList<QVariant> values = valuesAtRow(group, it.key());
        for (const int field : it->uniqueKeys()) {
            // The offset is taken off again because a control knows its tag by the relative row:
            // registry row 7 with offset 5 is reported as row 2.
            for (ConnectObserverInterface *observer : it->values(field))
                observer->update(this, rowKey(position, field, it.key() - offset), values.value(field).toByteArray());
        }
    }
}

QList<QVariant> RecipeRuntimeProcessor::valuesAtRow(int group, int row) const
{
    QList<QVariant> values;
    const int recipe = m_service->getRecipeIDByRecipeRowID(group, row);
    if (recipe != -1)
        m_service->getRecipeVariantList(group, recipe, values);
    return values;
}

// The controls keep their rows relative to the offset: their entries move
// with it, and show the recipes now under them.
void RecipeRuntimeProcessor::changeReciopeRowOffsetIndex(const int &group, const int &offset)
{
    const int old = rowOffset(group);
    if (offset == old)
        return;
    const int delta = offset - old;
    // The entries are shifted into a new map, since moving them in place could overwrite rows not
    // yet moved. Going from offset 0 to 5 takes row 2 to row 7.
    QMap<int, QMultiMap<int, ConnectObserverInterface *>> moved;
    const auto rows = m_rowObservers.value(group);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        moved.insert(it.key() + delta, it.value());
    if (m_rowObservers.contains(group))
        m_rowObservers.insert(group, moved);
    {
        QMutexLocker locker(&m_stateMutex);
        // Must come before the refill below, which subtracts the stored offset from the moved rows
        // to rebuild the addresses.
        m_rowOffsets.insert(group, offset);
    }
    updateAllRecipeRowTagObserver(group);
}

void RecipeRuntimeProcessor::updateRecipeSelectorsAndObserver(int group, int recipe, int row)
{
    bool shown = false;
    // The list holds guarded pointers, so a selector destroyed with its screen shows up as null.
    for (KRecipeSelector *selector : qAsConst(m_selectors)) {
        if (selector && selector->getRecipeGroupID() == group) {
            shown = true;
            selector->setRecipeItemRowID(row);
        }
    }
    // A selector's choice reports itself; without one the runtime takes it.
    if (!shown)
        updateObserverAndSetCurrentRcpID(group, recipe);
}

void RecipeRuntimeProcessor::setRecipeSelector(QWidget *root)
{
    if (!root || !m_service)
        return;
    // A root that is not a KDialog replaces the selectors of the previous screen; a KDialog adds
    // its own to them.
    if (!qobject_cast<KDialog *>(root))
        m_selectors.clear();
    m_selectors.removeAll(nullptr);
    for (KRecipeSelector *selector : root->findChildren<KRecipeSelector *>()) {
        if (m_selectors.contains(selector))
            continue;
        connect(selector, &KRecipeSelector::setRcpGrpID_RcpID_Change, this,
                &RecipeRuntimeProcessor::updateObserverAndSetCurrentRcpID, Qt::UniqueConnection);
        selector->setRecipeService(m_service, false);
        const int group = selector->getRecipeGroupID();
        {
            // Showing the initial recipe is not a choice by the operator: with signals on, it
            // could come back through the connection made above.
            const QSignalBlocker blocker(selector);
            selector->setRecipeItemID(m_service->getRecipeIDByRecipeRowID(group, qMax(0, currentRow(group))));
        }
        m_selectors.append(selector);
    }
    const QMap<int, QMap<int, QVariant>> groups = m_service->getRecipeGroupDataMapDataCache();
    // Runs over the whole list, so with a popup the selectors of the screen below are given their
    // tag again. Groups without an index tag yield -1 and are skipped.
    for (KRecipeSelector *selector : qAsConst(m_selectors)) {
        const int indexTag = groups.value(selector->getRecipeGroupID()).value(RcpIndexTagIDIndex, -1).toInt();
        if (indexTag >= 0)
            selector->setGlobalRecipeIndexTag(indexTag);
    }
    scheduleRefresh();
}

// Brings the three kinds of views up to date: controls of the current recipe, controls bound to
// rows, and the table model. Call it after the change is stored, since the values are read back
// from the service.
void RecipeRuntimeProcessor::refreshGroup(int group)
{
    updateObserverAndSetCurrentRcpIDForAllRcpGrp({group});
    updateAllRecipeRowTagObserver(group);
    m_tableModels.dataChanged({group});
}

// The cache is asked again after the initialisation, because initData does not hand the model over
// here. Without a service the model starts from an empty name list.
KTableModelInterface *RecipeRuntimeProcessor::recipeTableModel(int group)
{
    if (KTableModelInterface *model = m_tableModels.recipeTableModel(group))
        return model;
    m_tableModels.initData(group, m_service ? m_service->getRecipeItemListDataCache(-1, group) : QStringList());
    return m_tableModels.recipeTableModel(group);
}

void RecipeRuntimeProcessor::notifyUpdateRecipeData(const int &group, const int &recipe, const int &field)
{
    emit updateRcpDataSignal(group, recipe, field);
}

QList<ConnectObserverInterface *> RecipeRuntimeProcessor::observersAtLink(int link)
{
    TagSystem *tags = TagSystem::instance();
    if (!m_service || !tags)
        return {};
    // Both maps go from group id to tag id. A group whose index tag is on link 1 and offset tag on
    // link 2 appears in the first map for link 1 and in the second for link 2.
    QMap<int, int> indexTags;
    QMap<int, int> offsetTags;
    const QMap<int, QMap<int, QVariant>> records = m_service->getRecipeGroupDataMapDataCache();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const int index = it->value(RcpIndexTagIDIndex, -1).toInt();
        const int offset = it->value(RcpRowOffsetTagIDIndex, -1).toInt();
        if (index >= 0 && tags->getLinkID(index) == link)
            indexTags.insert(it.key(), index);
        if (offset >= 0 && tags->getLinkID(offset) == link)
            offsetTags.insert(it.key(), offset);
    }
    if (indexTags.isEmpty() && offsetTags.isEmpty())
        return {};
    // Each call creates a new observer that serves all groups found on the link.
    auto *observer = new RecipeGlobalTagsObserver(this);
    observer->setRecipeIndexTagIDMaps(indexTags);
    observer->setRecipeRowOffsetIndexTagIDMaps(offsetTags);
    return {observer};
}
