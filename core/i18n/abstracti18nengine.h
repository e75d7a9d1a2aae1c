#ifndef ABSTRACTI18NENGINE_H
#define ABSTRACTI18NENGINE_H

#include <QFont>
#include <QList>
#include <QObject>
#include <QStringList>

class KDataStream;
class QWidget;

// The project's languages: per language a key, a display name and aliases,
// and a default font; one of them is current. The process-wide engine
// decides which slot of every multi-language text shows. GUI thread only.
class AbstractI18NEngine : public QObject
{
    Q_OBJECT

public:
    explicit AbstractI18NEngine(QObject *parent = nullptr);

    // Created on first use; it lives until the process ends.
    static AbstractI18NEngine *getInstance();
    static void drop() {}

    void init();

    // Key and position of the first language that holds text as key, display
    // name or alias; "Eng" and 0 when there is none.
    virtual QString findLocaleName(const QString &text);
    virtual int findLocaleIndex(const QString &text);
    // The position of the language that holds text as key, display name or
    // alias; -1 when none does.
    int listedLocaleIndex(const QString &text) const { return entryIndex(text); }
    virtual QStringList supportLocales();
    virtual int supportLocaleCount();
    virtual QString getDefaultLocaleName(const QString &key);
    virtual void addLocaleName(const QString &key, const QString &name);
    virtual void removeLocaleName(const QString &key);
    virtual void removeLocaleIndex(int index);
    virtual void renameLocaleName(int index, const QString &name);
    virtual void setCurrentLocaleName(const QString &text);
    virtual QString findCurrentLocaleName();
    virtual QFont getDefaultLocalFont(int index);
    virtual void setDefaultLocalFont(int index, const QFont &font);

    // Shortcuts to the process-wide engine; the widget is not used.
    static int supportLocaleCount(QWidget *widget);
    static QString findCurrentLocaleName(QWidget *widget);
    static int findCurrentLocaleIndex(QWidget *widget);

    friend KDataStream &operator<<(KDataStream &out, const AbstractI18NEngine *engine);
    friend KDataStream &operator>>(KDataStream &in, AbstractI18NEngine *engine);

signals:
    void localeChanged();

private:
    int entryIndex(const QString &text) const;

    QList<QStringList> m_locales;
    QString m_currentLocale;
    QList<QFont> m_localFonts;
};

KDataStream &operator<<(KDataStream &out, const AbstractI18NEngine *engine);
KDataStream &operator>>(KDataStream &in, AbstractI18NEngine *engine);

#endif // ABSTRACTI18NENGINE_H
