#ifndef COMPILEDSERVICEFILE_H
#define COMPILEDSERVICEFILE_H

#include <QByteArray>
#include <QString>

// A service's file in the compiled project's compile folder (the triggers,
// the animations, ...), found by its name.
namespace CompiledServiceFile {

QString path(const QString &name);
bool exists(const QString &name);
// The whole file; false, with the reason, when it cannot be read.
bool read(const QString &name, QByteArray &bytes, QString *error);

} // namespace CompiledServiceFile

#endif // COMPILEDSERVICEFILE_H
