#pragma once

#include "Platform/AppKit/ViewController.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// Offered by content controllers that put views of their own into their card's title row.
class DashboardElement {
public:
    virtual ~DashboardElement() = default;
    // Replaces the card's title label at the leading end of the title row.
    virtual QWidget *titleView() const { return nullptr; }
    // Placed at the trailing end of the title row (a share button, usually).
    virtual QWidget *accessoryView() const { return nullptr; }
};

// One group of dashboard cards with an optional header above them. Objects are held strongly
// and compare by identity; lengths compare as plain floating point, so a NaN never matches.
struct DashboardSection {
    struct Item {
        using ViewControllerRef = std::shared_ptr<Platform::ViewController>;
        using ViewRef = std::shared_ptr<QWidget>;

        struct Kind {
            // A card: title row plus the controller's view.
            static Kind viewController(ViewControllerRef controller) { return Kind{std::move(controller)}; }
            // The bare view in a plain cell.
            static Kind simpleView(ViewRef view) { return Kind{std::move(view)}; }

            bool isViewController() const { return value.index() == 0; }
            bool isSimpleView() const { return value.index() == 1; }
            Platform::ViewController *controller() const { return isViewController() ? std::get<0>(value).get() : nullptr; }
            QWidget *view() const { return isSimpleView() ? std::get<1>(value).get() : nullptr; }

            std::variant<ViewControllerRef, ViewRef> value;
            friend bool operator==(const Kind &, const Kind &);
        };

        struct FractionAndMinWidth {
            double fraction = 0;
            double plusConstant = 0;
            double requiredTotalWidth = 0;
            friend bool operator==(const FractionAndMinWidth &, const FractionAndMinWidth &) = default;
        };

        struct WidthSizingMode {
            struct Fixed {
                double width = 0;
                friend bool operator==(const Fixed &, const Fixed &) = default;
            };
            struct Fill {
                double minWidth = 0; // greater than 0
                double maxWidth = 0;
                qint64 maxItems = 1;
                friend bool operator==(const Fill &, const Fill &) = default;
            };
            struct ConditionalFractions {
                std::vector<FractionAndMinWidth> fractions; // not empty
                friend bool operator==(const ConditionalFractions &, const ConditionalFractions &) = default;
            };

            static WidthSizingMode fixed(double width) { return {Fixed{width}}; }
            static WidthSizingMode fill(double minWidth, double maxWidth, qint64 maxItems) { return {Fill{minWidth, maxWidth, maxItems}}; }
            static WidthSizingMode conditionalFractions(std::vector<FractionAndMinWidth> fractions)
            {
                return {ConditionalFractions{std::move(fractions)}};
            }

            std::variant<Fixed, Fill, ConditionalFractions> value;
            friend bool operator==(const WidthSizingMode &, const WidthSizingMode &) = default;
        };

        struct MinTotalWidthAndMode;

        struct HeightSizingMode {
            struct Fixed {
                double height = 0;
                friend bool operator==(const Fixed &, const Fixed &) = default;
            };
            struct FractionOfContainer {
                double fraction = 0;
                double plusConstant = 0;
                std::optional<double> min;
                std::optional<double> max;
                friend bool operator==(const FractionOfContainer &, const FractionOfContainer &) = default;
            };
            struct ConditionalOnWidth {
                std::vector<MinTotalWidthAndMode> entries; // not empty
                friend bool operator==(const ConditionalOnWidth &, const ConditionalOnWidth &);
            };

            static HeightSizingMode fixed(double height) { return {Fixed{height}}; }
            static HeightSizingMode fractionOfContainer(double fraction, double plusConstant, std::optional<double> min = std::nullopt,
                                                        std::optional<double> max = std::nullopt)
            {
                return {FractionOfContainer{fraction, plusConstant, min, max}};
            }
            static HeightSizingMode conditionalOnWidth(std::vector<MinTotalWidthAndMode> entries);

            std::variant<Fixed, FractionOfContainer, ConditionalOnWidth> value;
            friend bool operator==(const HeightSizingMode &, const HeightSizingMode &) = default;
        };

        struct MinTotalWidthAndMode {
            double minTotalWidth = 0;
            HeightSizingMode mode;
            friend bool operator==(const MinTotalWidthAndMode &, const MinTotalWidthAndMode &) = default;
        };

        Kind kind;
        WidthSizingMode width;
        HeightSizingMode height;
        bool isFullWidth = false;
        friend bool operator==(const Item &, const Item &) = default;
    };

    std::vector<Item> items;
    std::shared_ptr<QWidget> header;

    friend bool operator==(const DashboardSection &, const DashboardSection &);
};

// Lists of sections: equal when pairwise equal; a list is equal to itself at once.
bool sectionsEqual(const std::vector<DashboardSection> &a, const std::vector<DashboardSection> &b);
