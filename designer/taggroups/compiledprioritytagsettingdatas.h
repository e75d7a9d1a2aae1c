#ifndef COMPILEDPRIORITYTAGSETTINGDATAS_H
#define COMPILEDPRIORITYTAGSETTINGDATAS_H

#include "communicatorcommand.h"

#include <QList>
#include <QMap>

class PriorityTagSettingDatas;

// Per screen with assignments of its own, the device commands of the tags
// read in a priority group there, the global ones included. It compares
// device data, not tag ids: two tags at the same address, of the same type
// and length, are the same tag here.
class CompiledPriorityTagSettingDatas
{
public:
    // Rebuilds the lookup from the settings through the current project's
    // tag database; without one the lookup stays empty.
    void compile(const PriorityTagSettingDatas &settings);

    // Whether the tag's device data is read in a priority group on the screen.
    bool isTagInPTG(int screen, int tag) const;

    // The screens that have an entry, ascending.
    QList<int> screens() const { return m_screenCommands.keys(); }

private:
    QMap<int, QList<CommunicatorCommand>> m_screenCommands;
};

#endif // COMPILEDPRIORITYTAGSETTINGDATAS_H
