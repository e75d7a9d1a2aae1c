/*
 * Keeps which package each screen reads, which group each tag belongs to, and turns both into the
 * tags due at an interval. Assignments are checked against the tag database, while intervals and
 * commands go straight into the packages. A screen's switch decides whether its reads and interval
 * changes reach the shared package or its own. Streaming writes the packages and then the four
 * maps, and reading takes them back in that same order.
 */
#include "prioritytagsettingdatas.h"

#include "kdatastream.h"
#include "tagsystem.h"

#include <QtDebug>

namespace {

using PTGIndex = PriorityTagSettingDatas::PTGIndex;
using TagIndexes = QMap<int, PTGIndex>;

// Without a tag database no tag is known, so the assigning methods then do nothing.
bool isKnownTag(int tag)
{
    const TagSystem *tags = TagSystem::instance();
    return tags && tags->isValidTagID(tag);
}

// Looks through the whole map, since it is keyed by tag and not by index. QMap iterates by key, so
// the tags come out ascending.
QList<int> tagsWithIndex(const TagIndexes &indexes, int index)
{
    QList<int> tags;
    for (auto it = indexes.cbegin(); it != indexes.cend(); ++it) {
        if (it.value() == index)
            tags.append(it.key());
    }
    return tags;
}

QSet<int> tagsOf(const TagIndexes &indexes)
{
    const QList<int> tags = indexes.keys();
    return QSet<int>(tags.cbegin(), tags.cend());
}

// The setting's maps go as KDataStream writes every map, last key first;
// its map reader takes them back in any order.
template<typename T>
void writeMap(KDataStream &stream, const QMap<int, T> &map);

void writeValue(KDataStream &stream, const PriorityTagGroupPackage &package)
{
    stream << package;
}

void writeValue(KDataStream &stream, bool flag)
{
    stream << flag;
}

// Without this overload an index would convert to bool, and 100 would be written as a flag.
void writeValue(KDataStream &stream, PTGIndex index)
{
    stream << index;
}

// A screen's value is itself a map, so this goes back into writeMap, which is why the template is
// declared ahead of it.
void writeValue(KDataStream &stream, const TagIndexes &indexes)
{
    writeMap(stream, indexes);
}

// Has to stay below the writeValue overloads: the call inside finds the ones declared before this
// definition, and for a plain type such as bool no later lookup adds more.
template<typename T>
void writeMap(KDataStream &stream, const QMap<int, T> &map)
{
    stream << int(map.size());
    // Starts past the last entry and steps back before reading. Keys 1 and 5 go as 2, 5 and its
    // value, 1 and its value; an empty map is just the count 0.
    for (auto it = map.cend(); it != map.cbegin();) {
        --it;
        stream << it.key();
        writeValue(stream, it.value());
    }
}

} // namespace

// For a screen on its own package, operator[] makes a missing one with the defaults, so setting G1
// to 500 on such a screen gives 500 and 1000.
void PriorityTagSettingDatas::setScreenG1Interval(int screen, int interval)
{
    if (isScreenUsedGlobalPTGPackage(screen))
        m_screenGlobalPackage.setG1Interval(interval);
    else
        m_screenPackages[screen].setG1Interval(interval);
}

void PriorityTagSettingDatas::setScreenG2Interval(int screen, int interval)
{
    if (isScreenUsedGlobalPTGPackage(screen))
        m_screenGlobalPackage.setG2Interval(interval);
    else
        m_screenPackages[screen].setG2Interval(interval);
}

// An earlier assignment of the same tag is replaced, and the index is not checked.
void PriorityTagSettingDatas::setGlobalTagPTG(int tag, PTGIndex index)
{
    if (isKnownTag(tag))
        m_globalTagIndexes.insert(tag, index);
}

