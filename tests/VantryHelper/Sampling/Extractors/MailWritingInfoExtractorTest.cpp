#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/MailWritingInfoExtractor.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

class MailWritingInfoExtractorTest : public ExtractorTest { };

struct MailCase {
    const char *name;
    QStringList tokens;
    const char *subject;
    const char *popUpValue;
    bool secondAddressField;
    QStringList expected;
};

class MailWritingInfoExtractorComposeTest : public ExtractorTest, public ::testing::WithParamInterface<MailCase> { };

TEST_P(MailWritingInfoExtractorComposeTest, DescribesTheComposeWindow)
{
    const auto &c = GetParam();
    auto window = app.window();
    window.child("AXStaticText", {{"AXValue", "To:"}});
    auto to = window.child("AXTextField", {{"AXValue", "ignored"}});
    for (const QString &token : c.tokens)
        to.child("AXStaticText", {{"AXSubrole", "AXTextAttachment"}, {"AXValue", token}});
    to.child("AXStaticText", {{"AXValue", "not a token"}});
    if (c.secondAddressField) {
        window.child("AXStaticText", {{"AXValue", "Cc:"}});
        window.child("AXTextField").child("AXStaticText", {{"AXSubrole", "AXTextAttachment"}, {"AXValue", "Carl"}});
    }
    window.child("AXStaticText", {{"AXValue", "Subject:"}});
    window.child("AXTextField", {{"AXValue", QString::fromUtf8(c.subject)}});
    window.child("AXStaticText", {{"AXValue", "From:"}});
    window.child("AXPopUpButton", {{"AXValue", "Plain"}});
    window.child("AXPopUpButton", {{"AXValue", QString::fromUtf8(c.popUpValue)}});
    auto sample = sampleOf({window});
    MailWritingInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailWritingInfoExtractorComposeTest,
    ::testing::Values(MailCase{"full",
                               {"Ann", "Bob"},
                               "Budget",
                               "Ann Lee <ann@example.com>",
                               false,
                               {"From: Ann Lee <ann@example.com>", "To: Ann, Bob", "Budget"}},
                      MailCase{"no_recipients_no_subject", {}, "", "ann@example.com", false, {"From: ann@example.com", "To: "}},
                      MailCase{"pop_up_without_address", {"Ann"}, "Budget", "Work", false, {"To: Ann", "Budget"}},
                      MailCase{"copy_recipients_ignored", {"Ann"}, "Budget", "a@b", true, {"From: a@b", "To: Ann", "Budget"}},
                      MailCase{"empty_token_left_out", {"Ann", "", "Bob"}, "Budget", "a@b", false, {"From: a@b", "To: Ann, Bob", "Budget"}},
                      // A "%@" in a value is the value's own text, not a placeholder.
                      MailCase{"placeholder_in_value", {"%@"}, "%@", "%@@x", false, {"From: %@@x", "To: %@", "%@"}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(MailWritingInfoExtractorTest, ShapesThatAreNotComposeWindows)
{
    // Only an address field: its own value is the subject.
    auto onlyField = app.window();
    auto split = onlyField.child("AXSplitGroup");
    split.child("AXStaticText", {{"AXValue", "To:"}});
    split.child("AXTextField", {{"AXValue", "draft"}}).child("AXStaticText", {{"AXSubrole", "AXTextAttachment"}, {"AXValue", "Ann"}});
    split.child("AXButton");
    auto sample = sampleOf({onlyField});
    MailWritingInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), (QStringList{"To: Ann", "draft"}));

    auto noColon = app.window();
    noColon.child("AXStaticText", {{"AXValue", "Subject"}});
    noColon.child("AXTextField");
    noColon.child("AXTextField");
    auto twoFields = app.window();
    twoFields.child("AXStaticText", {{"AXValue", "To:"}});
    twoFields.child("AXTextField");
    auto second = app.window();
    second.child("AXStaticText", {{"AXValue", "To:"}});
    second.child("AXTextField").child("AXStaticText", {{"AXSubrole", "AXTextAttachment"}, {"AXValue", "Zoe"}});
    second.child("AXTextField", {{"AXValue", "Later"}});
    auto third = app.window();
    third.child("AXStaticText", {{"AXValue", "To:"}});
    third.child("AXTextField");
    third.child("AXTextField", {{"AXValue", "Never"}});

    auto walked = sampleOf({noColon, twoFields, second, third});
    MailWritingInfoExtractor::writeDetailsForActivity(*walked);
    EXPECT_EQ(walked->details().pathComponents(), (QStringList{"To: Zoe", "Later"}));

    auto none = sampleOf({noColon, twoFields});
    MailWritingInfoExtractor::writeDetailsForActivity(*none);
    EXPECT_EQ(none->details().pathComponents(), std::nullopt);
}

TEST_F(MailWritingInfoExtractorTest, TextsComeFromTheTranslations)
{
    class Translator : public QTranslator {
    public:
        bool isEmpty() const override { return false; }
        QString translate(const char *, const char *source, const char *, int) const override
        {
            return QString::fromUtf8(source) == u"From: %@" ? QStringLiteral("Von: %@") : QString();
        }
    } translator;
    QCoreApplication::installTranslator(&translator);
    auto window = app.window();
    window.child("AXStaticText", {{"AXValue", "An:"}});
    window.child("AXTextField");
    window.child("AXPopUpButton", {{"AXValue", "a@b"}});
    auto sample = sampleOf({window});
    MailWritingInfoExtractor::writeDetailsForActivity(*sample);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(sample->details().pathComponents(), (QStringList{"Von: a@b", "To: "}));
}

} // namespace
