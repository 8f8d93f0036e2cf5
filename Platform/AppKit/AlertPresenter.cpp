#include "Platform/AppKit/AlertPresenter.h"

#include "Platform/AppKit/MessageBoxAlertPresenter.h"

namespace Platform {

namespace {
AlertPresenter *g_presenter = nullptr;
}

AlertPresenter::~AlertPresenter() = default;

void AlertPresenter::present(Alert &alert, std::function<void(ModalResponse)> completion)
{
    beginSheetModal(alert, nullptr, std::move(completion));
}

AlertPresenter &AlertPresenter::shared()
{
    if (g_presenter)
        return *g_presenter;
    static MessageBoxAlertPresenter standard;
    return standard;
}

void AlertPresenter::setShared(AlertPresenter *presenter)
{
    g_presenter = presenter;
}

} // namespace Platform
