/*
 * Checks how object specifiers are built, written as descriptors, read back and turned into text.
 * A chain starts at a root, and further calls nest what came before as the container, so the texts
 * read from the requested part outwards to the root. One table compares the parts of single
 * specifiers; another compares canonical texts and sends each specifier through its descriptor and
 * back. Hand-made broken records then test the reader, and a small renderer subclass tests the
 * message-send notation. Nothing here sends an event.
 */
#include "Platform/AppleEvents/AppleEventCodes.h"
#include "Platform/AppleEvents/ObjectSpecifier.h"
#include "Platform/AppleEvents/SpecifierRenderer.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace Platform;

namespace {

// mailbox further down is built from this during static initialisation. That works because objects
// of one file are initialised in the order of their definition, so this must stay above it.
const ObjectSpecifier app = ObjectSpecifier::application();
// The root for test clauses: it stands for the element being tested and prints as "it".
const ObjectSpecifier its = ObjectSpecifier::examinedObject();

AEDescriptor text(const char *t)
{
    return AEDescriptor::text(QString::fromUtf8(t));
}

} // namespace

TEST(ObjectSpecifier, PropertyOfFrontWindowIsTheEventModelsNesting)
{
    const ObjectSpecifier title = app.elements("cwin").at(1).property("pnam");

    const AEDescriptor d = title.descriptor();
    EXPECT_EQ(d.type(), AE::typeObjectSpecifier);
    // The letters 'prop' occur twice, as a type code for the class and as an enumerator for the
    // key form. The descriptor kind is part of the comparison, so the two are not interchangeable.
    EXPECT_EQ(d.value(AE::keyDesiredClass), AEDescriptor::typeCode("prop"));
    EXPECT_EQ(d.value(AE::keyKeyForm), AEDescriptor::enumerated("prop"));
    EXPECT_EQ(d.value(AE::keyKeyData), AEDescriptor::typeCode("pnam"));

    // The container is a full descriptor nested in the record, not a reference to one, so the same
    // keys can be read again one level down.
    const AEDescriptor window = *d.value(AE::keyContainer);
    EXPECT_EQ(window.value(AE::keyDesiredClass), AEDescriptor::typeCode("cwin"));
    EXPECT_EQ(window.value(AE::keyKeyForm), AEDescriptor::enumerated("indx"));
    EXPECT_EQ(window.value(AE::keyKeyData), AEDescriptor::integer(1));
    // The application is written as a null descriptor under the key. The key itself is present, or
    // this dereference would have nothing to read.
    EXPECT_TRUE(window.value(AE::keyContainer)->isNull()) << "window 1 sits directly in the application";

    EXPECT_EQ(title.canonicalText(), QStringLiteral("property 'pnam' of 'cwin' 1 of application"));
}

// One specifier with the parts it should be made of.
struct FormCase {
    const char *name;
    ObjectSpecifier specifier;
    FourCharCode desiredClass;
    FourCharCode keyForm;
    AEDescriptor keyData;
    // For mailbox.elements("mssg").at(3) this is mailbox, not "every 'mssg' of mailbox": a
    // selector replaces the "all" key of the elements step and adds no level.
    ObjectSpecifier container;
};

class ObjectSpecifierForms : public testing::TestWithParam<FormCase> { };

// Parts are read through the accessors here, not from the raw record, so a failure points to the
// building of the specifier.
TEST_P(ObjectSpecifierForms, SelectInTheSameContainerAsTheirElements)
{
    const FormCase &c = GetParam();
    EXPECT_EQ(c.specifier.kind(), ObjectSpecifier::Kind::Object);
    EXPECT_EQ(c.specifier.desiredClass(), c.desiredClass);
    EXPECT_EQ(c.specifier.keyForm(), c.keyForm);
    EXPECT_EQ(c.specifier.keyData(), c.keyData) << c.specifier.keyData().canonicalText().toStdString();
    EXPECT_EQ(c.specifier.container(), c.container) << c.specifier.canonicalText().toStdString();
}

// A container other than the application, so a form that lost its parent and fell back to the root
// would be noticed.
const ObjectSpecifier mailbox = app.elements("mbxp").byName(QStringLiteral("Work"));

