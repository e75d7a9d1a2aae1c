/*
 * Switches the project's language and keeps the choice in the project database. An action's
 * parameter goes through requestedIndex to become a position in the engine's list, and change()
 * takes it from there: it sets the engine, stores it, announces the new locale, restarts the panel
 * if so configured, and refreshes the alarm texts. store() and load() are the two halves of
 * persistence and share the engine as their only state, so the stream one writes must be the
 * stream the other reads.
 */
#include "projectlanguage.h"

#include "abstractalarmservice.h"
#include "abstracti18nengine.h"
#include "abstractservicefactory.h"
#include "abstractsystemvariable.h"
#include "commandrunner.h"
#include "databaseservice.h"
#include "kdatastream.h"
#include "khost.h"
#include "kmessagecenter.h"
#include "ksetting.h"
#include "messageboxhook.h"
#include "systemvariablesettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <unistd.h>

namespace ProjectLanguage {

namespace {

// Serialises the engine as it stands at the moment of the call, so a new language has to be set in
// it beforehand.
QByteArray engineBytes()
{
    QByteArray bytes;
    KDataStream out(&bytes, KDataStream::Write);
    out << AbstractI18NEngine::getInstance();
    return bytes;
}

// With "sync_sys_language_tag" on, the panel takes the project's language
// for its own menus, which it reads only at start: it restarts.
void restartPanelInLanguage(int index)
{
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    AbstractSystemVariable *variables = services ? services->abstractSystemVariable() : nullptr;
    if (!variables)
        return;
    const bool sync = variables->systemVariableBoolData(SYNC_SYS_LANGUAGE_TAG);
    qDebug() << "sync_sys_language_tag" << sync;
    if (!sync)
        return;
    qDebug() << "newlocalIndex" << index;
    // Written before the reboot, because the panel reads it only at start. The setting has room
    // for 0 to 3, so a project language further down the list falls back to 0: index 3 stays 3,
    // index 5 becomes 0.
    KSetting::getInstance()->setSettingValue(PanelLanguageSetting, index > 3 ? 0 : index);
    MessageBoxHook::Request box;
    box.icon = QMessageBox::Information;
    box.title = QCoreApplication::translate("SystemKActionProcessor", "Change Language");
    box.text = QCoreApplication::translate("SystemKActionProcessor",
                                           "The system has changed system language and will reboot.");
    box.fontFamily = QStringLiteral("unifont");
    MessageBoxHook::show(box);
    CommandRunner::instance()->run(QStringLiteral("reboot"), {});
}

} // namespace

// An index from version 0 or 1 is passed on without a check against the list; change() does that
// check. For a name, indexOf gives -1 when the list lacks it, which change() refuses as well.
int requestedIndex(const QVariant &parameter, int version)
{
    if (!parameter.isValid() || version < 0)
        return -1;
    if (version <= 1)
        return parameter.toInt();
    return AbstractI18NEngine::getInstance()->supportLocales().indexOf(parameter.toString());
}

bool change(int index)
{
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    const QStringList languages = engine->supportLocales();
    qDebug() << "SystemKActionProcessor::processChangeLanguage" << index;
    if (index < 0 || index >= languages.size())
        return false;
    const int current = engine->findLocaleIndex(engine->findCurrentLocaleName());
    // Leaving early for the current language spares a database write and, with the sync tag on, a
    // needless reboot.
    if (index == current)
        return false;
    const QString locale = engine->findLocaleName(languages.at(index));
    // Has to come before store(), which writes the engine's present state and is not told the new
    // locale.
    engine->setCurrentLocaleName(locale);

    QSqlDatabase db = QSqlDatabase::database(KHost::currentProject());
    QString error;
    if (!store(db, &error)) {
        qDebug() << error;
        KHost::postMessage(nullptr, QCoreApplication::translate("SystemKActionProcessor", "Change Language"),
                           QCoreApplication::translate("SystemKActionProcessor", "The language could not be kept: %1")
                               .arg(error));
    }
    ::sync();
    qApp->setProperty("screen_locale", locale);
    // Comes after the store and the sync because it may reboot the panel: by then the row is
    // written and the system has been asked to flush its cached writes to disk.
    restartPanelInLanguage(index);
    if (AbstractServiceFactory *services = AbstractServiceFactory::instance()) {
        if (AbstractAlarmService *alarms = services->alarmServiceInterface())
            alarms->updateTriggeredString();
    }
    return true;
}

// Without a stored row the engine is left untouched.
bool load(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT value FROM IIOP_TABLE WHERE id = :id"));
    query.bindValue(QStringLiteral(":id"), StoredRow);
    if (!query.exec() || !query.next())
        return false;
    KDataStream in(query.value(0).toByteArray());
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    // Reading the stream changes the engine in place, so the old name has to be taken first. The
    // signal goes out only when the name differs; the result is true either way.
    const QString before = engine->findCurrentLocaleName();
    in >> engine;
    if (engine->findCurrentLocaleName() != before)
        emit engine->localeChanged();
    return true;
}

bool store(QSqlDatabase &db, QString *error)
{
    DatabaseService database;
    const QMap<QString, QVariant> row{{QStringLiteral("id"), StoredRow}};
    const QMap<QString, QVariant> value{{QStringLiteral("value"), engineBytes()}};
    QSqlQuery existing(db);
    existing.prepare(QStringLiteral("SELECT 1 FROM IIOP_TABLE WHERE id = :id"));
    existing.bindValue(QStringLiteral(":id"), StoredRow);
    // A lookup that cannot run counts as a missing row, so an insert is tried and its failure
    // supplies the error text. `error` may be null when the caller does not want that text.
    const bool stored = existing.exec() && existing.next()
                            ? database.update(db, QStringLiteral("IIOP_TABLE"), value, row)
                            : database.insert(db, QStringLiteral("IIOP_TABLE"),
                                              {{QStringLiteral("id"), StoredRow}, {QStringLiteral("value"), engineBytes()}});
    if (!stored && error)
        *error = database.errorText;
    return stored;
}

} // namespace ProjectLanguage
