#pragma once

#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Platform/AppKit/ViewController.h"

#include <QDateTime>
#include <QIcon>
#include <QMargins>
#include <QPointer>

#include <array>
#include <optional>
#include <variant>
#include <vector>

#include <QVBoxLayout>

namespace VantryUI {

// Spacing and size limits a row shares with the page: the gap after it, its minimum height
// and its maximum width (each none for the page's own), then its leading and trailing insets.
struct StackedElementSharedProperties {
    std::optional<int> spacingAfter;
    std::optional<int> minimumHeight;
    std::optional<int> maximumWidth;
    int leadingInset = 0;
    int trailingInset = 0;
};

// Which part of the page a row belongs to, as vertical stacks group their rows: the rows of the
// top gravity from the top down, the centre ones in the middle, the bottom ones at the bottom.
enum class StackGravity { top = 1, center = 2, bottom = 3 };

// One view, shown as it is; the page takes it over when it builds.
struct CustomViewElement {
    QPointer<QWidget> view;
    StackedElementSharedProperties sharedProperties;
    StackGravity gravity = StackGravity::top;
    // Whether the view keeps its own height instead of stretching, and whether it is hidden.
    bool keepsIntrinsicHeight = true;
    bool isHidden = false;
};

// A vertical gap.
struct SpacerElement {
    enum class Size { viewSpacing, small, outerViewSpacing };
    Size size = Size::viewSpacing;
    int height() const;
    static SpacerElement viewSpacing() { return {Size::viewSpacing}; }
    // The kit's standard gap.
    static SpacerElement normal() { return {Size::viewSpacing}; }
    static SpacerElement small() { return {Size::small}; }
    static SpacerElement outerViewSpacing() { return {Size::outerViewSpacing}; }
};

// A view lined up with a column: its leading edge at leadingOffset, at most width wide.
struct AlignedElement {
    CustomViewElement element;
    Qt::Alignment alignment = Qt::AlignLeft;
    int leadingOffset = 0;
    std::optional<int> width;
};

// How a text row looks: its font size (0: the system size), weight, colour, alignment, line
// breaking and line height (a multiple of the font's; none: the font's own).
struct TextAttributesSpec {
    double fontSize = 0;
    QFont::Weight weight = QFont::Normal;
    Appearance::ColorRole color = Appearance::ColorRole::label;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wordWrap = true;
    std::optional<double> lineHeightMultiple;
};

// A line or paragraph of text, Markdown allowed (links open through the workspace).
struct TextElement {
    using Weight = QFont::Weight;
    enum class Style { system, infoLabel };

    QString text;
    TextAttributesSpec attributes;
    StackGravity gravity = StackGravity::top;
    StackedElementSharedProperties sharedProperties;
    Style style = Style::system;

    static TextAttributesSpec makeTextAttributes(double fontSize, Weight weight, Appearance::ColorRole color, Qt::Alignment alignment,
                                                 bool wordWrap = true, std::optional<double> lineHeightMultiple = std::nullopt);
    static TextElement system(const QString &text, Weight weight = QFont::Normal,
                              Appearance::ColorRole color = Appearance::ColorRole::label, Qt::Alignment alignment = Qt::AlignLeft,
                              StackGravity gravity = StackGravity::top, StackedElementSharedProperties sharedProperties = {});
    static TextElement infoLabel(const QString &text, Weight weight = QFont::Normal,
                                 Appearance::ColorRole color = Appearance::ColorRole::brightLabel,
                                 StackGravity gravity = StackGravity::top);
    // A row of the given attributes.
    static TextElement withAttributes(const QString &text, const TextAttributesSpec &attributes, StackGravity gravity = StackGravity::top,
                                      StackedElementSharedProperties sharedProperties = {});
};

// An image (an icon at a size).
struct ImageElement {
    QIcon icon;
    QSize size{32, 32};
    StackGravity gravity = StackGravity::top;
    QString accessibleName;
    StackedElementSharedProperties sharedProperties;
};

using StackedElement = std::variant<CustomViewElement, SpacerElement, AlignedElement, TextElement, ImageElement>;

// A page of rows stacked from the top. A page is rebuilt as a whole: assign the complete list
// to elements and call buildViews; rows are never edited one by one. Views of the old list that
// the new one does not hold again are released. Main thread.
class StackedElementsViewController : public Platform::ViewController {
    Q_OBJECT
public:
    explicit StackedElementsViewController(std::vector<StackedElement> elements = {}, bool animationsEnabled = false,
                                           QObject *parent = nullptr);
    ~StackedElementsViewController() override;

    const std::vector<StackedElement> &elements() const { return m_elements; }
    void setElements(std::vector<StackedElement> elements);

    // Makes the stack's rows from elements; the start time only matters with animations on.
    void buildViews(std::optional<QDateTime> animationStartTime = std::nullopt);
    int buildCount() const { return m_buildCount; }

    // The stack's container (present once the view has loaded) and the rows' widgets in order.
    QWidget *stackView() const { return m_stackView; }
    QList<QWidget *> rowViews() const;

    bool animationsEnabled() const { return m_animationsEnabled; }

protected:
    void loadView() override;
    void viewWillAppear() override;

    virtual bool buildsViewsImmediately() const { return false; }
    virtual QMargins stackInsets() const;
    // Rows fill the width unless this answers false; those keep their own width, placed by
    // their alignment.
    virtual bool shouldSizeElementToFillWidth(const StackedElement &element) const;
    // Places the stack in the page's view.
    virtual void addStackViewConstraints();

private:
    QWidget *makeRow(const StackedElement &element, QList<QWidget *> &kept);

    std::vector<StackedElement> m_elements;
    bool m_animationsEnabled;
    bool m_built = false;
    int m_buildCount = 0;
    QPointer<QWidget> m_stackView;
    QPointer<QVBoxLayout> m_stackLayout;
    // One box per gravity, top to bottom, with stretch between them.
    std::array<QPointer<QVBoxLayout>, 3> m_gravityLayouts;
    QList<QPointer<QWidget>> m_rows;
};

} // namespace VantryUI
