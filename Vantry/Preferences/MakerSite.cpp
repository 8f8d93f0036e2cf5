/*
 * Every address is the site's address with text appended, and the site is looked up again at each
 * call.
 */
#include "Vantry/Preferences/MakerSite.h"

QUrl MakerSite::address()
{
    const QString configured = qEnvironmentVariable("VANTRY_SITE_ADDRESS");
    const QUrl url(configured, QUrl::StrictMode);
    if (!configured.isEmpty() && url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http"))
        return url;
    return QUrl(QStringLiteral("https://norvaxel.info"));
}

QUrl MakerSite::url(const QString &pathAndQuery)
{
    // A configured path /app/ loses its last slash here, so adding /help gives /app/help.
    return QUrl(address().toString(QUrl::StripTrailingSlash) + pathAndQuery);
}

QUrl MakerSite::helpURL(const QString &path, const QString &topic)
{
    // The query starts with its own question mark, so path must not already contain one.
    return url(path + QStringLiteral("?utm_source=app&utm_campaign=") + topic + QStringLiteral("Help&utm_medium=link"));
}
