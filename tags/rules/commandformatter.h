#ifndef COMMANDFORMATTER_H
#define COMMANDFORMATTER_H

#include "communicatorcommand.h"
#include "externscriptparser.h"
#include "multipleruleprocessor.h"

#include <QList>
#include <QRegExp>
#include <QString>

namespace label {

// One address type of a PLC model's address dictionary: what its address
// texts look like, which part is the address number and in which radix,
// which numbers are valid, and how runs of further addresses, bit-to-
// register conversions, splits and block commands are derived from one
// command. Rule questions go to the multiple rule, or to the address
// script when the type has one.
//
// An address text may lead with a station: "3-D100" is D100 of station 3.
//
// Matching keeps its captures in the pattern object, so one formatter must
// serve one thread at a time.
class CommandFormatter
{
public:
    CommandFormatter();
    CommandFormatter(const QString &pattern, int type, int addressGroupIndex,
                     const QString &formatString, const QString &prefixSymbol,
                     const QString &rangeStart, const QString &rangeEnd, unsigned int datasize,
                     const QString &multipleRule, const QString &catchTable, int base,
                     int blocksize, const QString &continueRule);

    int type() const { return m_type; }
    unsigned int datasize() const { return m_datasize; }
    QString pattern() const { return m_pattern.pattern(); }
    QString formatString() const { return m_formatString; }
    QString prefixSymbol() const { return m_prefixSymbol; }
    QString catchTable() const { return m_catchTable; }
    QString continueRule() const { return m_continueRule; }
    int base() const { return m_base; }
    int blocksize() const { return m_blocksize; }
    // The last address number of the range; -1 when the range cannot be read.
    int rangeEnd() const;
    const MultipleRuleProcessor &multipleRule() const { return m_multipleRule; }
    const ExternScriptParser &scriptParser() const { return m_scriptParser; }

    void setPattern(const QString &pattern);
    void setPrefixSymbol(const QString &prefixSymbol);
    // Set on a type made at run time from a template type: the prefix the
    // editor shows is the template's.
    void setEditorPrefixSymbol(const QString &prefixSymbol);
    QString getEditorUsedPrefixsymbol() const;

    // Answered by the address script when its file exists, else by the rule.
    bool canConvertRegisterCommand() const;
    bool isTypeRangeNeedAlignmentByte() const;
    bool needOptimize() const;
    int aligmentSize() const;
    int bitbase() const;
    bool validateMultiple(int n) const;
    bool isSemenseSepcialType() const;

    QString getRangeString(const QString &text) const;
    QString getEditorUsedRangeString(const QString &text) const;
    int getAddresRangePart(const QString &text) const;
    int matchedLength(const QString &text) const;

    static bool hadStationID(const QString &text);
    static bool hadStationID(const CommunicatorCommand &command);
    static QString removeStationID(const QString &text);
    static CommunicatorCommand removeStationID(const CommunicatorCommand &command);
    static CommunicatorCommand addStationID(int station, const CommunicatorCommand &command);

    bool isRangeValid(int n) const;
    bool isAddressValid(const QString &text) const;
    bool isAddressDataTypeMatch(const QString &text, int dataType) const;

    int getbitOffset(const QString &text) const;
    void bitOffsetCarry(int &main, int &bit, int bitbase) const;
    QString stringWithDigits(const QString &text) const;

    static bool M8(int n);
    static bool M8add1(int n);
    static bool M16(int n);
    static bool M16add1(int n);
    static bool M64add1(int n);

    QString convertedRegisterCommandSymbol() const;
    QString convertedRagisterCommandRange(const QString &text) const;
    QString convertToRegisterAddress(const CommunicatorCommand &command) const;

    QList<CommunicatorCommand> makeBitContinueCommand(const CommunicatorCommand &command, int count,
                                                      int step, bool checkRange) const;
    void makeOnePartBitCommands(QList<CommunicatorCommand> &list, const QString &head, int n,
                                bool checkRange, int station) const;
    void makeTwoPartBitCommands(QList<CommunicatorCommand> &list, const QString &head, int main,
                                int bit, int bitbase, const QString &separator, bool checkRange,
                                int station) const;
    QList<CommunicatorCommand> makeContinueCommandwithCap(const CommunicatorCommand &command,
                                                          int count, int step,
                                                          bool checkRange) const;
    QList<CommunicatorCommand> makeContinueCommand(const CommunicatorCommand &command,
                                                   int count) const;
    QList<CommunicatorCommand> autoCompleteCommand(const CommunicatorCommand &command) const;
    QList<CommunicatorCommand> autoCompleteStringCommand(const CommunicatorCommand &command) const;
    CommunicatorCommand makeBlockCommand(int station, int start, int length) const;

private:
    // A register address cut around its number, so that further addresses
    // are the same text with another number.
    struct RegisterRun
    {
        int station;
        QString head;
        int number;
        QString tail;
    };

    bool matchesExactly(const QString &text) const;
    QString textBeforeRange(const QString &text) const;
    RegisterRun registerRun(const QString &address, int station) const;
    QString runAddress(const RegisterRun &run, int number) const;
    QList<CommunicatorCommand> unitCommands(const RegisterRun &run, int count) const;
    CommunicatorCommand bitCommand(const QString &address, int station) const;
    bool readRangeBounds(int &start, int &end) const;
    int bitDigitCount() const;

    mutable QRegExp m_pattern;
    int m_type = 0;
    int m_addressGroupIndex = 0;
    unsigned int m_datasize = 0;
    QString m_rangeStart;
    QString m_rangeEnd;
    int m_base = 0;
    QString m_formatString;
    QString m_prefixSymbol;
    QString m_catchTable;
    MultipleRuleProcessor m_multipleRule;
    int m_blocksize = 0;
    QString m_continueRule = QStringLiteral("N");
    ExternScriptParser m_scriptParser;
    QString m_editorPrefixSymbol;
};

} // namespace label

#endif // COMMANDFORMATTER_H
