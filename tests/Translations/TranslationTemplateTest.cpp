/*
 * Runs the template-writing CMake script over a fixture directory in a child process, then checks
 * the .ts file it leaves behind message by message. The file is read back into a map from message
 * to number of occurrences, so a message that was written twice shows up as a count of 2 instead
 * of vanishing. Sizes are compared first and the expected messages are looked up afterwards;
 * together the two steps catch missing messages as well as surplus ones.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// Context, text and comment identify a message. The numerus flag is not part of the key, so
// messages that differ in nothing else share one map entry, which keeps the flag of the first one
// counted.
struct Message {
    QString context;
    QString source;
    QString comment;
    bool numerus = false;

    // The tuple holds references to the fields, so it must not outlive the message it was taken
    // from.
    auto key() const { return std::tie(context, source, comment); }
    bool operator<(const Message &other) const { return key() < other.key(); }
};

// The messages of a .ts file, with how often each context/text/comment occurs.
std::map<Message, int> readTemplate(const QString &path)
{
    std::map<Message, int> messages;
    QFile file(path);
    // An unreadable file gives an empty map, which the caller then reports as a size mismatch.
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    QString *text = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("context"))
                context.clear();
            else if (name == QLatin1String("name"))
                context = xml.readElementText();
            else if (name == QLatin1String("message"))
                message = {context, {}, {}, xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes")};
            else if (name == QLatin1String("source"))
                text = &message.source;
            else if (name == QLatin1String("comment"))
                text = &message.comment;
            // readElementText() reads through the closing tag. The pointer is reset right after
            // it, or the next element to start, whatever its name, would overwrite the field.
            if (text) {
                *text = xml.readElementText();
                text = nullptr;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            // Counting waits for the closing tag because source and comment are children of the
            // message and are not both known earlier.
            ++messages[message];
        }
    }
    // Malformed XML also ends the loop above, so without this check a half-read file would pass
    // for a short one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

TEST(TranslationTemplateTest, TextsAreFiledUnderTheContextTheProgramsLookThemUpIn)
{
    const QString source = QDir(qEnvironmentVariable("VANTRY_SOURCE_DIR")).filePath(QStringLiteral("tests/Translations/fixture"));
    const QString output = VantryTest::temporaryRoot() + QStringLiteral("/translations/Vantry.ts");
    QProcess cmake;
    // With the channels merged, the failure message below also carries what the script wrote to
    // standard error.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // CMake takes the definitions into account only when they stand before -P, so the script path
    // has to stay last.
    cmake.start(QStringLiteral(VANTRY_CMAKE),
                {QStringLiteral("-DLUPDATE=" VANTRY_LUPDATE), QStringLiteral("-DLCONVERT=" VANTRY_LCONVERT),
                 QStringLiteral("-DSOURCE_DIR=") + qEnvironmentVariable("VANTRY_SOURCE_DIR"), QStringLiteral("-DSOURCES=") + source,
                 QStringLiteral("-DOUTPUT=") + output, QStringLiteral("-P"),
                 QDir(qEnvironmentVariable("VANTRY_SOURCE_DIR")).filePath(QStringLiteral("cmake/WriteTranslationTemplate.cmake"))});
    ASSERT_TRUE(cmake.waitForFinished(120000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();

    const QString vantry = QStringLiteral("Vantry");
    // "Pause" stays two messages because the comments differ, while "Repeated" is expected as one
    // entry with a count of 1.
    const std::map<Message, int> expected = {
        {{vantry, QStringLiteral("Pause"), QStringLiteral("Sample: Menu: Title of the pause item.")}, 1},
        {{vantry, QStringLiteral("Pause"), QStringLiteral("Sample: Window: Same text, another place.")}, 1},
        {{vantry, QStringLiteral("Repeated"), QStringLiteral("Sample: Same text and comment twice.")}, 1},
        {{vantry, QStringLiteral("Hello %@"), QStringLiteral("Sample: Greeting with a name.")}, 1},
        {{vantry, QStringLiteral("From a helper"), QStringLiteral("Sample: Text through a local helper.")}, 1},
        {{vantry, QStringLiteral("Direct"), QStringLiteral("Sample: Text through the function itself.")}, 1},
        {{QStringLiteral("Platform::Alert"), QStringLiteral("OK"), {}}, 1},
    };
    const std::map<Message, int> actual = readTemplate(output);
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto &[message, count] : expected) {
        const auto found = actual.find(message);
        ASSERT_NE(found, actual.end()) << message.context.toStdString() << " / " << message.source.toStdString() << " / "
                                       << message.comment.toStdString();
        EXPECT_EQ(found->second, count) << message.source.toStdString();
        // VTRF's arguments are no plural count.
        EXPECT_FALSE(found->first.numerus) << message.source.toStdString();
    }
}

} // namespace
