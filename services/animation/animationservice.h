#ifndef ANIMATIONSERVICE_H
#define ANIMATIONSERVICE_H

#include "abstractanimationservice.h"
#include "kactionprocessor.h"
#include "kcontrolinterface.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class AlarmService;
class AnimationItem;
class ConnectObserverInterface;

// The animation items of every screen, by screen key (the screen id as
// text). It tells the host which trigger items observe which link, binds
// them to their tags, and applies their values to the control of that name
// on the screen shown, found through the host's screen controller: moves
// it, shows or hides it, or makes it fetch its external text, which it
// then asks for by its object name. The items are not the service's: whoever
// adds them keeps them alive as long as the service. The action processor
// "AnimationService", which offers no actions. GUI thread only.
class AnimationService : public QObject, public AbstractAnimationService, public KActionProcessor,
                         public KActionSignalEmitter
{
    Q_OBJECT
    Q_INTERFACES(KActionSignalEmitter)

public:
    using ItemMap = QMap<QString, QList<AnimationItem *>>;

    AnimationService() = default;

    // Where the descriptions of the active alarms come from; the source
    // may answer null (no alarm service).
    void setAlarmSource(std::function<AlarmService *()> source) { m_alarms = std::move(source); }

    // Files the item under the key and applies its values from now on. An
    // item added twice stands twice.
    void addAnimationItem(const QString &screenKey, AnimationItem *item);
    void addAnimationItems(const QString &screenKey, const QList<AnimationItem *> &items);
    // Each item under the screen key of its own name.
    void addAnimationItems(const QList<AnimationItem *> &items);
    // Adds the items of every list, filed by their own names.
    void setAnimationItemsMap(const ItemMap &map);
    ItemMap animationItemsMap() const { return m_items; }
    // Binds every trigger item to its tag and starts the external-text
    // timers, on all screens alike.
    void setItemsCommunicatorCommand();

    // (link id, trigger item) of the screen's moving and visibility
    // triggers, in the form link control's attachAnimationObservers takes;
    // link -1 for a tag no link has.
    QList<QPair<int, QObject *>> observersAtScreen(int screenId) const;
    // The trigger items of every screen whose tag belongs to the link.
    QList<ConnectObserverInterface *> observersAtLink(int linkId) const;
    bool extractConnectObserverInterface(const int &tagId, const int &linkId) const;

    // The control of that name on the screen shown, through the host's
    // screen controller; null without one.
    QWidget *targetWidget(const QString &widgetName);
    // The value is the control's new left (axis 0) or top (axis 1) edge in
    // its screen, or in the container it lies in.
    void coordinateChange(QWidget *widget, int axis, int value);
    // Non-zero shows; the keyboard-navigation cursor follows the control
    // when it has the navigation focus.
    void visibleChange(QWidget *widget, int value);
    void externalTextTimedOut(QWidget *widget);
    // The "screenID" of the main screen page; -1 without one.
    int currentMainScreenID() const;

    // The text of the first item of the screen shown for that control that
    // has a text source: an active alarm's description, taken in turn, or
    // the widget table's "widgettablegroupcircuits"; else empty.
    QString externalText(const QString &widgetName) const override;

    void setSupportedKActionList() override {}
    void process(QString, QMap<QString, QVariant>, QString) override {}
    QString kActionProcessorName() override { return QStringLiteral("AnimationService"); }
    QString kActionProcessorDescription() override { return tr("Animation Service"); }
    void connectkActions(QObject *, const char *) override {}

public slots:
    void itemTriggered(int type, int value);

private:
    QString currentAlarmText(AnimationItem *item) const;

    ItemMap m_items;
    std::function<AlarmService *()> m_alarms;
};

#endif // ANIMATIONSERVICE_H
