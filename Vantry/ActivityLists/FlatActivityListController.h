#pragma once

#include "Vantry/ActivityLists/ActivityListController.h"
#include "Vantry/ActivityLists/FlatActivityListHolder.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"

// The compact one-column list of flat rows. It keeps the report context of the holder's
// latest list, which the column report's cells need.
class FlatActivityListController : public ActivityListController {
    Q_OBJECT
public:
    explicit FlatActivityListController(QObject *parent = nullptr);
    ~FlatActivityListController() override;

    Rx::DisposeBag disposeBag;
    std::optional<VantryUI::ReportColumnGroupingWithContext> context;

    // The reaction to the holder's data for the configuring code (keep it in disposeBag).
    Rx::Disposable updateContextAndReload(const Rx::Observable<std::optional<FlatActivityListHolder::List>> &data);
    void updateContextAndReload(const std::optional<FlatActivityListHolder::List> &value);

protected:
    void viewDidLoad() override;
};
