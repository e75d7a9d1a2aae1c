// The keyboard request event and the application's input context registry.

#include "applicationinputcontext.h"
#include "kinputpanelevent.h"

#include <gtest/gtest.h>

#include <QEvent>

namespace {

// Both overrides do nothing; the registry test needs just an address and a lifetime.
class CountingContext : public ApplicationInputContext
{
public:
    void setFocusWidget(QWidget *) override {}
    bool filterEvent(const QEvent *) override { return false; }
};

} // namespace

TEST(KInputPanelEvent, StartsEmptyAndKeepsACopyOfTheInformation)
{
    KInputPanelEvent event(KInputPanelEvent::TagRequest);
    EXPECT_EQ(int(event.type()), 1002);
    EXPECT_TRUE(event.getInputInfo().isEmpty());
    EXPECT_EQ(event.sender(), nullptr);

    QMap<QString, QVariant> info{{QStringLiteral("tagID"), 7}};
    QObject asker;
    event.setInputInfo(info, &asker);
    // The asker's map changes after it was handed over; the event must still say 7, which shows
    // that it holds its own copy.
    info.insert(QStringLiteral("tagID"), 8);
    EXPECT_EQ(event.getInputInfo().value(QStringLiteral("tagID")).toInt(), 7);
    EXPECT_EQ(event.sender(), &asker);
}

TEST(KInputPanelEvent, OnlyOurEventOfARequestTypeIsARequest)
{
    KInputPanelEvent text(KInputPanelEvent::TextRequest);
    // Two near misses: the right class with a type that is no request, and the right type on a
    // plain QEvent.
    KInputPanelEvent other(QEvent::Type(1003));
    QEvent plain(KInputPanelEvent::TagRequest);
    EXPECT_EQ(KInputPanelEvent::asRequest(&text), &text);
    EXPECT_EQ(KInputPanelEvent::asRequest(&other), nullptr);
    EXPECT_EQ(KInputPanelEvent::asRequest(&plain), nullptr);
    EXPECT_EQ(KInputPanelEvent::asRequest(nullptr), nullptr);
}

TEST(ApplicationInputContext, ADestroyedContextIsNoLongerTheApplications)
{
    // Holds only if no earlier test in the process left a context registered.
    EXPECT_EQ(ApplicationInputContext::application(), nullptr);
    {
        CountingContext context;
        ApplicationInputContext::setApplication(&context);
        EXPECT_EQ(ApplicationInputContext::application(), &context);
    }
    // The inner scope ended the context's life, and nobody called setApplication again, so the
    // registry itself must notice the destruction.
    EXPECT_EQ(ApplicationInputContext::application(), nullptr);
}