// Plain elements already have the index form, with the enumerator 'all ' as key. at() puts an
// integer there, negative ones unchanged, while first, last and any put another enumerator. byID
// keeps the type it is given, so text "w-7" and integer 7 stay distinct. next() differs from the
// selectors: it starts from a finished specifier and keeps that as its container. Codes have four
// characters, so short ones are padded with spaces, as in "ID  ".
INSTANTIATE_TEST_SUITE_P(
    Glue, ObjectSpecifierForms,
    testing::Values(FormCase{"Property", mailbox.property("pnam"), "prop", "prop", AEDescriptor::typeCode("pnam"), mailbox},
                    FormCase{"Elements", mailbox.elements("mssg"), "mssg", "indx", AEDescriptor::enumerated("all "), mailbox},
                    FormCase{"At", mailbox.elements("mssg").at(3), "mssg", "indx", AEDescriptor::integer(3), mailbox},
                    FormCase{"AtNegative", mailbox.elements("mssg").at(-1), "mssg", "indx", AEDescriptor::integer(-1), mailbox},
                    FormCase{"ByName", app.elements("mbxp").byName(QStringLiteral("Work")), "mbxp", "name", text("Work"), app},
                    FormCase{"ByIDText", app.elements("cwin").byID(text("w-7")), "cwin", "ID  ", text("w-7"), app},
                    FormCase{"ByIDNumber", app.elements("cwin").byID(AEDescriptor::integer(7)), "cwin", "ID  ", AEDescriptor::integer(7),
                             app},
                    FormCase{"Last", app.elements("docu").last(), "docu", "indx", AEDescriptor::enumerated("last"), app},
                    FormCase{"First", app.elements("docu").first(), "docu", "indx", AEDescriptor::enumerated("firs"), app},
                    FormCase{"Any", app.elements("docu").any(), "docu", "indx", AEDescriptor::enumerated("any "), app},
                    FormCase{"Next", mailbox.next("mbxp"), "mbxp", "rele", AEDescriptor::enumerated("next"), mailbox},
                    // Selecting inside a property (a list-valued one, say) selects objects of any class in it.
                    FormCase{"AtOnProperty", app.property("slct").at(1), "cobj", "indx", AEDescriptor::integer(1), app.property("slct")}),
    [](const testing::TestParamInfo<FormCase> &testCase) { return std::string(testCase.param.name); });

TEST(ObjectSpecifier, ReadsBackKeyContainerAndElementClass)
{
    const ObjectSpecifier front = app.elements("cwin").byID(AEDescriptor::integer(1042));
    EXPECT_EQ(front.keyData(), AEDescriptor::integer(1042));
    EXPECT_EQ(front.elementClass(), FourCharCode("cwin"));
    EXPECT_TRUE(front.container()->isRoot());
    // A root has no container at all, unlike a top-level element, whose container is the root.
    EXPECT_FALSE(app.container());

    const ObjectSpecifier item = app.property("SeOb");
    EXPECT_TRUE(item.isProperty());
    // A property's desired class is 'prop', which says nothing about the class of its value, so no
    // element class is reported.
    EXPECT_TRUE(item.elementClass().isNull());
    EXPECT_TRUE(app.elements("cwin").isAllElements());
    // Choosing one element ends the "all" state.
    EXPECT_FALSE(app.elements("cwin").at(1).isAllElements());
}

struct TextCase {
    const char *name;
    ObjectSpecifier specifier;
    // Read by fromUtf16 without a length, so it must end with a null character, as u"" literals
    // do.
    const char16_t *text;
};

class ObjectSpecifierTexts : public testing::TestWithParam<TextCase> { };

TEST_P(ObjectSpecifierTexts, AreCanonicalAndSurviveTheirDescriptor)
{
    const TextCase &c = GetParam();
    // The exact wording matters beyond display: simulated applications accept this text as the key
    // for an answer, so a change here also breaks answers registered by string.
    EXPECT_EQ(c.specifier.canonicalText(), QString::fromUtf16(c.text));
    const auto back = ObjectSpecifier::fromDescriptor(c.specifier.descriptor());
    // Guards the dereferences below; reading back yields an empty optional on failure.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.specifier);
    EXPECT_EQ(back->canonicalText(), c.specifier.canonicalText());
}

