/*
 * Tests placeholder substitution in format() and the text lookup behind VTR and VTRF. The format
 * tests compare strings from a table and touch no shared state. The lookup test first asks with no
 * translator of its own installed, then installs one that records what it was asked and answers
 * two known texts. That shows both the key that was sent and the result that came back.
 */
#include "Platform/Foundation/Localization.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

using namespace Platform;

TEST(Format, FillsPlaceholdersBySubstitution)
{
    // Arguments go in verbatim and are not scanned again: the first case passes "%@" and "%1$@ and
    // %%" and gets both back unchanged. A placeholder with no matching argument stays as written,
    // as "%3$@" does with one argument, and surplus arguments are ignored.
    const struct {
        const char *templ;
        QStringList args;
        const char *expected;
    } cases[] = {
        {"%@ of %@", {QStringLiteral("%@"), QStringLiteral("%1$@ and %%")}, "%@ of %1$@ and %%"},
        {"%2$@, then %1$@", {QStringLiteral("first"), QStringLiteral("second")}, "second, then first"},
        {"%1$@ and %1$@", {QStringLiteral("x")}, "x and x"},
        {"%d Filters", {QStringLiteral("3")}, "3 Filters"},
        {" (%ld rules) %lu %lld", {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, " (0 rules) 1 2"},
        {"%d %%", {QStringLiteral("41")}, "41 %"},
        {"no placeholders", {QStringLiteral("unused")}, "no placeholders"},
        {"%@ and %@", {QStringLiteral("only one")}, "only one and %@"},
        {"%3$@", {QStringLiteral("a")}, "%3$@"},
        {"100% sure, %.2f, %0$@, trailing %", {}, "100% sure, %.2f, %0$@, trailing %"},
        {"", {QStringLiteral("x")}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(format(QString::fromUtf8(c.templ), c.args), QString::fromUtf8(c.expected)) << c.templ;
}

TEST(Format, KeepsTextOutsideTheAsciiRange)
{
    // The emoji lies outside the basic plane and takes two UTF-16 units, so this also fails if
    // substitution splits a surrogate pair.
    EXPECT_EQ(format(QStringLiteral("\u201c%@\u201d \u2013 %@"), {QStringLiteral("Zo\u00eb"), QStringLiteral("\U0001F600")}),
              QStringLiteral("\u201cZo\u00eb\u201d \u2013 \U0001F600"));
}

namespace {
class RecordingTranslator : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int) const override
    {
        seen = QStringList{QString::fromUtf8(context), QString::fromUtf8(sourceText), QString::fromUtf8(disambiguation)};
        if (QByteArrayView(sourceText) == "Pause Tracking")
            return QStringLiteral("Erfassung pausieren");
        if (QByteArrayView(sourceText) == "%@ of %@")
            return QStringLiteral("%2$@ von %1$@");
        // A null string tells Qt that this translator has no entry, so the lookup falls back to
        // the source text.
        return {};
    }
    // The base class counts as empty until a file is loaded, and this one never loads any.
    bool isEmpty() const override { return false; }
    // Mutable because translate() is const; it holds the latest lookup only.
    mutable QStringList seen;
};
} // namespace

TEST(Localized, LooksTextsUpInTheVantryContextWithTheirComment)
{
    EXPECT_EQ(VTR("Don\u2019t Pause", "Status Menu: Title of a menu item."), QStringLiteral("Don\u2019t Pause"));

    RecordingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(VTR("Pause Tracking", "Status Menu: Title of the pause item."), QStringLiteral("Erfassung pausieren"));
    EXPECT_EQ(translator.seen, (QStringList{QStringLiteral("Vantry"), QStringLiteral("Pause Tracking"),
                                            QStringLiteral("Status Menu: Title of the pause item.")}));
    // The translation swaps the order: "%2$@ von %1$@" with "1" and "%@" gives "%@ von 1". The
    // template is therefore looked up before the arguments are filled in, and the inserted "%@" is
    // not taken for a placeholder.
    EXPECT_EQ(VTRF("%@ of %@", "Reports: Page counter.", QStringLiteral("1"), QStringLiteral("%@")), QStringLiteral("%@ von 1"));
    QCoreApplication::removeTranslator(&translator);
}
