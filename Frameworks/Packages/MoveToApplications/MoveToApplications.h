#pragma once

namespace MoveToApplications {

enum class PromptResult { alreadyInPlace, moved, declined };

// Offers to move the program to where applications belong. Programs here are installed by a
// package manager or run from their build folder, and either place is where they belong, so the
// prompt never asks and always answers that the program is already in place.
class MoveToApplications {
public:
    MoveToApplications() = delete;

    static PromptResult promptIfNeeded();
    // How often the prompt ran in this process.
    static int promptCount();
};

} // namespace MoveToApplications
