#ifndef KEYTABLE_H
#define KEYTABLE_H

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

class KKeyboardButton;
class QAbstractButton;
class QWidget;

// One key of a keyboard form, as the form's data table gives it. Texts are
// UTF-8 source texts, translated in the form's context; an empty label or
// key value is set as it stands.
struct KeySpec
{
    const char *objectName;
    const char *label;
    const char *keyValue;
    QRect geometry;
    QSize minimumSize;
    QSize maximumSize;
    bool enabled = true;
};

// Builds the keys of a keyboard form from its data table, and reads and
// writes what a key stands for.
namespace KeyTable {

// The dynamic property holding what a key stands for.
inline constexpr char KeyValueProperty[] = "keyValue";

// The keys of `table` as children of `parent`, in table order: object name,
// enabled state, geometry, minimum size policy (the height-for-width flag
// kept), minimum then maximum size (a minimum wins over a smaller maximum),
// the key font's point size when `keyPointSize` is above 0, and no focus.
// Texts are set apart, by retranslateKeys.
QList<KKeyboardButton *> createKeys(QWidget *parent, const QVector<KeySpec> &table, int keyPointSize = 0);

// Gives each key its label and key value from the row of the same index.
void retranslateKeys(const QList<KKeyboardButton *> &keys, const QVector<KeySpec> &table, const char *context);

// Gives `widget` a font that sets only the point size, so that the family
// stays the form's; a size not above 0 leaves the font alone.
void setOwnPointSize(QWidget *widget, int pointSize);

// `source` translated in `context`; an empty source stays empty.
QString translate(const char *context, const char *source);

// The key's "keyValue" when set, else its text.
QString keyValue(const QAbstractButton *key);
void setKeyValue(QAbstractButton *key, const QString &value);

} // namespace KeyTable

#endif // KEYTABLE_H
