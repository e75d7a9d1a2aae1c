#ifndef SMARTMOTORCOMMANDS_H
#define SMARTMOTORCOMMANDS_H

#include <QByteArray>
#include <QString>

// The command language of Animatics SmartMotors as the driver speaks it.
// Every command is the motor's address byte (128 plus the station), the
// command text and CR: "R" and a name reports a variable ("RPA"), "name=
// value" assigns one, a bare name is a command ("G"). A report is answered
// by a line whose number follows a CR or a space and ends with CR; any
// other command by bytes ending in CR.
//
// An address is a variable's name and one more character ("PA0" for PA),
// an array element ("al12", "aw5", "ab0"), a status word ("W3") or one of
// its bits ("W3.4"), or a raw command line ("cmd0"). Which variables there
// are, their types and whether they are written is the driver's fixed table.
namespace SmartMotor {

constexpr char Cr = '\r';
// The motor's line buffer: the address byte, the text and a closing zero.
constexpr int BufferSize = 65;
constexpr int LongestText = BufferSize - 2;

enum class ValueType { Signed32, Unsigned32, Signed16, StatusWord, Signed8, Unknown };

ValueType valueTypeOf(const QString &address);
// Commands and raw command lines ("cmd" and a digit): written, never read.
bool isWriteOnly(const QString &address);
bool isCommand(const QString &address);
bool isReadOnly(const QString &address);
// A bit of a status word, "W" number "." bit: the word's address ("W3")
// and the bit number.
bool statusWordBit(const QString &address, QString &word, int &bit);

// The command frame of a text; empty when the text would not fit the
// motor's buffer.
QByteArray frame(int station, const QByteArray &text);

// The report of an address: "R" and its name, "Ral[12]" for an array
// element, "RW(3)" for a status word.
QByteArray reportText(const QString &address);
// The assignment of tag bytes to an address (the raw line for "cmd0...");
// false for an address of unknown type.
bool assignmentText(const QString &address, const QByteArray &data, QByteArray &text);
// The name of an address: all but its last character.
QByteArray nameOf(const QString &address);

// The number a report answer ends with; false while the answer is not one.
bool reportedNumber(const QByteArray &answer, QString &number);
// A reported number as tag bytes of the type (4, 2 or 1 bytes); false for
// a fraction, a value out of the type's range or an unknown type.
bool valueBytes(ValueType type, const QString &number, QByteArray &bytes);

} // namespace SmartMotor

#endif // SMARTMOTORCOMMANDS_H
