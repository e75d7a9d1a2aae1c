#ifndef CPLFRAMES_H
#define CPLFRAMES_H

#include <QByteArray>
#include <QList>
#include <QString>

// The CPL frames of Yamatake controllers: ASCII text between STX and ETX,
// then a checksum in two hexadecimal digits and CR LF. A request carries
// the station (two hex digits), the sub-address "00", the device code "X",
// the command letters and their fields; a reply carries the same envelope
// with a two-character end code ("00": normal end) in place of the command
// and the command's data behind it.
//
// The commands: RS and WS, a run of words in signed decimal; RD and WD, a
// run of words in four hexadecimal digits each; RU, single words at the
// word numbers asked, in hexadecimal. Word data inside the program is 2
// bytes a word, low byte first.
namespace Cpl {

constexpr char Stx = 0x02;
constexpr char Etx = 0x03;
// A reply without data: STX, station, sub-address, device code, end code,
// ETX, checksum, CR and LF. A write reply is just that.
constexpr int EnvelopeSize = 13;
constexpr int WordDigits = 4;
// The stations a two-digit station field of a multidrop line can name.
constexpr int HighestStation = 127;

// The checksum of `bytes`: the two's complement of their 8-bit sum.
unsigned char checksum(const char *bytes, int size);
// It as two upper-case hexadecimal digits.
QByteArray checksumText(const QByteArray &bytes);

// The request frame of `command` (letters and fields) for `station`.
QByteArray frame(quint8 station, const QByteArray &command);
// The same for a controller behind `subAddress` of the station.
QByteArray frame(quint8 station, quint8 subAddress, const QByteArray &command);

// A word number as a hexadecimal field: upper case, left-padded with "0"
// to four digits (a longer text stays as it is).
QByteArray hexWordField(const QByteArray &wordNumber);
QByteArray hexWordField(quint16 wordNumber);

// Command letters and fields of one request. `words` is 2 bytes a word,
// low byte first; an odd last byte makes a word whose high byte is 0.
QByteArray rdCommand(const QByteArray &wordNumber, int count);
QByteArray wdCommand(const QByteArray &wordNumber, const QByteArray &words);
QByteArray rsCommand(int wordNumber, int count);
QByteArray wsCommand(int wordNumber, const QByteArray &words);
// RU with sub-command "00" and each word number as a hexadecimal field.
QByteArray ruCommand(const QList<QByteArray> &wordNumbers);

// The longest runs one request may ask for so that its reply fits a
// receive buffer of `bufferSize` bytes: four digits a word in hexadecimal,
// at most seven characters (",-32768") a word in decimal.
constexpr int hexWordsFitting(int bufferSize) { return (bufferSize - EnvelopeSize) / WordDigits; }
constexpr int decimalWordsFitting(int bufferSize) { return (bufferSize - EnvelopeSize) / 7; }

// Checks of a received reply of `size` bytes. Whether it is whole: at
// least an envelope, from STX through ETX, checksum and CR LF.
bool isWhole(const char *reply, int size);
// The checks below take a whole reply.
// Whether the two hexadecimal digits (either case) behind ETX are the
// checksum of the bytes from STX through ETX.
bool hasValidChecksum(const char *reply, int size);
// Whether its station field is `station`'s.
bool isFromStation(const char *reply, quint8 station);
// Its two end-code characters.
QByteArray endCode(const char *reply);
// The operator's text of an end code; empty for the normal end "00".
QString endCodeText(const QByteArray &code);

// The data of an RD or RU reply as words; false when it is not whole
// groups of four hexadecimal digits.
bool hexWords(const char *reply, int size, QByteArray &words);
// The data of an RS reply (each word "," and its signed decimal value) as
// words, a number beyond 16 bits keeping its low 16; false when a value is
// no number.
bool decimalWords(const char *reply, int size, QByteArray &words);

} // namespace Cpl

#endif // CPLFRAMES_H
