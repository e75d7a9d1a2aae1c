#ifndef FENMARFBSFRAME_H
#define FENMARFBSFRAME_H

#include <QByteArray>
#include <QString>

// The FBs/FBe request frames and address forms on top of the family's FB
// frames (fenmarframe.h): STX, station, command, body, sum, ETX. Addresses
// are a prefix (the leading letters, upper-cased: R, WX, DR, M), a decimal
// start number and, for a bit of a word register, a last hexadecimal digit
// (R00010.A is bit 10 of R10). Register numbers are padded so that prefix
// and number take 6 characters (7 for a 32-bit prefix), discrete numbers
// to 4 digits. Stateless.

// The commands, the reply's layout and the most items a count names are the
// family's (Fenmar:: in fenmarframe.h).
namespace FenmarFbs {

// The reply buffer: a reply that does not end within it is lost.
constexpr int ReplyBufferSize = 268;

// The registers one write carries within the request buffer.
constexpr int MaxWordsPerWrite = 70;
constexpr int MaxDWordsPerWrite = 35;

} // namespace FenmarFbs

// The prefix of an address text, upper-cased.
QByteArray FenmarPrefixOf(const QString &address);
// The start number: the decimal number in the text before its first ".".
int FenmarExtractStartAddress(const QString &address);
// The bit of a word register: the text's last character as a hex digit.
int FenmarGetRT_RC_R_D_F_BitNo(const QString &address);
// A 32-bit register prefix: D followed by D, F, R or W (DR, DWX, DRT).
bool FenmarIsDWordAdress(const QByteArray &prefix);
// A word register whose bits are addressed: R, D, F, or RT… and RC….
bool FenmarIsRT_RC_R_D_F(const QByteArray &prefix);
// The printf format of a register number after `prefix`.
QByteArray FenmarGetStartFmt(const QByteArray &prefix, bool dword);

// The frames to `station` (its low 8 bits).
QByteArray FenmarPackCmd42(int station, const QByteArray &prefix, int number, bool on);
QByteArray FenmarPackCmd44(int station, const QByteArray &prefix, int number, int count);
// A read of `count` registers; 32-bit ones when the prefix says so.
QByteArray FenmarPackCmd46(int station, const QByteArray &prefix, int number, int count);
// A write of the registers `words` (bytes / 2, each low byte first) or
// `dwords` (bytes / 4).
QByteArray FenmarPackCmd47withWords(int station, const QByteArray &prefix, int number, const QByteArray &words);
QByteArray FenmarPackCmd47withDWords(int station, const QByteArray &prefix, int number, const QByteArray &dwords);

#endif // FENMARFBSFRAME_H
