#include "Frameworks/VantryUI/SampleDataGenerator.h"

#include "Frameworks/VantryUI/DatabaseSampleDataSource.h"

namespace VantryUI {

SampleDataSources SampleDataGenerator::defaultSampleDataSources()
{
    return {std::make_shared<DatabaseSampleDataSource>()};
}

SampleDataGeneratorConfig SampleDataGenerator::sampleDataGeneratorConfig()
{
    return SampleDataGeneratorConfig();
}

} // namespace VantryUI
