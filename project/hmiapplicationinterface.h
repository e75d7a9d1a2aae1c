#ifndef HMIAPPLICATIONINTERFACE_H
#define HMIAPPLICATIONINTERFACE_H

#include "kbrush.h"
#include "kdesigngrid.h"

#include <QIcon>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QStringList>

class AbstractI18NEngine;
class DecorationInterface;
class HMIScreenForm;
class HMIScreenItem;
class KDataStream;

// The project model: the screens of one project (screen items) in named
// categories, found by category and name or by their URI
// "/kscreen/<category>/<name>", and the project-wide settings a host reads
// when it opens a project. The common base of the host's project objects;
// every operation has a default here.
//
// Every structural change marks the project changed: the host's project
// object (registered under the application's "currentProject" key) is told
// through its "setDirty" method, the model's dirty flag is set and
// ScreenStatusChanged is emitted with the screen concerned, or null.
class HMIApplicationInterface : public QObject
{
    Q_OBJECT

public:
    enum ScreenType { MainScreen = 0, SubScreen = 1 };

    explicit HMIApplicationInterface(QObject *parent = nullptr);
    ~HMIApplicationInterface() override;

    virtual void setDirty(bool dirty) { m_dirty = dirty; }
    virtual bool isDirty() const { return m_dirty; }
    virtual void setPreloadCachePages(bool preload) { m_preloadCachePages = preload; }
    virtual bool preloadCachedPages() const { return m_preloadCachePages; }
    virtual bool hideMessageCenter() const { return m_hideMessageCenter; }
    virtual void setHideMessageCenter(bool hide) { m_hideMessageCenter = hide; }
    virtual void setFullScreenAtStartup(bool fullScreen) { m_fullScreenAtStartup = fullScreen; }
    virtual bool fullScreenAtStartup() const { return m_fullScreenAtStartup; }
    virtual void setDisableTouch(bool disable) { m_disableTouch = disable; }
    virtual bool disableTouch() const { return m_disableTouch; }
    virtual void setAutoAcceptUpdate(bool accept) { m_autoAcceptUpdate = accept; }
    virtual bool autoAcceptUpdate() const { return m_autoAcceptUpdate; }
    virtual void setMaxCachedPages(int pages) { m_maxCachedPages = pages; }
    virtual int maxCachedPages() const { return m_maxCachedPages; }
    virtual void setVncFunction(bool enabled) { m_vncFunction = enabled; }
    virtual bool vncFunction() const { return m_vncFunction; }
    // The VNC password the host sets. It is kept in memory only: never
    // written to the debug output, the metadata stream or a property.
    virtual void setVncPassword(const QString &password) { m_vncPassword = password; }
    virtual QString vncPassword() const { return m_vncPassword; }

    virtual void renameScreenCategory(const QString &from, const QString &to);
    virtual void addScreenCategory(const QString &name);
    // The screens go to the category before it; the first category stays.
    virtual void deleteScreenCategory(const QString &name);
    // Leaves the default category alone, holding every screen in order.
    virtual void deleteAllScreenCategory();
    virtual void deleteScreenCategoryAndItem(const QString &name);
    virtual QList<HMIScreenItem *> getScreenItemOfCategory(const QString &category) const;
    virtual HMIScreenItem *getScreenItemOfURI(const QString &uri) const;
    // The caller passes the present categories in their new order.
    virtual void reSortScreenCategory(const QStringList &names);
    virtual QStringList ScreenCategoryList() const { return m_screenCategoryList; }
    virtual QSize getContentSize(ScreenType) const { return QSize(800, 480); }
    virtual void setContentSize(ScreenType, const QSize &) {}

    // A new screen item watching an editor form.
    virtual HMIScreenItem *addScreen(HMIScreenForm *form, QString category);
    virtual void removeScreen(HMIScreenForm *form);
    virtual void moveScreento(const QString &category, int from, int to);
    virtual void moveScreento(const QString &sourceCategory, HMIScreenItem *item, const QString &targetCategory,
                              int index);
    // The model takes the item over.
    virtual void addScreen(HMIScreenItem *item, QString category);
    // Deletes the item; the project is not marked changed.
    virtual void removeScreen(HMIScreenItem *item);

