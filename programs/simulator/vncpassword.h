#ifndef VNCPASSWORD_H
#define VNCPASSWORD_H

#include <QString>

// Where the shell keeps the VNC server's password off an x86 panel.
namespace VncPassword {

constexpr char FilePath[] = "/home/dest/vncpasswd";

// Writes the password file below the root folder, readable by its owner
// alone and whole or not at all; false when it cannot be written.
bool store(const QString &password);

} // namespace VncPassword

#endif // VNCPASSWORD_H
