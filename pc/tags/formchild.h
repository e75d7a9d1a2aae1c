#ifndef FORMCHILD_H
#define FORMCHILD_H

#include <QString>
#include <QWidget>

#include <utility>

// A child widget named as its form names it: formChild<QLabel>(parent,
// "label", text) makes QLabel(text, parent) with the object name "label".
template<typename Widget, typename... Arguments>
Widget *formChild(QWidget *parent, const char *name, Arguments &&...arguments)
{
    auto *widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

#endif // FORMCHILD_H
