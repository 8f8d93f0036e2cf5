#include "Frameworks/Packages/MoveToApplications/MoveToApplications.h"

#include <QLoggingCategory>

#include <atomic>

Q_LOGGING_CATEGORY(lcMoveToApplications, "vantry.movetoapplications")

namespace MoveToApplications {

namespace {
std::atomic<int> g_prompts{0};
}

PromptResult MoveToApplications::promptIfNeeded()
{
    ++g_prompts;
    qCDebug(lcMoveToApplications) << "The program is already in place";
    return PromptResult::alreadyInPlace;
}

int MoveToApplications::promptCount()
{
    return g_prompts.load();
}

} // namespace MoveToApplications
