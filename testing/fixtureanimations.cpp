/*
 * Serialises the animations into a byte array, then writes that to the project's animations file
 * in one go. Tag names become ids through tagIdOf(), and an unknown name ends the run before the
 * file is opened. The order of the values streamed is the file format, so it must not change on
 * its own.
 */
#include "fixtureanimations.h"

#include "kdatastream.h"
#include "kglobalpath.h"

#include <QDir>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Flags combined in an item's type; they tell which tag entries follow it.
enum Bits { Move = 0x1, Visible = 0x100, ExternalText = 0x1000 };

// -1 for no name, -2 for a name no tag has.
int tagIdOf(const QJsonArray &tags, const QJsonValue &name)
{
    // A key left out is allowed and must stay distinct from a wrong name.
    if (name.isUndefined())
        return -1;
    for (const QJsonValue &tag : tags) {
        if (tag["name"].toString() == name.toString())
            return tag["id"].toInt();
    }
    return -2;
}

} // namespace

namespace FixtureAnimations {

bool write(const QJsonArray &animations, const QJsonArray &tags, const QString &appDir, QString *error)
{
    QByteArray bytes;
    {
        // The inner block ends the stream before `bytes` is written out.
        KDataStream out(&bytes, KDataStream::Write);
        out << int(animations.size());
        for (const QJsonValue &value : animations) {
            const QJsonObject animation = value.toObject();
            const QString name = QStringLiteral("%1/%2").arg(animation["screen"].toInt()).arg(animation["control"].toString());
            const int x = tagIdOf(tags, animation["x"]);
            const int y = tagIdOf(tags, animation["y"]);
            const int visible = tagIdOf(tags, animation["visible"]);
            const int source = animation["textSource"].toInt();
            if (x == -2 || y == -2 || visible == -2) {
                if (error)
                    *error = QStringLiteral("animation %1: unknown tag").arg(name);
                return false;
            }
            // x and visible given with textSource 1 make 0x1 | 0x100 | 0x1000 = 0x1101. Ids below
            // 0 count as no tag.
            const int type = (x >= 0 || y >= 0 ? Move : 0) | (visible >= 0 ? Visible : 0) | (source > 0 ? ExternalText : 0);
            out << name << type;
            // Both axes are written even if one has no tag; that one goes out as -1.
            if (type & Move)
                out << x << 0 << y << 1;
            if (type & Visible)
                out << visible << 2;
            // The settings map, last key first.
            out << 2 << QStringLiteral("external_text_source") << QString::number(source)
                << QStringLiteral("external_text_internal") << QString::number(animation["interval"].toInt());
        }
    }
    // QSaveFile replaces the old file only at commit(), so a failed write leaves it as it was. The
    // directory must already exist.
    QSaveFile file(QDir(appDir).filePath(COMPILE_PATH + QLatin1Char('/') + ANIMATIONS_FILE));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

} // namespace FixtureAnimations
