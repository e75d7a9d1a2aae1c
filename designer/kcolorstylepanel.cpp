/*
 * Lists colour themes, one row each, drawn by a KLabel that carries the theme's display name and
 * base colours. Themes and forms know a theme by its internal name, so a map from internal to
 * display name serves both the labels and the search for the active form's row. The rows are built
 * once, at construction; each show event then moves the selection to the active form's theme.
 * Clicks are reported as signals, and nothing is applied to a form here.
 */
#include "kcolorstylepanel.h"

#include "kcolormanagement.h"
#include "kformwindowextras.h"
#include "klabel.h"
#include "kstandardcolortheme.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>

namespace {

// One entry of the name table. Both pointers refer to string literals, so an entry owns nothing.
struct ThemeName
{
    // Has to match the theme's getName() exactly once decoded from UTF-8, or the lookup misses.
    const char *internal;
    // The untranslated source text. QT_TRANSLATE_NOOP only marks it for extraction; tr() in
    // initThemeMap does the translation.
    const char *display;
};

// The themes carry Chinese internal names; these are the names the user
// reads, translatable in this class's context. The internal names are
// UTF-8 here, so no text codec has to be set to read them.
const ThemeName kThemeNames[] = {
    {"活潑", QT_TRANSLATE_NOOP("KColorStylePanel", "Lively")},
    {"生動", QT_TRANSLATE_NOOP("KColorStylePanel", "Vivid")},
    {"亮麗", QT_TRANSLATE_NOOP("KColorStylePanel", "Bright")},
    {"俏皮", QT_TRANSLATE_NOOP("KColorStylePanel", "Playful")},
    {"馬戲團", QT_TRANSLATE_NOOP("KColorStylePanel", "Circus")},
    {"繽紛", QT_TRANSLATE_NOOP("KColorStylePanel", "Splendid")},
    {"戶外", QT_TRANSLATE_NOOP("KColorStylePanel", "Outdoor")},
    {"溫暖", QT_TRANSLATE_NOOP("KColorStylePanel", "Warm")},
    {"草原", QT_TRANSLATE_NOOP("KColorStylePanel", "Grassland")},
    {"舒適", QT_TRANSLATE_NOOP("KColorStylePanel", "Cosy")},
    {"優雅", QT_TRANSLATE_NOOP("KColorStylePanel", "Elegant")},
    {"鄉村", QT_TRANSLATE_NOOP("KColorStylePanel", "Countryside")},
    {"流行", QT_TRANSLATE_NOOP("KColorStylePanel", "Fashionable")},
    {"金屬", QT_TRANSLATE_NOOP("KColorStylePanel", "Metal")},
    {"科技", QT_TRANSLATE_NOOP("KColorStylePanel", "High Tech")},
    {"大地", QT_TRANSLATE_NOOP("KColorStylePanel", "Earth")},
    {"田野", QT_TRANSLATE_NOOP("KColorStylePanel", "Field")},
    {"都會", QT_TRANSLATE_NOOP("KColorStylePanel", "City")},
    {"深秋", QT_TRANSLATE_NOOP("KColorStylePanel", "Autumn")},
    {"樸實", QT_TRANSLATE_NOOP("KColorStylePanel", "Simple")},
    {"自然", QT_TRANSLATE_NOOP("KColorStylePanel", "Nature")},
    {"和緩", QT_TRANSLATE_NOOP("KColorStylePanel", "Gentle")},
    {"純真", QT_TRANSLATE_NOOP("KColorStylePanel", "Pure")},
    {"平和", QT_TRANSLATE_NOOP("KColorStylePanel", "Peace")},
    {"童話", QT_TRANSLATE_NOOP("KColorStylePanel", "Fairy Tale")},
    {"彩虹", QT_TRANSLATE_NOOP("KColorStylePanel", "Rainbow")},
    {"春櫻", QT_TRANSLATE_NOOP("KColorStylePanel", "Spring Cherry")},
    {"印象", QT_TRANSLATE_NOOP("KColorStylePanel", "Impression")},
    {"安穩", QT_TRANSLATE_NOOP("KColorStylePanel", "Calm")},
    {"瘋狂", QT_TRANSLATE_NOOP("KColorStylePanel", "Crazy")},
    {"洗鍊", QT_TRANSLATE_NOOP("KColorStylePanel", "Succinct")},
    {"前衛", QT_TRANSLATE_NOOP("KColorStylePanel", "Vanguard")},
    {"動感", QT_TRANSLATE_NOOP("KColorStylePanel", "Energetic")},
    {"藍綠", QT_TRANSLATE_NOOP("KColorStylePanel", "Blue & Green")},
    {"紫藍", QT_TRANSLATE_NOOP("KColorStylePanel", "Purple & Blue")},
    {"綠紅", QT_TRANSLATE_NOOP("KColorStylePanel", "Green & Red")},
    {"黃紫", QT_TRANSLATE_NOOP("KColorStylePanel", "Yellow & Purple")},
    {"藍黃", QT_TRANSLATE_NOOP("KColorStylePanel", "Blue & Yellow")},
    {"黃紅", QT_TRANSLATE_NOOP("KColorStylePanel", "Yellow & Red")},
    {"紫綠", QT_TRANSLATE_NOOP("KColorStylePanel", "Purple & Green")},
    {"綠黃", QT_TRANSLATE_NOOP("KColorStylePanel", "Green & Yellow")},
    {"紅紫", QT_TRANSLATE_NOOP("KColorStylePanel", "Red & Purple")},
    {"紅藍", QT_TRANSLATE_NOOP("KColorStylePanel", "Red & Blue")},
};

// The row widgets are wider than their text by the swatch strip.
const int kSwatchStripWidth = 220;

} // namespace

