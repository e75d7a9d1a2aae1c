/*
 * Holds the application's current input context in one weak pointer, which setApplication()
 * replaces, application() reads and the destructor clears.
 */
#include "applicationinputcontext.h"

#include <QPointer>

namespace {
QPointer<ApplicationInputContext> &registered()
{
    static QPointer<ApplicationInputContext> context;
    return context;
}
} // namespace

ApplicationInputContext::ApplicationInputContext(QObject *parent)
    : QObject(parent)
{
}

ApplicationInputContext::~ApplicationInputContext()
{
    // Another context may have been registered since; its registration must survive the end of
    // this one.
    if (registered() == this)
        registered() = nullptr;
}

ApplicationInputContext *ApplicationInputContext::application()
{
    return registered().data();
}

void ApplicationInputContext::setApplication(ApplicationInputContext *context)
{
    registered() = context;
}
