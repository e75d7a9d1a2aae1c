/*
 * Keeps the factory in an atomic pointer; create() loads it once, so its null check and its call
 * see the same one.
 */
#include "activatedtaggroup.h"

#include <atomic>

namespace {
std::atomic<ActivatedTagGroup::Factory> registeredFactory{nullptr};
}

ActivatedTagGroup *ActivatedTagGroup::create(QObject *parent)
{
    const Factory factory = registeredFactory.load();
    return factory ? factory(parent) : nullptr;
}

void ActivatedTagGroup::setFactory(Factory factory)
{
    registeredFactory.store(factory);
}
