// Recipe values to and from blocks of PLC data, for the recipe functions
// of macros: the PLC side through the runner's link requests, the recipe
// side through the recipe access the recipe runtime registers.
#include "macroexec.h"

#include "communicatorinterface.h"
#include "macroinfolists.h"
#include "macrorecipeaccess.h"
#include "tagsystem.h"

namespace {

// Cuts the joined bytes into `count` elements of `size` bytes; false when
// they do not make exactly that many.
bool cutElements(const QByteArray &joined, int count, int size, QList<QByteArray> &elements)
{
    // Three elements of 2 bytes need exactly 6 bytes; 5 or 7 are refused, so no element is cut
    // short and no byte is dropped.
    if (size <= 0 || joined.size() != count * size)
        return false;
    elements.clear();
    for (int i = 0; i < count; ++i)
        elements.append(joined.mid(i * size, size));
    return true;
}

// The data of each command, taken from the values in order: a text command
// takes one value, any other as many as its length. False when the values
// run out.
bool commandData(const QList<CommunicatorCommand> &commands, const QList<QByteArray> &values, QList<QByteArray> &data,
                 int &used)
{
    // Counts the values handed out, so that the caller can see whether some are left over. The
    // data is appended, so the caller starts with an empty list.
    used = 0;
    for (const CommunicatorCommand &command : commands) {
        // Commands of lengths 2 and 3 take five values, while a text command of length 20 takes
        // one, the whole text. A length below 1 is refused.
        const int take = command.dataType == CommunicatorCommand::BlockType ? 1 : command.length;
        if (take < 1 || used + take > values.size())
            return false;
        QByteArray joined;
        for (int i = 0; i < take; ++i)
            joined += values.at(used + i);
        data.append(joined);
        used += take;
    }
    return true;
}

} // namespace

bool MacroExec::rowAccepted(int row)
{
    if (row < 0)
        m_errNo = MacroError::InvalidArgument;
    return row >= 0;
}

bool MacroExec::blockCommands(int tagId, int count, QList<CommunicatorCommand> &commands)
{
    TagSystem *tags = TagSystem::instance();
    if (tags && tags->creatBlockCommand(tagId, count, commands))
        return true;
    m_errNo = MacroError::NoLinkOrCommand;
    return false;
}

// What the three recipe transfers share. The info list is kept whole because each transfer reads
// its further elements in its own way.
struct MacroExec::RecipeBlock
{
    CommunicatorInterface *link = nullptr;
    int linkId = -1;
    CommunicatorCommand command;
    QList<QVariant> info;
    int count = 0;
    int elementSize = 0;
};

bool MacroExec::recipeBlock(int tagId, int infoListId, RecipeBlock &block)
{
    if (!infoListAt(infoListId, block.info))
        return false;
    block.count = block.info.value(0).toInt();
    if (!resolve(tagId, block.link, block.linkId, block.command))
        return false;
    // Bits, bytes, words and texts: the types a recipe field keeps.
    if (block.command.dataType > CommunicatorCommand::BlockType)
        return false;
    // Measured on a copy, so the tag's own command keeps its length. A text keeps its full length
    // here because the whole text is one element.
    CommunicatorCommand one = block.command;
    if (one.dataType != CommunicatorCommand::BlockType)
        one.length = 1;
    block.elementSize = one.getDataSize();
    return true;
}

bool MacroExec::plcToRecipe(int tagId, int group, int row, int column, int infoListId)
{
    RecipeBlock block;
    if (!rowAccepted(row) || !recipeBlock(tagId, infoListId, block))
        return false;
    // An info list of just the count, such as [4], has no segments, and the block commands of the
    // tag cover the 4 elements instead. A list of 4 followed by two address and length pairs gives
    // two commands.
    QList<CommunicatorCommand> commands = MacroInfoLists::segmentCommands(block.command, block.info, 1);
    if (commands.isEmpty() && !blockCommands(tagId, block.count, commands))
        return false;
    QList<QByteArray> answers;
    if (!syncMultiRead(block.link, block.linkId, commands, answers)) {
        m_errNo = MacroError::ReadFailed;
        return false;
    }
    QList<QByteArray> elements;
    MacroRecipeAccess *recipes = MacroRecipeAccess::instance();
    // The recipe is written only when the PLC data makes exactly the expected number of elements;
    // otherwise it stays as it was.
    if (!cutElements(answers.join(), block.count, block.elementSize, elements) || !recipes) {
        m_errNo = MacroError::NoLinkOrCommand;
        return false;
    }
    recipes->setRecipeValue(group, row, column, elements, block.count);
    return true;
}

bool MacroExec::recipeToPlc(int tagId, int group, int row, int column, int infoListId, bool severalRows)
{
    RecipeBlock block;
    if (!rowAccepted(row) || !recipeBlock(tagId, infoListId, block))
        return false;
    // For several rows element 1 holds the row count, which moves the first segment to element 2.
    const int rows = severalRows ? block.info.value(1).toInt() : 1;
    const int firstSegment = severalRows ? 2 : 1;
    MacroRecipeAccess *recipes = MacroRecipeAccess::instance();
    QList<QByteArray> values;
    if (recipes)
        recipes->getRecipeValue(group, row, column, values, block.elementSize, block.count, rows);
    // Three elements in two rows need six values. The count is tested as well, since a count of 0
    // would match an empty value list.
    if (values.size() != block.count * rows || block.count <= 0) {
        m_errNo = recipes ? MacroError::RecipeValues : MacroError::NoLinkOrCommand;
        return false;
    }
    const bool blockMode = block.info.size() == firstSegment;
    QList<CommunicatorCommand> commands = MacroInfoLists::segmentCommands(block.command, block.info, firstSegment);
    if (blockMode && !blockCommands(tagId, block.count * rows, commands))
        return false;
    QList<QByteArray> data;
    int used = 0;
    // Fails before anything is written when the commands ask for more values than the recipe gave.
    if (!commandData(commands, values, data, used))
        return false;
    // Block commands must use up every value. Explicit segments may take fewer: of six values,
    // segments with a total length of 4 write the first four.
    if (blockMode && used != values.size()) {
        m_errNo = MacroError::NoLinkOrCommand;
        return false;
    }
    // Switched off before the write, so that later reads do not get the cached values from before
    // it.
    if (block.linkId != 0)
        setReadCacheEnabled(block.linkId, false);
    if (!syncMultiWrite(block.link, block.linkId, commands, data)) {
        m_errNo = MacroError::WriteFailed;
        return false;
    }
    return true;
}

// Has no row to check, since the row is what it looks for. The segments are read one request at a
// time, and the first empty answer ends the search.
bool MacroExec::recipeIndexOfPlc(int tagId, int group, int column, int infoListId, int &index)
{
    RecipeBlock block;
    if (!recipeBlock(tagId, infoListId, block))
        return false;
    QByteArray joined;
    for (const CommunicatorCommand &segment : MacroInfoLists::segmentCommands(block.command, block.info, 1)) {
        const QByteArray answer = syncRead(block.link, block.linkId, segment);
        if (answer.isEmpty()) {
            m_errNo = MacroError::ReadFailed;
            return false;
        }
        joined += answer;
    }
    QList<QByteArray> elements;
    MacroRecipeAccess *recipes = MacroRecipeAccess::instance();
    if (!cutElements(joined, block.count, block.elementSize, elements) || !recipes) {
        m_errNo = MacroError::NoLinkOrCommand;
        return false;
    }
    // Passes on the answer of the recipe access unjudged; true only means that the search was
    // made.
    index = recipes->indexOfRecipeItemData(group, column, elements, block.count);
    return true;
}
