/*
 * Builds a page out of a list of element values. loadView makes a stack with one box each for top,
 * centre and bottom; buildViews then empties the boxes, has makeRow turn each element into a
 * widget, applies shared limits and insets, puts the row into the box of its gravity and finally
 * releases old rows that are no longer listed. Setting the elements alone changes nothing on
 * screen until buildViews runs. Text rows restyle themselves on palette changes, without a
 * rebuild.
 */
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

TextAttributesSpec TextElement::makeTextAttributes(double fontSize, Weight weight, Appearance::ColorRole color, Qt::Alignment alignment,
                                                   bool wordWrap, std::optional<double> lineHeightMultiple)
{
    return {fontSize, weight, color, alignment, wordWrap, lineHeightMultiple};
}

TextElement TextElement::system(const QString &text, Weight weight, Appearance::ColorRole color, Qt::Alignment alignment,
                                StackGravity gravity, StackedElementSharedProperties sharedProperties)
{
    // Size 0 keeps the size of the style's font; TextRow sets a size only above 0.
    return TextElement{text, {0, weight, color, alignment, true, std::nullopt}, gravity, sharedProperties, Style::system};
}

TextElement TextElement::infoLabel(const QString &text, Weight weight, Appearance::ColorRole color, StackGravity gravity)
{
    return TextElement{text, {0, weight, color, Qt::AlignLeft, true, std::nullopt}, gravity, {}, Style::infoLabel};
}

TextElement TextElement::withAttributes(const QString &text, const TextAttributesSpec &attributes, StackGravity gravity,
                                        StackedElementSharedProperties sharedProperties)
{
    return TextElement{text, attributes, gravity, sharedProperties, Style::system};
}

namespace {

// A text row asks the palette again whenever it changes.
class TextRow : public TextFieldWithLinkSupport {
public:
    TextRow(const TextElement &element, QWidget *parent) : TextFieldWithLinkSupport(parent), m_element(element)
    {
        setObjectName(QStringLiteral("stackedText"));
        setAlignment(element.attributes.alignment);
        setWordWrap(element.attributes.wordWrap);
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
        const TextAttributesSpec &attributes = m_element.attributes;
        QFont font = m_element.style == TextElement::Style::infoLabel ? Appearance::fonts.infoLabel() : Appearance::fonts.system();
        if (attributes.fontSize > 0)
            font.setPointSizeF(attributes.fontSize);
        font.setWeight(attributes.weight);
        const QColor color = Appearance::color(attributes.color);
        setFont(font);
        QString html = markdownAttributed(m_element.text, {font, color});
        // The factor becomes a whole percentage, cut off and not rounded: 1.25 gives 125%. arg
        // runs on the opening tag before html is joined to it, so a "%1" in the text itself stays
        // as it is.
        if (attributes.lineHeightMultiple)
            html = QStringLiteral("<div style=\"line-height:%1%\">").arg(int(*attributes.lineHeightMultiple * 100)) + html
                   + QStringLiteral("</div>");
        setMarkdown(m_element.text, {font, color});
        if (attributes.lineHeightMultiple)
            setText(html);
    }

    // An own copy, since apply needs the text and attributes again at each palette change, when
    // the controller's list may already hold other elements.
    TextElement m_element;
};

Qt::Alignment horizontalAlignmentOf(const StackedElement &element)
{
    if (const auto *text = std::get_if<TextElement>(&element))
        return text->attributes.alignment & Qt::AlignHorizontal_Mask;
    if (const auto *aligned = std::get_if<AlignedElement>(&element))
        return aligned->alignment & Qt::AlignHorizontal_Mask;
    if (std::holds_alternative<ImageElement>(element))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// The pointer refers into element and lasts no longer than it. A spacer has no shared properties
// and gives null; an aligned element answers with those of the view it wraps.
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
    if (const auto *aligned = std::get_if<AlignedElement>(&element))
        return aligned->element.gravity;
    if (const auto *text = std::get_if<TextElement>(&element))
        return text->gravity;
    if (const auto *image = std::get_if<ImageElement>(&element))
        return image->gravity;
    // A spacer has no gravity, so it goes to the top box wherever it stands in the list; a gap
    // between bottom rows comes from spacingAfter.
    return StackGravity::top;
}

} // namespace

