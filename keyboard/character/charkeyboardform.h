#ifndef CHARKEYBOARDFORM_H
#define CHARKEYBOARDFORM_H

#include "keytable.h"

#include <QList>
#include <QSize>
#include <QVector>

class KKeyboardButton;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// One page of keys of a character keyboard form.
struct CharPageSpec
{
    const char *objectName;
    // The main pages take a minimum size policy; the others keep the default.
    bool minimumPolicy;
    QVector<KeySpec> keys;
};

// Everything that sets one character keyboard form apart from the others.
struct CharFormSpec
{
    // The form widget's object name, also the translation context.
    const char *name;
    QSize size;
    QSize maximumSize;
    // Fixed in both directions, else Minimum.
    bool fixedPolicy;
    const char *fontFamily;
    int pointSize;
    // The point size of the length label, the entry line and the keys when
    // they have a font of their own; 0 when they take the form's.
    int partPointSize;
    int layoutSpacing;
    const char *topRowName;
    int entryStretch;
    QSize entryMinimumSize;
    QSize entryMaximumSize;
    int labelMinimumHeight;
    // The empty style sheet goes on the pages' stack, else on the form widget.
    bool styleSheetOnStack;
    // The stretch of the pages in the form's layout.
    int stackStretch;
    // The entry line gets an (empty) input mask.
    bool entryInputMask;
    // In the order of their index.
    QVector<CharPageSpec> pages;
};

// A character keyboard form built from its data table: a top row with the
// length label and the entry line over a stack of pages of keys placed at
// absolute positions. It holds no behaviour; the keyboard engine finds the
// entry line and the pages by object name and reads what each key stands for
// from its "keyValue" property.
class CharKeyboardForm
{
public:
    explicit CharKeyboardForm(const CharFormSpec &spec);
    virtual ~CharKeyboardForm();

    // Builds the form into `form`, a plain widget; once per form object.
    void setupUi(QWidget *form);
    // Sets every text, translated in the form's context.
    void retranslateUi(QWidget *form);

    const CharFormSpec &spec() const { return m_spec; }
    // The key of that object name, or null.
    KKeyboardButton *key(const QString &objectName) const;

    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *topRow = nullptr;
    QLabel *label_stringLength = nullptr;
    QLineEdit *lineEdit_keyBoard = nullptr;
    QStackedWidget *stacked_widget = nullptr;
    QList<QWidget *> pages;
    // Every key, in creation order: page by page, each in table order.
    QList<KKeyboardButton *> keys;

private:
    const CharFormSpec &m_spec;
};

#endif // CHARKEYBOARDFORM_H
