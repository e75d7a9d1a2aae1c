#ifndef MACROSERVICEINTERFACE_H
#define MACROSERVICEINTERFACE_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// The error numbers macro back-end operations leave behind (read by the
// macro function ERRNO). The last one set stays until another is set.
namespace MacroError {
enum : int {
    None = 0,
    NoLinkOrCommand = 1,  // the tag has no link or no command; a delay's wait failed
    ReadFailed = 3,       // a read gave no bytes
    WriteFailed = 4,      // a write failed
    InvalidArgument = 6,  // an argument the operation cannot take: a division by zero or one that overflows
    RecipeValues = 7,     // a recipe gave another number of values than asked for
    ReportTagNotInternal = 8,
    Interrupted = 9,      // a wait ended by a stop request
};
}

// One argument of MMOV or FG: a tag (its id) or a constant.
struct MacroOperand
{
    int tagId = -1;
    double constant = 0;
    bool isTag() const { return tagId >= 0; }
};

// What every macro function calls while a macro runs: tag reads and
// writes, indirect access, delays, error numbers, the error report and
// the stop request. One object per macro runner; everything but
// forceExit runs on the runner's thread.
class MacroServiceInterface
{
public:
    virtual ~MacroServiceInterface() = default;

    // Indirect access: the command of `tagId` (its type and link) with
    // another address text. NaN or false when it cannot be done.
    virtual bool idWrite(int tagId, const QString &address, double value) = 0;
    virtual double idRead(int tagId, const QString &address) = 0;
    // Typed access; an invalid value when the read gave too few bytes.
    virtual bool writeData(int tagId, const QVariant &value) = 0;
    virtual QVariant readData(int tagId) = 0;
    // Waits until the writes of the macro are done.
    virtual bool syncBack() = 0;

    virtual int errNo() const = 0;
    virtual void setErrNo(int number) = 0;
    // Names the internal-memory tag that receives the text of a macro's
    // error; reportErr writes it there.
    virtual bool reportErrTo(int tagId) = 0;
    virtual bool reportErr(const QString &message) = 0;

    // Raw access: the tag's bytes as its link gives them.
    virtual QByteArray readTag(int tagId) = 0;
    virtual bool writeTag(int tagId, const QByteArray &data) = 0;

    // Waits, unless a stop request ends the wait.
    virtual bool delay(unsigned long milliseconds) = 0;

    // The info list `id` of the running macro (the block descriptions the
    // macro compiler stored beside it); empty for an id outside its lists.
    virtual QList<QVariant> infoList(int id) const
    {
        Q_UNUSED(id)
        return {};
    }
    virtual bool hasInfoList(int id) const
    {
        Q_UNUSED(id)
        return false;
    }

    // Recipe values to and from blocks of PLC data: `count` elements (element
    // 0 of the info list) of the tag's type from the tag or from the info
    // list's segments (address, length pairs), into or out of the recipe
    // fields from `column` of the recipe at `row` of group position `group`
    // (several rows: element 1 more recipes). False, with the error number
    // set, on failure; a back end without recipes refuses with error 1.
    virtual bool plcToRecipe(int tagId, int group, int row, int column, int infoListId)
    {
        Q_UNUSED(tagId) Q_UNUSED(group) Q_UNUSED(row) Q_UNUSED(column) Q_UNUSED(infoListId)
        setErrNo(MacroError::NoLinkOrCommand);
        return false;
    }
    virtual bool recipeToPlc(int tagId, int group, int row, int column, int infoListId, bool severalRows)
    {
        Q_UNUSED(tagId) Q_UNUSED(group) Q_UNUSED(row) Q_UNUSED(column) Q_UNUSED(infoListId) Q_UNUSED(severalRows)
        setErrNo(MacroError::NoLinkOrCommand);
        return false;
    }
    // The row of the first recipe whose fields from `column` hold the PLC
    // data, or -1.
    virtual bool recipeIndexOfPlc(int tagId, int group, int column, int infoListId, int &index)
    {
        Q_UNUSED(tagId) Q_UNUSED(group) Q_UNUSED(column) Q_UNUSED(infoListId) Q_UNUSED(index)
        setErrNo(MacroError::NoLinkOrCommand);
        return false;
    }

    // Block moves and fills (tags as ids, info lists in the block form):
    // the source segments' data into the destination segments, the source
    // tag's bytes or a constant repeated over them. False, with the error
    // number set, on failure.
    virtual bool bmov(int sourceTag, int sourceList, int destinationTag, int destinationList)
    {
        Q_UNUSED(sourceTag) Q_UNUSED(sourceList) Q_UNUSED(destinationTag) Q_UNUSED(destinationList)
        setErrNo(MacroError::NoLinkOrCommand);
        return false;
    }
    virtual bool fill(int sourceTag, int destinationTag, int destinationList)
    {
        Q_UNUSED(sourceTag) Q_UNUSED(destinationTag) Q_UNUSED(destinationList)
        setErrNo(MacroError::NoLinkOrCommand);
        return false;
    }
    virtual bool constFill(double value, int destinationTag, int destinationList)
    {
        Q_UNUSED(value) Q_UNUSED(destinationTag) Q_UNUSED(destinationList)
        setErrNo(MacroError::NoLinkOrCommand);
        return false;
    }

    // MMOV: each odd operand (a tag or a constant) into the tag after it,
    // all sources read before any destination is written, one read and one
    // write request per link. False, with the error number set, on failure.
    virtual bool multiMov(const QList<MacroOperand> &operands)
    {
        Q_UNUSED(operands)
        setErrNo(MacroError::NoLinkOrCommand);
        return false;
    }
    // FG: the points x0, y0, x1, y1, ..., then the input x, then an operand
    // not used; y on the lines between the points. 0 when it cannot be had.
    virtual double functionGenerator(const QList<MacroOperand> &operands)
    {
        Q_UNUSED(operands)
        setErrNo(MacroError::NoLinkOrCommand);
        return 0;
    }

    virtual bool exitFlag() = 0;
    // From any thread: stops the running macro and every wait it is in.
    virtual void forceExit() = 0;
    virtual void clearExit() = 0;
};

#endif // MACROSERVICEINTERFACE_H
