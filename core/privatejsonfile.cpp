#include "privatejsonfile.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

constexpr QFileDevice::Permissions OpenToOthers =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

} // namespace

namespace PrivateJsonFile {

bool read(const QString &path, QJsonObject &object, QString *error)
{
    object = QJsonObject();
    QFile file(path);
    if (!file.exists())
        return true;
    if (file.permissions() & OpenToOthers)
        return fail(error, QStringLiteral("%1 holds passwords but others may read it (make it 0600)").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        return fail(error, QStringLiteral("%1: %2").arg(path, parseError.errorString()));
    object = document.object();
    return true;
}

bool write(const QString &path, const QJsonObject &object, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(error, QStringLiteral("cannot protect %1").arg(path));
    file.write(QJsonDocument(object).toJson());
    return file.commit() || fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace PrivateJsonFile
