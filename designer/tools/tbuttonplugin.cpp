/*
 * Creates the TButton that a form holds, owned by its parent.
 */
#include "tbuttonplugin.h"

#include "tbutton.h"

QWidget *TButtonPlugin::createWidget(QWidget *parent)
{
    return new TButton(parent);
}
