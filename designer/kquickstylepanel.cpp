/*
 * Fills a grid with preview blocks, one column for each colour or texture, and passes on what the
 * pointer does to them. forEachColumn() has initStyleData() refill m_generated for one column and
 * then calls its handler, which must take the styles before the next column replaces them.
 * Building and refilling share that walk, and refilling finds its blocks by object name. The theme
 * index has to be set before the walk, which reads it.
 */
#include "kquickstylepanel.h"

#include "alabel.h"
#include "kcolormanagement.h"
#include "kgradient.h"
#include "kstandardcolortheme.h"

#include <QGridLayout>

namespace {

const int kRows = 5;
// Columns from here on show the theme's textures.
const int kFirstTextureColumn = 12;

// Rows run from 0 to 4, below the factor 6, so no two blocks share a name: column 4, row 2 is "26"
// and column 5 starts at "30".
QString blockName(int column, int row)
{
    return QString::number(column * 6 + row);
}

// The same base colour's fourth shade.
KColor shadeFour(const KColor &color)
{
    return KColor(color.getIndex() + 4);
}

} // namespace

KQuickStylePanel::KQuickStylePanel(QWidget *parent)
    : KQuickStylePanel(0, parent)
{
}

KQuickStylePanel::KQuickStylePanel(int themeIndex, QWidget *parent)
    : QWidget(parent)
    , m_management(KColorManagement::getGlobalManagement())
    , m_themeIndex(themeIndex)
{
    initStylePanel();
}

bool KQuickStylePanel::setColorTheme(int themeIndex)
{
    if (themeIndex == m_themeIndex)
        return false;
    m_themeIndex = themeIndex;
    m_management = KColorManagement::getGlobalManagement();
    return true;
}

// With twelve base colours i runs from 0 to 14: 0 and 4 to 11 are colour columns, 12 to 14 texture
// columns. A theme that is not found gives no columns at all.
void KQuickStylePanel::forEachColumn(const std::function<void(int)> &handle)
{
    KStandardColorTheme *theme = m_management->getColorThemes(m_themeIndex);
    if (!theme)
        return;
    for (int i = 0; i <= theme->getBaseColor().size() + 2; ++i) {
        if (i >= 1 && i <= 3)
            continue;
        if (i < kFirstTextureColumn) {
            initStyleData(KColor(i * 6), m_themeIndex);
        } else {
            KBrush texture;
            texture.setTextureIndex(i - kFirstTextureColumn);
            // Column 12 gets texture 0 and colour index 12 * 6 - 48 = 24, the same as colour
            // column 4; columns 13 and 14 get 30 and 36.
            initStyleData(texture, KColor(i * 6 - 48), m_themeIndex);
        }
        handle(i);
    }
}

void KQuickStylePanel::initStyleData(const KColor &c, int themeIndex)
{
    m_generated.clear();
    const KColor white(QColor(Qt::white));
    const KColor black(QColor(Qt::black));
    m_generated.append(KQuickStyleData(KColor(QColor(Qt::transparent)), c, 3, black, themeIndex, false));
    m_generated.append(KQuickStyleData(c, shadeFour(c), 3, white, themeIndex, false));
    m_generated.append(KQuickStyleData(c, white, 5, white, themeIndex, false));

    // The gradients can be locals because the style's brush keeps a copy.
    KLinearGradient light(0, 0, 0, 1);
    light.setColorAt(0, c.lighter(180));
    light.setColorAt(1, c.lighter(140));
    m_generated.append(KQuickStyleData(&light, c, 1, black, themeIndex, false));

    KLinearGradient deep(0, 0, 0, 1);
    deep.setColorAt(0, c.darker(125));
    deep.setColorAt(0.4f, c);
    deep.setColorAt(1, c.darker(150));
    m_generated.append(KQuickStyleData(&deep, c, 2, white, themeIndex, false));
}

void KQuickStylePanel::initStyleData(const KBrush &b, const KColor &c, int themeIndex)
{
    m_generated.clear();
    const KColor white(QColor(Qt::white));
    const KColor black(QColor(Qt::black));
    m_generated.append(KQuickStyleData(KColor(QColor(Qt::transparent)), c, 3, black, themeIndex, false));
    m_generated.append(KQuickStyleData(b, shadeFour(c), 3, white, themeIndex, false));
    m_generated.append(KQuickStyleData(b, white, 5, white, themeIndex, false));
    m_generated.append(KQuickStyleData(b, c, 1, black, themeIndex, false));
    m_generated.append(KQuickStyleData(b, c, 3, white, themeIndex, false));
}

void KQuickStylePanel::initStylePanel()
{
    auto *grid = new QGridLayout;
    forEachColumn([this, grid](int i) {
        for (int j = 0; j < m_generated.size(); ++j) {
            auto *block = new ALabel;
            block->setObjectName(blockName(i, j));
            block->setFixedSize(40, 40);
            block->setKQuickStyle(m_generated.at(j));
            connect(block, qOverload<KQuickStyleData>(&ALabel::enterBlock), this, &KQuickStylePanel::mouseEnter);
            connect(block, &ALabel::leaveBlock, this, &KQuickStylePanel::blockLeave);
            // Slots run in the order they were connected, so mousePress() has released the other
            // blocks before blockPress reaches a listener outside.
            connect(block, qOverload<KQuickStyleData>(&ALabel::pressBlock), this, &KQuickStylePanel::mousePress);
            connect(block, qOverload<KQuickStyleData>(&ALabel::pressBlock), this, &KQuickStylePanel::blockPress);
            grid->addWidget(block, j, i);
        }
    });
    // Setting the layout makes the blocks children of the panel, which is how findChildren()
    // reaches them later.
    setLayout(grid);
}

void KQuickStylePanel::refill(int themeIndex)
{
    if (themeIndex == m_themeIndex)
        return;
    m_themeIndex = themeIndex;
    m_management = KColorManagement::getGlobalManagement();
    const QList<ALabel *> blocks = findChildren<ALabel *>();
    forEachColumn([this, &blocks](int i) {
        for (int j = 0; j < m_generated.size(); ++j) {
            const QString name = blockName(i, j);
            for (ALabel *block : blocks) {
                // A name that no block carries is passed over.
                if (block->objectName() == name) {
                    block->setKQuickStyle(m_generated.at(j));
                    break;
                }
            }
        }
    });
}

void KQuickStylePanel::mouseEnter(KQuickStyleData data)
{
    emit blockEnter(data);
}

// Blocks are compared by style, not by identity, so a pressed block that looks like the new one
// stays down. A style equal to the last one returns early, as there is nothing to release.
void KQuickStylePanel::mousePress(KQuickStyleData data)
{
    if (data == m_current)
        return;
    for (ALabel *block : findChildren<ALabel *>()) {
        if (block->isPressed() && block->getKQuickStyleData() != data) {
            block->setPress(false);
            block->repaint();
        }
    }
    m_current = data;
}
