#ifndef KCONTROLINTERFACE_H
#define KCONTROLINTERFACE_H

#include "i18nstring.h"
#include "kcontrolenums.h"
#include "kdelayprogressbar.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <QtPlugin>

#include <memory>

class KDataStream;
class QWidget;

// How screens are compiled and loaded: a control writes and reads its
// streamed form, and containers expose their pages so that the loader can
// put widgets into them.
class KCompiledControlPersistenceInterface
{
public:
    virtual ~KCompiledControlPersistenceInterface() = default;

    virtual void compileDataExport(KDataStream &stream) = 0;
    virtual void initWidget(KDataStream &stream) = 0;
    virtual int countContainer() { return 0; }
    virtual QWidget *getContainer(int) { return nullptr; }
    virtual bool addWidgetToContainer(int, QWidget *) { return false; }
};

// The contract of every screen control, asked of any QObject through
// qobject_cast: the press delay and action confirmation, the activation tag,
// the security access groups, the control name and the hooks for texts and
// fonts.
class KControlInterface : public KCompiledControlPersistenceInterface
{
public:
    KControlInterface();
    ~KControlInterface() override;

    void compileDataExport(KDataStream &) override {}
    void initWidget(KDataStream &) override {}

    virtual void setDelayActionTime(int seconds) { m_delayActionTime = seconds; }
    virtual int getDelayActionTime() { return m_delayActionTime; }
    // On a press, after the security gate: true to perform the action now,
    // false when the press delay has begun and the widget waits for time-up.
    virtual bool delayInputProcess();
    // Shows the confirmation popup and waits: true to perform the action.
    // Widgets that write a value pass the old and new value as texts.
    virtual bool confirmInputProcess(QString from, QString to);
    // On a release: stops a running press delay.
    virtual void stopProcess();
    virtual int getConfirmActionTime() { return m_confirmActionTime; }
    virtual void setConfirmActionTime(int seconds) { m_confirmActionTime = seconds; }
    virtual bool useActionConfirm() { return m_useActionConfirm; }
    virtual void setUseActionConfirm(bool use) { m_useActionConfirm = use; }
    virtual int getActivationTag() { return m_activationTag; }
    virtual void setActivationTag(int tag) { m_activationTag = tag; }
    virtual int getActivationTagStatus() { return m_activationTagStatus; }
    virtual void setActivationTagStatus(int status) { m_activationTagStatus = status; }
    virtual bool useClickDelay() { return m_clickDelay; }
    virtual void setClickDelay(bool delay) { m_clickDelay = delay; }
    virtual void setSecurityAccessGroup(QList<QString> groups) { m_securityAccessGroups = groups; }
    virtual QList<QString> getSecurityAccessGroup() { return m_securityAccessGroups; }
    virtual void setSecurityDisplayMode(KControl::SecurityDisplayMode mode) { m_securityDisplayMode = mode; }
    virtual KControl::SecurityDisplayMode getSecurityDisplayMode() { return m_securityDisplayMode; }
    virtual QString getControlName() { return m_controlName; }
    virtual QVector<int> getI18nStringIds() { return QVector<int>(); }
    virtual void setI18nString(int id, int language, QString &text) {}
    virtual I18nString getI18nString(int id) { return I18nString(); }
    virtual void rescaleFont(double factor);
    virtual void resetFontFamily() {}
    virtual void renewI18nStringIds() {}
    virtual void setNullI18nString() {}
    // The group list as text, names joined with "/".
    virtual QString _readAccessGroupProperty();
    // Trims the text; an empty text empties the list, otherwise the parts
    // between "/" (empty ones kept) become the list.
    virtual void _writeAccessGroupProperty(QString text);
    // The key of the open project, cached once the host has set it.
    virtual QString getProject_ptr();
    virtual QList<int> getTags() { return QList<int>() << m_activationTag; }
    virtual void setTags(QList<int> &tags);
    virtual void setUseExternalText(const bool &use) { m_useExternalText = use; }
    virtual bool useExternalText() const { return m_useExternalText; }

    // The press-delay bar; the interface owns the bar it is given.
    KDelayProgressBar *delayBar() const { return m_delayBar.get(); }
    void setDelayBar(KDelayProgressBar *bar) { m_delayBar.reset(bar); }
    // Set by the widget when its bar reports time-up, cleared when the
    // press is done; while set the press delay lets the action through.
    bool delayElapsed() const { return m_delayElapsed; }
    void setDelayElapsed(bool elapsed) { m_delayElapsed = elapsed; }
    bool isConfirmShowing() const { return m_confirmShowing; }

    void setControlName(const QString &name) { m_controlName = name; }
    int nullStateImageId() const { return m_nullStateImageId; }
    void setNullStateImageId(int id) { m_nullStateImageId = id; }

    // Set by a record reader with no stream at hand that found a value
    // outside the record's limits: the screen loader then leaves the
    // control out, as for a record its stream marks damaged.
    void markRecordDamaged() { m_recordDamaged = true; }
    bool recordDamaged() const { return m_recordDamaged; }

protected:
    int m_delayActionTime = 0;
    int m_confirmActionTime = 0;
    bool m_useActionConfirm = false;
    bool m_clickDelay = true;
    QString m_controlName;
    int m_activationTag = -1;
    int m_activationTagStatus = -1;
    QList<QString> m_securityAccessGroups;
    KControl::SecurityDisplayMode m_securityDisplayMode = KControl::NoSetting;
    int m_nullStateImageId = -1;
    QPixmap m_nullStateImage;
    std::unique_ptr<KDelayProgressBar> m_delayBar;
    bool m_delayElapsed = false;
    bool m_confirmShowing = false;
    bool m_useExternalText = false;
    bool m_recordDamaged = false;
    QString m_projectKey;
};

#define KControlInterface_iid "zqeditor.kcontrol.KControlInterface"
Q_DECLARE_INTERFACE(KControlInterface, KControlInterface_iid)

// The confirmation popup: a text row (the value change, or a plain question)
// above "OK" and "Cancel". "@sec_var" in the text stands for the seconds
// left. OK hides the popup, Cancel deletes it. The caller owns it.
QWidget *getConfirmWidget(QString from, QString to);

// Widgets and services that emit actions: the host ties them to its action
// receiver.
class KActionSignalEmitter
{
public:
    virtual ~KActionSignalEmitter() = default;
    virtual void connectkActions(QObject *receiver, const char *slot) = 0;
};
Q_DECLARE_INTERFACE(KActionSignalEmitter, "KActionSignalEmitter")

// The key binding text of a widget.
class KKeyBindInterface
{
public:
    QString getKeyBind() const { return m_keyBind; }
    void setKeyBind(QString keyBind) { m_keyBind = keyBind; }

private:
    QString m_keyBind;
};
Q_DECLARE_INTERFACE(KKeyBindInterface, "KKeyBindInterface")

// The hooks through which the host's keyboard navigator moves the focus
// between widgets and drives the focused one.
class KKeyNavigationInterface
{
public:
    enum NavigationAction { Up = 1, Down = 2, Left = 3, Right = 4, Apply = 5 };

    virtual ~KKeyNavigationInterface() = default;
    virtual bool canNavigate() { return false; }
    virtual bool canFurtherNavigation() { return false; }
    virtual void doNavigationAction(NavigationAction action);
    virtual bool needFocus() { return false; }
    virtual void focusIn();
    virtual void focusOut();
};
Q_DECLARE_INTERFACE(KKeyNavigationInterface, "KKeyNavigationInterface")

#endif // KCONTROLINTERFACE_H
