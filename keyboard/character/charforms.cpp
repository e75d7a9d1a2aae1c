/*
 * Picks a form kind for a panel, by exact size first and then by orientation and area, and builds
 * the form object for a kind.
 */
#include "charforms.h"

namespace CharForms {

namespace {

// 480 × 272: the small panels.
constexpr int SmallPanelArea = 130560;

} // namespace

Kind kindForPanel(QSize panel)
{
    const int w = panel.width();
    const int h = panel.height();
    if (w == 800 && h == 480)
        return Char_W;
    if (w == 480 && h == 800)
        return Char_480_800;
    if (h < w && w >= 1280 && h >= 800)
        return Char_W_1280_800;
    if (h > w && w >= 800 && h >= 1280)
        return Char_W_800_1280;
    // Widened before multiplying, so the product cannot overflow int.
    const qint64 area = qint64(w) * h;
    // A square counts as landscape: 480 × 272 gives Char, 272 × 480 gives Char_272_480.
    if (area <= SmallPanelArea)
        return h <= w ? Char : Char_272_480;
    // 1024 × 600 ends here; 640 × 480 falls through to Char_480_800.
    if (h < w && w >= 800)
        return Char_W;
    return Char_480_800;
}

CharKeyboardForm *create(Kind kind)
{
    switch (kind) {
    case Char_272_480:
        return new Ui_InputPanelForm_Char_272_480;
    case Char_480_800:
        return new Ui_InputPanelForm_Char_480_800;
    case Char_W_800_1280:
        return new Ui_InputPanelForm_Char_W_800_1280;
    case Char:
        return new Ui_InputPanelForm_Char;
    case Char_W:
        return new Ui_InputPanelForm_Char_W;
    case Char_W_1280_800:
        return new Ui_InputPanelForm_Char_W_1280_800;
    }
    // Reached only for a value outside the enumeration.
    return nullptr;
}

bool isNarrow(Kind kind)
{
    return kind == Char || kind == Char_272_480;
}

} // namespace CharForms
