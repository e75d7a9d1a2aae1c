#ifndef KPICTURECAROUSEL_H
#define KPICTURECAROUSEL_H

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVector>

// The slide show of a static picture: the widget's own image, then the
// pictures of a folder, each for its number of seconds. The folder's file
// "config" chooses them: its first line is the seconds of the own image,
// each further line "name,seconds" a picture of the folder. Without that
// file the show is the own image and every file of the folder in name
// order, 3 s each. Names are bare file names inside the folder: a name
// with a path, "..", or a separator is refused. A changed config file
// restarts the show from the own image.
class KPictureCarousel
{
public:
    struct Entry
    {
        QString name;  // "default" stands for the own image at position 0
        int seconds = 0;
        bool operator==(const Entry &other) const { return name == other.name && seconds == other.seconds; }
    };

    // What one step shows, and for how long.
    struct Step
    {
        enum Show { Nothing, OwnImage, Picture };
        Show show = Nothing;
        QImage picture;
        int intervalMs = 0;
    };

    // The seconds of an entry of the folder listing.
    static constexpr int DefaultSeconds = 3;
    // No timer of the widget runs faster.
    static constexpr int MinimumIntervalMs = 10;

    explicit KPictureCarousel(const QString &folder);

    QString folder() const { return m_folder; }
    QString configFile() const;

    // Rebuilds the entries from the config file or the folder listing.
    void rebuild();
    QVector<Entry> entries() const { return m_entries; }

    // The next thing to show. The very first step shows nothing: the show
    // begins with the next one.
    Step step();

    // A file name that stays inside the folder.
    static bool isBareName(const QString &name);

private:
    int intervalFor(int seconds) const;

    QString m_folder;
    QDateTime m_configTime;
    QVector<Entry> m_entries;
    int m_position = -1;
};

#endif // KPICTURECAROUSEL_H
