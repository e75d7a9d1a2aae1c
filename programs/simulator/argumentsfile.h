#ifndef ARGUMENTSFILE_H
#define ARGUMENTSFILE_H

#include <QByteArray>
#include <QStringList>

#include <array>
#include <optional>

// The arguments file an x86 panel's project leaves for the simulator shell:
// a count of 20-byte entries, each naming a stretch of scrambled argument
// text, NUL-ended Latin-1 arguments once unscrambled. The entry chosen is
// the last whose selection value is at least 8, else the first.
namespace ArgumentsFile {

constexpr char Path[] = "/home/dest/compile/arguments";
constexpr int EntrySize = 20;
constexpr int SelectionThreshold = 8;
// The program name and these make the 20 places of the argument vector.
constexpr int MaxArguments = 19;

// The key the file's writer scrambles the argument text with: byte k of
// the text goes with byte k mod 7 of the key.
constexpr std::array<quint8, 7> ScrambleKey = {0x51, 0x75, 0x65, 0x6e, 0x69, 0x74, 0x68};

// XORs `bytes` with the key; the same call unscrambles.
QByteArray scramble(const QByteArray &bytes);

// The arguments of the chosen entry, at most MaxArguments of them; nothing
// when the file holds no entry, or the chosen entry's header or its text
// does not lie inside the file.
std::optional<QStringList> parse(const QByteArray &file);

// Reads the file below the root folder; nothing when it cannot be opened
// or parse() finds nothing.
std::optional<QStringList> read();

} // namespace ArgumentsFile

#endif // ARGUMENTSFILE_H