// Quotes and backslashes in names are escaped: Desk "top" prints as "Desk \"top\"". Range ends are
// specifiers of their own, relative to "container": range(2, 4) gives 'cwin' 2 and 'cwin' 4, and
// in byRange a text end selects by name and an integer end by index. notEquals has no operator of
// its own and prints as "not (... = ...)". Combined clauses are bracketed, so nesting stays
// readable without precedence rules.
INSTANTIATE_TEST_SUITE_P(
    All, ObjectSpecifierTexts,
    testing::Values(TextCase{"Application", app, u"application"}, TextCase{"Every", app.elements("docu"), u"every 'docu' of application"},
                    TextCase{"Index", app.elements("docu").at(-2), u"'docu' -2 of application"},
                    TextCase{"Ordinals", app.elements("docu").middle().elements("cpar").any(),
                             u"some 'cpar' of middle 'docu' of application"},
                    TextCase{"ByName", app.elements("brow").byName(QStringLiteral("Desk \"top\"")),
                             u"'brow' named \"Desk \\\"top\\\"\" of application"},
                    TextCase{"ByID", app.elements("mssg").byID(text("x://a/B#1")), u"'mssg' id \"x://a/B#1\" of application"},
                    TextCase{"Chain", app.elements("brow").at(1).property("fvtg").property("pURL"),
                             u"property 'pURL' of property 'fvtg' of 'brow' 1 of application"},
                    TextCase{"Range", app.elements("cwin").range(2, 4),
                             u"'cwin' from ('cwin' 2 of container) to ('cwin' 4 of container) of application"},
                    TextCase{"RangeByName", app.elements("cwin").byRange(text("a"), AEDescriptor::integer(3)),
                             u"'cwin' from ('cwin' named \"a\" of container) to ('cwin' 3 of container) of application"},
                    TextCase{"Relative", app.elements("cwin").at(1).previous("cwin"), u"'cwin' before 'cwin' 1 of application"},
                    TextCase{"Test", app.elements("docu").byTest(its.property("pnam").equals(text("a"))),
                             u"'docu' where (property 'pnam' of it = \"a\") of application"},
                    TextCase{"TestCombined",
                             app.elements("docu").byTest(its.property("pnam").beginsWith(text("a")).logicalAnd(
                                 its.property("imod").notEquals(AEDescriptor::boolean(true)))),
                             u"'docu' where ((property 'pnam' of it begins with \"a\") and (not (property 'imod' of it = true)))"
                             u" of application"},
                    TextCase{"InsertionEnd", app.elements("docu").at(1).end(), u"end of 'docu' 1 of application"},
                    TextCase{"InsertionBefore", app.elements("docu").at(1).before(), u"before 'docu' 1 of application"},
                    TextCase{"CustomRoot", ObjectSpecifier::customRoot(text("r")).property("pnam"), u"property 'pnam' of root \"r\""}),
    [](const testing::TestParamInfo<TextCase> &testCase) { return std::string(testCase.param.name); });

TEST(ObjectSpecifier, TestClausesKeepOperandsInOrder)
{
    const ObjectSpecifier name = its.property("pnam");
    const ObjectSpecifier greater = name.greaterThan(AEDescriptor::integer(3));
    EXPECT_EQ(greater.kind(), ObjectSpecifier::Kind::Comparison);
    // Operator codes are padded to four characters as well.
    EXPECT_EQ(greater.testOperator(), FourCharCode(">   "));
    // Operands are held as descriptors, so a specifier has to be converted before it is compared
    // with one.
    EXPECT_EQ(greater.firstOperand(), name.descriptor());
    EXPECT_EQ(greater.secondOperand(), AEDescriptor::integer(3));

    // "x is in y" is "y contains x".
    const ObjectSpecifier in = name.isIn(text("abc"));
    EXPECT_EQ(in.testOperator(), FourCharCode("cont"));
    // After the swap the property is the second operand, so code that reads a clause must not
    // expect it in first place.
    EXPECT_EQ(in.firstOperand(), text("abc"));
    EXPECT_EQ(in.secondOperand(), name.descriptor());

    const ObjectSpecifier either = greater.logicalOr(in);
    EXPECT_EQ(either.kind(), ObjectSpecifier::Kind::Logical);
    EXPECT_EQ(either.testOperator(), FourCharCode("OR  "));
    // Terms keep the order in which they were joined.
    EXPECT_EQ(either.terms(), (QList<ObjectSpecifier>{greater, in}));
}

