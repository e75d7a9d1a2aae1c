/*
 * Serialises the triggers into memory, followed by a map from screens to triggers, and saves the
 * bytes in one go. An unknown tag or condition returns before the file is opened. The compile
 * folder must already exist, as it is not created here.
 */
#include "fixturetriggers.h"

#include "fixtureactions.h"
#include "fixturetags.h"
#include "kdatastream.h"
#include "kglobalpath.h"

#include <QDir>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>
#include <QSet>

namespace {

// The position in this list is the number written to the file, so the order must not change: ">="
// is stored as 3.
const QStringList Conditions{"=", "!=", ">", ">=", "<", "<=", "set", "clear", "changed"};

} // namespace

using FixtureTags::fail;

namespace FixtureTriggers {

bool write(const QJsonArray &triggers, const QJsonArray &tags, const QString &appDir, QString *error)
{
    QByteArray bytes;
    {
        // The stream lives in its own block so that it is finished before bytes is measured and
        // saved.
        KDataStream out(&bytes, KDataStream::Write);
        // Maps a screen id to positions in the trigger list. If triggers 0 and 2 both name screen
        // 4, it holds 4 with {0, 2}; a trigger without screens does not appear.
        QMap<int, QSet<int>> scope;
        out << int(triggers.size());
        for (int number = 0; number < triggers.size(); ++number) {
            const QJsonObject trigger = triggers.at(number).toObject();
            const int tagId = FixtureTags::idOf(trigger["tag"].toString(), tags);
            const int condition = Conditions.indexOf(trigger["condition"].toString());
            if (tagId < 0 || condition < 0)
                return fail(error, QStringLiteral("trigger \"%1\": unknown tag or condition").arg(trigger["name"].toString()));
            const int source = trigger["source"].toString() == QLatin1String("bit") ? 0 : 1;
            out << trigger["name"].toString() << tagId << trigger["value"].toInt() << source << condition
                << FixtureActions::action(trigger["action"].toArray()).exportStringData()
                << trigger["description"].toString();
            for (const QJsonValue &screen : trigger["screens"].toArray())
                scope[screen.toInt()].insert(number);
        }
        out << scope;
    }
    QSaveFile file(QDir(appDir).filePath(COMPILE_PATH + QLatin1Char('/') + TRIGGERS_FILE));
    // The order matters: commit() is reached only after a complete write, so a short write never
    // replaces the existing file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    return true;
}

} // namespace FixtureTriggers
