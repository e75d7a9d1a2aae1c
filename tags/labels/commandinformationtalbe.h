#ifndef COMMANDINFORMATIONTALBE_H
#define COMMANDINFORMATIONTALBE_H

#include "commandformatter.h"
#include "communicatorcommand.h"
#include "labeltype.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace label {

// All address types of one PLC model, in the order of the model's types
// table. A type index is a position in this list; types are only appended,
// so an index once handed out stays valid.
//
// A query taking a wanted data type filters by class: -1 accepts every
// type, 0 bit types only, any other value every register type.
//
// Queries run the types' patterns, which keep match state: one table serves
// one thread at a time.
class CommandInformationTalbe
{
public:
    void addCommandFormatter(const CommandFormatter &formatter);
    // A default formatter when the index is outside the table.
    CommandFormatter getFormatterAtIndex(int index) const;
    int count() const { return m_formatters.size(); }

    int getFormatterIndexByPattern(const QString &patternText) const;
    int getFirstMatchedAddressIndex(const QString &text, int wanted) const;
    QList<int> getAllMatchedSymbo(const QString &prefix, int wanted) const;
    // Types of which the text is a beginning, for half-typed addresses.
    QList<int> getAllPartialMatchedAddressIndex(const QString &text, int wanted) const;
    QString getCatchTableName(const QString &text, int wanted) const;

    int bitOffset(int index, const QString &text) const;
    QString continueRule(int index) const;
    bool canConvertRegisterCommand(int index) const;
    QList<CommunicatorCommand> makeContinueCommandwithCap(int index, const CommunicatorCommand &command,
                                                          int count, int step, bool checkRange) const;
    QList<CommunicatorCommand> makeContinueCommand(int index, const CommunicatorCommand &command,
                                                   int count) const;
    QList<CommunicatorCommand> normalizeCommand(int index, const CommunicatorCommand &command) const;
    int addressRange(int index, const QString &text) const;
    int datasize(int index) const;
    int blocksize(int index) const;
    int rangeEnd(int index) const;
    int datatype(int index) const;
    QString getPrefixSymbolByTypeID(int index) const;
    QString formatstring(int index) const;
    int base(int index) const;

    int alignmentSize(int index) const;
    bool isSemenseSepcialType(int index) const;
    bool isTypeNeedAlignmentByte(int index) const;
    bool needOptimize(int index) const;

    // Cuts `length` units from `start` into block commands no longer than the
    // type's block size. Empty when the type's block size is below one unit.
    QList<CommunicatorCommand> makeBlockCommand(int station, int index, int start, int length) const;
    // One block command over the whole range.
    CommunicatorCommand makeBlockCommandWithoutSizeLimit(int station, int index, int start,
                                                         int length) const;

    QStringList formatStrings() const;
    QStringList registerCommandFormats() const;
    QStringList bitCommandFormats() const;
    QStringList reserveCommandFormats() const;
    QStringList formatStringsByType(Type type) const;
    QStringList prefixSymbols() const;
    QStringList prefixSymbolsByType(Type type) const;
    QStringList registerPrefixSymbols() const;
    QStringList bitPrefixSymbols() const;
    QStringList reservePrefixSymbols() const;

    // The register command holding the bit of a bit command; the default
    // command when there is none. Sets the register type's index once the
    // bit type is found, and the register address it computed.
    CommunicatorCommand convertBitCommandToRegisterCommand(const CommunicatorCommand &command,
                                                           int &registerTypeIndex,
                                                           QString &registerAddress) const;

private:
    bool isValidIndex(int index) const;
    // Writes the debug line of a query given a bad index.
    bool checkIndex(int index, const char *operation) const;
    // The formatter at the index, or a default one outside the table.
    const CommandFormatter &formatterAt(int index) const;
    QStringList formatStringsWhere(const std::function<bool(int type)> &accepts) const;
    QStringList prefixSymbolsWhere(const std::function<bool(int type)> &accepts) const;
    QStringList distinctPrefixSymbolsWhere(const std::function<bool(int type)> &accepts) const;

    QList<CommandFormatter> m_formatters;
};

} // namespace label

#endif // COMMANDINFORMATIONTALBE_H
