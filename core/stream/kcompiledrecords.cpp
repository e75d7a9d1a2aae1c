/*
 * Gives each compiled screen record its stream form, field by field. The order of the fields is
 * the file format: nothing here writes a name, a tag or a version, so both operators of a pair
 * must change together, and files written before such a change no longer read correctly.
 */
#include "kcompiledrecords.h"

#include "kdatastream.h"

KDataStream &operator<<(KDataStream &s, const KCompiledScreenData &data)
{
    s << data.number << data.text << data.firstRect << data.secondRect;
    // The six texts go without a count, so the array's size is part of the format too.
    for (const QString &text : data.texts)
        s << text;
    return s;
}

KDataStream &operator>>(KDataStream &s, KCompiledScreenData &data)
{
    s >> data.number >> data.text >> data.firstRect >> data.secondRect;
    for (QString &text : data.texts)
        s >> text;
    return s;
}

KDataStream &operator<<(KDataStream &s, const KControlExtraSettings &settings)
{
    return s << settings.observesTags << settings.hasActivationTag << settings.reserved << settings.emitsActions;
}

KDataStream &operator>>(KDataStream &s, KControlExtraSettings &settings)
{
    return s >> settings.observesTags >> settings.hasActivationTag >> settings.reserved >> settings.emitsActions;
}

KDataStream &operator<<(KDataStream &s, const KCompiledControlHead &head)
{
    // The flags come last, through their own operators above.
    return s << head.parentName << head.objectName << head.className << head.containerIndex << head.extraSettings;
}

KDataStream &operator>>(KDataStream &s, KCompiledControlHead &head)
{
    return s >> head.parentName >> head.objectName >> head.className >> head.containerIndex >> head.extraSettings;
}

KDataStream &operator<<(KDataStream &s, const KScreenInfoData &info)
{
    return s << info.first << info.second << info.table;
}

KDataStream &operator>>(KDataStream &s, KScreenInfoData &info)
{
    return s >> info.first >> info.second >> info.table;
}
