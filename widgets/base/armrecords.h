#ifndef ARMRECORDS_H
#define ARMRECORDS_H

#include "armbool.h"
#include "i18nstring.h"
#include "kbrush.h"
#include "kstyleoptionframev3.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <cstddef>
#include <cstring>
#include <type_traits>

class KColorMapping;
class KCompiledData;
struct KTMData;

// The small compiled records that widget records embed: plain little-endian
// structs (4-byte int, 1-byte bool, natural alignment) whose object fields
// are indices into the compiled-object pool. They are copied to and from the
// compiled screen files byte for byte.

// A frame style.
struct armStyleOptionFrameV3
{
    int description = -1;  // pool text
    int described = 0;     // 1: the description rules
    int shadow = 0;        // 1 raised, 2 sunken
    int shape = 0;         // 1 box, 2 panel, 3 styled panel

    void setStyle(KCompiledData *pool, const KStyleOptionFrameV3 &frame);
    KStyleOptionFrameV3 getStyle(const KCompiledData *pool) const;
};

// The look of one state of a multi-state widget.
struct armKTMData
{
    int stateNumber = 0;
    int fillBrush = -1;       // pool brush
    int fillBrushBlink = -1;  // pool brush
    int linePen = -1;         // pool pen
    int linePenBlink = -1;
    int fontPen = -1;
    int fontPenBlink = -1;
    int fillBlinkTime = 0;    // ms
    int fontBlinkTime = 0;
    int lineBlinkTime = 0;
    armBool fillPhase = true;
    armBool linePhase = true;
    armBool fontPhase = true;
    char padding = 0;
    armStyleOptionFrameV3 frame;

    void setData(KCompiledData *pool, const KTMData &data);
    // The same with the two fill brushes baked by the theme into images of
    // the widget's rectangle, so gradients and theme textures reach the
    // panel as pictures.
    void setData(KCompiledData *pool, const KTMData &data, const QRect &rect, const KColorMapping *theme);
    void getData(const KCompiledData *pool, KTMData &data) const;
};

// A fill brush as it is compiled: gradients and theme textures become an
// image of the rectangle; without a theme the brush stays as it is.
KBrush compiledFillBrush(const KBrush &brush, const QRect &rect, const KColorMapping *theme);

// The state part of a multi-state colour theme.
struct armKColorThemeMultiStateObjectBase_P
{
    int currentState = 0;
    int numberOfStates = 0;
    armBool colorThemeEnabled = true;
    armBool primitiveStyle = false;
    char padding[2] = {0, 0};
};

// A multi-language text: one entry per language in each array. A font index
// of -1 marks an entry whose text index names a PNG image (a pool byte array).
struct armI18nString
{
    static constexpr int Languages = 16;

    int text[Languages];
    int font[Languages];
    int color[Languages];
    int backgroundColor[Languages];
    int pointX[Languages];
    int pointY[Languages];
    int textId;
    int textAlignment[Languages];
    int textType[Languages];

    armI18nString();

    // The text for the project's languages into the pool, its colours
    // resolved by the theme (the global default when none is given).
    void setString(KCompiledData *pool, I18nString &text, const KColorMapping *theme);
    // The same with each language's text as a picture (PNG in the pool):
    // image i for language i, an empty picture where the list has none.
    void setStringImage(KCompiledData *pool, I18nString &text, const KColorMapping *theme,
                        const QList<QImage> &images);

    // The text with the pool's texts, fonts and plain colours for the
    // project's languages; an entry without text (or a damaged one) gets
    // defaults, as does an image entry's font. The serial of text ids is
    // raised to the record's id.
    I18nString getString(const KCompiledData *pool) const;
    bool isImageType(int language) const;
    // The background colour when asked for and valid, else the text colour.
    QColor getColor(int language, bool background, const KCompiledData *pool) const;
    QImage getImageText(int language, const KCompiledData *pool) const;
};

static_assert(sizeof(armStyleOptionFrameV3) == 16, "frame record size");
static_assert(sizeof(armKTMData) == 60, "state record size");
static_assert(offsetof(armKTMData, fillPhase) == 40 && offsetof(armKTMData, frame) == 44,
              "state record layout");
static_assert(sizeof(armKColorThemeMultiStateObjectBase_P) == 12, "multi-state theme record size");
static_assert(sizeof(armI18nString) == 516, "text record size");
static_assert(offsetof(armI18nString, textId) == 384 && offsetof(armI18nString, textType) == 452,
              "text record layout");

// Reading and writing a record as the bytes of a compiled file. A short or
// missing block gives the default record, never a partly filled one.
template<typename Record>
QByteArray recordBytes(const Record &record)
{
    static_assert(std::is_trivially_copyable<Record>::value, "records are plain bytes");
    return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof(Record)));
}

template<typename Record>
Record recordFromBytes(const QByteArray &bytes)
{
    static_assert(std::is_trivially_copyable<Record>::value, "records are plain bytes");
    Record record;
    if (bytes.size() >= int(sizeof(Record)))
        std::memcpy(&record, bytes.constData(), sizeof(Record));
    return record;
}

#endif // ARMRECORDS_H
