/*
 * Loads forms by passing each object's creation through two layers of virtual functions. load()
 * starts the builder, whose overrides call the loader's create functions; their default versions
 * call back into the builder's own non-virtual functions, which end in KFormBuilder. A subclass of
 * the loader can step in at the middle layer, and the builder still sets the object name on what
 * comes back. The loader owns the builder, and the builder keeps a plain pointer back.
 */
#include "uiloader.h"

#include "kformbuilder.h"
#include "widgetclasstable.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLayout>
#include <QSet>

namespace HmiForms {

// The form builder of a loader: every widget, layout and action of a form
// goes through the loader's create functions, which come back here for
// the builder's own creation unless a subclass of the loader decides.
class LoaderFormBuilder : public KFormBuilder
{
public:
    // The loader is still under construction when it passes itself here, so the pointer may be
    // stored but not used yet.
    explicit LoaderFormBuilder(QUiLoader *loader)
        : m_loader(loader)
    {
    }

    QWidget *builderWidget(const QString &className, QWidget *parent, const QString &name)
    {
        // The qualified name bypasses the override below; a plain createWidget() call would go
        // back to the loader and recurse without end.
        return KFormBuilder::createWidget(className, parent, name);
    }
    QLayout *builderLayout(const QString &className, QObject *parent, const QString &name)
    {
        return KFormBuilder::createLayout(className, parent, name);
    }
    QAction *builderAction(QObject *parent, const QString &name)
    {
        return KFormBuilder::createAction(parent, name);
    }
    QActionGroup *builderActionGroup(QObject *parent, const QString &name)
    {
        return KFormBuilder::createActionGroup(parent, name);
    }

protected:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        return named(m_loader->createWidget(className, parent, name), name);
    }
    QLayout *createLayout(const QString &className, QObject *parent, const QString &name) override
    {
        return named(m_loader->createLayout(className, parent, name), name);
    }
    QAction *createAction(QObject *parent, const QString &name) override
    {
        return named(m_loader->createAction(parent, name), name);
    }
    QActionGroup *createActionGroup(QObject *parent, const QString &name) override
    {
        return named(m_loader->createActionGroup(parent, name), name);
    }

private:
    template<typename Object>
    static Object *named(Object *object, const QString &name)
    {
        // A subclass may return null or ignore the name it was given, so null passes through and a
        // real object is named here.
        if (object)
            object->setObjectName(name);
        return object;
    }

    QUiLoader *m_loader;
};

QUiLoader::QUiLoader(QObject *parent)
    : QObject(parent)
    , m_builder(std::make_unique<LoaderFormBuilder>(this))
{
    QStringList paths;
    // The search folders are fixed at this moment; library paths added to the application later
    // are not picked up. A path /a/plugins gives /a/plugins/designer.
    for (const QString &path : QCoreApplication::libraryPaths())
        paths << path + QDir::separator() + QLatin1String("designer");
    m_builder->setPluginPath(paths);
}

// Defined here, where LoaderFormBuilder is a complete type, which unique_ptr needs to delete it.
QUiLoader::~QUiLoader() = default;

QStringList QUiLoader::pluginPaths() const
{
    return m_builder->pluginPaths();
}

void QUiLoader::clearPluginPaths()
{
    m_builder->clearPluginPaths();
}

void QUiLoader::addPluginPath(const QString &path)
{
    m_builder->addPluginPath(path);
}

QWidget *QUiLoader::load(QIODevice *device, QWidget *parentWidget)
{
    // `device` must not be null. One that is already open is used as it stands, and one opened
    // here is not closed again here.
    if (!device->isOpen())
        device->open(QIODevice::ReadOnly | QIODevice::Text);
    return m_builder->load(device, parentWidget);
}

QString QUiLoader::errorString() const
{
    return m_builder->loadError();
}

QStringList QUiLoader::availableWidgets() const
{
    // Both calls return the same static list, so the two iterators form one valid range.
    QSet<QString> names(WidgetClassTable::classNames().cbegin(), WidgetClassTable::classNames().cend());
    const QStringList plugins = m_builder->customWidgetRegistry().keys();
    names.unite(QSet<QString>(plugins.cbegin(), plugins.cend()));
    QStringList sorted(names.cbegin(), names.cend());
    sorted.sort();
    return sorted;
}

QStringList QUiLoader::availableLayouts() const
{
    return {QStringLiteral("QGridLayout"), QStringLiteral("QHBoxLayout"), QStringLiteral("QStackedLayout"),
            QStringLiteral("QVBoxLayout"), QStringLiteral("QFormLayout")};
}

QWidget *QUiLoader::createWidget(const QString &className, QWidget *parent, const QString &name)
{
    return m_builder->builderWidget(className, parent, name);
}

QLayout *QUiLoader::createLayout(const QString &className, QObject *parent, const QString &name)
{
    return m_builder->builderLayout(className, parent, name);
}

QActionGroup *QUiLoader::createActionGroup(QObject *parent, const QString &name)
{
    return m_builder->builderActionGroup(parent, name);
}

QAction *QUiLoader::createAction(QObject *parent, const QString &name)
{
    return m_builder->builderAction(parent, name);
}

void QUiLoader::setWorkingDirectory(const QDir &dir)
{
    m_builder->setWorkingDirectory(dir);
}

QDir QUiLoader::workingDirectory() const
{
    return m_builder->workingDirectory();
}

} // namespace HmiForms
