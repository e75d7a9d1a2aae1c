/*
 * Joins a grid of theme colours and a grid of standard colours into one picker with a single
 * marked colour. A selection in either grid is re-emitted as mousePressBlock, whose first receiver
 * is the picker's own slot, which marks the colour in both grids. Theme name and index are kept as
 * a pair: setting one looks up the other through the global colour management.
 */
#include "kcolorpanelwidget.h"

#include "colorthemepanel.h"
#include "kcolormanagement.h"
#include "kstandardcolortheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

KColorPanelWidget::KColorPanelWidget(QWidget *parent)
    : KColorPanelWidget(0, parent)
{
}

KColorPanelWidget::KColorPanelWidget(int themeIndex, QWidget *parent)
    : QWidget(parent)
{
    setColorTheme(themeIndex);
    init();
}

KColorPanelWidget::KColorPanelWidget(const QString &theme, QWidget *parent)
    : QWidget(parent)
{
    setColorTheme(theme);
    init();
}

void KColorPanelWidget::setColorTheme(int index)
{
    if (index == m_themeIndex)
        return;
    m_themeIndex = index;
    m_management = KColorManagement::getGlobalManagement();
    const KStandardColorTheme *theme = m_management->getColorThemes(index);
    // An index without a theme leaves the name empty, while the index itself is still stored.
    m_themeName = theme ? theme->getName() : QString();
}

void KColorPanelWidget::setColorTheme(const QString &name)
{
    // The test of m_management lets the first call through even when the given name equals the
    // still empty m_themeName, so that the manager and the index get set.
    if (name == m_themeName && m_management)
        return;
    m_themeName = name;
    m_management = KColorManagement::getGlobalManagement();
    m_themeIndex = m_management->getColorThemesIndex(name);
}

void KColorPanelWidget::reFill(int index)
{
    // The grids are refilled even when the index is unchanged and setColorTheme returns early.
    setColorTheme(index);
    m_themePanel->reFill(m_themeName);
    m_standardPanel->reFill(m_themeName);
}

void KColorPanelWidget::init()
{
    m_themePanel = new ColorThemePanel;
    m_standardPanel = new StandardColorThemePanel;
    connect(m_themePanel, &ColorThemePanel::colorSelected, this, &KColorPanelWidget::mousePressBlock);
    connect(m_standardPanel, &ColorThemePanel::colorSelected, this, &KColorPanelWidget::mousePressBlock);
    // First, so that a pick is marked before any receiver of the owner runs.
    connect(this, &KColorPanelWidget::mousePressBlock, this, &KColorPanelWidget::slotPressedColor);

    auto *standardRow = new QHBoxLayout;
    standardRow->addItem(new QSpacerItem(2, 43));
    standardRow->addWidget(m_standardPanel);

    auto *layout = new QVBoxLayout;
    layout->addWidget(new QLabel(tr("Theme Color")));
    layout->addWidget(m_themePanel);
    layout->addWidget(new QLabel(tr("Standard Color")));
    layout->addLayout(standardRow);
    // The grids and captions were created without a parent; installing the layout makes them
    // children of the picker, which then deletes them.
    setLayout(layout);
}

void KColorPanelWidget::unPressBlock()
{
    m_themePanel->setPressBlock(-1);
    m_standardPanel->setPressBlock(-1);
}

void KColorPanelWidget::setPressBlock(const KColor &color)
{
    if (color == m_pressed)
        return;
    m_themePanel->setPressBlock(color);
    m_standardPanel->setKColor(color);
    m_pressed = color;
}

void KColorPanelWidget::slotPressedColor(KColor color)
{
    // Picking the colour that is already marked leaves the grids alone, but editingFinished is
    // still emitted.
    setPressBlock(color);
    emit editingFinished();
}
