#ifndef MACROTAGDIRECTORY_H
#define MACROTAGDIRECTORY_H

#include "communicatorcommand.h"

#include <QList>
#include <QString>

namespace label {
class LabelInterface;
}

// The project's tags as the macro compiler looks them up: by name while
// tag symbols are replaced, by id while instruction arguments are checked.
class MacroTagDirectory
{
public:
    static constexpr int AsciiType = 8;

    virtual ~MacroTagDirectory() = default;

    // -1 for a name the project does not hold.
    virtual int idOf(const QString &name) const = 0;
    // -1 for an id the project does not hold.
    virtual int linkOf(int id) const = 0;
    virtual int dataTypeOf(int id) const = 0;
    // Whether the panel's internal memory (or FRAM) holds the tag: link 0,
    // where the tag database puts internal tags, or the project's own
    // internal-memory link, which link control serves as link 0.
    virtual bool isInternalMemory(int id) const = 0;
    // The tag's device command; false for an id without a tag or command.
    virtual bool commandOf(int id, CommunicatorCommand &command) const = 0;
    // The address dictionary of the tag's link, owned elsewhere; null when
    // the tag or its link has none.
    virtual label::LabelInterface *dictionaryOf(int id) const = 0;

    // The commands that cover `count` elements from the tag's address in
    // blocks its device reads in one request; false, `blocks` untouched,
    // when the elements do not fit in the address range.
    bool blockCommands(int id, int count, QList<CommunicatorCommand> &blocks) const;
    // Up to `count` single-element commands from the tag's address, fewer
    // where the address range ends. A count far beyond the range costs no
    // more than the range does.
    QList<CommunicatorCommand> continuousCommands(int id, int count) const;
    // The commands for `count` elements from the tag on: for a text tag one
    // per element, each as long as the tag's own command; for any other tag
    // its blocks. False when not every element can have its command.
    bool elementCommands(int id, int count, QList<CommunicatorCommand> &commands) const;

private:
    // At most `count`: the steps of a run from the tag's address that can
    // still lie in its address range.
    int reachableSteps(label::LabelInterface *dictionary, const CommunicatorCommand &command, int count) const;

public:
    // The link control's mark of the internal-memory link: its name's start.
    static bool namesInternalMemory(const QString &linkName)
    {
        return linkName.startsWith(QLatin1String("InternalMemory"));
    }
};

class TagSystem;

// The directory of a tag database: the current project's, or `tags`.
class TagDatabaseDirectory : public MacroTagDirectory
{
public:
    explicit TagDatabaseDirectory(TagSystem *tags = nullptr)
        : m_tags(tags)
    {
    }

    int idOf(const QString &name) const override;
    int linkOf(int id) const override;
    int dataTypeOf(int id) const override;
    bool isInternalMemory(int id) const override;
    bool commandOf(int id, CommunicatorCommand &command) const override;
    label::LabelInterface *dictionaryOf(int id) const override;

private:
    TagSystem *tags() const;

    TagSystem *m_tags;
};

#endif // MACROTAGDIRECTORY_H
