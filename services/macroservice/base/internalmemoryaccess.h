#ifndef INTERNALMEMORYACCESS_H
#define INTERNALMEMORYACCESS_H

#include <QByteArray>
#include <QString>

class MacroServiceInterface;

namespace kmacro {

// The panel's volatile internal-memory words as a macro's "int" table
// reaches them: straight in the internal memory's shared segment, not
// through the link, so no observer hears of these writes. The segment is
// made by the internal-memory link; this code only attaches it, on the
// first access, and keeps it while the root folder (and so the segment's
// key) stays.
//
// A table key "__ID_TYPE_CELL_BIT_SPARE" names the word: its tag id, a type
// code (0 a bit of the cell, 1 and 2 a byte, 3 and 4 a signed and an
// unsigned 16-bit value, 5 and 6 a signed and an unsigned 32-bit value,
// 7 a float, 8 a double), the cell (16-bit word) number, and the bit of a
// type 0 value. Values are little-endian from byte cell × 2. A 32- or
// 64-bit value in the last cells, where it does not fit, is read and
// written as the 16-bit cell alone. A cell outside the segment is never
// touched.
//
// At edit time (a trial run of a macro in the editor) the table only
// remembers values by key text, for the life of the process.
//
// Thread-safe; every access takes the segment's lock, so no reader sees a
// value half written.
class InternalMemoryAccess
{
public:
    enum TypeCode { Bit = 0, Byte = 1, UnsignedByte = 2, Int16 = 3, UInt16 = 4, Int32 = 5, UInt32 = 6, Float = 7,
                    Double = 8 };

    struct Key
    {
        int tagId = 0;
        int type = 0;
        int cell = 0;
        int bit = 0;
        int spare = 0;
    };

    // What a read gives a macro: an integer, or a number (floating point).
    struct Value
    {
        bool isNumber = false;
        qint64 integer = 0;
        double number = 0;
    };

    enum class Result { Done, UnknownType, OutsideSegment, NoSegment };

    // Five decimal integers after "__", separated by "_"; false when fewer
    // can be read.
    static bool parseKey(const QByteArray &text, Key &key);

    // Attaches the segment when needed; false while it does not exist.
    static bool checkMemory();
    static int cellCount();

    // Anything but Done reads 0.
    static Result read(const Key &key, Value &value);
    // The value assigned, as Lua gives it both ways; `number` is used by
    // the floating-point types and the unsigned 32-bit one.
    static Result write(const Key &key, qint64 integer, double number);

    // What the "int" table's metamethods do with a key text at run time:
    // a malformed key or an unknown type code is logged, a missing segment
    // passes silently, and a cell outside the segment sets the service's
    // error number (ReadFailed, WriteFailed); each reads 0 and writes nothing.
    static Value runtimeRead(const QByteArray &keyText, MacroServiceInterface *service);
    static void runtimeWrite(const QByteArray &keyText, qint64 integer, double number,
                             MacroServiceInterface *service);

    // The same at edit time, on the remembered values.
    static int compiletimeRead(const QByteArray &keyText);
    static void compiletimeWrite(const QByteArray &keyText, int value);
};

} // namespace kmacro

#endif // INTERNALMEMORYACCESS_H
