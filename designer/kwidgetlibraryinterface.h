#ifndef KWIDGETLIBRARYINTERFACE_H
#define KWIDGETLIBRARYINTERFACE_H

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

class DomUI;
class KDataStream;
class QDataStream;

// A palette of saved widgets in named categories, as the editor hands it to
// the form editor core: once for the ready-made widgets, once for the
// user's own. Each saved widget is the .ui XML of the widget with a preview.
// The editor implements the storage; this class gives it the records, their
// streams, the reading of a saved widget into a form document and the
// lookups by name.
class WidgetLibraryInterface : public QWidget
{
    Q_OBJECT

public:
    // Kept for the owner; the library does not interpret it.
    enum LoadMode { LoadMerge = 0, LoadReplace = 1 };

    class Widget
    {
    public:
        enum Type : int { Default = 0, Custom = 1 };

        Widget() = default;
        Widget(const QString &name, const QString &domXml, const QString &iconName = QString(),
               Type type = Default)
            : name(name), domXml(domXml), iconName(iconName), type(type)
        {
        }

        void setPixmap(QPixmap &preview) { pixmap = preview; }

        QString name;
        QString domXml;
        QString iconName;
        Type type = Default;
        QPixmap pixmap;
    };

    class Category
    {
    public:
        enum Type : int { Default = 0, Scratchpad = 1 };

        Category() = default;
        explicit Category(const QString &name) : name(name) {}

        QString name;
        Type type = Default;
        // The editor's own flags, carried through the streams.
        bool firstFlag = false;
        bool secondFlag = true;
        QList<Widget> widgets;
    };

    explicit WidgetLibraryInterface(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    LoadMode loadMode() const { return m_loadMode; }
    void setLoadMode(LoadMode mode) { m_loadMode = mode; }

    virtual int categoryCount() const = 0;
    virtual Category category(int index) const = 0;
    // Appends; the new category takes the index of the old count.
    virtual void addCategory(const Category &category) = 0;

    // The saved widget's XML (a "ui" document or a bare "widget" element) as
    // a form document; `name` only names it in messages. With
    // `insertFakeTopLevel` the widget is wrapped in a plain QWidget. On
    // failure returns null with the reason in `errorMessage`, or, in the
    // form without it, printed as a designer warning.
    std::unique_ptr<DomUI> xmlToUi(const QString &name, const QString &xml, bool insertFakeTopLevel,
                                   QString *errorMessage) const;
    std::unique_ptr<DomUI> xmlToUi(const QString &name, const QString &xml, bool insertFakeTopLevel) const;

    // The index of the category of that exact name, appended when missing.
    int findOrInsertCategory(const QString &name);

    // The first saved widget whose top widget element is of `className`, in
    // the category of that name or, for an empty name, in any; copied into
    // `widget`, which stays as it was when none matches.
    static bool findWidget(const WidgetLibraryInterface *library, const QString &className,
                           const QString &categoryName, Widget *widget);

private:
    LoadMode m_loadMode = LoadMerge;
};

KDataStream &operator<<(KDataStream &stream, const WidgetLibraryInterface::Widget &widget);
KDataStream &operator>>(KDataStream &stream, WidgetLibraryInterface::Widget &widget);
KDataStream &operator<<(KDataStream &stream, const WidgetLibraryInterface::Category &category);
KDataStream &operator>>(KDataStream &stream, WidgetLibraryInterface::Category &category);
QDataStream &operator<<(QDataStream &stream, const WidgetLibraryInterface::Widget &widget);
QDataStream &operator>>(QDataStream &stream, WidgetLibraryInterface::Widget &widget);
QDataStream &operator<<(QDataStream &stream, const WidgetLibraryInterface::Category &category);
QDataStream &operator>>(QDataStream &stream, WidgetLibraryInterface::Category &category);

#endif // KWIDGETLIBRARYINTERFACE_H
