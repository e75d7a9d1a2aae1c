/*
 * Steps through a folder's pictures in turn and hands back what to show and for how many
 * milliseconds. rebuild() fills the entries from the config file if it opens, otherwise from the
 * folder's files by name; entry 0 stands for the own image and is not loaded from the folder.
 * step() compares the config file's time with the one rebuild() kept, so an edited file restarts
 * the round at entry 0. m_position carries the place from call to call.
 */
#include "kpicturecarousel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <limits>

namespace {
const QString OwnImage = QStringLiteral("default");
} // namespace

KPictureCarousel::KPictureCarousel(const QString &folder) : m_folder(folder) {}

QString KPictureCarousel::configFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("config"));
}

bool KPictureCarousel::isBareName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String("..")) && !name.contains(QLatin1Char(':'));
}

void KPictureCarousel::rebuild()
{
    m_entries.clear();
    const QDir folder(m_folder);
    QFile config(configFile());
    if (config.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_configTime = QFileInfo(config).lastModified();
        QTextStream lines(&config);
        if (lines.atEnd())
            return;
        m_entries.append({OwnImage, lines.readLine().trimmed().toInt()});
        while (!lines.atEnd()) {
            const QStringList parts = lines.readLine().split(QLatin1Char(','));
            const QString name = parts.value(0).trimmed();
            if (isBareName(name) && QFileInfo(folder.filePath(name)).isFile())
                m_entries.append({name, parts.value(1).trimmed().toInt()});
        }
        return;
    }
    m_entries.append({OwnImage, DefaultSeconds});
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    for (const QString &name : files)
        m_entries.append({name, DefaultSeconds});
}

KPictureCarousel::Step KPictureCarousel::step()
{
    const QFileInfo config(configFile());
    if (config.exists() && config.lastModified() != m_configTime) {
        rebuild();
        m_position = 0;
    } else if (m_position == -1) {
        m_position = 0;
        return Step();
    }

    const QDir folder(m_folder);
    // A picture that fails to load is skipped within the same call. The loop still ends, because
    // running past the last entry leads to position 0, which returns.
    for (;;) {
        if (m_position >= m_entries.size())
            m_position = 0;
        Step step;
        if (m_position == 0) {
            // An empty config file leaves no entries: the own image stays,
            // and the file is looked at again after the default time.
            step.show = Step::OwnImage;
            step.intervalMs = intervalFor(m_entries.isEmpty() ? DefaultSeconds : m_entries.first().seconds);
            m_position = m_entries.isEmpty() ? 0 : 1;
            return step;
        }
        const Entry &entry = m_entries.at(m_position++);
        if (step.picture.load(folder.filePath(entry.name))) {
            step.show = Step::Picture;
            step.intervalMs = intervalFor(entry.seconds);
            return step;
        }
    }
}

int KPictureCarousel::intervalFor(int seconds) const
{
    // The product is taken in 64 bits: 3000000 seconds make 3000000000 ms, too much for an int,
    // and are cut to its maximum. Text that is no number arrives here as 0 seconds and gets
    // MinimumIntervalMs.
    const qint64 ms = qint64(seconds) * 1000;
    return int(qBound<qint64>(MinimumIntervalMs, ms, std::numeric_limits<int>::max()));
}
