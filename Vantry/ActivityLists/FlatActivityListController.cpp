#include "Vantry/ActivityLists/FlatActivityListController.h"

#include <QPointer>

FlatActivityListController::FlatActivityListController(QObject *parent) : ActivityListController(parent) { }

FlatActivityListController::~FlatActivityListController() = default;

void FlatActivityListController::viewDidLoad()
{
    ActivityListController::viewDidLoad();
    configureAsCompactList();
}

Rx::Disposable FlatActivityListController::updateContextAndReload(const Rx::Observable<std::optional<FlatActivityListHolder::List>> &data)
{
    QPointer<FlatActivityListController> weak(this);
    return data.subscribe([weak](const std::optional<FlatActivityListHolder::List> &value) {
        if (weak)
            weak->updateContextAndReload(value);
    });
}

void FlatActivityListController::updateContextAndReload(const std::optional<FlatActivityListHolder::List> &value)
{
    if (value)
        context = value->context;
    else
        context.reset();
    reloadData();
}
