// Telling links from files among the program's arguments.
#include "Vantry/Shell/LaunchArguments.h"

#include <gtest/gtest.h>

namespace {

struct ArgumentsCase {
    const char *name;
    QStringList arguments;
    QStringList links;
    QStringList files;
};

class LaunchArgumentsParsing : public ::testing::TestWithParam<ArgumentsCase> { };

TEST_P(LaunchArgumentsParsing, SplitsLinksFromFiles)
{
    const LaunchArguments parsed = LaunchArguments::parse(GetParam().arguments, QStringLiteral("/home/user/work"));
    EXPECT_EQ(parsed.links, GetParam().links);
    EXPECT_EQ(parsed.files, GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(
    LaunchArguments, LaunchArgumentsParsing,
    ::testing::Values(
        ArgumentsCase{"NoArguments", {}, {}, {}},
        ArgumentsCase{
            "LinkKeptLetterForLetter", {QStringLiteral("vantry2://SELECTPROJECTS/12")}, {QStringLiteral("vantry2://SELECTPROJECTS/12")}, {}},
        ArgumentsCase{"LinkWithoutSlashes", {QStringLiteral("vantry2:showOnboarding")}, {QStringLiteral("vantry2:showOnboarding")}, {}},
        ArgumentsCase{"RelativeFileMadeAbsolute",
                      {QStringLiteral("backups/old.vantrysbackup")},
                      {},
                      {QStringLiteral("/home/user/work/backups/old.vantrysbackup")}},
        ArgumentsCase{
            "FileURL", {QStringLiteral("file:///tmp/My%20Data.vantrysbackup")}, {}, {QStringLiteral("/tmp/My Data.vantrysbackup")}},
        ArgumentsCase{"AbsolutePathWithColon", {QStringLiteral("/tmp/a:b.vantrysbackup")}, {}, {QStringLiteral("/tmp/a:b.vantrysbackup")}},
        ArgumentsCase{"OptionsSkipped",
                      {QStringLiteral("--verbose"), QStringLiteral("-x"), QStringLiteral("vantry2://a")},
                      {QStringLiteral("vantry2://a")},
                      {}},
        ArgumentsCase{"MixedInOrder",
                      {QStringLiteral("vantry2://b"), QStringLiteral("/x/y.txt"), QStringLiteral("vantry2://a")},
                      {QStringLiteral("vantry2://b"), QStringLiteral("vantry2://a")},
                      {QStringLiteral("/x/y.txt")}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