void PriorityTagSettingDatas::setScreenTagPTG(int screen, int tag, PTGIndex index)
{
    // Has to come before operator[], which would insert an empty map for a new screen and make an
    // unknown tag count as a setting of that screen.
    if (isKnownTag(tag))
        m_screenTagIndexes[screen].insert(tag, index);
}

void PriorityTagSettingDatas::removeTag(int tag)
{
    m_globalTagIndexes.remove(tag);
    for (TagIndexes &indexes : m_screenTagIndexes)
        indexes.remove(tag);
}

// Packages, their commands and the screens' switches stay.
void PriorityTagSettingDatas::clearTags()
{
    m_globalTagIndexes.clear();
    m_screenTagIndexes.clear();
}

void PriorityTagSettingDatas::addGlobalCommands(PTGIndex index, const QList<CommunicatorCommand> &commands)
{
    if (index == GlobalG1)
        m_globalPackage.addG1Commands(commands);
    else if (index == GlobalG2)
        m_globalPackage.addG2Commands(commands);
}

void PriorityTagSettingDatas::addScreenCommands(int screen, PTGIndex index, const QList<CommunicatorCommand> &commands)
{
    switch (index) {
    case ScreenGlobalG1:
        m_screenGlobalPackage.addG1Commands(commands);
        break;
    case ScreenGlobalG2:
        m_screenGlobalPackage.addG2Commands(commands);
        break;
    case ScreenG1:
    case ScreenG2: {
        // Uses find rather than operator[], so that adding commands never creates a package. What
        // counts is that the package exists, not the switch: a screen switched back to the shared
        // package still gets commands in its kept one.
        const auto own = m_screenPackages.find(screen);
        if (own == m_screenPackages.end())
            break;
        if (index == ScreenG1)
            own->addG1Commands(commands);
        else
            own->addG2Commands(commands);
        break;
    }
    default:
        break;
    }
}

PriorityTagGroupPackage PriorityTagSettingDatas::screenPTGPackage(int screen) const
{
    if (isScreenUsedGlobalPTGPackage(screen))
        return m_screenGlobalPackage;
    // value() returns a default package for a missing key and inserts nothing, which keeps this
    // method const.
    return m_screenPackages.value(screen);
}

PriorityTagGroupPackage PriorityTagSettingDatas::screenPTGPackageCreateIfNotExist(int screen)
{
    if (isScreenUsedGlobalPTGPackage(screen))
        return m_screenGlobalPackage;
    // operator[] stores the missing package; the caller still gets a copy, so changes to it do not
    // reach the setting.
    return m_screenPackages[screen];
}

// Asks for the stored package instead of calling screenPTGPackage, whose default would hide that
// there is none. That is how such a screen ends up with two intervals instead of four.
QList<int> PriorityTagSettingDatas::getCurrentInterval(int screen) const
{
    QList<int> intervals;
    if (isScreenUsedGlobalPTGPackage(screen))
        intervals << m_screenGlobalPackage.intervals();
    else if (m_screenPackages.contains(screen))
        intervals << m_screenPackages.value(screen).intervals();
    return intervals << m_globalPackage.intervals();
}

bool PriorityTagSettingDatas::isScreenTagHadPTG(int screen, int tag) const
{
    const auto indexes = m_screenTagIndexes.constFind(screen);
    // Tests for the key and not the value, because tagScreenPTG gives NoPTG both for a missing tag
    // and for one assigned to NoPTG.
    return indexes != m_screenTagIndexes.cend() && indexes->contains(tag);
}

bool PriorityTagSettingDatas::isScreenTagBelowGlobalPTG(int screen, int tag) const
{
    if (!isScreenTagHadPTG(screen, tag))
        return false;
    const PTGIndex index = tagScreenPTG(screen, tag);
    // A range test, not a match of the two named groups: any index from 10 to 99 counts, 100 and
    // above do not.
    return index >= ScreenGlobalG1 && index < GlobalG1;
}

