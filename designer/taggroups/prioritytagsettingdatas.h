#ifndef PRIORITYTAGSETTINGDATAS_H
#define PRIORITYTAGSETTINGDATAS_H

#include "prioritytaggrouppackage.h"

#include <QList>
#include <QMap>
#include <QSet>

class KDataStream;

// The priority tag groups of the project being edited. The global package
// applies on every screen. A screen reads either the screen-global package,
// which all such screens share, or a package of its own; it uses its own
// only once it is switched to it, and keeps that package when it is
// switched back. Tags are assigned to a group by a PTGIndex, globally or
// for one screen.
class PriorityTagSettingDatas
{
public:
    enum PTGIndex : int {
        NoPTG = 0,
        ScreenG1 = 1,
        ScreenG2 = 2,
        ScreenGlobalG1 = 10,
        ScreenGlobalG2 = 20,
        GlobalG1 = 100,
        GlobalG2 = 200,
    };

    void setGlobalG1Interval(int interval) { m_globalPackage.setG1Interval(interval); }
    void setGlobalG2Interval(int interval) { m_globalPackage.setG2Interval(interval); }
    // The interval of the package the screen reads: the shared one (so every
    // screen that shares it changes) or its own, made when it has none yet.
    void setScreenG1Interval(int screen, int interval);
    void setScreenG2Interval(int screen, int interval);
    void setScreenUsedGlobalPTGPackage(int screen, bool usesShared) { m_screenUsesGlobal.insert(screen, usesShared); }

    // Assignments of tags the current project's tag database knows; any
    // other tag id leaves the setting as it is.
    void setGlobalTagPTG(int tag, PTGIndex index);
    void setScreenTagPTG(int screen, int tag, PTGIndex index);
    // Drops the tag's assignments; a screen left without any keeps its
    // (empty) map, so it still counts as a screen with settings.
    void removeTag(int tag);
    void clearTags();

    // Appends to a global group (GlobalG1, GlobalG2); other indexes do nothing.
    void addGlobalCommands(PTGIndex index, const QList<CommunicatorCommand> &commands);
    // Appends to a group of the shared package (ScreenGlobalG1/G2, whatever
    // the screen) or of the screen's own one (ScreenG1/G2, only when it has
    // one); other indexes do nothing.
    void addScreenCommands(int screen, PTGIndex index, const QList<CommunicatorCommand> &commands);

    PriorityTagGroupPackage globalPTGPackage() const { return m_globalPackage; }
    bool isScreenUsedGlobalPTGPackage(int screen) const { return m_screenUsesGlobal.value(screen, true); }
    // The package the screen reads; a new one for a screen switched to its
    // own package before it got one. Nothing is stored.
    PriorityTagGroupPackage screenPTGPackage(int screen) const;
    // As screenPTGPackage, storing the new package of such a screen.
    PriorityTagGroupPackage screenPTGPackageCreateIfNotExist(int screen);
    // The screen's two intervals (none for a screen switched to its own
    // package before it got one), then the two global ones.
    QList<int> getCurrentInterval(int screen) const;

    PTGIndex tagGlobalPTG(int tag) const { return m_globalTagIndexes.value(tag, NoPTG); }
    PTGIndex tagScreenPTG(int screen, int tag) const { return m_screenTagIndexes.value(screen).value(tag, NoPTG); }
    // Whether the screen holds an assignment of the tag, NoPTG included.
    bool isScreenTagHadPTG(int screen, int tag) const;
    // Whether the tag is assigned on the screen to a group of the shared package.
    bool isScreenTagBelowGlobalPTG(int screen, int tag) const;
    bool isScreenHadAnyPTGData(int screen) const { return m_screenTagIndexes.contains(screen); }
    QList<int> allScreensHadPTGSetting() const { return m_screenTagIndexes.keys(); }
    QSet<int> globalTagsHadPTG() const;
    QSet<int> screenTagsHadPTG(int screen) const;
    QList<int> globalPTGTags(int index) const;
    QList<int> screenPTGTags(int screen, int index) const;
    // The tags read every `interval` ms on the screen: group by group, global
    // G1, global G2, then the screen's G1 and G2, each with its global tags
    // before the screen's. A tag matching twice is listed twice.
    QList<int> tagsAtInterval(int screen, int interval) const;

    // The packages and the screens' assignments to the Qt debug stream.
    void dump() const;

    friend KDataStream &operator<<(KDataStream &stream, const PriorityTagSettingDatas &settings);
    friend KDataStream &operator>>(KDataStream &stream, PriorityTagSettingDatas &settings);

private:
    using TagIndexes = QMap<int, PTGIndex>;

    PriorityTagGroupPackage m_globalPackage;
    PriorityTagGroupPackage m_screenGlobalPackage;
    QMap<int, PriorityTagGroupPackage> m_screenPackages;
    QMap<int, bool> m_screenUsesGlobal;
    QMap<int, TagIndexes> m_screenTagIndexes;
    TagIndexes m_globalTagIndexes;
};

// An index goes as the int it stands for, read back unchecked.
KDataStream &operator<<(KDataStream &stream, PriorityTagSettingDatas::PTGIndex index);
KDataStream &operator>>(KDataStream &stream, PriorityTagSettingDatas::PTGIndex &index);

// The packages, the screens' own packages, their switches and the
// assignments, every map in ascending key order. A stream that ends early
// or does not hold a whole setting leaves a new setting and a bad status.
KDataStream &operator<<(KDataStream &stream, const PriorityTagSettingDatas &settings);
KDataStream &operator>>(KDataStream &stream, PriorityTagSettingDatas &settings);

#endif // PRIORITYTAGSETTINGDATAS_H
