#include "hmiapplicationinterface.h"

#include "abstracti18nengine.h"
#include "hmiscreenform.h"
#include "hmiscreenitem.h"
#include "imagecollection.h"
#include "kdatastream.h"
#include "khost.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>

namespace {

QPointer<HMIApplicationInterface> &currentApplication()
{
    static QPointer<HMIApplicationInterface> application;
    return application;
}

QHash<QString, QPointer<QObject>> &registeredProjects()
{
    static QHash<QString, QPointer<QObject>> projects;
    return projects;
}

} // namespace

HMIApplicationInterface::HMIApplicationInterface(QObject *parent)
    : QObject(parent)
    , m_i18nService(new AbstractI18NEngine)
{
    qRegisterMetaType<HMIScreenItem *>();
}

HMIApplicationInterface::~HMIApplicationInterface()
{
    for (const QString &category : qAsConst(m_screenCategoryList)) {
        QList<HMIScreenItem *> *screens = m_screenItems.value(category);
        if (screens)
            qDeleteAll(*screens);
        delete screens;
    }
    delete m_i18nService;
}

HMIApplicationInterface *HMIApplicationInterface::getCurrentApplication()
{
    return currentApplication();
}

void HMIApplicationInterface::setCurrentApplication(HMIApplicationInterface *application)
{
    currentApplication() = application;
}

QString HMIApplicationInterface::getCurrentApplicationId()
{
    return KHost::currentProject();
}

void HMIApplicationInterface::registerProject(const QString &key, QObject *project)
{
    if (project)
        registeredProjects().insert(key, project);
    else
        registeredProjects().remove(key);
}

void HMIApplicationInterface::markChanged(HMIScreenItem *item)
{
    const QString key = KHost::currentProject();
    if (QObject *project = key.isEmpty() ? nullptr : registeredProjects().value(key).data())
        QMetaObject::invokeMethod(project, "setDirty", Qt::DirectConnection, Q_ARG(bool, true));
    m_dirty = true;
    emit ScreenStatusChanged(item);
}

QList<HMIScreenItem *> *HMIApplicationInterface::listOf(const QString &category) const
{
    return m_screenCategoryList.contains(category) ? m_screenItems.value(category) : nullptr;
}

QString HMIApplicationInterface::orDefault(const QString &category) const
{
    return category.isEmpty() ? getDefaultScreenCategoryName() : category;
}

void HMIApplicationInterface::addScreenCategory(const QString &name)
{
    if (name.isEmpty() || m_screenCategoryList.contains(name))
        return;
    m_screenCategoryList.append(name);
    m_screenItems.insert(name, new QList<HMIScreenItem *>);
    markChanged();
}

void HMIApplicationInterface::renameScreenCategory(const QString &from, const QString &to)
{
    if (from.isNull() || to.isNull() || m_screenCategoryList.contains(to) || !m_screenCategoryList.contains(from))
        return;
    m_screenCategoryList.replace(m_screenCategoryList.indexOf(from), to);
    QList<HMIScreenItem *> *screens = m_screenItems.take(from);
    for (HMIScreenItem *screen : qAsConst(*screens))
        screen->setCategory(to);
    m_screenItems.insert(to, screens);
    markChanged();
}

void HMIApplicationInterface::deleteScreenCategory(const QString &name)
{
    const int at = m_screenCategoryList.indexOf(name);
    if (name.isNull() || at <= 0)
        return;
    const QString receiver = m_screenCategoryList.at(at - 1);
    m_screenCategoryList.removeAt(at);
    QList<HMIScreenItem *> *screens = m_screenItems.take(name);
    QList<HMIScreenItem *> *target = m_screenItems.value(receiver);
    for (HMIScreenItem *screen : qAsConst(*screens)) {
        screen->setCategory(receiver);
        target->append(screen);
    }
    delete screens;
    markChanged();
}

void HMIApplicationInterface::deleteAllScreenCategory()
{
    if (m_screenCategoryList == QStringList{m_defaultScreenCategoryName})
        return;
    auto *all = new QList<HMIScreenItem *>;
    for (const QString &category : qAsConst(m_screenCategoryList)) {
        QList<HMIScreenItem *> *screens = m_screenItems.value(category);
        for (HMIScreenItem *screen : qAsConst(*screens)) {
            screen->setCategory(m_defaultScreenCategoryName);
            all->append(screen);
        }
        delete screens;
    }
    m_screenCategoryList = QStringList{m_defaultScreenCategoryName};
    m_screenItems.clear();
    m_screenItems.insert(m_defaultScreenCategoryName, all);
    markChanged();
}

void HMIApplicationInterface::deleteScreenCategoryAndItem(const QString &name)
{
    if (!m_screenCategoryList.contains(name))
        return;
    m_screenCategoryList.removeAll(name);
    QList<HMIScreenItem *> *screens = m_screenItems.take(name);
    qDeleteAll(*screens);
    delete screens;
    markChanged();
}

QList<HMIScreenItem *> HMIApplicationInterface::getScreenItemOfCategory(const QString &category) const
{
    QList<HMIScreenItem *> *screens = listOf(category);
    return screens ? *screens : QList<HMIScreenItem *>();
}

