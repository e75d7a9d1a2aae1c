/*
 * Registers a factory that creates a new SublinkInformationWindow at each call.
 */
#include "sublinkinformationwindow.h"

void SublinkInformationWindow::install()
{
    SublinkInformationView::setFactory([]() -> SublinkInformationView * { return new SublinkInformationWindow; });
}
