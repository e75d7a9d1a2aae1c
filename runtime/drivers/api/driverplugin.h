#ifndef DRIVERPLUGIN_H
#define DRIVERPLUGIN_H

#include "driverinterface.h"

#include <QObject>
#include <QPointer>
#include <QtGlobal>

// The three entry points of a driver library. Link control resolves
// CreateDriver with QLibrary; the other two are the root object and the
// verification text that Qt's plug-in loader looks for. Qt 5 has no macro
// that produces them in this form, so every driver states, in one of its
// source files:
//
//     HMI_EXPORT_DRIVER(MyDriver)
//
// or, for a class that serves several plug-ins and is told which one it is,
//
//     HMI_EXPORT_DRIVER_AS(MyDriver, MyDriver::SecondModel)

#if defined(Q_PROCESSOR_X86_64)
#  define HMI_DRIVER_BUILD_ARCH "x86_64"
#elif defined(Q_PROCESSOR_X86_32)
#  define HMI_DRIVER_BUILD_ARCH "i386"
#elif defined(Q_PROCESSOR_ARM_64)
#  define HMI_DRIVER_BUILD_ARCH "aarch64"
#elif defined(Q_PROCESSOR_ARM)
#  define HMI_DRIVER_BUILD_ARCH "arm"
#else
#  define HMI_DRIVER_BUILD_ARCH "unknown"
#endif

#ifdef QT_NO_DEBUG
#  define HMI_DRIVER_BUILD_DEBUG "false"
#else
#  define HMI_DRIVER_BUILD_DEBUG "true"
#endif

// Qt 5 has no build key; this one names what a plug-in must share with the
// runtime that loads it: architecture, system and compiler family.
#define HMI_DRIVER_BUILD_KEY HMI_DRIVER_BUILD_ARCH " linux g++-4 full-config"

#define HMI_DRIVER_VERIFICATION_DATA                 \
    "pattern=QT_PLUGIN_VERIFICATION_DATA\n"          \
    "version=" QT_VERSION_STR "\n"                   \
    "debug=" HMI_DRIVER_BUILD_DEBUG "\n"             \
    "buildkey=" HMI_DRIVER_BUILD_KEY

#define HMI_EXPORT_DRIVER(DriverClass) HMI_EXPORT_DRIVER_AS(DriverClass, )

#define HMI_EXPORT_DRIVER_AS(DriverClass, Model)                               \
    extern "C" Q_DECL_EXPORT DriverInterface *CreateDriver()                   \
    {                                                                          \
        return new DriverClass(Model);                                         \
    }                                                                          \
    extern "C" Q_DECL_EXPORT QObject *qt_plugin_instance()                     \
    {                                                                          \
        static QPointer<QObject> instance;                                     \
        if (!instance)                                                         \
            instance = new DriverClass(Model);                                 \
        return instance;                                                       \
    }                                                                          \
    extern "C" Q_DECL_EXPORT const char *qt_plugin_query_verification_data()   \
    {                                                                          \
        return HMI_DRIVER_VERIFICATION_DATA;                                   \
    }

// The signature of CreateDriver, for the loader's QLibrary::resolve.
typedef DriverInterface *(*CreateDriverFunction)();

#endif // DRIVERPLUGIN_H
