/*
 * Chooses the view at run time: create() asks the registered factory and falls back to a
 * SublinkInformationTable when none is set or it returns null.
 */
#include "sublinkinformationview.h"
#include "sublinkinformationtable.h"

#include <atomic>

namespace {
std::atomic<SublinkInformationView::Factory> registeredFactory{nullptr};
}

SublinkInformationView::~SublinkInformationView() = default;

SublinkInformationView *SublinkInformationView::create()
{
    const Factory factory = registeredFactory.load();
    if (factory) {
        if (SublinkInformationView *view = factory())
            return view;
    }
    return new SublinkInformationTable;
}

void SublinkInformationView::setFactory(Factory factory)
{
    registeredFactory.store(factory);
}