TEST(ObjectSpecifier, MalformedDescriptorsAreNotSpecifiers)
{
    // Text that reads like a reference is still just text; only structured records are accepted.
    EXPECT_FALSE(ObjectSpecifier::fromDescriptor(text("window 1")));
    // An empty record has neither the specifier type nor any of its keys.
    EXPECT_FALSE(ObjectSpecifier::fromDescriptor(AEDescriptor::record({})));
    EXPECT_FALSE(ObjectSpecifier::fromDescriptor(AEDescriptor::record({{AE::keyDesiredClass, AEDescriptor::typeCode("cwin")},
                                                                       {AE::keyKeyData, AEDescriptor::integer(1)},
                                                                       {AE::keyContainer, AEDescriptor()}},
                                                                      AE::typeObjectSpecifier)))
        << "no key form";
    EXPECT_FALSE(ObjectSpecifier::fromDescriptor(AEDescriptor::record(
        {{AE::keyLogicalOperator, AEDescriptor::enumerated("AND ")}, {AE::keyLogicalTerms, AEDescriptor::list({text("x")})}},
        AE::typeLogical)))
        << "a term that is no test";
    EXPECT_FALSE(text("x").isObjectSpecifier());
    EXPECT_TRUE(app.elements("cwin").at(1).descriptor().isObjectSpecifier());
    // An insertion location has another descriptor type. It can be read back, as the text table
    // shows, but it doesn't count as an object specifier.
    EXPECT_FALSE(app.elements("cwin").at(1).end().descriptor().isObjectSpecifier());

    // A container that is no specifier is a custom root.
    const auto odd = ObjectSpecifier::fromDescriptor(AEDescriptor::record({{AE::keyDesiredClass, AEDescriptor::typeCode("prop")},
                                                                           {AE::keyKeyForm, AEDescriptor::enumerated("prop")},
                                                                           {AE::keyKeyData, AEDescriptor::typeCode("pnam")},
                                                                           {AE::keyContainer, text("holder")}},
                                                                          AE::typeObjectSpecifier));
    ASSERT_TRUE(odd);
    // So an unknown container doesn't make the reading fail. A null container is different: it
    // reads back as the application.
    EXPECT_EQ(odd->container()->kind(), ObjectSpecifier::Kind::CustomRoot);
}

namespace {

// Supplies only vocabulary; the base class does the layout. Returning no name for a code makes it
// fall back to a generic step that quotes the code.
class FinderRenderer final : public SpecifierRenderer {
public:
    std::optional<QString> propertyName(FourCharCode code) const override
    {
        // Keyed by the numeric value of the code and built once, on the first call.
        static const QHash<quint32, QString> names{{FourCharCode("fvtg").value(), QStringLiteral("target")},
                                                   {FourCharCode("pURL").value(), QStringLiteral("URL")},
                                                   {FourCharCode("pnam").value(), QStringLiteral("name")}};
        const auto it = names.constFind(code.value());
        return it == names.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    // 'docu' is left without a name, which the check of the generic "elements:" step relies on.
    std::optional<QString> elementsName(FourCharCode code) const override
    {
        if (code == FourCharCode("brow"))
            return QStringLiteral("FinderWindows");
        if (code == FourCharCode("cfol"))
            return QStringLiteral("folders");
        return std::nullopt;
    }
    // Joined directly to the root names, giving ASFNApp and ASFNIts.
    QString prefix() const override { return QStringLiteral("ASFN"); }
};

} // namespace

TEST(SpecifierRenderer, RendersReferencesAsMessageSends)
{
    const FinderRenderer renderer;
    // Every step wraps the text so far in one more pair of brackets: elements, at, property and
    // property make four. The index is shown as its own step, although in the specifier it belongs
    // to the elements step.
    EXPECT_EQ(renderer.render(app.elements("brow").at(1).property("fvtg").property("pURL")),
              QStringLiteral("[[[[ASFNApp FinderWindows] at: 1] target] URL]"));
    // 'pins' isn't among the known names, so its code appears in quotes.
    EXPECT_EQ(renderer.render(app.property("pins")), QStringLiteral("[ASFNApp property: 'pins']"));
    EXPECT_EQ(renderer.render(app.elements("docu").last()), QStringLiteral("[[ASFNApp elements: 'docu'] last]"));
    // The condition is rendered as a complete expression of its own, starting at the Its root, and
    // then passed as the argument.
    EXPECT_EQ(renderer.render(app.elements("cfol").byTest(its.property("pnam").equals(text("a")))),
              QStringLiteral("[[ASFNApp folders] byTest: [[ASFNIts name] equals: @\"a\"]]"));
    EXPECT_EQ(renderer.render(app.elements("cfol").at(1).end()), QStringLiteral("[[[ASFNApp folders] at: 1] end]"));
}

TEST(SpecifierRenderer, ByNameStepEndsWithTheNameUnchanged)
{
    const FinderRenderer renderer;
    const ObjectSpecifier desktop = app.property("pins").elements("cfol").byName(QStringLiteral("Desktop"));
    // Only the ending is compared, since just the last step is of interest here.
    EXPECT_TRUE(renderer.render(desktop).endsWith(QStringLiteral(" byName: @\"Desktop\"]"))) << renderer.render(desktop).toStdString();

    const QString odd = QStringLiteral("My \"Desk\\top\"");
    // The name My "Desk\top" appears without added escapes, unlike in canonicalText. Anything that
    // looks for the name at the end of the text can therefore use it unchanged.
    EXPECT_TRUE(renderer.render(app.elements("cfol").byName(odd)).endsWith(QStringLiteral(" byName: @\"") + odd + QStringLiteral("\"]")));
}