    virtual QString getDefaultScreenCategoryName() const { return m_defaultScreenCategoryName; }
    virtual void setDefaultScreenCategoryName(const QString &name) { m_defaultScreenCategoryName = name; }
    // The greatest screen id, -1 without screens.
    virtual int getMaxUniqueScreenID() const;
    virtual AbstractI18NEngine *getI18nService() const { return m_i18nService; }
    virtual QObject *getDataLoggerService() const { return nullptr; }
    virtual QStringList getImageList() const { return m_imageList; }
    virtual void setImageList(const QStringList &images) { m_imageList = images; }
    // Moves (or puts) the name to the front.
    virtual void addImageList(const QString &name);
    virtual QString alarmCustomizedWord(const QString &) const { return QString(); }
    virtual bool systemVariableBoolData(const QString &) const { return false; }
    virtual int systemVariableIntData(const QString &) const { return -1; }
    virtual QString systemVariableStringData(const QString &) const { return QString(); }
    virtual KDesignGrid getGridSetting() const { return m_grid; }
    virtual void setGridSetting(const KDesignGrid &grid) { m_grid = grid; }
    // The host's status bar, drawn over screens shown outside the editor.
    virtual DecorationInterface *getStatusBarDecoration() const { return nullptr; }
    virtual void setStatusBarDecoration(DecorationInterface *) {}
    // The number of screens, then each screen's record, category by category.
    virtual void exportHMIScreenItemMetadata(KDataStream &stream);
    virtual void importHMIScreenItemMetadata(KDataStream &, bool) {}
    virtual QString getProjectModel() const { return QString(); }
    virtual bool outputImageText() const { return false; }
    virtual void setOutputImageText(bool) {}
    virtual void dumpImageCollection();
    virtual void resetImageCollection();

    // Splits "/kscreen/<category>/<name>"; an empty category is the default
    // one. False for an empty text or one with fewer than four fields.
    bool parseURI(const QString &uri, QString &category, QString &name) const;
    HMIScreenItem *getItem(const QString &category, const QString &name) const;

    // The application the host made current (none at first). Held guarded.
    static HMIApplicationInterface *getCurrentApplication();
    static void setCurrentApplication(HMIApplicationInterface *application);
    // The application's "currentProject" key.
    static QString getCurrentApplicationId();
    // The host's project object under its "currentProject" key, told when
    // the model changes. Held guarded; an address in the key is never used.
    static void registerProject(const QString &key, QObject *project);

signals:
    void ScreenStatusChanged(HMIScreenItem *item);

private:
    void markChanged(HMIScreenItem *item = nullptr);
    QList<HMIScreenItem *> *listOf(const QString &category) const;
    QString orDefault(const QString &category) const;

    QString m_defaultScreenCategoryName = QStringLiteral("Default");
    QStringList m_screenCategoryList;
    QMap<QString, QList<HMIScreenItem *> *> m_screenItems;
    bool m_dirty = false;
    QStringList m_imageList;
    AbstractI18NEngine *m_i18nService;
    int m_maxCachedPages = 10;
    bool m_preloadCachePages = true;
    bool m_hideMessageCenter = false;
    bool m_fullScreenAtStartup = false;
    bool m_disableTouch = false;
    bool m_autoAcceptUpdate = false;
    KDesignGrid m_grid;
    bool m_vncFunction = false;
    QString m_vncPassword;
    QMap<int, QPixmap> m_pixmapCollection;
    QMap<int, QImage> m_imageCollection;
    QMap<int, QIcon> m_iconCollection;
    QMap<int, QByteArray> m_byteArrayCollection;
    QMap<int, KBrush> m_brushCollection;
};

#endif // HMIAPPLICATIONINTERFACE_H
