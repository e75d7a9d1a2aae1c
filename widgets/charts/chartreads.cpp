/*
 * Reads tag values through a replaceable Reader: the tag system supplies the command and link, the
 * reader fetches the bytes, and the tag system decodes them.
 */
#include "chartreads.h"

#include "kactionioaccessparameterhelper.h"
#include "kcontrolbaseobject.h"
#include "tagsystem.h"

#include <QPointer>

namespace ChartReads {

Reader actionReader(KControlBaseObject *widget)
{
    // The reader may outlive the widget; it then emits nothing and returns an empty buffer.
    QPointer<KControlBaseObject> guarded(widget);
    return [guarded](const CommunicatorCommand &command, int linkId) {
        QByteArray buffer;
        // The buffer is local, so the receiver must fill it during the emit; a queued connection
        // would come too late.
        if (guarded)
            emit guarded->KActionSignal(KActionIOAccessParameterHelper::packReadDataKActionMap(&command, &buffer, linkId));
        return buffer;
    };
}

qint64 readTagValue(TagSystem *tags, int tagId, const Reader &read)
{
    if (!tags)
        return 0;
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, ok);
    QVariant value;
    tags->byteArray2Var(tagId, read(command, tags->getCommunicatorID(tagId)), value);
    return value.toLongLong();
}

} // namespace ChartReads
