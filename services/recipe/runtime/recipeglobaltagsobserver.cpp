/*
 * Turns values arriving for steering tags into calls on the runtime processor. Index tags and
 * row-offset tags live in two separate Steering records that share the same helpers, and update
 * offers each value to both. An address is recognised only through a command that commandAt has
 * already built, so the tag maps must be set and the commands fetched before an update can have an
 * effect.
 */
#include "recipeglobaltagsobserver.h"

#include "reciperuntimeprocessor.h"
#include "recipeservice.h"
#include "tagsystem.h"

RecipeGlobalTagsObserver::RecipeGlobalTagsObserver(RecipeRuntimeProcessor *processor)
    : QObject(processor)
    , m_processor(processor)
{
}

RecipeGlobalTagsObserver::~RecipeGlobalTagsObserver() = default;

void RecipeGlobalTagsObserver::setTags(Steering &steering, const QMap<int, int> &tags)
{
    steering.tagOfGroup = tags;
    // Groups may share a tag, which is listed once: groups 1, 2 and 3 on tags 7, 7 and 9 give the
    // list 7, 9, hence two commands.
    for (int tag : tags) {
        if (!steering.tags.contains(tag))
            steering.tags.append(tag);
    }
}

void RecipeGlobalTagsObserver::setRecipeIndexTagIDMaps(const QMap<int, int> &tags)
{
    setTags(m_index, tags);
}

void RecipeGlobalTagsObserver::setRecipeRowOffsetIndexTagIDMaps(const QMap<int, int> &tags)
{
    setTags(m_offset, tags);
}

CommunicatorCommand *RecipeGlobalTagsObserver::commandAt(int index)
{
    if (index < 0)
        return nullptr;
    // Index tags come first, then offset tags. With 2 index and 3 offset tags, index 3 becomes 1
    // in the offset list, while index 5 becomes 3 and yields null.
    if (index < m_index.tags.size())
        return commandOf(m_index, m_index.tags.at(index));
    index -= m_index.tags.size();
    return index < m_offset.tags.size() ? commandOf(m_offset, m_offset.tags.at(index)) : nullptr;
}

CommunicatorCommand *RecipeGlobalTagsObserver::commandOf(Steering &steering, int tag)
{
    // The lookup inserts a null entry on first use, so a command is built once per tag and later
    // calls return the same pointer. The map keeps ownership.
    auto &command = steering.commands[tag];
    if (!command) {
        bool ok = false;
        TagSystem *tags = TagSystem::instance();
        command = std::make_shared<CommunicatorCommand>(tags ? tags->getCommunicatorCommandByIndex(tag, ok)
                                                             : CommunicatorCommand());
    }
    return command.get();
}

// The key of a value begins with the command's address, up to its first "_".
void RecipeGlobalTagsObserver::update(QObject *, const QString &key, const QByteArray &data)
{
    // A key "D100_4" gives "D100"; a key without an underscore is taken whole.
    const QString address = key.section(QLatin1Char('_'), 0, 0);
    processIndexTagUpdate(address, data);
    processRowOffsetIndexTagUpdate(address, data);
}

QMap<int, int> RecipeGlobalTagsObserver::changedGroups(Steering &steering, const QString &address,
                                                       const QByteArray &data)
{
    int tag = -1;
    for (auto it = steering.commands.cbegin(); it != steering.commands.cend(); ++it) {
        if (it.value() && it.value()->address == address) {
            tag = it.key();
            break;
        }
    }
    TagSystem *tags = TagSystem::instance();
    QMap<int, int> changed;
    if (tag < 0 || !tags)
        return changed;
    // One tag can steer several groups, so the search goes through them all; each group has its
    // own last value.
    for (auto it = steering.tagOfGroup.cbegin(); it != steering.tagOfGroup.cend(); ++it) {
        if (it.value() != tag)
            continue;
        QVariant value;
        tags->byteArray2Var(tag, data, value);
        const int number = value.toInt();
        // The contains test is needed because value() answers 0 for an absent group: without it, a
        // first reading of 0 would pass for a repeat.
        if (steering.lastValue.contains(it.key()) && steering.lastValue.value(it.key()) == number)
            continue;
        steering.lastValue.insert(it.key(), number);
        changed.insert(it.key(), number);
    }
    return changed;
}

void RecipeGlobalTagsObserver::processIndexTagUpdate(const QString &address, const QByteArray &data)
{
    RecipeService *service = RecipeService::existingInstance();
    const QMap<int, int> changed = changedGroups(m_index, address, data);
    for (auto it = changed.cbegin(); service && it != changed.cend(); ++it) {
        // A negative index names no row: the current recipe stays unknown.
        if (it.value() < 0)
            continue;
        const int recipe = service->getRecipeIDByRecipeRowID(it.key(), it.value());
        if (recipe < 0)
            m_processor->resetCurrentRcpIDInRcpGroup(it.key(), it.value());
        else
            m_processor->updateRecipeSelectorsAndObserver(it.key(), recipe, it.value());
        m_processor->indexTagRead(it.key());
    }
}

void RecipeGlobalTagsObserver::processRowOffsetIndexTagUpdate(const QString &address, const QByteArray &data)
{
    const QMap<int, int> changed = changedGroups(m_offset, address, data);
    // Unlike a negative index, a negative offset is passed on to the processor.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        m_processor->changeReciopeRowOffsetIndex(it.key(), it.value());
}
