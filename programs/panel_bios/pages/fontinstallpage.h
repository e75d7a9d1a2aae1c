#ifndef FONTINSTALLPAGE_H
#define FONTINSTALLPAGE_H

#include <QObject>
#include <QStringList>

class BiosInterface;
class QTableWidget;

// The Install Fonts page: lists the TrueType files under the search folder
// (removable media by default) and copies the ones the operator selects
// into the system font folder, keeping a font that is already there.
class FontInstallPage : public QObject
{
    Q_OBJECT

public:
    // Where fonts are installed, below the root folder.
    static const char fontFolder[];

    FontInstallPage(BiosInterface &window, QWidget *page);

    // False when the page has no table.
    bool loadFontSettings();
    bool saveFontSettings();

    // The folder that is searched, ending in "/".
    QString searchFolder() const;

    // The font files below `folder` (ending in "/"), relative to it:
    // breadth-first, each folder's entries by name whatever their case;
    // links and names beginning with a dot are neither listed nor entered.
    static QStringList fontFilesUnder(const QString &folder);

private:
    QTableWidget *table() const;

    BiosInterface &window;
    QWidget *page;
};

#endif // FONTINSTALLPAGE_H
