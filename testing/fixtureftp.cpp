#include "fixtureftp.h"

#include "kdatastream.h"
#include "kglobalpath.h"
#include "privatejsonfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSaveFile>
#include <QVariant>

namespace FixtureFtp {

bool write(const QJsonObject &description, const QString &appDir, QString *error)
{
    QByteArray stream;
    {
        KDataStream out(&stream, KDataStream::Write);
        const QJsonArray hosts = description.value("hosts").toArray();
        out << description.value("userGroup").toString() << description.value("dailyUpload").toBool()
            << description.value("dailyTime").toString() << description.value("uploadUser").toString()
            << description.value("uploadTypes").toVariant().toInt() << int(hosts.size());
        for (const QJsonValue &host : hosts)
            out << host.toString();
        out << description.value("serverEnabled").toBool() << description.value("remoteFolder").toString();
    }
    const QDir compile(QDir(appDir).filePath(COMPILE_PATH));
    QSaveFile file(compile.filePath(FTP_SETTINGS_FILE));
    if (!file.open(QIODevice::WriteOnly) || file.write(stream) != stream.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    const QString passwords = compile.filePath(FTP_ACCOUNTS_FILE);
    if (!description.contains("passwords"))
        return !QFile::exists(passwords) || QFile::remove(passwords);
    return PrivateJsonFile::write(passwords, description.value("passwords").toObject(), error);
}

} // namespace FixtureFtp
