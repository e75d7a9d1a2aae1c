// Old projects name a recipe group by its name in recipe actions and recipe
// selectors; these rewrite the name to the group's id.
#include "recipeversioncontroller.h"

#include "hmiapplicationinterface.h"
#include "kaction.h"
#include "screendata.h"

#include <QDataStream>
#include <QDomDocument>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString GroupKey = QStringLiteral("Recipe Group");

// The actions whose "Recipe Group" a single action's rewrite changes; the
// screens' rewrite also changes "RcpManage".
const QStringList ActionNames{QStringLiteral("ReadRecipeFromPLC"), QStringLiteral("WriteRecipeToPLC"),
                              QStringLiteral("RcpManageLite"), QStringLiteral("ImportRcpData"),
                              QStringLiteral("ExportRcpData"), QStringLiteral("RcpWriter")};
// Must stay below ActionNames: constants of one file are built from top to bottom, so placed above
// it this list would copy one that is still empty.
const QStringList ScreenActionNames = ActionNames + QStringList{QStringLiteral("RcpManage")};

// Matches by substring, since a settings key may hold more than the bare action name. The match is
// one-way: a key with "RcpManageLite" also matches the name "RcpManage", but a key with just
// "RcpManage" does not match "RcpManageLite", so the single action's list leaves it alone.
bool namesRecipeAction(const QString &key, const QStringList &names)
{
    return std::any_of(names.cbegin(), names.cend(), [&key](const QString &name) { return key.contains(name); });
}

// Every parameter naming a group by text becomes "Recipe Group" with the
// id (0 for a name not in the map); false when there was none.
bool rewriteGroupParameters(QMap<QString, QVariant> &parameters, const QMap<QString, int> &nameMap)
{
    bool rewritten = false;
    // keys() returns a separate list, so inserting into the map inside the loop does not disturb
    // the iteration. The values must still be names: an id such as "3" would be looked up as a
    // name and, not being in the map, become 0.
    for (const QString &key : parameters.keys()) {
        if (key.contains(GroupKey)) {
            parameters.insert(GroupKey, nameMap.value(parameters.value(key).toString(), 0));
            rewritten = true;
        }
    }
    return rewritten;
}

// Rewrites the settings whose keys name one of `names`; true when one
// parameter was rewritten (`anyKey`: when one key named one).
bool rewriteAction(KAction &action, const QStringList &names, const QMap<QString, int> &nameMap, bool anyKey)
{
    KACTION_PACKDATA settings = action.getSetting();
    bool rewritten = false;
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (!namesRecipeAction(it.key(), names))
            continue;
        // The rewrite stands first in the condition because || stops at the first true operand;
        // placed after `rewritten`, it would be skipped for each setting after the first hit.
        rewritten = rewriteGroupParameters(*it, nameMap) || anyKey || rewritten;
    }
    // The loop worked on a local variable, so the changes reach the action through this call.
    action.setting(settings);
    return rewritten;
}

// Puts a copy of `property` in its place whose first child element is
// `value` instead.
void replaceFirstChild(QDomElement &property, const QDomElement &value)
{
    // The deep clone keeps the attributes and the other children; the new value is appended after
    // those.
    QDomElement copy = property.cloneNode(true).toElement();
    copy.removeChild(copy.firstChildElement());
    copy.appendChild(value);
    property.parentNode().replaceChild(copy, property);
    // Points the caller's handle at the copy that is now in the document. Without it, attributes
    // set afterwards would go to the detached element and be missing from the saved form.
    property = copy;
}

// The properties of the widget called `name`.
QList<QDomElement> propertiesNamed(const QDomElement &widget, const QString &name)
{
    QList<QDomElement> found;
    // elementsByTagName searches the whole subtree, so properties of nested widgets are found too.
    // The matches go into a plain list because a QDomNodeList follows the document, which the
    // callers change while they loop.
    const QDomNodeList properties = widget.elementsByTagName(QStringLiteral("property"));
    for (int i = 0; i < properties.size(); ++i) {
        const QDomElement property = properties.at(i).toElement();
        if (property.attribute(QStringLiteral("name")) == name)
            found.append(property);
    }
    return found;
}

