/*
 * Turns a reference into nested message sends, building the text from the innermost container
 * outwards: render() renders the container a specifier hangs on, then wraps that text in one more
 * send() for its own step. Values met on the way go through renderValue(), which hands specifiers
 * back to render(), so the two recurse into each other through operands, lists, records and range
 * bounds. What differs between glues comes from the virtual propertyName(), elementsName() and
 * prefix(); the code here keeps no state.
 */
#include "Platform/AppleEvents/SpecifierRenderer.h"

#include "Platform/AppleEvents/AppleEventCodes.h"

#include <QStringList>

namespace Platform {

namespace {

QString send(const QString &receiver, const QString &message)
{
    return QLatin1Char('[') + receiver + QLatin1Char(' ') + message + QLatin1Char(']');
}

// Backslashes must be doubled before quotes are escaped; the other way round, the backslash put
// before a quote would be doubled as well. The text a"b becomes @"a\"b".
QString objcString(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("@\"") + escaped + QLatin1Char('"');
}

QString comparisonSelector(FourCharCode op)
{
    if (op == AE::compareGreaterThan)
        return QStringLiteral("greaterThan:");
    if (op == AE::compareGreaterOrEquals)
        return QStringLiteral("greaterOrEquals:");
    if (op == AE::compareEquals)
        return QStringLiteral("equals:");
    if (op == AE::compareLessThan)
        return QStringLiteral("lessThan:");
    if (op == AE::compareLessOrEquals)
        return QStringLiteral("lessOrEquals:");
    if (op == AE::compareBeginsWith)
        return QStringLiteral("beginsWith:");
    if (op == AE::compareEndsWith)
        return QStringLiteral("endsWith:");
    if (op == AE::compareContains)
        return QStringLiteral("contains:");
    return QStringLiteral("compare: ") + op.quoted() + QStringLiteral(" with:");
}

} // namespace

QString SpecifierRenderer::renderValue(const AEDescriptor &value) const
{
    // Tested ahead of the switch so that a nested reference is written with the glue's names,
    // whatever kind its descriptor has. The null check keeps a null value out of this branch, so
    // it reaches the switch and gives nil.
    if (const auto specifier = value.toSpecifier(); specifier && !value.isNull())
        return render(*specifier);
    switch (value.kind()) {
    case AEDescriptor::Kind::Null:
        return QStringLiteral("nil");
    case AEDescriptor::Kind::Text:
        // Dereferenced without a check, like the list, record and code conversions below: each
        // case relies on the kind to say that its conversion succeeds.
        return objcString(*value.toText());
    case AEDescriptor::Kind::List: {
        QStringList parts;
        const QList<AEDescriptor> items = *value.toList();
        for (const AEDescriptor &item : items)
            parts.append(renderValue(item));
        return QStringLiteral("@[") + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case AEDescriptor::Kind::Record: {
        QStringList parts;
        const AEDescriptor::Entries entries = *value.toRecord();
        for (const auto &[key, item] : entries)
            parts.append(key.quoted() + QStringLiteral(": ") + renderValue(item));
        return QStringLiteral("@{") + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case AEDescriptor::Kind::Enumerated:
    case AEDescriptor::Kind::Type:
        return value.isMissingValue() ? QStringLiteral("missingValue") : value.toCode()->quoted();
    default:
        return value.canonicalText();
    }
}

// Recursion ends at the root kinds, which have no container to render. For a first window,
// Application gives ASFNApp, the element class gives [ASFNApp FinderWindows] and the index gives
// [[ASFNApp FinderWindows] at: 1].
QString SpecifierRenderer::render(const ObjectSpecifier &specifier) const
{
    using Kind = ObjectSpecifier::Kind;
    switch (specifier.kind()) {
    case Kind::Application:
        return prefix() + QStringLiteral("App");
    case Kind::CurrentContainer:
        return prefix() + QStringLiteral("Con");
    case Kind::ExaminedObject:
        return prefix() + QStringLiteral("Its");
    case Kind::CustomRoot:
        return send(prefix() + QStringLiteral("App"), QStringLiteral("customRoot: ") + renderValue(specifier.descriptor()));
    case Kind::InsertionLocation: {
        // An insertion location must have a container, as must an object specifier further down:
        // both dereference it unchecked.
        const QString object = render(*specifier.container());
        const FourCharCode where = specifier.position();
        if (where == AE::insertBeginning)
            return send(object, QStringLiteral("beginning"));
        if (where == AE::insertEnd)
            return send(object, QStringLiteral("end"));
        if (where == AE::insertBefore)
            return send(object, QStringLiteral("before"));
        if (where == AE::insertAfter)
            return send(object, QStringLiteral("after"));
        return send(object, QStringLiteral("position: ") + where.quoted());
    }
    case Kind::Comparison: {
        const AEDescriptor first = *specifier.firstOperand();
        const AEDescriptor second = *specifier.secondOperand();
        // isIn: is stored as "value contains receiver"; show it the way it was written.
        if (specifier.testOperator() == AE::compareContains && !first.toSpecifier() && second.toSpecifier())
            return send(renderValue(second), QStringLiteral("isIn: ") + renderValue(first));
        return send(renderValue(first), comparisonSelector(specifier.testOperator()) + QLatin1Char(' ') + renderValue(second));
    }
    case Kind::Logical: {
        const QList<ObjectSpecifier> terms = specifier.terms();
        const FourCharCode op = specifier.testOperator();
        // NOT takes no argument, so it fits a single term only. With another number of terms the
        // operator goes on and is shown by its quoted code.
        if (op == AE::logicalNot && terms.size() == 1)
            return send(render(terms.first()), QStringLiteral("NOT"));
        const QString selector = op == AE::logicalAnd  ? QStringLiteral("AND:")
                                 : op == AE::logicalOr ? QStringLiteral("OR:")
                                                       : op.quoted() + QLatin1Char(':');
        // Without terms there is no receiver to send to, so the examined object stands in and an
        // empty list is the argument.
        if (terms.isEmpty())
            return send(prefix() + QStringLiteral("Its"), selector + QStringLiteral(" @[]"));
        QStringList rest;
        for (qsizetype i = 1; i < terms.size(); ++i)
            rest.append(render(terms.at(i)));
        // The first term is the receiver and the others are the argument. Terms a and b give [a
        // AND: b], a, b and c give [a AND: @[b, c]], and a alone gives [a AND: @[]].
        const QString argument = rest.size() == 1 ? rest.first()
                                                  : QStringLiteral("@[") + rest.join(QStringLiteral(", ")) + QLatin1Char(']');
        return send(render(terms.first()), selector + QLatin1Char(' ') + argument);
    }
    case Kind::Object:
        break;
    }

    const ObjectSpecifier container = *specifier.container();
    const FourCharCode cls = specifier.desiredClass();
    const FourCharCode form = specifier.keyForm();
    const AEDescriptor key = specifier.keyData();

    if (form == AE::formProperty) {
        // A key that holds no code is replaced by a default one, so the step still shows up in the
        // text.
        const FourCharCode code = key.toCode().value_or(FourCharCode());
        const auto name = propertyName(code);
        return send(render(container), name ? *name : QStringLiteral("property: ") + code.quoted());
    }
    if (form == AE::formRelativePosition) {
        const QString where = key.toCode() == AE::positionPrevious ? QStringLiteral("previous: ") : QStringLiteral("next: ");
        return send(render(container), where + cls.quoted());
    }

    const auto plural = elementsName(cls);
    const QString elements = send(render(container), plural ? *plural : QStringLiteral("elements: ") + cls.quoted());
    if (form == AE::formIndex) {
        // Numbers are tried before ordinals and keep their sign, so -1 gives "at: -1".
        if (const auto index = key.toInteger())
            return send(elements, QStringLiteral("at: ") + QString::number(*index));
        // Only an enumerated key counts as an ordinal; a code of another kind ends up in byIndex:
        // below.
        if (const auto ordinal = key.toCode(); ordinal && key.kind() == AEDescriptor::Kind::Enumerated) {
            // All elements is what the plural step already says, so no further send is wrapped
            // around it.
            if (*ordinal == AE::ordinalAll)
                return elements;
            if (*ordinal == AE::ordinalFirst)
                return send(elements, QStringLiteral("first"));
            if (*ordinal == AE::ordinalMiddle)
                return send(elements, QStringLiteral("middle"));
            if (*ordinal == AE::ordinalLast)
                return send(elements, QStringLiteral("last"));
            if (*ordinal == AE::ordinalAny)
                return send(elements, QStringLiteral("any"));
        }
        return send(elements, QStringLiteral("byIndex: ") + renderValue(key));
    }
    if (form == AE::formName) {
        // The name goes out unchanged: readers match the text that ends a by-name step.
        if (const auto name = key.toText())
            return send(elements, QStringLiteral("byName: @\"") + *name + QLatin1Char('"'));
        return send(elements, QStringLiteral("byName: ") + renderValue(key));
    }
    if (form == AE::formUniqueID)
        return send(elements, QStringLiteral("byID: ") + renderValue(key));
    if (form == AE::formRange) {
        const auto start = key.value(AE::keyRangeStart);
        const auto stop = key.value(AE::keyRangeStop);
        // A range lacking either bound does not return here. It runs on to the byForm: line at the
        // end, which shows the form's code and the whole key.
        if (start && stop)
            return send(elements, QStringLiteral("byRange: ") + renderValue(*start) + QStringLiteral(" to: ") + renderValue(*stop));
    }
    if (form == AE::formTest)
        return send(elements, QStringLiteral("byTest: ") + renderValue(key));
    return send(elements, QStringLiteral("byForm: ") + form.quoted() + QStringLiteral(" data: ") + renderValue(key));
}

} // namespace Platform
