#ifndef ANIMATIONITEM_H
#define ANIMATIONITEM_H

#include "animationtriggeritem.h"
#include "externaltextitem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class KDataStream;

// How one control of a screen follows tag values: it moves along x and y,
// is shown or hidden, or shows an external text refreshed on a timer. The
// unique name is "<screen id>/<control's object name>". The item makes the
// trigger items its type needs (x and y as a pair, x first; one for
// visibility) and passes their values on as valueChanged(trigger type,
// value); the external-text timeouts come as valueChanged(3, -1). A type
// bit cleared hides its trigger items from the getters but keeps them, so
// that setting it again brings them back with their tags. The trigger items
// are children of the item: a link drops an observer that is destroyed.
class AnimationItem : public QObject
{
    Q_OBJECT

public:
    enum AnimationType { MoveAnimation = 0x1, VisibleAnimation = 0x100, ExternalTextAnimation = 0x1000 };

    explicit AnimationItem(QObject *parent = nullptr);
    AnimationItem(int type, const QString &uniqueName, QObject *parent = nullptr);
    ~AnimationItem() override;

    int animationType() const { return m_type; }
    void setAnimationType(int type);
    QString uniqueName() const { return m_uniqueName; }
    void setUniqueName(const QString &name) { m_uniqueName = name; }
    // The parts of the unique name: before the first "/", and the second
    // part ("" without one).
    static QString screenKeyOf(const QString &uniqueName);
    static QString widgetNameOf(const QString &uniqueName);
    QString widgetName() const { return widgetNameOf(m_uniqueName); }
    bool operator==(const AnimationItem &other) const { return m_uniqueName == other.m_uniqueName; }

    QList<AnimationTriggerItem *> triggerItems() const { return m_triggerItems; }
    // The first trigger item of that trigger type while the type has one of
    // the bits of `animation`; else null.
    AnimationTriggerItem *triggerItem(int animation, AnimationTriggerItem::TriggerType trigger) const;
    AnimationTriggerItem *xAxisTriggerItem() const;
    AnimationTriggerItem *yAxisTriggerItem() const;
    AnimationTriggerItem *visibleTriggerItem() const;
    // -1 without that trigger item.
    int xAxisTagID() const { return tagOf(xAxisTriggerItem()); }
    int yAxisTagID() const { return tagOf(yAxisTriggerItem()); }
    int visibleTagID() const { return tagOf(visibleTriggerItem()); }
    // A tag id of 0 or more turns moving on; a negative one turns it off
    // once neither axis had a tag before the call.
    void setXAxisTagID(const int &id);
    void setYAxisTagID(const int &id);
    // A negative tag id turns showing and hiding off, any other on.
    void setVisibleTagID(const int &id);

    const ExternalTextItem *externalTextItem() const { return m_externalText.get(); }
    // A source above 0 turns the external text on.
    void setExternalTextSource(const int &source);
    int externalTextSource() const { return m_externalText->textSource(); }
    void setTextAppearInterval(const int &seconds) { m_externalText->setTextAppearInterval(seconds); }
    int textAppearInterval() const { return m_externalText->textAppearInterval(); }
    // Grows by one at every external-text timeout; the service sets it
    // back once it ran past the active alarms.
    int externalTextIndex() const { return m_externalTextIndex; }
    void setExternalTextIndex(int index) { m_externalTextIndex = index; }

    // Binds every trigger item to its tag's command, whatever the type.
    void setCommunicatorCommand();

    // The record: name, type, the trigger records the type has, then the
    // external-text settings (read from version 87 on). A type of 0 reads
    // as moving.
    friend KDataStream &operator<<(KDataStream &stream, const AnimationItem &item);
    friend KDataStream &operator>>(KDataStream &stream, AnimationItem &item);

public slots:
    void startExternalTextTimer() { m_externalText->timerStart(); }
    void stopExternalTextTimer() { m_externalText->timerStop(); }

signals:
    void valueChanged(int type, int value);

private slots:
    void externalTextItemTimedOut(int type, int value);

private:
    void init();
    void initTriggerItem();
    void initExternalTextItem();
    AnimationTriggerItem *createTriggerItem(AnimationTriggerItem::TriggerType type);
    static int tagOf(const AnimationTriggerItem *trigger) { return trigger ? trigger->triggerTagID() : -1; }
    void setAxisTagID(AnimationTriggerItem::TriggerType axis, int id);

    int m_type = MoveAnimation;
    QString m_uniqueName;
    QList<AnimationTriggerItem *> m_triggerItems;
    std::unique_ptr<ExternalTextItem> m_externalText;
    int m_externalTextIndex = 0;
};

#endif // ANIMATIONITEM_H
