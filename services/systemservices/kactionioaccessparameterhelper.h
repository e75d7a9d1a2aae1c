#ifndef KACTIONIOACCESSPARAMETERHELPER_H
#define KACTIONIOACCESSPARAMETERHELPER_H

#include "communicatorcommand.h"
#include "kaction.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>

// The buffer of a read action travels as this registered pointer type. A
// package decoded from stored text cannot carry it (the type has no stream
// form), so an action from a project file can never name a buffer.
Q_DECLARE_METATYPE(QByteArray *)

// Builds and reads the parameter maps of the tag-access actions of
// IOAccessorKActionProcessor. Pack functions make a package of one item,
// "000@KActionService:IOAccessorKActionProcessor:<action>:001". Stateless;
// any thread.
class KActionIOAccessParameterHelper
{
public:
    // A write of raw device bytes with read-back ("WriteDataRead").
    static KACTION_PACKDATA packWriteDataKActionMap(const CommunicatorCommand *command, const QByteArray &bytes,
                                                    int linkId);
    static KACTION_PACKDATA packWriteDataKActionMap(int tagId, const QByteArray &bytes);
    // A read into `buffer`, which must outlive the delivery of the package.
    static KACTION_PACKDATA packReadDataKActionMap(const CommunicatorCommand *command, QByteArray *buffer,
                                                   int linkId);
    static KACTION_PACKDATA packReadDataKActionMap(int tagId, QByteArray *buffer);
    // The same read answered from the value the link last read ("CacheOnly"):
    // it never waits on the device, so the GUI thread may ask it at any time.
    // Empty when the link holds no value for the command.
    static KACTION_PACKDATA packCachedReadDataKActionMap(const CommunicatorCommand *command, QByteArray *buffer,
                                                         int linkId);

    // `buffer` is null unless the map carries one of our buffer pointers.
    static void unpackReadDataKActionMap(const QMap<QString, QVariant> &map, CommunicatorCommand &command,
                                         QByteArray *&buffer, int &linkId);
    static bool readsCacheOnly(const QMap<QString, QVariant> &map);
    // The tag form ("AccessTag" present) or the command form. `bytes` is
    // empty when the value text is no number of the tag's type in its base.
    static void unpackWriteDataKActionMap(const QMap<QString, QVariant> &map, CommunicatorCommand &command,
                                          QByteArray &bytes, int &linkId);

    // A write of a value to a tag, as a service's own writer sends it.
    struct TagWrite
    {
        int tagId = -1;
        QVariant value;
    };
    // Takes out of `package` its writes in the tag form with a decimal
    // value (WriteData and WriteDataRead) into `writes`, in order; what is
    // left is returned.
    static KACTION_PACKDATA takeTagWrites(const KACTION_PACKDATA &package, QList<TagWrite> &writes);

    // 16 for "Hex" and "Bcd", 8 for "Oct", else 10.
    static int baseOf(const QString &baseSystem);
};

#endif // KACTIONIOACCESSPARAMETERHELPER_H
