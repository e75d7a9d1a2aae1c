/*
 * Turns the rows of a data table into key widgets and fills in their texts in a separate step,
 * pairing key and row by index. The list from createKeys must therefore keep the table's order.
 * Only the texts depend on the language, so retranslateKeys can run again on the same keys.
 */
#include "keytable.h"

#include "kkeyboardbutton.h"

#include <QCoreApplication>

namespace KeyTable {

QList<KKeyboardButton *> createKeys(QWidget *parent, const QVector<KeySpec> &table, int keyPointSize)
{
    QList<KKeyboardButton *> keys;
    keys.reserve(table.size());
    for (const KeySpec &spec : table) {
        auto *key = new KKeyboardButton(parent);
        key->setObjectName(QLatin1String(spec.objectName));
        if (!spec.enabled)
            key->setEnabled(false);
        key->setGeometry(spec.geometry);
        QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        policy.setHeightForWidth(key->sizePolicy().hasHeightForWidth());
        key->setSizePolicy(policy);
        key->setMinimumSize(spec.minimumSize);
        key->setMaximumSize(spec.maximumSize);
        setOwnPointSize(key, keyPointSize);
        key->setFocusPolicy(Qt::NoFocus);
        keys.append(key);
    }
    return keys;
}

void setOwnPointSize(QWidget *widget, int pointSize)
{
    if (pointSize <= 0)
        return;
    QFont font;
    font.setPointSize(pointSize);
    widget->setFont(font);
}

void retranslateKeys(const QList<KKeyboardButton *> &keys, const QVector<KeySpec> &table, const char *context)
{
    // Surplus keys or rows are left alone when the two lengths differ.
    const int count = qMin(keys.size(), table.size());
    for (int i = 0; i < count; ++i) {
        keys.at(i)->setText(translate(context, table.at(i).label));
        setKeyValue(keys.at(i), translate(context, table.at(i).keyValue));
    }
}

QString translate(const char *context, const char *source)
{
    // Returns before any translator is asked, since one could give an empty source a text.
    if (!source || !*source)
        return QString();
    return QCoreApplication::translate(context, source);
}

QString keyValue(const QAbstractButton *key)
{
    const QVariant value = key->property(KeyValueProperty);
    // A value set to an empty string is still valid, so a blank key stands for nothing rather than
    // for its text.
    return value.isValid() ? value.toString() : key->text();
}

void setKeyValue(QAbstractButton *key, const QString &value)
{
    key->setProperty(KeyValueProperty, value);
}

} // namespace KeyTable
