#ifndef KCOLORMANAGEMENT_H
#define KCOLORMANAGEMENT_H

#include <QList>
#include <QObject>
#include <QStringList>

class KStandardColorTheme;

// The process-wide list of colour themes: the 42 built-in ones, made when
// the manager is created, and any the project adds; one of them is the
// default theme. GUI thread only.
class KColorManagement : public QObject
{
    Q_OBJECT

public:
    // The first manager made becomes the global one.
    explicit KColorManagement(QObject *parent = nullptr);
    ~KColorManagement() override;

    static KColorManagement *getGlobalManagement();
    static KColorManagement *getInstance() { return getGlobalManagement(); }

    int colorThemeNumber() const { return m_themes.size(); }
    QList<KStandardColorTheme *> getColorThemes() const { return m_themes; }
    KStandardColorTheme *getColorThemes(int index) const;
    KStandardColorTheme *getColorThemes(const QString &name) const;
    int getColorThemesIndex(KStandardColorTheme *theme) const;
    int getColorThemesIndex(const QString &name) const;
    bool containTheme(const QString &name) const { return getColorThemesIndex(name) >= 0; }
    QStringList colorThemeName() const;

    // Takes ownership. A theme of the same name is replaced in its place.
    void addKStandardColorTheme(KStandardColorTheme *theme);

    int getDefaultColorThemeIndex() const { return m_defaultIndex; }
    void setDefaultColorThemeIndex(int index);
    // Null, with a debug message, when no theme stands at the default index.
    KStandardColorTheme *getDefaultColorTheme() const;

signals:
    void defaultColorThemeChanged(int index);

private:
    void buildBuiltInThemes();

    QList<KStandardColorTheme *> m_themes;
    int m_defaultIndex = 0;
};

#endif // KCOLORMANAGEMENT_H
