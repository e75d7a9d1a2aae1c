/*
 * Keeps one program-wide alarm source in a guarded pointer, so instance() turns null once the
 * registered object is destroyed.
 */
#include "kalarmtextsource.h"

#include <QPointer>

namespace {

QPointer<KAlarmTextSource> &registered()
{
    static QPointer<KAlarmTextSource> source;
    return source;
}

} // namespace

void KAlarmTextSource::setInstance(KAlarmTextSource *source)
{
    registered() = source;
}

KAlarmTextSource *KAlarmTextSource::instance()
{
    return registered().data();
}
