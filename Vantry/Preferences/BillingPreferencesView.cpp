/*
 * Shows the view model's options, selection and explanation, and passes the user's choice back to
 * it. The flow is a circle: a choice sets the status in the view model, its changed signal runs
 * render, and render rebuilds the pop-up from the view model's state. The view keeps no state of
 * its own, only a reference, so the view model has to outlive it.
 */
#include "Vantry/Preferences/BillingPreferencesView.h"

#include "Vantry/Preferences/BillingPreferencesViewModel.h"

#include "Platform/Foundation/Localization.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

BillingPreferencesView::BillingPreferencesView(BillingPreferencesViewModel &viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_picker(new QComboBox(this)), m_explanation(new QLabel(this))
{
    setMinimumWidth(600);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *label = new QLabel(VTR("Default Billing Status:", "Billing Preferences: Label for default billing status picker"), this);
    label->setMinimumWidth(230);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    m_picker->setObjectName(QStringLiteral("defaultBillingStatusPicker"));
    m_picker->setAccessibleName(
        VTR("Default Billing Status", "Billing Preferences: Accessibility title of the default billing status picker"));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    column->addWidget(m_picker, 0, Qt::AlignLeft);
    m_explanation->setObjectName(QStringLiteral("explanationLabel"));
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setWordWrap(true);
    m_explanation->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_explanation);
    row->addLayout(column, 1);
    outer->addLayout(row);
    outer->addStretch();

    // activated comes from a choice by the user, not from setCurrentIndex, so render can't set off
    // a write. The index is used directly on availableOptions, which works because render adds the
    // items in that order.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_viewModel.availableOptions().size())
            m_viewModel.setSelectedBillingStatus(m_viewModel.availableOptions().at(index));
    });
    connect(&m_viewModel, &BillingPreferencesViewModel::changed, this, &BillingPreferencesView::render);
    render();
}

void BillingPreferencesView::render()
{
    // Emptying and refilling the box moves its current index several times; with signals blocked,
    // nobody connected to the picker sees these steps.
    const QSignalBlocker blocker(m_picker);
    m_picker->clear();
    // -1 leaves the pop-up without a selection. This happens briefly when the options change
    // before the selection does, for example when None is dropped from the list while still
    // selected; the next changed signal corrects it.
    int selected = -1;
    const auto &options = m_viewModel.availableOptions();
    for (int i = 0; i < options.size(); ++i) {
        m_picker->addItem(BillingPreferencesViewModel::optionTitle(options.at(i)), options.at(i) ? options.at(i)->rawValue() : QString());
        if (options.at(i) == m_viewModel.selectedBillingStatus())
            selected = i;
    }
    m_picker->setCurrentIndex(selected);
    m_explanation->setText(m_viewModel.explanatoryText());
}