QSet<int> PriorityTagSettingDatas::globalTagsHadPTG() const
{
    return tagsOf(m_globalTagIndexes);
}

QSet<int> PriorityTagSettingDatas::screenTagsHadPTG(int screen) const
{
    return tagsOf(m_screenTagIndexes.value(screen));
}

QList<int> PriorityTagSettingDatas::globalPTGTags(int index) const
{
    return tagsWithIndex(m_globalTagIndexes, index);
}

QList<int> PriorityTagSettingDatas::screenPTGTags(int screen, int index) const
{
    return tagsWithIndex(m_screenTagIndexes.value(screen), index);
}

QList<int> PriorityTagSettingDatas::tagsAtInterval(int screen, int interval) const
{
    QList<PTGIndex> groups;
    if (m_globalPackage.g1Interval() == interval)
        groups << GlobalG1;
    if (m_globalPackage.g2Interval() == interval)
        groups << GlobalG2;
    // The switch picks which screen indexes count. On a sharing screen a tag assigned to ScreenG1
    // is not listed, and on a screen with its own package one assigned to ScreenGlobalG1 is not.
    const bool shared = isScreenUsedGlobalPTGPackage(screen);
    const PriorityTagGroupPackage package = screenPTGPackage(screen);
    if (package.g1Interval() == interval)
        groups << (shared ? ScreenGlobalG1 : ScreenG1);
    if (package.g2Interval() == interval)
        groups << (shared ? ScreenGlobalG2 : ScreenG2);

    QList<int> tags;
    // Both maps are asked for every group, since a global assignment may name a screen group and a
    // screen assignment a global one.
    for (const PTGIndex group : qAsConst(groups))
        tags << globalPTGTags(group) << screenPTGTags(screen, group);
    return tags;
}

void PriorityTagSettingDatas::dump() const
{
    qDebug() << "Global PTG package";
    m_globalPackage.dump();
    qDebug() << "Screen global PTG package";
    m_screenGlobalPackage.dump();
    for (auto it = m_screenPackages.cbegin(); it != m_screenPackages.cend(); ++it) {
        qDebug() << "Screen PTG package" << it.key();
        it.value().dump();
    }
    // Shows the screens' assignments as one nested map; the global assignments and the switches
    // are not printed.
    qDebug() << "Tag Info" << m_screenTagIndexes;
}

KDataStream &operator<<(KDataStream &stream, PriorityTagSettingDatas::PTGIndex index)
{
    // The cast selects the stream's int output; without it the call would pick this operator again
    // and never end.
    return stream << int(index);
}

KDataStream &operator>>(KDataStream &stream, PriorityTagSettingDatas::PTGIndex &index)
{
    int value = 0;
    stream >> value;
    index = PriorityTagSettingDatas::PTGIndex(value);
    return stream;
}

KDataStream &operator<<(KDataStream &stream, const PriorityTagSettingDatas &settings)
{
    // The order here is the format: operator>> reads the same six members in the same sequence, so
    // a change has to be made in both.
    stream << settings.m_globalPackage << settings.m_screenGlobalPackage;
    writeMap(stream, settings.m_screenPackages);
    writeMap(stream, settings.m_screenUsesGlobal);
    writeMap(stream, settings.m_screenTagIndexes);
    writeMap(stream, settings.m_globalTagIndexes);
    return stream;
}

KDataStream &operator>>(KDataStream &stream, PriorityTagSettingDatas &settings)
{
    // Read aside, so that a damaged setting never lands half-read.
    PriorityTagSettingDatas read;
    stream >> read.m_globalPackage >> read.m_screenGlobalPackage >> read.m_screenPackages >> read.m_screenUsesGlobal
        >> read.m_screenTagIndexes >> read.m_globalTagIndexes;
    // Assigned in both cases, so the former contents of settings are gone even when reading fails.
    settings = stream.status() == QDataStream::Ok ? read : PriorityTagSettingDatas();
    return stream;
}