// With "Paint" mapped to 3, a recipeName property holding the text Paint becomes a recipeGroupID
// property holding the number 3; a name not in the map becomes 0.
void rewriteSelector(QDomDocument &document, QDomElement &widget, const QMap<QString, int> &nameMap)
{
    for (QDomElement property : propertiesNamed(widget, QStringLiteral("recipeName"))) {
        QDomElement number = document.createElement(QStringLiteral("number"));
        number.appendChild(document.createTextNode(QString::number(nameMap.value(property.firstChildElement().text(), 0))));
        replaceFirstChild(property, number);
        property.setAttribute(QStringLiteral("name"), QStringLiteral("recipeGroupID"));
        property.setAttribute(QStringLiteral("stdset"), QStringLiteral("0"));
    }
}

void rewriteButton(QDomDocument &document, QDomElement &widget, const QMap<QString, int> &nameMap)
{
    for (QDomElement property : propertiesNamed(widget, QStringLiteral("ClickAction"))) {
        KAction action(property.firstChildElement().text());
        // With `anyKey` false, a button whose action has no group parameter is skipped and keeps
        // its stored text exactly, instead of being exported again.
        if (!rewriteAction(action, ScreenActionNames, nameMap, false))
            continue;
        QDomElement data = document.createElement(QStringLiteral("data"));
        data.appendChild(document.createTextNode(action.exportStringData()));
        QDomElement kaction = document.createElement(QStringLiteral("kaction"));
        kaction.appendChild(data);
        replaceFirstChild(property, kaction);
    }
}

QString readForm(const QByteArray &content)
{
    QDataStream in(content);
    // The stream version fixes how the string is encoded, so it must equal the one in writeForm,
    // or a rewritten screen could not be read back.
    in.setVersion(QDataStream::Qt_4_8);
    QString form;
    in >> form;
    return form;
}

QByteArray writeForm(const QString &form)
{
    QByteArray content;
    QDataStream out(&content, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << form;
    return content;
}

} // namespace

// Passes `anyKey` as true, so the result is true as soon as one key names a listed action, even if
// no group parameter was found in it.
bool RecipeVersionController::modifyRecipeAction(KAction &action, QMap<QString, int> &nameMap)
{
    return rewriteAction(action, ActionNames, nameMap, true);
}

// True means failure here, and false means that the screens were handled or that there is no
// current application and nothing was done. Work stops at the first failing screen. No transaction
// is begun here, so screens before that one have already been updated through `db`.
bool RecipeVersionController::transferRecipeKActionAndRecipeSelector(QSqlDatabase &db, QList<ScreenData *> &screens,
                                                                     QMap<QString, int> &nameMap, QString &errorText)
{
    if (!HMIApplicationInterface::getCurrentApplication())
        return false;
    for (const ScreenData *screen : qAsConst(screens)) {
        QSqlQuery select(db);
        if (!select.exec(QStringLiteral("select screenContent from Screens where id=%1").arg(screen->id))
            || !select.next()) {
            errorText = select.lastError().text();
            return true;
        }
        QDomDocument document;
        QString parseError;
        if (!document.setContent(readForm(select.value(0).toByteArray()), true, &parseError)) {
            errorText = QStringLiteral("screen %1 is not a form: %2").arg(screen->id).arg(parseError);
            return true;
        }
        // Ends the read before the same table is updated through the same connection; an open
        // select would keep its statement active.
        select.finish();
        // This list follows the document, but the rewrites replace property elements and add no
        // widget, so the index keeps its meaning.
        QDomNodeList widgets = document.elementsByTagName(QStringLiteral("widget"));
        for (int i = 0; i < widgets.size(); ++i) {
            QDomElement widget = widgets.at(i).toElement();
            const QString kind = widget.attribute(QStringLiteral("class"));
            if (kind == QLatin1String("KRecipeSelector"))
                rewriteSelector(document, widget, nameMap);
            else if (kind == QLatin1String("KCommandButton"))
                rewriteButton(document, widget, nameMap);
        }
        QSqlQuery update(db);
        update.prepare(QStringLiteral("update Screens set screenContent = :screenContent where id=%1").arg(screen->id));
        update.bindValue(QStringLiteral(":screenContent"), writeForm(document.toString(1)));
        if (!update.exec()) {
            errorText = update.lastError().text();
            return true;
        }
    }
    return false;
}

bool RecipeVersionController::transferRecipeKActionAndRecipeSelectorV2(QSqlDatabase &, QList<ScreenData *> &,
                                                                       QMap<QString, int> &, QString &)
{
    return false;
}
