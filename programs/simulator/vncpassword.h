#ifndef VNCPASSWORD_H
#define VNCPASSWORD_H

#include <QString>

// The VNC server's password as the shell sets it: on an x86 panel through
// the panel's vncpasswd program, elsewhere in a file.
namespace VncPassword {

constexpr char FilePath[] = "/home/dest/vncpasswd";
constexpr char Program[] = "vncpasswd";
constexpr int ProgramWaitMs = 30000;

// The password given to the program twice, entry and confirmation, each
// followed by a newline; false when it did not run to its end.
bool setThroughProgram(const QString &password);

// Writes the password file below the root folder, readable by its owner
// alone and whole or not at all; false when it cannot be written.
bool store(const QString &password);

} // namespace VncPassword

#endif // VNCPASSWORD_H
