#ifndef LABELINTERFACE_H
#define LABELINTERFACE_H

#include "communicatorcommand.h"
#include "labeltype.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace label {

// The address dictionary of one PLC model: understands the address texts
// of the model's devices ("D100", "3-D100" for station 3) and makes device
// commands for them. Address types are named by type index, their position
// in the model's types table. A wanted data type filters by class: -1 any
// type, 0 bit types only, any other value every register type.
//
// A dictionary serves every thread: LabelLoader guards itself with a lock.
class LabelInterface
{
public:
    virtual ~LabelInterface() = default;

    virtual int countRegisterTypes() = 0;
    virtual int countBitTypes() = 0;
    virtual int base(int typeIndex) = 0;
    virtual int datatype(int typeIndex) = 0;
    virtual int datasize(int typeIndex) = 0;
    // The address number of the text under that type; -1 for none.
    virtual int addressRange(int typeIndex, const QString &address) = 0;
    virtual bool parseAddress(const QString &address, QString &prefix, QString &range) = 0;
    // The type index of the address; -1 when no type accepts it.
    virtual int addressValidation(const QString &address, int wantedType) = 0;
    virtual QList<int> getAllMatchedIndex(const QString &address, int wantedType) = 0;
    virtual QList<int> getAllMatchedSymbol(const QString &prefix, int wantedType) = 0;
    virtual QString getPrefixSymbolByTypeID(int typeIndex) = 0;
    virtual QString getEditUsedPrifixSymbolByTypeId(int typeIndex) = 0;
    virtual QString getFormatString(int typeIndex) = 0;
    virtual QString getCatchTableName(const QString &address, int wantedType) = 0;
    virtual int getBlockCommandMaxSize() = 0;
    virtual int getBitCommandMaxSize() = 0;
    // Reads of the type must be continuous.
    virtual bool isMustContinue(int typeIndex) = 0;
    virtual int alignmentSize(int typeIndex) = 0;
    virtual int bitOffset(int typeIndex, const QString &address) = 0;
    virtual bool canConvertToRegisterCommand(int typeIndex) = 0;
    virtual CommunicatorCommand convertBitCommandToRegisterCommand(const CommunicatorCommand &bitCommand,
                                                                   int &registerTypeIndex) = 0;
    virtual bool isCommandInBlockRange(int typeIndex, const CommunicatorCommand &command,
                                       const CommunicatorCommand &block) = 0;
    // Where the command's data starts inside the data of the block; -1 when
    // it does not lie in it.
    virtual int calculateOffsetByte(int typeIndex, const CommunicatorCommand &block,
                                    const CommunicatorCommand &command) = 0;
    virtual QStringList prefixSymbolsByType(Type type) = 0;
    virtual QStringList commandFormatsByType(Type type) = 0;
    virtual QStringList registerCommandFormats() = 0;
    virtual QStringList bitCommandFormats() = 0;
    virtual QStringList reservCommandFormats() = 0;
    virtual QStringList registerPrefixSymbols() = 0;
    virtual QStringList bitPrefixSymbols() = 0;
    virtual QStringList reservPrefixSymbols() = 0;
    virtual QStringList prefixSymbols() = 0;
    // Splits a command longer than one unit of the type.
    virtual QList<CommunicatorCommand> normalizeCommand(int typeIndex, const CommunicatorCommand &command) = 0;
    virtual QList<CommunicatorCommand> makeContinueCommand(int typeIndex, const CommunicatorCommand &command,
                                                           int count) = 0;
    virtual QList<CommunicatorCommand> makeContinueCommandwithCap(int typeIndex,
                                                                  const CommunicatorCommand &command,
                                                                  int count, int step, bool checkRange) = 0;
    virtual CommunicatorCommand makeBlockCommandWithoutSizeLimit(int station, int typeIndex, int start,
                                                                 int length) = 0;
    virtual QList<CommunicatorCommand> makeBlockCommand(int station, int typeIndex, int start, int length) = 0;
    virtual bool needOptimize(int typeIndex) = 0;
    virtual bool isTypeNeedAlignmentByte(int typeIndex) = 0;
    virtual int blocksize(int typeIndex) = 0;
    // The last address number of the type's range; -1 when it is unknown.
    virtual int rangeEnd(int typeIndex) = 0;
};

} // namespace label

#endif // LABELINTERFACE_H
