#include "biosini.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace BiosIni {

void read(const QString &fileName, QMap<QString, QString> &settings)
{
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().simplified();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('=')))
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // Blanks around "=" stay part of key and value, as the runtime reads them.
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (value.isEmpty())
            settings.remove(key);
        else
            settings.insert(key, value);
    }
}

bool write(const QString &fileName, const QMap<QString, QString> &settings)
{
    // Written aside and renamed, so that a power cut leaves the old file whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        out << it.key() << '=' << it.value() << '\n';
    out.flush();
    return out.status() == QTextStream::Ok && file.commit();
}

} // namespace BiosIni
