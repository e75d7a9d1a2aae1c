#ifndef RICHTEXTCONTROLINTERFACE_H
#define RICHTEXTCONTROLINTERFACE_H

#include "kcolor.h"

#include <QFont>
#include <QVariantMap>

// A control whose text has a colour, a blink colour and a font per state.
// A state of -1 means the state shown now. The editor reaches it by a
// run-time cast of the widget.
class RichTextControlInterface
{
public:
    virtual ~RichTextControlInterface() = default;

    virtual KColor fontColor(int state) = 0;
    virtual KColor bkfontColor(int state) = 0;
    virtual void setFontColor(KColor &color, int state) = 0;
    virtual void setBKFontColor(KColor &color, int state) = 0;
    virtual QFont stateFont(int state) = 0;
    virtual void setStateFont(QFont &font, int state) = 0;
    virtual int currentRichTextControlState() = 0;
    virtual int maxRichTextControlState() = 0;
    virtual QVariantMap getTextFontData() { return QVariantMap(); }
};

#endif // RICHTEXTCONTROLINTERFACE_H
