#include "actiontriggerregistry.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

namespace {

struct Registry
{
    QMutex mutex;
    quint64 lastNumber = 0;
    QHash<quint64, QObject *> objects;
    QHash<const QObject *, quint64> numbers;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// Removes the object in the destroying thread, before its memory goes.
void forget(const QObject *object)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    const quint64 number = r.numbers.take(object);
    r.objects.remove(number);
}

QVariant pointerWidth(quint64 number)
{
    if (sizeof(void *) == sizeof(quint64))
        return QVariant::fromValue<qulonglong>(number);
    return QVariant::fromValue<uint>(uint(number));
}

} // namespace

QVariant ActionTriggerRegistry::triggerParameter(QObject *trigger)
{
    if (!trigger)
        return pointerWidth(0);
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    quint64 number = r.numbers.value(trigger);
    if (number == 0) {
        number = ++r.lastNumber;
        r.numbers.insert(trigger, number);
        r.objects.insert(number, trigger);
        QObject::connect(trigger, &QObject::destroyed, [trigger] { forget(trigger); });
    }
    return pointerWidth(number);
}

bool ActionTriggerRegistry::visit(quint64 number, const std::function<void(const QObject &)> &visitor)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    const QObject *object = r.objects.value(number);
    if (!object)
        return false;
    visitor(*object);
    return true;
}
