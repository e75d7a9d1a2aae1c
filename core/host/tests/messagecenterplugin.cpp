// A plug-in with its own copy of the core, as a driver has: it reaches the
// host's message center only through what the copies share.
#include "kmessagecenter.h"

#include <QObject>

namespace {

class PluginReporter : public QObject
{
    Q_OBJECT

public:
    void report(const QString &text) { emit showMessage(QStringLiteral("Plug-in"), text, true); }
    void withdraw() { emit removeMessage(); }

signals:
    void showMessage(QString title, QString text, bool instant);
    void removeMessage();
};

} // namespace

extern "C" {

Q_DECL_EXPORT bool pluginHasItsOwnRegistry()
{
    return KHost::messageCenter() == nullptr;
}

// Null when the reporter cannot be tied to the message center.
Q_DECL_EXPORT QObject *pluginCreateReporter()
{
    auto *reporter = new PluginReporter;
    if (KHost::connectMessageSource(reporter))
        return reporter;
    delete reporter;
    return nullptr;
}

Q_DECL_EXPORT void pluginReport(QObject *reporter, const char *text)
{
    static_cast<PluginReporter *>(reporter)->report(QString::fromUtf8(text));
}

Q_DECL_EXPORT void pluginWithdraw(QObject *reporter)
{
    static_cast<PluginReporter *>(reporter)->withdraw();
}

Q_DECL_EXPORT void pluginPost(const QObject *owner, const char *text)
{
    KHost::postMessage(owner, QStringLiteral("Plug-in"), QString::fromUtf8(text));
}

} // extern "C"

#include "messagecenterplugin.moc"
