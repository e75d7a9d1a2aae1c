#include "kwidgetlibraryinterface.h"

#include "kdatastream.h"
#include "ui4.h"

#include <QDataStream>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Both streams carry the same fields in the same order; only their encoding
// of the basic types differs.
template <typename Stream>
void writeWidget(Stream &stream, const WidgetLibraryInterface::Widget &widget)
{
    stream << widget.name << widget.domXml << widget.iconName << widget.pixmap
           << int(widget.type == WidgetLibraryInterface::Widget::Custom ? 1 : 0);
}

// A type number other than 0 or 1 leaves the type as it was.
template <typename Type>
void takeType(int number, Type &type)
{
    if (number == 0 || number == 1)
        type = Type(number);
}

template <typename Stream>
void readWidget(Stream &stream, WidgetLibraryInterface::Widget &widget)
{
    int type = 0;
    stream >> widget.name >> widget.domXml >> widget.iconName >> widget.pixmap >> type;
    takeType(type, widget.type);
}

template <typename Stream>
void writeCategory(Stream &stream, const WidgetLibraryInterface::Category &category)
{
    stream << category.name << int(category.type == WidgetLibraryInterface::Category::Scratchpad ? 1 : 0)
           << int(category.widgets.size());
    for (const WidgetLibraryInterface::Widget &widget : category.widgets)
        stream << widget;
    stream << category.firstFlag << category.secondFlag;
}

// The count only bounds the loop: a stream that ends early keeps the
// widgets read so far.
template <typename Stream>
void readCategory(Stream &stream, WidgetLibraryInterface::Category &category)
{
    int type = 0;
    stream >> category.name >> type;
    takeType(type, category.type);
    category.widgets.clear();
    int count = 0;
    stream >> count;
    for (int i = 0; i < count; ++i) {
        WidgetLibraryInterface::Widget widget;
        stream >> widget;
        category.widgets.append(widget);
        if (stream.atEnd())
            break;
    }
    stream >> category.firstFlag >> category.secondFlag;
}

} // namespace

WidgetLibraryInterface::WidgetLibraryInterface(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

std::unique_ptr<DomUI> WidgetLibraryInterface::xmlToUi(const QString &name, const QString &xml,
                                                       bool insertFakeTopLevel, QString *errorMessage) const
{
    std::unique_ptr<DomUI> ui;
    // The form document's readers refuse elements nested beyond their limit
    // with an error on the reader, so a hostile saved widget cannot exhaust
    // the stack.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString element = reader.name().toString();
        if (ui) {
            reader.raiseError(tr("Unexpected element <%1>").arg(element));
        } else if (element.compare(QLatin1String("widget"), Qt::CaseInsensitive) == 0) {
            auto *widget = new DomWidget;
            widget->read(reader);
            ui = std::make_unique<DomUI>();
            ui->setElementWidget(widget);
        } else if (element.compare(QLatin1String("ui"), Qt::CaseInsensitive) == 0) {
            ui = std::make_unique<DomUI>();
            ui->read(reader);
        } else {
            reader.raiseError(tr("Unexpected element <%1>").arg(element));
        }
    }
    if (reader.hasError()) {
        if (errorMessage) {
            *errorMessage = tr("A parse error occurred at line %1, column %2 of the XML code specified for the "
                               "widget %3: %4\n%5")
                                    .arg(reader.lineNumber())
                                    .arg(reader.columnNumber())
                                    .arg(name, reader.errorString(), xml);
        }
        return nullptr;
    }
    if (!ui || !ui->elementWidget()) {
        if (errorMessage) {
            *errorMessage = tr("The XML code specified for the widget %1 does not contain any widget elements.\n%2")
                                    .arg(name, xml);
        }
        return nullptr;
    }
    if (insertFakeTopLevel) {
        auto *fakeTopLevel = new DomWidget;
        fakeTopLevel->setAttributeClass(QStringLiteral("QWidget"));
        fakeTopLevel->setElementWidget({ui->takeElementWidget()});
        ui->setElementWidget(fakeTopLevel);
    }
    return ui;
}

std::unique_ptr<DomUI> WidgetLibraryInterface::xmlToUi(const QString &name, const QString &xml,
                                                       bool insertFakeTopLevel) const
{
    QString errorMessage;
    std::unique_ptr<DomUI> ui = xmlToUi(name, xml, insertFakeTopLevel, &errorMessage);
    if (!ui)
        qWarning("Designer: %s", qPrintable(errorMessage));
    return ui;
}

int WidgetLibraryInterface::findOrInsertCategory(const QString &name)
{
    const int count = categoryCount();
    for (int index = 0; index < count; ++index) {
        if (category(index).name == name)
            return index;
    }
    addCategory(Category(name));
    return count;
}

bool WidgetLibraryInterface::findWidget(const WidgetLibraryInterface *library, const QString &className,
                                        const QString &categoryName, Widget *widget)
{
    // The class name is text to match, not a pattern.
    const QRegularExpression topWidget(
            QRegularExpression::anchoredPattern(QStringLiteral("<widget\\s+class\\s*=\\s*\"")
                                                + QRegularExpression::escape(className) + QStringLiteral("\".*")),
            QRegularExpression::DotMatchesEverythingOption);
    const int count = library->categoryCount();
    for (int index = 0; index < count; ++index) {
        const Category category = library->category(index);
        if (!categoryName.isEmpty() && category.name != categoryName)
            continue;
        for (const Widget &candidate : category.widgets) {
            const int start = candidate.domXml.indexOf(QLatin1String("<widget"));
            if (start < 0)
                continue;
            if (topWidget.match(candidate.domXml.mid(start)).hasMatch()) {
                *widget = candidate;
                return true;
            }
        }
    }
    return false;
}

KDataStream &operator<<(KDataStream &stream, const WidgetLibraryInterface::Widget &widget)
{
    writeWidget(stream, widget);
    return stream;
}

KDataStream &operator>>(KDataStream &stream, WidgetLibraryInterface::Widget &widget)
{
    readWidget(stream, widget);
    return stream;
}

KDataStream &operator<<(KDataStream &stream, const WidgetLibraryInterface::Category &category)
{
    writeCategory(stream, category);
    return stream;
}

KDataStream &operator>>(KDataStream &stream, WidgetLibraryInterface::Category &category)
{
    readCategory(stream, category);
    return stream;
}

QDataStream &operator<<(QDataStream &stream, const WidgetLibraryInterface::Widget &widget)
{
    writeWidget(stream, widget);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, WidgetLibraryInterface::Widget &widget)
{
    readWidget(stream, widget);
    return stream;
}

QDataStream &operator<<(QDataStream &stream, const WidgetLibraryInterface::Category &category)
{
    writeCategory(stream, category);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, WidgetLibraryInterface::Category &category)
{
    readCategory(stream, category);
    return stream;
}
