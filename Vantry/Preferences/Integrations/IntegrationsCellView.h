#pragma once

#include "Frameworks/VantryIntegrations/IntegrationsViewModel.h"

#include <QWidget>

class QLabel;

// One row of the integrations list: icon, name, status label under it, and the warning sign for
// an integration that does not work as it is.
class IntegrationsCellView : public QWidget {
    Q_OBJECT
public:
    static inline const QString identifier = QStringLiteral("Vantry.IntegrationCellView");

    explicit IntegrationsCellView(QWidget *parent = nullptr);
    void configure(const VantryIntegrations::IntegrationsViewModel &row);

    QLabel *imageView() const { return m_icon; }
    QLabel *textField() const { return m_name; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QLabel *warningLabel() const { return m_warning; }

private:
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_subtitle;
    QLabel *m_warning;
};
