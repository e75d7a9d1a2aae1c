/*
 * Holds the one list of symbol classes and declares a class for each entry. Source files expand
 * SYMBOL_CLASSES with macros of their own to define the constructors, collect the names and fill
 * the creator table, so an entry added here reaches them too. The order counts, because the list
 * of class names is produced from it. Each name must match a catalogue row, as the constructor
 * looks the row up by that text.
 */
#ifndef SYMBOLCLASSES_H
#define SYMBOLCLASSES_H

#include "svgobject.h"

// Every symbol class, in catalogue order. Each is an SVGObject built from its
// catalogue row and known to Qt's meta-object system under its own name.
#define SYMBOL_CLASSES(X) \
    X(KBlock1) X(KBlock2) X(KBlock3) X(KBlock4) X(KBlock5) X(KBlock6) X(KBlock7) X(KBlock8) X(KBlock9) \
    X(KBlock10) X(KBlock11) X(KBlock12) X(KBlock13) X(KBlock14) X(KBlock15) X(KBlock16) X(KBlock17) \
    X(KBlock18) X(KBlock19) X(KBlock20) X(KShowBox1) X(KShowBox2) X(KShowBox3) X(KShowBox4) X(KShowBox5) \
    X(KArrow1) X(KArrow2) X(KArrow3) X(KArrow4) X(KArrow5) X(KArrow6) X(KArrow7) X(KArrow8) X(KArrow9) \
    X(KArrow10) X(KArrow11) X(KArrow12) X(KSymbol1) X(KSymbol2) X(KSymbol3) X(KSymbol4) X(KSymbol5) \
    X(KSymbol6) X(KSymbol7) X(KSymbol8) X(KSymbol9) X(KSymbol10) X(KSymbol11) X(KSymbol12) X(KSymbol13) \
    X(KSymbol14) X(KSymbol15) X(KSymbol16) X(KSymbol17) X(KSymbol18) X(KSymbol19) X(KSymbol20) \
    X(KSymbol21) X(KSymbol22) X(KSymbol23) X(KSymbol24) X(KSymbol25) X(KSymbol26) X(KSymbol27) \
    X(KSymbol28) X(KSymbol29) X(KSymbol30) X(KSymbol31) X(KSymbol32) X(KSymbol33) X(KSymbol34) \
    X(KSymbol35) X(KSymbol36) X(KSymbol37) X(KSymbol38) X(KSymbol39) X(KSymbol40) X(KSymbol41) \
    X(KSymbol42) X(KSymbol43) X(KSymbol44) X(KSymbol45) X(KSymbol46) X(KSymbol47) X(KSymbol48) \
    X(KSymbol49) X(KSymbol50) X(KSymbol51) X(KSymbol52) X(KSymbol53) X(KSymbol54) X(KSymbol55) \
    X(KSymbol56) X(KSymbol57) X(KSymbol58) X(KSymbol59) X(KSymbol60) X(KSymbol61) X(KSymbol62) \
    X(KSymbol63) X(KSymbol64) X(KSymbol65) X(KSymbol66) X(KSymbol67) X(KSymbol68) X(KSymbol69) \
    X(KSymbol70) X(KSymbol71) X(KSymbol72) X(KSymbol73) X(KSymbol74) X(KSymbol75) X(KSymbol76) \
    X(KSymbol77) X(KSymbol78) X(KSymbol79)

// The classes differ only in name and in the row they build. Q_OBJECT inside the macro works
// because moc expands macros before it looks for classes.
#define DECLARE_SYMBOL_CLASS(Name)                   \
    class Name : public SVGObject                    \
    {                                                \
        Q_OBJECT                                     \
                                                     \
    public:                                          \
        explicit Name(QWidget *parent = nullptr);    \
        ~Name() override;                            \
    };

// The declaring macro ends below, while SYMBOL_CLASSES stays defined for the files that include
// this header.
SYMBOL_CLASSES(DECLARE_SYMBOL_CLASS)

#undef DECLARE_SYMBOL_CLASS

#endif // SYMBOLCLASSES_H
