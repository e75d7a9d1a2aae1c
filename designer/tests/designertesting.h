#ifndef DESIGNERTESTING_H
#define DESIGNERTESTING_H

#include "tempappdir.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

class QDesignerFormEditorInterface;
class QDesignerFormWindowInterface;
class QWidget;

// Qt's plug-in manager stores its list through a user settings file of its
// own, whatever settings the core has: while this lives, that file goes to a
// folder of the test, not the home folder.
class QtUserSettingsFolder
{
public:
    QtUserSettingsFolder();

private:
    QTemporaryDir m_dir;
};

// A form editor core from Qt Designer's components, turned into the
// system's by KDesignerSetup, with one open form window whose main container
// is 800 by 600. The system's containers, which this build may not have
// yet, stand in as plain frames of their own class name.
class DesignerTesting
{
public:
    // `pluginFolder`, when given, is the extra plug-in folder of the settings.
    explicit DesignerTesting(const QString &pluginFolder = QString());
    ~DesignerTesting();

    QDesignerFormEditorInterface *core() const { return m_core; }
    QDesignerFormWindowInterface *form() const { return m_form; }
    QWidget *mainContainer() const;
    // The settings the host hands the core.
    QSettings &settings() const { return *m_settings; }
    // Closes the form window, as the editor does when a screen is closed.
    void closeForm();

    // A new widget of the class on the form's main container, managed by
    // the form like one dropped from the widget box.
    QWidget *addWidget(const QString &className, const QRect &geometry);

private:
    TempAppDir m_appDir;
    QtUserSettingsFolder m_qtSettings;
    QTemporaryDir m_settingsDir;
    std::unique_ptr<QSettings> m_settings;
    QDesignerFormEditorInterface *m_core = nullptr;
    QDesignerFormWindowInterface *m_form = nullptr;
};

#endif // DESIGNERTESTING_H