KColorStylePanel::KColorStylePanel(QDesignerFormEditorInterface *core, QWidget *parent)
    : QListWidget(parent)
    , m_themes(KColorManagement::getGlobalManagement()->getColorThemes())
    , m_core(core)
{
    init();
}

// Shows a given set of themes instead of the global one. No core is passed in, and
// selectActiveFormTheme does nothing while m_core is null.
KColorStylePanel::KColorStylePanel(const QList<KStandardColorTheme *> &themes, QWidget *parent)
    : QListWidget(parent)
    , m_themes(themes)
{
    init();
}

void KColorStylePanel::initThemeMap()
{
    // A filled map is kept, so the display names stay in the language that was active when it was
    // first filled.
    if (!m_themeNames.isEmpty())
        return;
    for (const ThemeName &name : kThemeNames)
        m_themeNames.insert(QString::fromUtf8(name.internal), tr(name.display));
}

// A theme the table does not know is shown under its internal name. With no translation loaded,
// "溫暖" gives "Warm", while an unlisted name comes back unchanged.
QString KColorStylePanel::getTrColorThemeName(const QString &internalName) const
{
    const QString display = m_themeNames.value(internalName);
    return display.isEmpty() ? internalName : display;
}

void KColorStylePanel::init()
{
    initThemeMap();
    // The rows have to exist before item(row) can give each its label. Their own text stays empty
    // because the label shows the name.
    for (int row = 0; row < m_themes.size(); ++row)
        addItem(QString());
    // Without themes there is nothing to click or measure, so neither the connection nor the fixed
    // width is set up.
    if (m_themes.isEmpty())
        return;
    connect(this, &QListWidget::clicked, this, &KColorStylePanel::listItemClick);
    int widest = 0;
    for (int row = 0; row < m_themes.size(); ++row) {
        const KStandardColorTheme *theme = m_themes.at(row);
        auto *label = new KLabel(getTrColorThemeName(theme->getName()), theme->getBaseColor());
        QListWidgetItem *rowItem = item(row);
        setItemWidget(rowItem, label);
        label->setItemHeight(label->height());
        // The stretch is the height the row has beyond its label: a row of 30 with a label of 22
        // gives 8. The label must already be in its row and the row laid out for this to be
        // measured.
        label->setStretch(visualItemRect(rowItem).height() - label->height());
        label->repaint();
        // The longest name decides the width for all rows: a longest text of 80 makes the panel
        // 300 wide.
        widest = qMax(widest, label->textLength() + kSwatchStripWidth);
        connect(label, &KLabel::mouseEnterSignal, this, &KColorStylePanel::mouseEnter);
        connect(label, &KLabel::mouseLeaveSignal, this, &KColorStylePanel::mouseLeave);
    }
    setFixedWidth(widest);
}

void KColorStylePanel::listItemClick(const QModelIndex &modelIndex)
{
    // Two overloads of the signal report one click: first theme and base colours, if the row has a
    // label, then the row number in any case.
    if (auto *label = qobject_cast<KLabel *>(itemWidget(item(modelIndex.row()))))
        emit listItemClicked(label->getTheme(), label->getBaseColors());
    emit listItemClicked(modelIndex.row());
}

void KColorStylePanel::showEvent(QShowEvent *event)
{
    // The selection is set before the base class handles the event, so the list appears with the
    // right row marked.
    selectActiveFormTheme();
    QListWidget::showEvent(event);
}

void KColorStylePanel::selectActiveFormTheme()
{
    if (!m_core || !m_core->formWindowManager())
        return;
    QDesignerFormWindowInterface *form = m_core->formWindowManager()->activeFormWindow();
    if (!form)
        return;
    // The form stores the internal name but the labels are compared by display name, hence the
    // translation. A name missing from the map gives an empty string, and the current selection
    // stays.
    const QString wanted = m_themeNames.value(KFormWindowExtras::of(form)->colorThemeName());
    if (wanted.isEmpty())
        return;
    for (int row = 0; row < count(); ++row) {
        auto *label = qobject_cast<KLabel *>(itemWidget(item(row)));
        if (!label)
            return;
        if (label->getTheme() == wanted) {
            // Changing the current row from code does not emit clicked, so following the form does
            // not report a pick through listItemClicked.
            setCurrentRow(row);
            return;
        }
    }
}
