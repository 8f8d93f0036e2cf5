#pragma once

// Whether this process already knows the sample projects and filters exist: once set, the main
// window no longer searches for them or creates them.
struct SampleCategories {
    static inline bool sampleProjectsCreated = false;
    static inline bool sampleFiltersCreated = false;
};
