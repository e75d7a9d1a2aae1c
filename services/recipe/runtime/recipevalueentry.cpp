/*
 * Links the recipe dialogs to the tag system: stored bytes become text through the bound tag, and
 * a keypad request is built from tag ids and limits and handed to the application's input context.
 * Both functions do nothing useful without the tag system and then return quietly.
 */
#include "recipevalueentry.h"

#include "applicationinputcontext.h"
#include "kinputpanelevent.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"

#include <QVariantMap>

namespace RecipeValueEntry {

QString displayText(int boundTag, const QVariant &stored)
{
    TagSystem *tags = TagSystem::instance();
    if (!stored.isValid() || !tags)
        return QString();
    QVariant value;
    tags->byteArray2Var(boundTag, stored.toByteArray(), value);
    return TagValueCodec::toText(value);
}

void requestKeypad(int recipeTag, int recipe, int boundTag)
{
    ApplicationInputContext *context = ApplicationInputContext::application();
    TagSystem *tags = TagSystem::instance();
    if (!context || !tags)
        return;
    QVariantMap info{{QStringLiteral("tagID"), recipeTag},
                     {QStringLiteral("rcpID"), recipe},
                     {QStringLiteral("rcpFunc"), QStringLiteral("rcpValueTableUpdate")},
                     {QStringLiteral("useStarChar"), false}};
    QVariant max;
    QVariant min;
    tags->getMaxMinValue(boundTag, max, min);
    // The limits go in only as a pair; a tag with just one of them gets a keypad request without
    // limits.
    if (max.isValid() && min.isValid()) {
        info.insert(QStringLiteral("maxValue"), max);
        info.insert(QStringLiteral("minValue"), min);
    }
    KInputPanelEvent request(KInputPanelEvent::TagRequest);
    request.setInputInfo(info, nullptr);
    context->setFocusWidget(nullptr);
    context->filterEvent(&request);
}

} // namespace RecipeValueEntry
