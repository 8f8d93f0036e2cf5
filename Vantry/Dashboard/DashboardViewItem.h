#pragma once

#include "Vantry/Dashboard/DashboardSection.h"
#include "Vantry/Dashboard/DashboardStackView.h"

#include "Platform/AppKit/ViewController.h"

#include <QLabel>
#include <QMetaObject>
#include <QPointer>

#include <optional>

Q_DECLARE_METATYPE(DashboardSection::Item::Kind)

// A dashboard card: a title row (title or title view, accessory view, underline) above one
// content controller, which is the card's child while shown. Emptying the card gives the
// controller back, so the same controller can move to another card.
class DashboardViewItem : public Platform::ViewController {
    Q_OBJECT
public:
    explicit DashboardViewItem(QObject *parent = nullptr);
    ~DashboardViewItem() override;

    DashboardStackView *mainStackView() const { return m_mainStackView; }
    DashboardStackView *titleStackView() const { return m_titleStackView; }
    QLabel *titleLabel() const { return m_titleLabel; }

    bool isFullWidth() const { return m_isFullWidth; }
    void setFullWidth(bool fullWidth) { m_isFullWidth = fullWidth; }

    const std::optional<DashboardSection::Item::Kind> &contents() const { return m_contents; }
    void setContents(std::optional<DashboardSection::Item::Kind> contents) { m_contents = std::move(contents); }

    // The contents as an opaque value; anything other than a Kind empties the card.
    QVariant representedObject() const;
    void setRepresentedObject(const QVariant &object);

    // Empties the card, then shows the contents again.
    void update();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void empty();

    QPointer<DashboardStackView> m_mainStackView;
    QPointer<DashboardStackView> m_titleStackView;
    QPointer<QLabel> m_titleLabel;
    QMetaObject::Connection m_viewControllerTitleSubscription;
    bool m_isFullWidth = false;
    std::optional<DashboardSection::Item::Kind> m_contents;
};
