/*
 * Owns the colour themes and picks one of them as the default. The constructor fills the list with
 * the built-in themes; later additions are appended, or replace the theme of the same name. List
 * positions serve as theme numbers, and the default is stored as one, so a replacement keeps the
 * old position. Lookups by name go through the position: an unknown name becomes -1 and then a
 * null theme.
 */
#include "kcolormanagement.h"

#include "builtinthemes.h"
#include "kstandardcolortheme.h"

#include <QDebug>
#include <QPixmap>
#include <QPointer>

namespace {

// The QPointer turns null when its manager is destroyed, so a manager made later can become the
// global one.
QPointer<KColorManagement> &globalManagement()
{
    static QPointer<KColorManagement> manager;
    return manager;
}

} // namespace

// The textures are compiled into a static library: their resources must be
// registered by hand (and outside any namespace).
static void initTextureResources()
{
    Q_INIT_RESOURCE(themetextures);
}

KColorManagement::KColorManagement(QObject *parent)
    : QObject(parent)
{
    if (!globalManagement())
        globalManagement() = this;
    buildBuiltInThemes();
}

KColorManagement::~KColorManagement()
{
    for (KStandardColorTheme *theme : qAsConst(m_themes))
        delete theme;
}

KColorManagement *KColorManagement::getGlobalManagement()
{
    // The constructor stores the new object in the global pointer, so the result of new is not
    // needed here.
    if (!globalManagement())
        new KColorManagement;
    return globalManagement();
}

void KColorManagement::buildBuiltInThemes()
{
    // Must run before the QPixmap loads below, which give null pixmaps for unregistered resource
    // paths.
    initTextureResources();
    for (int t = 0; t < BuiltInThemes::Count; ++t) {
        auto *theme = new KStandardColorTheme;
        theme->setName(BuiltInThemes::name(t));
        for (int hue = 0; hue < KStandardColorTheme::totalIndex(); ++hue) {
            const QColor base = BuiltInThemes::baseColor(t, hue);
            // The shades of a hue lie side by side: with L layers, shade 1 of hue 2 lands at index
            // 2 * L + 1.
            for (int shade = 0; shade < KStandardColorTheme::colorLayers(); ++shade)
                theme->replaceIndex(hue * KStandardColorTheme::colorLayers() + shade,
                                    BuiltInThemes::shade(base, hue, shade));
        }
        QVector<QPixmap> textures;
        for (const QString &path : BuiltInThemes::texturePaths(t))
            textures.append(QPixmap(path));
        theme->setTextures(textures);
        m_themes.append(theme);
    }
}

KStandardColorTheme *KColorManagement::getColorThemes(int index) const
{
    return m_themes.value(index, nullptr);
}

KStandardColorTheme *KColorManagement::getColorThemes(const QString &name) const
{
    return getColorThemes(getColorThemesIndex(name));
}

int KColorManagement::getColorThemesIndex(KStandardColorTheme *theme) const
{
    return m_themes.indexOf(theme);
}

int KColorManagement::getColorThemesIndex(const QString &name) const
{
    for (int i = 0; i < m_themes.size(); ++i) {
        if (m_themes.at(i)->getName() == name)
            return i;
    }
    return -1;
}

QStringList KColorManagement::colorThemeName() const
{
    QStringList names;
    for (const KStandardColorTheme *theme : m_themes)
        names << theme->getName();
    return names;
}

void KColorManagement::addKStandardColorTheme(KStandardColorTheme *theme)
{
    // A theme already in the list must stop here: below it would match its own name, be deleted
    // and then be stored as a dangling pointer.
    if (!theme || m_themes.contains(theme))
        return;
    const int existing = getColorThemesIndex(theme->getName());
    if (existing < 0) {
        m_themes.append(theme);
        return;
    }
    // Pointers to the old theme handed out earlier become invalid here.
    delete m_themes.at(existing);
    m_themes[existing] = theme;
}

void KColorManagement::setDefaultColorThemeIndex(int index)
{
    if (index < 0 || index >= m_themes.size())
        return;
    m_defaultIndex = index;
    // Sent after the index is stored, so receivers already get the new default theme; it is also
    // sent when the index is unchanged.
    emit defaultColorThemeChanged(index);
}

KStandardColorTheme *KColorManagement::getDefaultColorTheme() const
{
    KStandardColorTheme *theme = getColorThemes(m_defaultIndex);
    if (!theme)
        qDebug() << "Color Management Size Error";
    return theme;
}
