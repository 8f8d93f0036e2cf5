#pragma once

#include <QUrl>
#include <QWidget>

class StyledButton;

// The About tab's foot: a button that opens the web site and one that starts a support request.
class FooterLinksView : public QWidget {
    Q_OBJECT
public:
    explicit FooterLinksView(QWidget *parent = nullptr);

    StyledButton *websiteButton() const { return m_website; }
    StyledButton *contactSupportButton() const { return m_contactSupport; }

    // The site's home page, marked as reached from the credits.
    static QUrl websiteURL();

private:
    StyledButton *m_website;
    StyledButton *m_contactSupport;
};
