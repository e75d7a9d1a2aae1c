#include "builtinthemes.h"

#include <array>

namespace {

// Kept as UTF-8 text: no process-wide codec is changed to read them.
const char *const Names[BuiltInThemes::Count] = {
    "活潑", "亮麗", "俏皮", "馬戲團", "繽紛", "戶外", "溫暖", "草原", "舒適", "優雅", "鄉村",
    "流行", "金屬", "科技", "大地", "田野", "都會", "深秋", "樸實", "自然", "和緩", "純真",
    "平和", "童話", "彩虹", "春櫻", "印象", "安穩", "瘋狂", "洗鍊", "前衛", "動感", "藍綠",
    "紫藍", "綠紅", "黃紫", "藍黃", "黃紅", "紫綠", "綠黃", "紅紫", "紅藍",
};

// Hues 2 to 11 of the themes whose colours are fixed (hue 0 is black and
// hue 1 white in every theme).
struct FixedRow {
    int theme;
    std::array<QRgb, 10> hues;
};
const FixedRow FixedRows[] = {
    {0, {0x1d4647, 0xc0e5e4, 0xeb8515, 0x4369bd, 0xd03030, 0x9443bd, 0xb74983, 0xde9b22, 0xc6553a, 0x2238de}},
    {1, {0x603d04, 0xfbdca9, 0x8cd22e, 0xffdb01, 0x4667ba, 0x1ba2e5, 0xd22e45, 0xe04e20, 0xb87b48, 0x55ab7e}},
    {2, {0x541035, 0xefb5d5, 0x1dafe3, 0x3868c8, 0xd4302c, 0x22ccde, 0xa3dd23, 0xdb7325, 0x9538c8, 0x9e9a62}},
    {41, {0x620202, 0xfda7a7, 0xcb3535, 0xf40c3e, 0x2677da, 0x4eb2b0, 0x1bc3e5, 0x388ac8, 0x1557eb, 0x343bcc}},
};

// Themes 3 to 40 have base colours of our own, derived from one key hue per
// theme, (theme * 47) mod 360 degrees: hue 2 is that hue dark (saturation
// 200, value 80), hue 3 the same hue light (saturation 55, value 240), and
// the eight accents 4 to 11 step around the colour wheel from it by 45
// degrees (saturation 190, value 215). Every row then has the shape of the
// fixed rows: black, white, a dark, a light and eight distinct accents.
QColor derivedBaseColor(int theme, int hue)
{
    const int keyHue = (theme * 47) % 360;
    switch (hue) {
    case 2:
        return QColor::fromHsv(keyHue, 200, 80);
    case 3:
        return QColor::fromHsv(keyHue, 55, 240);
    default:
        return QColor::fromHsv((keyHue + 45 * (hue - 4)) % 360, 190, 215);
    }
}

// Shade values, shade 0 first.
constexpr int BlackGray[6] = {0, 128, 102, 77, 51, 26};
constexpr int WhiteGray[6] = {0, 10, 20, 30, 40, 50};
constexpr int Dark1Grad[6] = {0, -250, -200, -100, -50, -20};
constexpr int Light1Grad[6] = {0, 15, 30, 50, 70, 85};
constexpr int NormalGrad[6] = {0, -60, -40, -20, 25, 50};

const char *const TextureRows[16][BuiltInThemes::TexturesPerTheme] = {
    {"material_image_1.jpg", "material_image_2.jpg", "aqua.jpg", "bathroom.jpg", "blocks.jpg"},
    {"blow_green.jpg", "blueblop.jpg", "bulging.jpg", "canvas_blue.jpg", "cheese.jpg"},
    {"chocolate.jpg", "citrus.jpg", "confetti.jpg", "daisy.jpg", "fluffy.jpg"},
    {"fluffy-grey.jpg", "fuzzy_light.jpg", "fuzzy-blue.jpg", "fuzzy-darkgrey.jpg", "fuzzy-grey.jpg"},
    {"fuzzy-lightgrey.jpg", "gregre.gif", "grey.gif", "grypaws.gif", "ice-blue.jpg"},
    {"ice-light.jpg", "imitation_leather.jpg", "interstices.jpg", "jeans.jpg", "jeansblk.jpg"},
    {"lawn.jpg", "lawn-artificial.jpg", "lightblue-wet.jpg", "linen-fine.jpg", "lino-green.jpg"},
    {"liquid-blue.jpg", "marble.jpg", "marble_dark.jpg", "mazes.jpg", "mint.gif"},
    {"notes.gif", "pattern.jpg", "pebble-light.jpg", "pink.gif", "pool.jpg"},
    {"popcorn.jpg", "purple.jpg", "reddark.jpg", "rings-green.jpg", "rings-orange.jpg"},
    {"roses.jpg", "sand.jpg", "sand-light.jpg", "sky.jpg", "soft-structure_grey.jpg"},
    {"space.jpg", "stone.jpg", "stone-dark.jpg", "structure.jpg", "structure_darkgreen.gif"},
    {"structure_green.jpg", "wall-grey.jpg", "wet-turquoise.jpg", "wood.jpg", "material_image_1.jpg"},
    {"cheese.jpg", "chocolate.jpg", "reddark.jpg", "rings-green.jpg", "rings-orange.jpg"},
    {"wet-turquoise.jpg", "pool.jpg", "blocks.jpg", "sky.jpg", "soft-structure_grey.jpg"},
    {"lino-green.jpg", "lawn.jpg", "marble_dark.jpg", "structure.jpg", "structure_darkgreen.gif"},
};

} // namespace

QString BuiltInThemes::name(int theme)
{
    if (theme < 0 || theme >= Count)
        return QString();
    return QString::fromUtf8(Names[theme]);
}

QColor BuiltInThemes::baseColor(int theme, int hue)
{
    if (theme < 0 || theme >= Count || hue < 0 || hue >= 12)
        return QColor();
    if (hue == 0)
        return QColor(Qt::black);
    if (hue == 1)
        return QColor(Qt::white);
    for (const FixedRow &row : FixedRows) {
        if (row.theme == theme)
            return QColor(row.hues[size_t(hue - 2)]);
    }
    return derivedBaseColor(theme, hue);
}

QColor BuiltInThemes::shade(const QColor &base, int hue, int shade)
{
    const bool black = base == QColor(Qt::black);
    const bool white = base == QColor(Qt::white);
    const int *table = black ? BlackGray : white ? WhiteGray : hue == 2 ? Dark1Grad : hue == 3 ? Light1Grad : NormalGrad;
    const int value = table[shade];
    if (black)
        return QColor(value, value, value);
    if (value < 0)
        return base.lighter(100 - value);
    if (value == 0)
        return base;
    return base.darker(10000 / (100 - value));
}

QStringList BuiltInThemes::texturePaths(int theme)
{
    QStringList paths;
    for (const char *file : TextureRows[theme % 16])
        paths << QStringLiteral(":/lib/images/back/") + QLatin1String(file);
    return paths;
}
