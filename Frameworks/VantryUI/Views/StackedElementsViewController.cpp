#include "Frameworks/VantryUI/Views/StackedElementsViewController.h"

#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace VantryUI {

int SpacerElement::height() const
{
    switch (size) {
    case Size::small:
        return Appearance::size.smallSpacing;
    case Size::outerViewSpacing:
        return Appearance::size.outerViewSpacing;
    case Size::viewSpacing:
        break;
    }
    return Appearance::size.viewSpacing;
}

TextElement TextElement::system(const QString &text, Weight weight, Color color, Qt::Alignment alignment,
                                StackGravity gravity, StackedElementSharedProperties sharedProperties)
{
    return TextElement{text, weight, color, alignment, gravity, sharedProperties, Style::system};
}

TextElement TextElement::infoLabel(const QString &text, Weight weight, Color color, StackGravity gravity)
{
    TextElement element{text, weight, color, Qt::AlignLeft, gravity, {}, Style::infoLabel};
    return element;
}

namespace {

// A text row asks the palette again whenever it changes.
class TextRow : public TextFieldWithLinkSupport {
public:
    TextRow(const TextElement &element, QWidget *parent) : TextFieldWithLinkSupport(parent), m_element(element)
    {
        setObjectName(QStringLiteral("stackedText"));
        setAlignment(element.alignment);
        apply();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        TextFieldWithLinkSupport::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            apply();
    }

private:
    void apply()
    {
        QFont font = m_element.style == TextElement::Style::infoLabel ? Appearance::fonts.infoLabel() : Appearance::fonts.system();
        if (m_element.weight == TextElement::Weight::bold)
            font.setBold(true);
        else if (m_element.weight == TextElement::Weight::medium)
            font.setWeight(QFont::Medium);
        const QColor color = m_element.color == TextElement::Color::secondary ? Appearance::colors.secondaryText()
                                                                                 : Appearance::colors.textChangingOnSelection();
        setFont(font);
        setMarkdown(m_element.text, {font, color});
    }

    TextElement m_element;
};

Qt::Alignment alignmentFor(StackGravity gravity)
{
    switch (gravity) {
    case StackGravity::center:
        return Qt::AlignHCenter;
    case StackGravity::trailing:
        return Qt::AlignRight;
    case StackGravity::leading:
        return Qt::AlignLeft;
    case StackGravity::fill:
        break;
    }
    return {};
}

const StackedElementSharedProperties *sharedPropertiesOf(const StackedElement &element)
{
    if (const auto *custom = std::get_if<CustomViewElement>(&element))
        return &custom->sharedProperties;
    if (const auto *aligned = std::get_if<AlignedElement>(&element))
        return &aligned->element.sharedProperties;
    if (const auto *text = std::get_if<TextElement>(&element))
        return &text->sharedProperties;
    if (const auto *image = std::get_if<ImageElement>(&element))
        return &image->sharedProperties;
    return nullptr;
}

StackGravity gravityOf(const StackedElement &element)
{
    if (const auto *custom = std::get_if<CustomViewElement>(&element))
        return custom->gravity;
    if (const auto *text = std::get_if<TextElement>(&element))
        return text->gravity;
    if (const auto *image = std::get_if<ImageElement>(&element))
        return image->gravity;
    return StackGravity::fill;
}

} // namespace

StackedElementsViewController::StackedElementsViewController(std::vector<StackedElement> elements, bool animationsEnabled,
                                                             QObject *parent)
    : Platform::ViewController(parent), m_elements(std::move(elements)), m_animationsEnabled(animationsEnabled)
{
}

StackedElementsViewController::~StackedElementsViewController() = default;

void StackedElementsViewController::setElements(std::vector<StackedElement> elements)
{
    m_elements = std::move(elements);
}

QMargins StackedElementsViewController::stackInsets() const
{
    const int outer = Appearance::size.outerViewSpacing;
    return QMargins(outer, outer, outer, outer);
}

bool StackedElementsViewController::shouldSizeElementToFillWidth(const StackedElement &element) const
{
    return gravityOf(element) == StackGravity::fill;
}

void StackedElementsViewController::loadView()
{
    auto *view = new QWidget;
    m_stackView = new QWidget(view);
    m_stackView->setObjectName(QStringLiteral("stackView"));
    m_stackLayout = new QVBoxLayout(m_stackView);
    m_stackLayout->setContentsMargins(0, 0, 0, 0);
    m_stackLayout->setSpacing(0);
    setView(view);
    addStackViewConstraints();
    if (buildsViewsImmediately())
        buildViews();
}

