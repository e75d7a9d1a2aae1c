#ifndef UILOADER_H
#define UILOADER_H

#include <QDir>
#include <QObject>
#include <QStringList>

#include <memory>

class QAction;
class QActionGroup;
class QIODevice;
class QLayout;
class QWidget;

namespace HmiForms {

class LoaderFormBuilder;

// Turns a .ui form into live widgets at run time, with the interface of
// Qt 4.8's QUiLoader. It stands on this system's form builder: it reads the
// system's form format and knows the widget classes of the builder's table
// (Qt's standard widgets and the system's K classes) and the custom-widget
// plug-ins on its plug-in paths. A subclass may create widgets, layouts and
// actions of its own by overriding the create functions; the builder calls
// them for every object of a form it loads. Named apart from QtUiTools'
// class of the same name, which this library never links.
class QUiLoader : public QObject
{
    Q_OBJECT

public:
    explicit QUiLoader(QObject *parent = nullptr);
    ~QUiLoader() override;

    QStringList pluginPaths() const;
    void clearPluginPaths();
    void addPluginPath(const QString &path);

    // Opens `device` read-only as text when it is not open yet. Null when
    // the form cannot be built; errorString() says why.
    QWidget *load(QIODevice *device, QWidget *parentWidget = nullptr);
    QString errorString() const;

    // The builder's widget classes and the plug-ins' classes, each once, sorted.
    QStringList availableWidgets() const;
    QStringList availableLayouts() const;

    virtual QWidget *createWidget(const QString &className, QWidget *parent = nullptr,
                                  const QString &name = QString());
    virtual QLayout *createLayout(const QString &className, QObject *parent = nullptr,
                                  const QString &name = QString());
    virtual QActionGroup *createActionGroup(QObject *parent = nullptr, const QString &name = QString());
    virtual QAction *createAction(QObject *parent = nullptr, const QString &name = QString());

    void setWorkingDirectory(const QDir &dir);
    QDir workingDirectory() const;

    // Stored for callers that ask: Qt 5 has no script engine for forms.
    void setScriptingEnabled(bool enabled) { m_scripting = enabled; }
    bool isScriptingEnabled() const { return m_scripting; }
    void setLanguageChangeEnabled(bool enabled) { m_languageChange = enabled; }
    bool isLanguageChangeEnabled() const { return m_languageChange; }
    void setTranslationEnabled(bool enabled) { m_translation = enabled; }
    bool isTranslationEnabled() const { return m_translation; }

private:
    std::unique_ptr<LoaderFormBuilder> m_builder;
    bool m_scripting = true;
    bool m_languageChange = false;
    bool m_translation = true;
};

} // namespace HmiForms

#endif // UILOADER_H
