#ifndef VARCOMVARIABLES_H
#define VARCOMVARIABLES_H

#include "varcomframes.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

// The MaxTune variables the driver serves: for each name the form of its
// reply, its data writer and bit writer, and how it is handled. Names are
// compared without regard to case, so an address may write kcp0 for the
// variable KCP. Built once; read-only afterwards.
class VarComVariables
{
public:
    // The value a reply line carries, and the parser that reads it.
    enum class Reply { None, Byte, Word, DWord, Long, Double, Bits, Words, HexWords };

    enum Flag {
        ReadOnly = 0x01,           // writes are refused
        Command = 0x02,            // a write sends the bare name; a bit read answers 0
        ReadBeforeWrite = 0x04,    // a data write starts from the present value
        ReadBeforeBitWrite = 0x08, // a bit write starts from the present value
        Split = 0x10,              // a word vector: a data read takes words from the index on
    };

    struct Variable
    {
        const char *name;
        Reply reply;
        VarComDataWriter write;
        VarComBitWriter bitWrite;
        int flags;

        bool is(Flag flag) const { return flags & flag; }
    };

    // The order of names: case-insensitive and lexicographic over the
    // longer name, so a name that begins another sorts first.
    struct CaseInsensitiveLess
    {
        bool operator()(const QByteArray &a, const QByteArray &b) const;
    };

    VarComVariables();
    VarComVariables(const VarComVariables &) = delete;
    VarComVariables &operator=(const VarComVariables &) = delete;

    // Null for a name the drive does not have.
    const Variable *find(const QByteArray &name) const;
    // Every variable, in the order the table enters them.
    const std::vector<const Variable *> &all() const { return m_order; }

    // The value bytes of the variable's reply; empty when it holds none.
    QByteArray parse(const Variable &variable, const char *reply, int length) const;
    // The words a data read of a word vector asks for; other data unchanged.
    static QByteArray splitData(const Variable &variable, int index, int length, const QByteArray &data);
    // Write data widened to the variable's width.
    static QByteArray toSafeWriteData(const Variable &variable, const QByteArray &data);

    const VarCom::ReplyPatterns &patterns() const { return m_patterns; }

private:
    VarCom::ReplyPatterns m_patterns;
    std::map<QByteArray, const Variable *, CaseInsensitiveLess> m_byName;
    std::vector<const Variable *> m_order;
};

// Splits a tag address into variable name, index and bit: KCP0 gives KCP,
// 0, 0; VR3 gives VR, 3, 0; HALLSINV0.2 gives HALLSINV, 0, 2. FILTHZ and
// NLFILTT names end in a digit of their own, so their one index character
// is cut off unread (FILTHZ10 names FILTHZ1). Always true.
bool VarComParseAddress(const QString &address, QByteArray &name, int &index, int &bit);
// The name and index of a data read: the index is the whole number from the
// address's first digit to its end (0 when it is not one, and for FILTHZ
// and NLFILTT names).
void VarComParseDataAddress(const QString &address, QByteArray &name, int &index);

#endif // VARCOMVARIABLES_H
