#pragma once

#include <QWidget>

class BillingPreferencesViewModel;
class QComboBox;
class QLabel;

// The billing pane's form: a label, the pop-up of the default status and the explanation under
// it. Drawn again whenever the view model changes; the pop-up's choice goes to the view model.
class BillingPreferencesView : public QWidget {
    Q_OBJECT
public:
    explicit BillingPreferencesView(BillingPreferencesViewModel &viewModel, QWidget *parent = nullptr);

    QComboBox *picker() const { return m_picker; }
    QLabel *explanationLabel() const { return m_explanation; }

private:
    void render();

    BillingPreferencesViewModel &m_viewModel;
    QComboBox *m_picker;
    QLabel *m_explanation;
};
