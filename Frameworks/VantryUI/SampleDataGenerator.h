#pragma once

#include "Frameworks/VantryUI/SampleDataGeneratorConfig.h"
#include "Frameworks/VantryUI/SampleDataSource.h"

namespace VantryUI {

// The sample data both programs offer to generate on first use.
class SampleDataGenerator {
public:
    SampleDataGenerator() = delete;
    // The framework's own sources, in the order they run; programs append theirs.
    static SampleDataSources defaultSampleDataSources();
    static SampleDataGeneratorConfig sampleDataGeneratorConfig();
};

} // namespace VantryUI
