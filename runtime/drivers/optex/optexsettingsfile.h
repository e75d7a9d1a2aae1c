#ifndef OPTEXSETTINGSFILE_H
#define OPTEXSETTINGSFILE_H

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// The small ini file in which an OPTEX driver keeps, per serial port, the
// settings its sensor does not report back. It lies in the application
// folder and is named after the port ("COM2" gives COM2<suffix>, the
// device "/dev/ttyO1" ttyO1<suffix>); only the letters, digits and
// underscores of the port name's last part make the name, so no port name
// reaches outside the folder.
class OptexSettingsFile
{
public:
    using Defaults = std::vector<std::pair<QString, QVariant>>;

    // The file of `portName`; its name ends in `suffix`.
    OptexSettingsFile(const QString &portName, const QString &suffix);

    static QString fileNameFor(const QString &portName, const QString &suffix);

    const QString &path() const { return m_path; }

    // Writes `defaults` into a file that does not exist yet; an existing
    // file keeps its values. False when the new file could not be written.
    bool createIfMissing(const Defaults &defaults) const;

    // The value under `key`; false when the file does not hold it.
    bool value(const QString &key, QVariant &value) const;
    // Replaces the value of a key the file holds; false when it holds none
    // (the file was removed) or the file could not be written.
    bool replace(const QString &key, const QVariant &value) const;

private:
    QString m_path;
};

#endif // OPTEXSETTINGSFILE_H
