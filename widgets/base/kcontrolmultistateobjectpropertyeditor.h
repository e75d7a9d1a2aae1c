#ifndef KCONTROLMULTISTATEOBJECTPROPERTYEDITOR_H
#define KCONTROLMULTISTATEOBJECTPROPERTYEDITOR_H

#include "kcontrolenums.h"
#include "kicon.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

// The text of each state of a multi-state control, and what the value
// of its tag maps to.
class KControlMultiStateObjectText
{
public:
    virtual ~KControlMultiStateObjectText() = default;

    virtual void setText(const QString &text, int state) = 0;
    virtual QString getText(int) { return QString(); }
    virtual int stateUpdateWithStateMapping(long long) { return -1; }
    virtual QByteArray commandBuffer(int) { return QByteArray(); }
};

// What the editor changes on each state of a multi-state control: text,
// its position and alignment, icon and its position. A negative state
// means the state shown now; a state beyond the control's is ignored. The
// editor reaches it by a run-time cast of the widget.
class KControlMultiStateObjectPropertyEditor : public KControlMultiStateObjectText
{
public:
    virtual void setTextPosition(const QPoint &position, int state) = 0;
    virtual QPoint getTextPosition(int) { return QPoint(0, 0); }
    virtual void setKIcon(const KIcon &icon, int state) = 0;
    virtual KIcon getKIcon(int) { return KIcon(); }
    virtual void setIconPosition(const QPoint &position, int state) = 0;
    virtual QPoint getIconPosition(int) { return QPoint(0, 0); }
    virtual void setTextAlignment(KMultiStateControlEnums::TextAlignment alignment, int state) = 0;
    virtual KMultiStateControlEnums::TextAlignment textAlignment(int) { return KMultiStateControlEnums::Center; }
};

#endif // KCONTROLMULTISTATEOBJECTPROPERTYEDITOR_H
