#ifndef LABELLOADER_H
#define LABELLOADER_H

#include "commandinformationtalbe.h"
#include "dynamiclabelcreatorinterface.h"
#include "labelinterface.h"

#include <QRecursiveMutex>

#include <memory>

namespace label {

// The address dictionary of one PLC model, filled from the model's types
// and general tables. For models whose addresses name user-numbered areas
// (data blocks, data files), a dynamic creator adds address types on
// demand; added types stay, so type indices handed out remain valid.
//
// The cache hands one dictionary to every thread of the process, and its
// queries change state (the patterns' captures, the address scripts'
// engines, added types): every operation holds the dictionary's lock, which
// is recursive since operations answer through one another.
class LabelLoader : public LabelInterface
{
public:
    LabelLoader();
    explicit LabelLoader(const CommandInformationTalbe &table);
    // Takes ownership of the creator.
    LabelLoader(const CommandInformationTalbe &table, DynamicLabelCreatorInterface *creator);
    ~LabelLoader() override;

    LabelLoader(const LabelLoader &) = delete;
    LabelLoader &operator=(const LabelLoader &) = delete;

    void setDeviceTypesTable(const CommandInformationTalbe &table);
    // Takes ownership of the creator and destroys the one held before.
    void setDynamicCreator(DynamicLabelCreatorInterface *creator);
    void setMaxBlockSize(int size);
    void setMaxBitBlockSize(int size);
    // The number of address types; the argument selects nothing.
    int countType(int type) const;
    int countReservTypes() const;

    int countRegisterTypes() override;
    int countBitTypes() override;
    int base(int typeIndex) override;
    int datatype(int typeIndex) override;
    int datasize(int typeIndex) override;
    int addressRange(int typeIndex, const QString &address) override;
    bool parseAddress(const QString &address, QString &prefix, QString &range) override;
    int addressValidation(const QString &address, int wantedType) override;
    QList<int> getAllMatchedIndex(const QString &address, int wantedType) override;
    QList<int> getAllMatchedSymbol(const QString &prefix, int wantedType) override;
    QString getPrefixSymbolByTypeID(int typeIndex) override;
    QString getEditUsedPrifixSymbolByTypeId(int typeIndex) override;
    QString getFormatString(int typeIndex) override;
    QString getCatchTableName(const QString &address, int wantedType) override;
    int getBlockCommandMaxSize() override;
    int getBitCommandMaxSize() override;
    bool isMustContinue(int typeIndex) override;
    int alignmentSize(int typeIndex) override;
    int bitOffset(int typeIndex, const QString &address) override;
    bool canConvertToRegisterCommand(int typeIndex) override;
    CommunicatorCommand convertBitCommandToRegisterCommand(const CommunicatorCommand &bitCommand,
                                                           int &registerTypeIndex) override;
    bool isCommandInBlockRange(int typeIndex, const CommunicatorCommand &command,
                               const CommunicatorCommand &block) override;
    int calculateOffsetByte(int typeIndex, const CommunicatorCommand &block,
                            const CommunicatorCommand &command) override;
    QStringList prefixSymbolsByType(Type type) override;
    QStringList commandFormatsByType(Type type) override;
    QStringList registerCommandFormats() override;
    QStringList bitCommandFormats() override;
    QStringList reservCommandFormats() override;
    QStringList registerPrefixSymbols() override;
    QStringList bitPrefixSymbols() override;
    QStringList reservPrefixSymbols() override;
    QStringList prefixSymbols() override;
    QList<CommunicatorCommand> normalizeCommand(int typeIndex, const CommunicatorCommand &command) override;
    QList<CommunicatorCommand> makeContinueCommand(int typeIndex, const CommunicatorCommand &command,
                                                   int count) override;
    QList<CommunicatorCommand> makeContinueCommandwithCap(int typeIndex, const CommunicatorCommand &command,
                                                          int count, int step, bool checkRange) override;
    CommunicatorCommand makeBlockCommandWithoutSizeLimit(int station, int typeIndex, int start,
                                                         int length) override;
    QList<CommunicatorCommand> makeBlockCommand(int station, int typeIndex, int start, int length) override;
    bool needOptimize(int typeIndex) override;
    bool isTypeNeedAlignmentByte(int typeIndex) override;
    int blocksize(int typeIndex) override;
    int rangeEnd(int typeIndex) override;

private:
    // Asks the creator about the address and appends the type it describes;
    // the new type's index, or -1 when nothing was added.
    int addDynamicType(const QString &address);

    CommandInformationTalbe m_typesTable;
    int m_maxBlockSize = 0;
    int m_maxBitBlockSize = 0;
    std::unique_ptr<DynamicLabelCreatorInterface> m_dynamicCreator;
    mutable QRecursiveMutex m_mutex;
};

} // namespace label

#endif // LABELLOADER_H
