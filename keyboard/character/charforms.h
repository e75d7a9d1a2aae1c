#ifndef CHARFORMS_H
#define CHARFORMS_H

#include "charkeyboardform.h"

#include <QSize>

// The character keyboard forms, one class per form, each built from its own
// data table, and which form serves which panel size.
namespace CharForms {

// The forms by their character keyboard number.
enum Kind {
    Char_272_480 = 1,
    Char_480_800 = 2,
    Char_W_800_1280 = 3,
    Char = 4,
    Char_W = 5,
    Char_W_1280_800 = 6,
};

// The form for a panel of that size (screen width and height).
Kind kindForPanel(QSize panel);
// A new form object of that kind; the caller owns it.
CharKeyboardForm *create(Kind kind);
// Char and Char_272_480 are the narrow forms with pages of their own for
// letters and digits; the others shift signs with a second page.
bool isNarrow(Kind kind);

// The data tables, one per form.
const CharFormSpec &charSpec();
const CharFormSpec &char272x480Spec();
const CharFormSpec &char480x800Spec();
const CharFormSpec &charWSpec();
const CharFormSpec &charW1280x800Spec();
const CharFormSpec &charW800x1280Spec();

} // namespace CharForms

class Ui_InputPanelForm_Char : public CharKeyboardForm
{
public:
    Ui_InputPanelForm_Char() : CharKeyboardForm(CharForms::charSpec()) {}
};

class Ui_InputPanelForm_Char_272_480 : public CharKeyboardForm
{
public:
    Ui_InputPanelForm_Char_272_480() : CharKeyboardForm(CharForms::char272x480Spec()) {}
};

class Ui_InputPanelForm_Char_480_800 : public CharKeyboardForm
{
public:
    Ui_InputPanelForm_Char_480_800() : CharKeyboardForm(CharForms::char480x800Spec()) {}
};

class Ui_InputPanelForm_Char_W : public CharKeyboardForm
{
public:
    Ui_InputPanelForm_Char_W() : CharKeyboardForm(CharForms::charWSpec()) {}
};

class Ui_InputPanelForm_Char_W_1280_800 : public CharKeyboardForm
{
public:
    Ui_InputPanelForm_Char_W_1280_800() : CharKeyboardForm(CharForms::charW1280x800Spec()) {}
};

class Ui_InputPanelForm_Char_W_800_1280 : public CharKeyboardForm
{
public:
    Ui_InputPanelForm_Char_W_800_1280() : CharKeyboardForm(CharForms::charW800x1280Spec()) {}
};

#endif // CHARFORMS_H
