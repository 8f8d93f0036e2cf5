#pragma once

#include "Platform/AppKit/ViewController.h"

#include <QDateTime>
#include <QIcon>
#include <QMargins>
#include <QPointer>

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

// Where a row sits in the stack when it does not fill the width.
enum class StackGravity { leading, center, trailing, fill };

// One view, shown as it is; the page takes it over when it builds.
struct CustomViewElement {
    QPointer<QWidget> view;
    StackedElementSharedProperties sharedProperties;
    StackGravity gravity = StackGravity::fill;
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

// A line or paragraph of text, Markdown allowed (links open through the workspace).
struct TextElement {
    enum class Weight { regular, medium, bold };
    enum class Color { primary, secondary };
    enum class Style { system, infoLabel };

    QString text;
    Weight weight = Weight::regular;
    Color color = Color::primary;
    Qt::Alignment alignment = Qt::AlignLeft;
    StackGravity gravity = StackGravity::fill;
    StackedElementSharedProperties sharedProperties;
    Style style = Style::system;

    static TextElement system(const QString &text, Weight weight = Weight::regular, Color color = Color::primary,
                              Qt::Alignment alignment = Qt::AlignLeft, StackGravity gravity = StackGravity::fill,
                              StackedElementSharedProperties sharedProperties = {});
    static TextElement infoLabel(const QString &text, Weight weight = Weight::regular, Color color = Color::secondary,
                                 StackGravity gravity = StackGravity::fill);
};

// An image (an icon at a size).
struct ImageElement {
    QIcon icon;
    QSize size{32, 32};
    StackGravity gravity = StackGravity::center;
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
    QList<QPointer<QWidget>> m_rows;
};

} // namespace VantryUI
