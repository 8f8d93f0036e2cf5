#include "Vantry/Preferences/Integrations/AddIntegrationViewController.h"

#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/SolidBackgroundView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int iconSize = 32;

QLabel *iconView(const QIcon &icon, QWidget *parent)
{
    auto *view = new QLabel(parent);
    view->setObjectName(QStringLiteral("iconView"));
    view->setPixmap(icon.pixmap(iconSize, iconSize));
    view->setFixedSize(iconSize, iconSize);
    return view;
}

QLabel *titleLabel(const QString &text, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(bold ? VantryUI::Appearance::fonts.bold() : VantryUI::Appearance::fonts.system());
    label->setAccessibleName(text);
    return label;
}

} // namespace

ClickAbsorbingView::ClickAbsorbingView(QWidget *parent) : QWidget(parent) { }

void ClickAbsorbingView::setClickHandler(std::function<void()> handler)
{
    m_handler = std::move(handler);
    setFocusPolicy(m_handler ? Qt::TabFocus : Qt::NoFocus);
}

void ClickAbsorbingView::click()
{
    if (m_handler)
        m_handler();
}

void ClickAbsorbingView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_handler) {
        event->accept();
        click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ClickAbsorbingView::keyPressEvent(QKeyEvent *event)
{
    if (m_handler && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

AddIntegrationViewController::AddIntegrationViewController(std::vector<DisplayableIntegrationBlueprint> blueprints, Actions actions,
                                                           QObject *parent)
    : QObject(parent), m_blueprints(std::move(blueprints)), m_actions(std::move(actions))
{
}

AddIntegrationViewController::~AddIntegrationViewController()
{
    // The view belongs to whoever hosts it once handed out; one never handed out goes with us.
    if (m_view && !m_view->parent())
        delete m_view;
}

QWidget *AddIntegrationViewController::view()
{
    if (!m_view)
        loadView();
    return m_view;
}

AddIntegrationViewController::Action AddIntegrationViewController::action(const DisplayableIntegrationBlueprint &blueprint)
{
    QPointer<AddIntegrationViewController> self(this);
    if (const auto *mac = std::get_if<MacManagedIntegrationBlueprint>(&blueprint)) {
        // Acts on its own copy, whatever blueprint it is called with.
        const MacManagedIntegrationBlueprint copy = *mac;
        return [self, copy](const DisplayableIntegrationBlueprint &) {
            if (!self)
                return;
            if (const auto *configure = std::get_if<MacManagedIntegrationBlueprint::Configure>(&copy.availableAction)) {
                if (self->m_actions.selectIntegration)
                    self->m_actions.selectIntegration(Sendable{configure->identifier});
            } else if (std::holds_alternative<MacManagedIntegrationBlueprint::Add>(copy.availableAction)) {
                if (self->m_actions.presentCreation)
                    self->m_actions.presentCreation(copy.descriptor);
            }
        };
    }
    // The web kind ignores both the list and the blueprint: it opens the web app's page.
    const std::function<void(const QString &)> open = m_actions.openWebApp;
    const std::function<bool()> available = m_actions.isWebAppAvailable;
    return [open, available](const DisplayableIntegrationBlueprint &) {
        if (open && (!available || available()))
            open(WebManagedIntegrationBlueprint::targetURL());
    };
}

void AddIntegrationViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("addIntegration"));
    auto *stack = new QVBoxLayout(root);
    stack->setSpacing(8);
    stack->setContentsMargins(20, 20, 20, 20);
    m_integrationsStack = stack;
    m_view = root;
    for (size_t i = 0; i < m_blueprints.size(); ++i) {
        const DisplayableIntegrationBlueprint &blueprint = m_blueprints[i];
        ClickAbsorbingView *row = makeRow(blueprint, action(blueprint));
        stack->addWidget(row);
        m_rows.append(row);
        if (i + 1 < m_blueprints.size()) {
            auto *separator = new VantryUI::SolidBackgroundView([] { return VantryUI::Appearance::colors.separator(); }, root);
            separator->setSeparatorSettings(1.0, 0, 0, 0.1, 0);
            separator->setFixedHeight(1);
            stack->addWidget(separator);
        }
    }
    stack->addStretch(1);
}

ClickAbsorbingView *AddIntegrationViewController::makeRow(const DisplayableIntegrationBlueprint &blueprint, const Action &action)
{
    auto *row = new ClickAbsorbingView;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 6);
    layout->setAlignment(Qt::AlignVCenter);

    QString title;
    QIcon icon;
    QString trailingText;
    bool actionable = true;
    bool enabled = true;
    if (const auto *mac = std::get_if<MacManagedIntegrationBlueprint>(&blueprint)) {
        const IntegrationDescriptorMetadata metadata = IntegrationDescriptorMetadata::of(mac->descriptor);
        title = metadata.title;
        icon = metadata.icon();
        trailingText = mac->actionTitle();
        actionable = mac->isActionable();
    } else {
        const auto &web = std::get<WebManagedIntegrationBlueprint>(blueprint);
        title = web.title;
        icon = web.icon;
        trailingText = web.actionTitle();
        enabled = !m_actions.isWebAppAvailable || m_actions.isWebAppAvailable();
    }
    layout->addWidget(iconView(icon, row));
    layout->addSpacing(12);
    layout->addWidget(titleLabel(title, false, row));
    layout->addStretch(1);
    row->setAccessibleName(title);

    if (actionable) {
        auto *button = new QPushButton(trailingText, row);
        button->setObjectName(QStringLiteral("actionButton"));
        button->setAccessibleName(trailingText + u' ' + title);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setEnabled(enabled);
        // The button and the row each hold their own copy of the blueprint and the action.
        connect(button, &QPushButton::clicked, row, [action, blueprint] { action(blueprint); });
        layout->addWidget(button);
        if (enabled)
            row->setClickHandler([action, blueprint] { action(blueprint); });
    } else {
        auto *notice = new QLabel(trailingText, row);
        notice->setObjectName(QStringLiteral("noticeLabel"));
        notice->setFont(VantryUI::Appearance::fonts.small());
        notice->setForegroundRole(QPalette::PlaceholderText);
        notice->setAccessibleName(trailingText);
        layout->addWidget(notice);
    }
    return row;
}

void AddIntegrationViewController::addMacManagedIntegration(IntegrationDescriptor descriptor)
{
    for (const DisplayableIntegrationBlueprint &blueprint : m_blueprints) {
        const auto *mac = std::get_if<MacManagedIntegrationBlueprint>(&blueprint);
        if (!mac || mac->descriptor != descriptor)
            continue;
        if (!mac->isActionable())
            return;
        if (m_actions.presentCreation)
            m_actions.presentCreation(descriptor);
        return;
    }
}
