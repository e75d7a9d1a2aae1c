#ifndef BUILTINTHEMES_H
#define BUILTINTHEMES_H

#include <QColor>
#include <QString>
#include <QStringList>

// The 42 colour themes every panel has, as data: names, base colours of the
// 12 hues, the shade rules and the texture files.
namespace BuiltInThemes {

constexpr int Count = 42;
constexpr int TexturesPerTheme = 5;

QString name(int theme);
// Row `theme`, column `hue` of the base colour table.
QColor baseColor(int theme, int hue);
// The colour of shade 0..5 of a hue whose base colour is `base`.
QColor shade(const QColor &base, int hue, int shade);
// The resource paths of the theme's textures.
QStringList texturePaths(int theme);

} // namespace BuiltInThemes

#endif // BUILTINTHEMES_H
