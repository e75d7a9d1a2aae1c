/*
 * Makes a QDial that belongs to the given parent.
 */
#include "testdialplugin.h"

#include <QDial>

QWidget *TestDialPlugin::createWidget(QWidget *parent)
{
    auto *dial = new QDial(parent);
    dial->setObjectName(QStringLiteral("TestDial"));
    return dial;
}
