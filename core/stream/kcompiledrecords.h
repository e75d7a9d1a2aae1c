#ifndef KCOMPILEDRECORDS_H
#define KCOMPILEDRECORDS_H

#include <QHash>
#include <QRect>
#include <QString>

class KDataStream;

// Records of the compiled screen files. The host's screen flow and the
// project editor give their fields meaning; here only their stream forms.

struct KCompiledScreenData
{
    int number = 0;
    QString text;
    QRect firstRect;
    QRect secondRect;
    QString texts[6];
};

// Per-widget flags read by the PC widget factory.
struct KControlExtraSettings
{
    bool observesTags = false;
    bool hasActivationTag = false;
    bool reserved = false;
    bool emitsActions = false;
};

struct KCompiledControlHead
{
    QString parentName;
    QString objectName;
    QString className;
    // The page or cell of the parent container that receives the widget.
    int containerIndex = 0;
    KControlExtraSettings extraSettings;
};

struct KScreenInfoData
{
    int first = 0;
    int second = 0;
    QHash<int, QString> table;
};

KDataStream &operator<<(KDataStream &s, const KCompiledScreenData &data);
KDataStream &operator>>(KDataStream &s, KCompiledScreenData &data);
KDataStream &operator<<(KDataStream &s, const KControlExtraSettings &settings);
KDataStream &operator>>(KDataStream &s, KControlExtraSettings &settings);
KDataStream &operator<<(KDataStream &s, const KCompiledControlHead &head);
KDataStream &operator>>(KDataStream &s, KCompiledControlHead &head);
KDataStream &operator<<(KDataStream &s, const KScreenInfoData &info);
KDataStream &operator>>(KDataStream &s, KScreenInfoData &info);

#endif // KCOMPILEDRECORDS_H
