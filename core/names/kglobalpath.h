#ifndef KGLOBALPATH_H
#define KGLOBALPATH_H

#include <QString>

// Folder and file names of the compiled project below the application folder.
// KCompileFile turns them into paths; nothing else should join them by hand.

inline const QString RUNTIME_DATA_PATH = QStringLiteral("compile");
inline const QString COMPILE_PATH = QStringLiteral("compile");
inline const QString SCREENS_PATH = QStringLiteral("screens");
inline const QString IMAGES_PATH = QStringLiteral("images");
inline const QString FONTS_PATH = QStringLiteral("fonts");
inline const QString DATABASE_PATH = QStringLiteral("database");
inline const QString MACROS_PATH = QStringLiteral("macros");
inline const QString RECIPE_PATH = QStringLiteral("Recipe");
inline const QString FRAM_INTERNAL_MEM_PATH = QStringLiteral("InternalMemory");
inline const QString RESERVE_PATH = QStringLiteral("reserve");
inline const QString DRIVERS_PATH = QStringLiteral("drivers");
inline const QString WXR_DATABASE_PATH = QStringLiteral("wxrdatabase");

// The project's system settings record (a KDataStream of
// SystemVariableSettings) in the compile folder, where the panel host
// reads it at start-up.
inline const QString SYSTEM_SETTINGS_FILE = QStringLiteral("systemsettings");

// The REST and MQTT settings record (a KDataStream of RestApiSetting) and the
// MQTT works' broker logins (JSON, owner-only) in the compile folder.
inline const QString REST_API_SETTINGS_FILE = QStringLiteral("restapisetting");
inline const QString MQTT_BROKER_ACCOUNTS_FILE = QStringLiteral("mqttbrokers");

// The FTP settings stream (FtpSetting) and the FTP accounts' passwords
// (JSON, owner-only: user id -> password) in the compile folder.
inline const QString FTP_SETTINGS_FILE = QStringLiteral("ftpsetting");
inline const QString FTP_ACCOUNTS_FILE = QStringLiteral("ftpaccounts");

// The condition triggers and their scope table (KDataStream) in the compile folder.
inline const QString TRIGGERS_FILE = QStringLiteral("triggers");

// The animation items of the screens' controls (KDataStream) in the compile folder.
inline const QString ANIMATIONS_FILE = QStringLiteral("animations");

// Identifier in the head of every compiled file (see KFileHead). Writers and
// readers of compiled files must agree on it, so it never changes.
inline const QString COMPILED_FILE_IDENTIFY = QStringLiteral("ZQCFILE");

#endif // KGLOBALPATH_H
