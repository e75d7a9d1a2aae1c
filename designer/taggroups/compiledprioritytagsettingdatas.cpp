#include "compiledprioritytagsettingdatas.h"

#include "prioritytagsettingdatas.h"
#include "tagsystem.h"

namespace {

CommunicatorCommand commandOf(const TagSystem &tags, int tag)
{
    bool ok = false;
    return tags.getCommunicatorCommandByIndex(tag, ok);
}

} // namespace

void CompiledPriorityTagSettingDatas::compile(const PriorityTagSettingDatas &settings)
{
    m_screenCommands.clear();
    const QSet<int> globalTags = settings.globalTagsHadPTG();
    const QList<int> screens = settings.allScreensHadPTGSetting();
    const TagSystem *tags = TagSystem::instance();
    if (!tags)
        return;

    // A tag the database cannot place on a device has the default command:
    // it is read nowhere, so it is left out.
    const CommunicatorCommand unplaced;
    for (const int screen : screens) {
        QList<CommunicatorCommand> commands;
        for (const int tag : globalTags + settings.screenTagsHadPTG(screen)) {
            const CommunicatorCommand command = commandOf(*tags, tag);
            if (command != unplaced)
                commands.append(command);
        }
        m_screenCommands.insert(screen, commands);
    }
}

bool CompiledPriorityTagSettingDatas::isTagInPTG(int screen, int tag) const
{
    const TagSystem *tags = TagSystem::instance();
    if (!tags)
        return false;
    const CommunicatorCommand command = commandOf(*tags, tag);
    const auto compiled = m_screenCommands.constFind(screen);
    // Commands compare by their keys: address, data type and length.
    return compiled != m_screenCommands.cend() && compiled->contains(command);
}