StackedElementsViewController::StackedElementsViewController(std::vector<StackedElement> elements, bool animationsEnabled, QObject *parent)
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
    // Images and aligned rows keep their own width; text and custom views take the page's.
    return !std::holds_alternative<ImageElement>(element) && !std::holds_alternative<AlignedElement>(element);
}

void StackedElementsViewController::loadView()
{
    auto *view = new QWidget;
    m_stackView = new QWidget(view);
    m_stackView->setObjectName(QStringLiteral("stackView"));
    m_stackLayout = new QVBoxLayout(m_stackView);
    m_stackLayout->setContentsMargins(0, 0, 0, 0);
    m_stackLayout->setSpacing(0);
    for (size_t i = 0; i < m_gravityLayouts.size(); ++i) {
        // Stretch goes only between the boxes, giving top, stretch, centre, stretch, bottom; the
        // equal stretches push the outer boxes to the edges.
        if (i > 0)
            m_stackLayout->addStretch(1);
        auto *group = new QVBoxLayout;
        group->setContentsMargins(0, 0, 0, 0);
        group->setSpacing(0);
        m_stackLayout->addLayout(group);
        m_gravityLayouts[i] = group;
    }
    // The steps below use view() and the three boxes, so both have to be in place first;
    // buildViews would otherwise work on null boxes.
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
    layout->addWidget(m_stackView, 1);
}

void StackedElementsViewController::viewWillAppear()
{
    if (!m_built)
        buildViews();
}

QList<QWidget *> StackedElementsViewController::rowViews() const
{
    QList<QWidget *> rows;
    // A row with insets appears twice, as itself and then as its wrapper; rows destroyed in the
    // meantime are skipped.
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
        // The view may have been destroyed since the element was made; the null row then makes
        // buildViews leave the element out.
        row = custom->view;
        if (row) {
            // Tells buildViews that this view is in use again, so that its cleanup spares it.
            kept.append(row);
            row->setParent(m_stackView);
            // setParent hides the widget, so visibility has to be set after it.
            row->setVisible(!custom->isHidden);
            if (!custom->keepsIntrinsicHeight)
                row->setSizePolicy(row->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        }
    } else if (const auto *aligned = std::get_if<AlignedElement>(&element)) {
        // The view gets a wrapper that holds the offset: with leadingOffset 120 and width 200 it
        // starts 120 pixels in and grows to 200 at most.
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
            // The stretch takes the free space behind the view so that it stays at its offset; a
            // right-aligned view gets none, as it would be pushed off the trailing edge.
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
    // Deletes the layout items and spacings but not the widgets, which keep their parents until
    // makeRow moves them or the cleanup at the end releases them.
    for (const QPointer<QVBoxLayout> &group : m_gravityLayouts)
        while (group->count() > 0)
            delete group->takeAt(0);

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
            row->setVisible(!std::holds_alternative<CustomViewElement>(element) || !std::get<CustomViewElement>(element).isHidden);
            row = inset;
            // The wrapper is listed too, or the next build would leave it behind as a stray child
            // of the stack.
            rows.append(inset);
        }
        // Gravities count from 1 and boxes from 0, so bottom, which is 3, takes box 2. The clamp
        // keeps any other number inside the array.
        QVBoxLayout *group = m_gravityLayouts[size_t(std::clamp(int(gravityOf(element)), 1, 3) - 1)];
        // An empty alignment lets the layout stretch the row across the page; a set one keeps it
        // at its preferred width on that side.
        group->addWidget(row, 0, shouldSizeElementToFillWidth(element) ? Qt::Alignment() : horizontalAlignmentOf(element));
        if (shared && shared->spacingAfter)
            group->addSpacing(*shared->spacingAfter);
    }
    // Rows of the old list that the new one does not hold again go; a rebuild may start from a
    // click on one of them, so not at once.
    for (const QPointer<QWidget> &old : std::as_const(m_rows)) {
        // A view held again was already moved to its new parent, so deleting its old wrapper does
        // not take it along. A view left out is deleted even if the caller made it, so the new
        // list must name every view that has to live on.
        if (!old || kept.contains(old.data()) || rows.contains(old))
            continue;
        old->hide();
        // Takes the widget out of the page now, while the object itself lives until control
        // returns to the event loop.
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_rows = rows;
}

} // namespace VantryUI
