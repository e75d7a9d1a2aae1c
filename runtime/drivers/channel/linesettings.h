#ifndef LINESETTINGS_H
#define LINESETTINGS_H

#include <termios.h>

// The channel's serial parameter codes in terms of terminal settings.
// Setters answer false and leave the settings alone for a value the line
// cannot take; getters answer false for a value they cannot report.
namespace LineSettings {

// Stop-bit codes.
constexpr int oneStopBit = 0;
constexpr int twoStopBits = 2;

// Parity codes.
constexpr int parityNone = 0;
constexpr int parityOdd = 1;
constexpr int parityEven = 2;
constexpr int paritySpace = 4;   // set only: sent as one more data bit

// Rates the terminal interface cannot express; the panel UART's divisor
// registers make them.
bool isRegisterBaudRate(int rate);

// A raw line of 8 data bits, no parity, one stop bit and no flow control:
// bytes pass unchanged both ways.
void setRaw(termios &settings);

bool setBaudRate(termios &settings, int rate);
bool setDataBits(termios &settings, int bits);
bool setStopBits(termios &settings, int code);
bool setParity(termios &settings, int code);

// Rates above 115200 are not reported.
bool baudRate(const termios &settings, int *rate);
int dataBits(const termios &settings);
int stopBits(const termios &settings);
int parity(const termios &settings);

// Read time in tenths of a second for a time-out in milliseconds: at least
// one tenth, at most the 255 tenths the setting can hold.
cc_t readTimeFor(int milliseconds);

} // namespace LineSettings

#endif // LINESETTINGS_H