void StackedElementsViewController::addStackViewConstraints()
{
    QWidget *page = view();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(stackInsets());
    layout->addWidget(m_stackView);
    layout->addStretch(1);
}

void StackedElementsViewController::viewWillAppear()
{
    if (!m_built)
        buildViews();
}

QList<QWidget *> StackedElementsViewController::rowViews() const
{
    QList<QWidget *> rows;
    for (const QPointer<QWidget> &row : m_rows)
        if (row)
            rows.append(row);
    return rows;
}

QWidget *StackedElementsViewController::makeRow(const StackedElement &element, QList<QWidget *> &kept)
{
    QWidget *row = nullptr;
    if (const auto *spacer = std::get_if<SpacerElement>(&element)) {
        row = new QWidget(m_stackView);
        row->setFixedHeight(spacer->height());
        row->setObjectName(QStringLiteral("stackedSpacer"));
    } else if (const auto *custom = std::get_if<CustomViewElement>(&element)) {
        row = custom->view;
        if (row) {
            kept.append(row);
            row->setParent(m_stackView);
            row->setVisible(!custom->isHidden);
            if (!custom->keepsIntrinsicHeight)
                row->setSizePolicy(row->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        }
    } else if (const auto *aligned = std::get_if<AlignedElement>(&element)) {
        QWidget *inner = aligned->element.view;
        if (inner) {
            kept.append(inner);
            row = new QWidget(m_stackView);
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(aligned->leadingOffset, 0, 0, 0);
            inner->setParent(row);
            if (aligned->width)
                inner->setMaximumWidth(*aligned->width);
            layout->addWidget(inner, 0, aligned->alignment);
            if (!(aligned->alignment & Qt::AlignRight))
                layout->addStretch(1);
            row->setVisible(!aligned->element.isHidden);
        }
    } else if (const auto *text = std::get_if<TextElement>(&element)) {
        row = new TextRow(*text, m_stackView);
    } else if (const auto *image = std::get_if<ImageElement>(&element)) {
        auto *label = new QLabel(m_stackView);
        label->setObjectName(QStringLiteral("stackedImage"));
        label->setPixmap(image->icon.pixmap(image->size));
        label->setAccessibleName(image->accessibleName);
        row = label;
    }
    return row;
}

void StackedElementsViewController::buildViews(std::optional<QDateTime>)
{
    loadViewIfNeeded();
    m_built = true;
    ++m_buildCount;
    while (m_stackLayout->count() > 0)
        delete m_stackLayout->takeAt(0);

    QList<QWidget *> kept;
    QList<QPointer<QWidget>> rows;
    for (const StackedElement &element : m_elements) {
        QWidget *row = makeRow(element, kept);
        if (!row)
            continue;
        rows.append(row);
        const StackedElementSharedProperties *shared = sharedPropertiesOf(element);
        if (shared && shared->minimumHeight)
            row->setMinimumHeight(*shared->minimumHeight);
        if (shared && shared->maximumWidth)
            row->setMaximumWidth(*shared->maximumWidth);
        if (shared && (shared->leadingInset || shared->trailingInset)) {
            auto *inset = new QWidget(m_stackView);
            auto *layout = new QHBoxLayout(inset);
            layout->setContentsMargins(shared->leadingInset, 0, shared->trailingInset, 0);
            row->setParent(inset);
            layout->addWidget(row);
            row->setVisible(!std::holds_alternative<CustomViewElement>(element)
                            || !std::get<CustomViewElement>(element).isHidden);
            row = inset;
            rows.append(inset);
        }
        m_stackLayout->addWidget(row, 0, shouldSizeElementToFillWidth(element) ? Qt::Alignment() : alignmentFor(gravityOf(element)));
        if (shared && shared->spacingAfter)
            m_stackLayout->addSpacing(*shared->spacingAfter);
    }
    // Rows of the old list that the new one does not hold again go; a rebuild may start from a
    // click on one of them, so not at once.
    for (const QPointer<QWidget> &old : std::as_const(m_rows)) {
        if (!old || kept.contains(old.data()) || rows.contains(old))
            continue;
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_rows = rows;
}

} // namespace VantryUI
