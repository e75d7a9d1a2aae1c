#ifndef ALARMSCREENTESTING_H
#define ALARMSCREENTESTING_H

#include "alarmservice.h"
#include "alarmtesting.h"
#include "i18nstring.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

inline I18nString firstLanguage(const QString &text)
{
    I18nString value;
    value.setString(0, text);
    return value;
}

// An alarm that stays on until acknowledged away or closed by force,
// unless `autoClose`.
inline AlarmItem namedAlarm(const QString &name, bool autoClose = false, int group = 0)
{
    AlarmItem item;
    item.setI18nName(firstLanguage(name));
    item.setDescription(firstLanguage(name + " description"));
    item.setAutoClose(autoClose);
    item.setGroupID(group);
    return item;
}

inline void raise(AlarmService &service, int row, bool on)
{
    service.pItemAt(row)->bitupdate(nullptr, QString(), on);
}

// Takes the service's widgets the way the panel host does: into one
// window of 800 x 480, shown (the whole-screen one is shown by the
// service), and drops them when the service lets them go.
class WidgetHost
{
public:
    explicit WidgetHost(AlarmService &service)
    {
        window.resize(800, 480);
        QObject::connect(&service, &AlarmService::addNotifyWdiget, &window, [this](QWidget *widget, QPoint at) {
            adopt(widget, at);
            widget->show();
        });
        QObject::connect(&service, &AlarmService::addNotifyWdigetAllFillWholeScreen, &window,
                         [this](QWidget *widget, QPoint at) {
                             adopt(widget, at);
                             widget->resize(window.size());
                         });
        QObject::connect(&service, &AlarmService::removeNotifyWdiget, &window, [this](QWidget *widget) {
            removed.append(widget);
            delete widget;
        });
        window.show();
    }

    QWidget window;
    QList<QPointer<QWidget>> added;
    QList<QWidget *> removed;

private:
    void adopt(QWidget *widget, QPoint at)
    {
        added.append(widget);
        widget->setParent(&window, widget->windowFlags() & ~Qt::WindowType_Mask);
        widget->move(at);
    }
};

// A started service over the alarms, with a set clock and a recording registry.
class AlarmServiceTest : public ::testing::Test
{
protected:
    void start(const QList<AlarmItem> &alarms)
    {
        for (const AlarmItem &item : alarms)
            service.addAlarmItem(item);
        service.initRuntime();
    }

    AlarmFixture fixture;
    AlarmRegistry registry;
    AlarmService service;
};

// The same, its widgets taken by a host (declared after the service, so
// that the host and the widgets go first).
class AlarmScreenTest : public AlarmServiceTest
{
protected:
    WidgetHost host{service};
};

#endif // ALARMSCREENTESTING_H
