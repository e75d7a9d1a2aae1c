#ifndef BIOSINI_H
#define BIOSINI_H

#include <QMap>
#include <QString>

// bios.ini: one "key=value" line per setting, no sections. Shared with the
// runtime's platform layer, which reads and rewrites it by the same rules.
namespace BiosIni {

// Adds the file's entries to `settings`: later lines win, an empty value
// removes its key; comments ("#"), lines that start with "=" and lines
// without "=" are skipped. A missing file leaves `settings` as it is.
void read(const QString &fileName, QMap<QString, QString> &settings);

// Rewrites the file from `settings`, in key order; false when it cannot
// be written (the file is then left as it was).
bool write(const QString &fileName, const QMap<QString, QString> &settings);

} // namespace BiosIni

#endif // BIOSINI_H
