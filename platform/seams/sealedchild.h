#ifndef SEALEDCHILD_H
#define SEALEDCHILD_H

#include <QProcess>
#include <QString>
#include <QStringList>

// A program the runtime starts inherits its standard input, output and
// error, and nothing else: not the links' connections and lines, nor what
// the libraries it uses hold open (the MQTT client's sockets). Otherwise a
// connection the runtime closed would stay open at its device for as long
// as the program ran.

// A QProcess whose program inherits nothing else.
class SealedProcess : public QProcess
{
protected:
    void setupChildProcess() override;
};

// Starts `program` (searched in PATH when its name has no slash) as nobody's
// child, in a session of its own; whether it started.
bool startSealedDetached(const QString &program, const QStringList &arguments);

#endif // SEALEDCHILD_H
