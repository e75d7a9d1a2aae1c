#ifndef HMISCREENITEM_H
#define HMISCREENITEM_H

#include "hmiscreenform.h"
#include "kcontrolenums.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

class HMIApplicationInterface;
class KDataStream;
class QImage;

// One screen of a project: name, category, id, content view, colour theme,
// background screen, access groups, macros and form text.
//
// In editor mode the item watches the form of the screen in the editor:
// getters read the form's value into the item first, setters write through
// to it. The item falls back to run-time mode when the form goes. In
// run-time mode the item keeps every value itself and may hold the screen's
// top widget (the raw widget), whose managed widgets carry the dynamic
// property "__zqeditor_managed".
class HMIScreenItem : public QObject
{
    Q_OBJECT

public:
    using MacroMap = HMIScreenForm::MacroMap;

    explicit HMIScreenItem(QObject *parent = nullptr);
    ~HMIScreenItem() override;

    QString getName();
    void setScreenName(const QString &name);
    QString getCategory();
    void setCategory(const QString &category);
    QString getColorTheme();
    void setColorTheme(const QString &theme);
    QString getBackgroundScreen();
    void setBackGroundScreen(const QString &uri);
    int getScreenId();
    void setScreenId(int id);
    QRect getContentView();
    void setContentView(const QRect &view);
    MacroMap getMacroMap();
    // The macros as the item holds them, without asking the form.
    MacroMap getStoredMacroMap() const { return m_macroMap; }
    void setMacroMap(const MacroMap &macros);
    bool isChanged();
    void setChanged(bool changed);
    void setScreenContent(const QString &content);

    int cachedStatus() const { return m_cachedStatus; }
    void setCachedStatus(int status) { m_cachedStatus = status; }
    KControl::SecurityDisplayMode getSecurityDisplayMode() const { return m_securityDisplayMode; }
    void setSecurityDisplayMode(KControl::SecurityDisplayMode mode) { m_securityDisplayMode = mode; }
    QString _readAccessGroupProperty() const { return m_accessGroup; }
    void _writeAccessGroupProperty(const QString &groups) { m_accessGroup = groups.trimmed(); }
    QStringList getSecurityAccessGroup() const;
    // An empty list keeps the groups.
    void setSecurityAccessGroup(const QStringList &groups);
    QWidget *getRawWidget() const { return m_rawWidget; }
    void setRawWidget(QWidget *widget) { m_rawWidget = widget; }

    // "/kscreen/<category>/<name>".
    QString getURI();
    // The name, with "*" while the screen has unsaved changes.
    QString getDisplayName();
    static QString getRealName(const QString &displayName);

    bool isEditorMode() const { return form() != nullptr; }
    HMIScreenForm *getWidget() const { return form(); }
    // Watches `form` (null ends the watch). With `sync` the item's values
    // and its run-time widgets' data go into the form and the raw widget is
    // deleted.
    void setWidget(HMIScreenForm *form, bool sync);
    QWidget *getRootWidget() const;
    // False for a screen that has a background screen or holds a pop-up
    // dialog (KDialog) anywhere.
    bool canBeBackgroundScreen();

    // Run-time mode: moves the view to `view` and the screen's direct
    // widgets with it; a widget that would stick out goes to the view's
    // top-left corner.
    void resizeContentView(const QRect &view, const QSize &size);
    // The form text: fresh from the form in editor mode, else the stored one.
    QString getScreenContent(bool collectImages);
    void syncWidgetToContent(HMIApplicationInterface *application = nullptr);
    void syncItemContents();

    // The managed widgets, breadth first from the root (the root included
    // when it is managed).
    QList<QWidget *> getItemWidget() const;
    QWidget *getItemWidgetWithName(const QString &name) const;
    // The managed direct children of `widget` (none when `widget` is not
    // managed, unless `evenIfUnmanaged`).
    QList<QWidget *> getManagedWidget(QWidget *widget, bool evenIfUnmanaged) const;
    bool isManaged(QWidget *widget) const;

    QPixmap getScreenShot();
    // The screen as shown behind another one: in `theme` when one is
    // given, every pixel at alpha 200.
    QPixmap getBackgroundScreenShot(const QString &theme);

private:
    HMIScreenForm *form() const { return m_formObject ? m_form : nullptr; }
    QPixmap grabRawWidget() const;

    QString m_category;
    QString m_name;
    bool m_changed = false;
    int m_cachedStatus = 0;
    int m_screenId = -1;
    QString m_accessGroup;
    QString m_colorTheme;
    QString m_backgroundScreen;
    KControl::SecurityDisplayMode m_securityDisplayMode = KControl::NoSetting;
    HMIScreenForm *m_form = nullptr;
    QPointer<QObject> m_formObject;
    QPointer<QWidget> m_rawWidget;
    QRect m_contentView;
    QString m_screenContent;
    MacroMap m_macroMap;
};

// Sets the alpha byte of every pixel of a 32-bit image, keeping the colour.
void setImageTransparency(QImage &image, int alpha);

// The screen's metadata record in the project stream; a null item writes
// its marker 0 alone. Reading takes the marker and nothing more.
KDataStream &operator<<(KDataStream &stream, HMIScreenItem *item);
KDataStream &operator>>(KDataStream &stream, HMIScreenItem *item);

#endif // HMISCREENITEM_H