bool HMIApplicationInterface::parseURI(const QString &uri, QString &category, QString &name) const
{
    const QStringList fields = uri.split(QLatin1Char('/'));
    if (uri.isEmpty() || fields.size() < 4)
        return false;
    category = orDefault(fields.at(2));
    name = fields.at(3);
    return true;
}

HMIScreenItem *HMIApplicationInterface::getItem(const QString &category, const QString &name) const
{
    for (HMIScreenItem *screen : getScreenItemOfCategory(category)) {
        if (screen->getName() == name)
            return screen;
    }
    return nullptr;
}

HMIScreenItem *HMIApplicationInterface::getScreenItemOfURI(const QString &uri) const
{
    QString category;
    QString name;
    return parseURI(uri, category, name) ? getItem(category, name) : nullptr;
}

void HMIApplicationInterface::reSortScreenCategory(const QStringList &names)
{
    m_screenCategoryList = names;
    markChanged();
}

HMIScreenItem *HMIApplicationInterface::addScreen(HMIScreenForm *form, QString category)
{
    category = orDefault(category);
    addScreenCategory(category);
    QList<HMIScreenItem *> *screens = listOf(category);
    if (!screens)
        return nullptr;
    auto *item = new HMIScreenItem;
    item->setCategory(category);
    item->setWidget(form, false);
    // The form learns its category too, or the screen's URI would miss it.
    item->setCategory(category);
    item->setChanged(true);
    screens->append(item);
    markChanged(item);
    return item;
}

void HMIApplicationInterface::addScreen(HMIScreenItem *item, QString category)
{
    category = orDefault(category);
    addScreenCategory(category);
    QList<HMIScreenItem *> *screens = listOf(category);
    // An empty default category name cannot hold screens.
    if (!item || !screens)
        return;
    item->setCategory(category);
    item->setChanged(true);
    screens->append(item);
    markChanged(item);
}

void HMIApplicationInterface::removeScreen(HMIScreenItem *item)
{
    for (const QString &category : qAsConst(m_screenCategoryList)) {
        QList<HMIScreenItem *> *screens = m_screenItems.value(category);
        if (screens->removeAll(item) > 0) {
            delete item;
            emit ScreenStatusChanged(nullptr);
            return;
        }
    }
}

void HMIApplicationInterface::removeScreen(HMIScreenForm *form)
{
    for (const QString &category : qAsConst(m_screenCategoryList)) {
        for (HMIScreenItem *screen : qAsConst(*m_screenItems.value(category))) {
            if (form && screen->getWidget() == form) {
                removeScreen(screen);
                return;
            }
        }
    }
}

void HMIApplicationInterface::moveScreento(const QString &category, int from, int to)
{
    QList<HMIScreenItem *> *screens = listOf(orDefault(category));
    if (!screens || from < 0 || from >= screens->size())
        return;
    HMIScreenItem *screen = screens->takeAt(from);
    screens->insert(qBound(0, to, screens->size()), screen);
    markChanged();
}

void HMIApplicationInterface::moveScreento(const QString &sourceCategory, HMIScreenItem *item,
                                          const QString &targetCategory, int index)
{
    QList<HMIScreenItem *> *source = listOf(orDefault(sourceCategory));
    QList<HMIScreenItem *> *target = listOf(targetCategory);
    // Only a screen of the source goes, and only into a category.
    if (!source || !target || !source->contains(item))
        return;
    source->removeOne(item);
    item->setCategory(targetCategory);
    item->setChanged(true);
    target->insert(qBound(0, index, target->size()), item);
    markChanged();
}

int HMIApplicationInterface::getMaxUniqueScreenID() const
{
    int greatest = -1;
    for (const QString &category : m_screenCategoryList) {
        for (HMIScreenItem *screen : getScreenItemOfCategory(category))
            greatest = qMax(greatest, screen->getScreenId());
    }
    return greatest;
}

void HMIApplicationInterface::addImageList(const QString &name)
{
    m_imageList.removeAll(name);
    m_imageList.prepend(name);
}

void HMIApplicationInterface::exportHMIScreenItemMetadata(KDataStream &stream)
{
    const QStringList categories = ScreenCategoryList();
    QList<HMIScreenItem *> screens;
    for (const QString &category : categories)
        screens.append(getScreenItemOfCategory(category));
    stream << static_cast<int>(screens.size());
    for (HMIScreenItem *screen : qAsConst(screens))
        stream << screen;
}

void HMIApplicationInterface::dumpImageCollection()
{
    m_pixmapCollection = ImageCollection::getCollectionPixmap();
    m_imageCollection = ImageCollection::getCollectionImage();
    m_iconCollection = ImageCollection::getCollectionIcon();
    m_byteArrayCollection = ImageCollection::getCollectionByteArray();
    m_brushCollection = ImageCollection::getCollectionKBrush();
}

void HMIApplicationInterface::resetImageCollection()
{
    ImageCollection::setCurrentPixmapCollection(m_pixmapCollection);
    ImageCollection::setCurrentImageCollection(m_imageCollection);
    ImageCollection::setCurrentIconCollection(m_iconCollection);
    ImageCollection::setCurrentByteArrayCollection(m_byteArrayCollection);
    ImageCollection::setCurrentKBrushCollection(m_brushCollection);
}
