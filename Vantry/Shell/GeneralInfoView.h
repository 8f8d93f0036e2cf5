#pragma once

#include <QWidget>

class QLabel;
class FooterLinksView;
class CreditView;

// The About tab: the application's icon, name, version and build, the tagline, the credited
// people and the footer buttons.
class GeneralInfoView : public QWidget {
    Q_OBJECT
public:
    explicit GeneralInfoView(QWidget *parent = nullptr);

    QLabel *versionLabel() const { return m_version; }
    QList<CreditView *> creditViews() const;
    FooterLinksView *footer() const { return m_footer; }

    // The main bundle's version texts; "N/A" when missing or not text. Read afresh each time.
    static QString appShortVersion();
    static QString appBuildNumber();
    static QString versionLine();

private:
    QLabel *m_version;
    FooterLinksView *m_footer;
};
