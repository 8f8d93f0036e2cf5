/*
 * Turns a JSON document into elements of a SimulatedAccessibility, in two passes made by one
 * Loader. The first pass walks applications, windows and children from the top down, checks their
 * keys, creates each element, registers its id and queues it together with its JSON object. The
 * second pass works through that queue and fills in attributes, settable names, actions and
 * failures, resolving ids that by then are all registered. Both passes write straight into the
 * simulator, and the first fault ends the work with a message that begins with its place in the
 * JSON.
 */
#include "Platform/Accessibility/SimulatedAccessibilityFixture.h"

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/SimulatedAccessibility.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace Platform {

namespace {

// Serves one document: m_pending and m_error start empty and are never cleared, so a second load()
// on the same object would go through the old queue again. The simulator is held by reference and
// must outlive the loader.
class Loader {
public:
    explicit Loader(SimulatedAccessibility &sim) : m_sim(sim) { }

    bool load(const QJsonDocument &document);
    QString error() const { return m_error; }

private:
    // A created element that waits for complete(). The JSON object is kept because its values are
    // read only in the second pass, and the place is kept so that faults found then can still be
    // located.
    struct Pending {
        SimulatedElement element;
        QJsonObject object;
        QString where;
        // True only for entries queued by buildApplication(); it lets complete() read mainWindow
        // and focusedWindow.
        bool isApplication;
    };

    // Always returns false, so a caller can report and leave in one statement. Every false result
    // in this class starts here, which is why error() has a text whenever load() has failed.
    bool fail(const QString &where, const QString &message)
    {
        if (m_error.isEmpty())
            m_error = where + QStringLiteral(": ") + message;
        return false;
    }
    bool checkKeys(const QJsonObject &object, const QSet<QString> &allowed, const QString &where);
    bool buildApplication(const QJsonObject &object, const QString &where);
    bool buildChildren(const SimulatedElement &parent, const QJsonObject &object, const QString &where);
    bool buildElement(const SimulatedElement &parent, const QJsonValue &value, const QString &where, bool asWindow);
    bool registerId(const SimulatedElement &element, const QJsonObject &object, const QString &where);
    bool complete(const Pending &pending);
    bool value(const QJsonValue &json, const QString &where, AXValue *result);
    bool numbers(const QJsonValue &json, int count, const QString &where, QList<double> *result);
    bool element(const QJsonValue &json, const QString &where, AXElement *result);

    SimulatedAccessibility &m_sim;
    QList<Pending> m_pending;
    QString m_error;
};

const QSet<QString> &elementKeys()
{
    // Built on the first call and reused after that, since buildElement() needs the set for every
    // element.
    static const QSet<QString> keys{
        QStringLiteral("id"),       QStringLiteral("role"),       QStringLiteral("subrole"),
        QStringLiteral("title"),    QStringLiteral("attributes"), QStringLiteral("children"),
        QStringLiteral("settable"), QStringLiteral("actions"),    QStringLiteral("failures"),
    };
    return keys;
}

const QSet<QString> &applicationKeys()
{
    // Adding two sets gives their union, so an application takes the element keys as well. That
    // lets "role" through, which buildApplication() then refuses itself.
    static const QSet<QString> keys = elementKeys()
                                      + QSet<QString>{QStringLiteral("pid"), QStringLiteral("bundleIdentifier"), QStringLiteral("windows"),
                                                      QStringLiteral("mainWindow"), QStringLiteral("focusedWindow")};
    return keys;
}

// Looks at names only and stops at the first one outside allowed. A missing required key or a
// value of the wrong type is caught where that key is read.
bool Loader::checkKeys(const QJsonObject &object, const QSet<QString> &allowed, const QString &where)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!allowed.contains(it.key()))
            return fail(where, QStringLiteral("unknown key \"") + it.key() + QLatin1Char('"'));
    }
    return true;
}

// Stops at the first fault in either pass. After a fault in the second pass all elements exist in
// the simulator, but some still lack their attributes, actions or failures.
bool Loader::load(const QJsonDocument &document)
{
    if (!document.isObject())
        return fail(QStringLiteral("fixture"), QStringLiteral("the top level must be an object"));
    const QJsonObject root = document.object();
    if (!checkKeys(root, {QStringLiteral("applications"), QStringLiteral("systemWide")}, QStringLiteral("fixture")))
        return false;

    // A missing key reads as Undefined, which toArray() turns into an empty list, so the loop
    // below does not run. A key that is present must hold a list; even null is an error.
    const QJsonValue applications = root.value(QStringLiteral("applications"));
    if (!applications.isUndefined() && !applications.isArray())
        return fail(QStringLiteral("applications"), QStringLiteral("must be a list"));
    const QJsonArray list = applications.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The place grows as the walk goes down: applications[0] becomes
        // applications[0].windows[1], then applications[0].windows[1].children[0]. Indexes count
        // from 0.
        const QString where = QStringLiteral("applications[%1]").arg(i);
        if (!list.at(i).isObject())
            return fail(where, QStringLiteral("must be an object"));
        if (!buildApplication(list.at(i).toObject(), where))
            return false;
    }

    const QJsonValue systemWide = root.value(QStringLiteral("systemWide"));
    if (!systemWide.isUndefined()) {
        const QString where = QStringLiteral("systemWide");
        if (!systemWide.isObject())
            return fail(where, QStringLiteral("must be an object"));
        const QJsonObject object = systemWide.toObject();
        if (!checkKeys(object, {QStringLiteral("attributes"), QStringLiteral("failures")}, where))
            return false;
        // The simulator supplies this element, so nothing is built for it and it can have no id.
        // complete() finds the keys that are not allowed here, such as "title" or "actions",
        // absent and skips them.
        m_pending.append({m_sim.systemWide(), object, where, false});
    }

    // Values come second, once every element exists, so references may point anywhere.
    for (const Pending &pending : std::as_const(m_pending)) {
        if (!complete(pending))
            return false;
    }
    return true;
}

// An id is optional, but it must be unique in the whole simulator, not just in this document, so
// one registered by an earlier load is refused too. This has to run in the first pass, because
// element() looks ids up in the second.
bool Loader::registerId(const SimulatedElement &element, const QJsonObject &object, const QString &where)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    if (id.isUndefined())
        return true;
    if (!id.isString() || id.toString().isEmpty())
        return fail(where + QStringLiteral(".id"), QStringLiteral("must be a non-empty text"));
    // Must come before setId(); afterwards the lookup would find this very element and every id
    // would seem to be taken.
    if (m_sim.elementWithId(id.toString()).isValid())
        return fail(where + QStringLiteral(".id"), QStringLiteral("\"") + id.toString() + QStringLiteral("\" is used twice"));
    element.setId(id.toString());
    return true;
}

bool Loader::buildApplication(const QJsonObject &object, const QString &where)
{
    if (!checkKeys(object, applicationKeys(), where))
        return false;
    const QJsonValue pid = object.value(QStringLiteral("pid"));
    // Going to a whole number and back reveals a fraction: 501.5 becomes 501, which differs, so it
    // is refused, while 501 stays 501 and passes. A missing pid is not a number and fails the
    // first test, which is what makes the key required.
    if (!pid.isDouble() || pid.toDouble() < 1 || pid.toDouble() != double(qint64(pid.toDouble())))
        return fail(where + QStringLiteral(".pid"), QStringLiteral("must be a whole number above 0"));
    const QJsonValue bundle = object.value(QStringLiteral("bundleIdentifier"));
    if (!bundle.isUndefined() && !bundle.isString())
        return fail(where + QStringLiteral(".bundleIdentifier"), QStringLiteral("must be a text"));
    // "role" is among the allowed keys, so checkKeys() does not stop it.
    if (object.contains(QStringLiteral("role")))
        return fail(where + QStringLiteral(".role"), QStringLiteral("an application's role is always AXApplication"));

    // The application's pid, bundleIdentifier and role are checked before this line, so a fault in
    // them adds no application. A missing bundleIdentifier is passed on as an empty text.
    const SimulatedElement application = m_sim.application(qint64(pid.toDouble()), bundle.toString());
    if (!registerId(application, object, where))
        return false;
    // Queued ahead of its windows and children, so complete() handles an element before its
    // descendants.
    m_pending.append({application, object, where, true});

    const QJsonValue windows = object.value(QStringLiteral("windows"));
    if (!windows.isUndefined() && !windows.isArray())
        return fail(where + QStringLiteral(".windows"), QStringLiteral("must be a list"));
    const QJsonArray windowList = windows.toArray();
    for (qsizetype i = 0; i < windowList.size(); ++i) {
        // Windows are built before children, whatever the order of the keys in the JSON. window()
        // adds to the children list too, so windows stand there ahead of the elements that
        // buildChildren() adds.
        if (!buildElement(application, windowList.at(i), where + QStringLiteral(".windows[%1]").arg(i), true))
            return false;
    }
    return buildChildren(application, object, where);
}

// Calls buildElement(), which calls back here for the next level, so the tree is built depth first
// and siblings keep the order of the JSON list.
bool Loader::buildChildren(const SimulatedElement &parent, const QJsonObject &object, const QString &where)
{
    const QJsonValue children = object.value(QStringLiteral("children"));
    if (children.isUndefined())
        return true;
    if (!children.isArray())
        return fail(where + QStringLiteral(".children"), QStringLiteral("must be a list"));
    const QJsonArray list = children.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!buildElement(parent, list.at(i), where + QStringLiteral(".children[%1]").arg(i), false))
            return false;
    }
    return true;
}

bool Loader::buildElement(const SimulatedElement &parent, const QJsonValue &json, const QString &where, bool asWindow)
{
    if (!json.isObject())
        return fail(where, QStringLiteral("must be an object"));
    const QJsonObject object = json.toObject();
    if (!checkKeys(object, elementKeys(), where))
        return false;
    const QJsonValue role = object.value(QStringLiteral("role"));
    if (!role.isUndefined() && (!role.isString() || role.toString().isEmpty()))
        return fail(where + QStringLiteral(".role"), QStringLiteral("must be a non-empty text"));
    // Only entries of "windows" may leave the role out, because window() supplies one.
    if (role.isUndefined() && !asWindow)
        return fail(where, QStringLiteral("an element needs a role"));

    SimulatedElement element;
    if (asWindow) {
        // Creates the element with the window role and, under an application, enters it in the
        // windows list. A role from the JSON then replaces the value only; the element stays in
        // that list.
        element = parent.window();
        if (!role.isUndefined())
            element.set(AXAttribute::Role, role.toString());
    } else {
        element = parent.child(role.toString());
    }
    if (!registerId(element, object, where))
        return false;
    m_pending.append({element, object, where, false});
    return buildChildren(element, object, where);
}

// Reads the keys that need nothing but an existing element. A missing key leaves the element as
// the first pass made it, and a fault part way keeps what was set before it.
bool Loader::complete(const Pending &pending)
{
    const QJsonObject &object = pending.object;
    const QString &where = pending.where;
    const SimulatedElement &target = pending.element;

    // The shorthands are written before "attributes", so if both name the same attribute, the
    // entry under "attributes" is written last.
    for (const QString &shorthand : {QStringLiteral("subrole"), QStringLiteral("title")}) {
        const QJsonValue text = object.value(shorthand);
        if (text.isUndefined())
            continue;
        if (!text.isString())
            return fail(where + QLatin1Char('.') + shorthand, QStringLiteral("must be a text"));
        target.set(shorthand == QStringLiteral("title") ? QString(AXAttribute::Title) : QString(AXAttribute::Subrole), text.toString());
    }

    const QJsonValue attributes = object.value(QStringLiteral("attributes"));
    if (!attributes.isUndefined()) {
        if (!attributes.isObject())
            return fail(where + QStringLiteral(".attributes"), QStringLiteral("must be an object"));
        const QJsonObject map = attributes.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            AXValue parsed;
            // The whole value is read before anything is set, so a fault deep inside a list leaves
            // the attribute untouched.
            if (!value(it.value(), where + QStringLiteral(".attributes.") + it.key(), &parsed))
                return false;
            // The key is used as written and not compared with a list of known names. An entry for
            // the children attribute is written over the list that the first pass built.
            target.set(it.key(), parsed);
        }
    }

    // These two keys hold a bare id instead of the {"element": ...} form, so element() is called
    // directly. They are written after "attributes" and so come last if both name the same window
    // attribute.
    if (pending.isApplication) {
        for (const auto &[key, attribute] : {std::pair{QStringLiteral("mainWindow"), QString(AXAttribute::MainWindow)},
                                             std::pair{QStringLiteral("focusedWindow"), QString(AXAttribute::FocusedWindow)}}) {
            const QJsonValue id = object.value(key);
            if (id.isUndefined())
                continue;
            AXElement window;
            if (!element(id, where + QLatin1Char('.') + key, &window))
                return false;
            target.set(attribute, window);
        }
    }

    const QJsonValue settable = object.value(QStringLiteral("settable"));
    if (!settable.isUndefined()) {
        if (!settable.isArray())
            return fail(where + QStringLiteral(".settable"), QStringLiteral("must be a list of attribute names"));
        for (const QJsonValue name : settable.toArray()) {
            if (!name.isString())
                return fail(where + QStringLiteral(".settable"), QStringLiteral("must be a list of attribute names"));
            target.setSettable(name.toString());
        }
    }

    const QJsonValue actions = object.value(QStringLiteral("actions"));
    if (!actions.isUndefined()) {
        if (!actions.isObject())
            return fail(where + QStringLiteral(".actions"), QStringLiteral("must map action names to descriptions"));
        const QJsonObject map = actions.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!it.value().isString())
                return fail(where + QStringLiteral(".actions.") + it.key(), QStringLiteral("must be a text"));
            target.addAction(it.key(), it.value().toString());
        }
    }

    const QJsonValue failures = object.value(QStringLiteral("failures"));
    if (!failures.isUndefined()) {
        if (!failures.isObject())
            return fail(where + QStringLiteral(".failures"), QStringLiteral("must map names to failures"));
        const QJsonObject map = failures.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QString failure = it.value().toString();
            const bool all = it.key() == QStringLiteral("*");
            // "timeout" is not an AXError name and is handled apart. It records CannotComplete
            // marked as a timeout, while the name "CannotComplete" records the same error without
            // that mark.
            if (failure == QStringLiteral("timeout")) {
                all ? target.timeOutAll() : target.timeOut(it.key());
                continue;
            }
            const auto error = axErrorFromName(failure);
            // Success is refused along with unknown names, since a failure that reports success
            // would be none.
            if (!error || *error == AXError::Success)
                return fail(where + QStringLiteral(".failures.") + it.key(),
                            QStringLiteral("must be \"timeout\" or an error name such as \"CannotComplete\""));
            all ? target.failAll(*error) : target.fail(it.key(), *error);
        }
    }
    return true;
}

// Appends to *result, so the caller must pass an empty list. After true the list holds exactly
// count items, and value() relies on that when it indexes them without a further check.
bool Loader::numbers(const QJsonValue &json, int count, const QString &where, QList<double> *result)
{
    const QJsonArray list = json.toArray();
    if (!json.isArray() || list.size() != count)
        return fail(where, QStringLiteral("must be a list of %1 numbers").arg(count));
    for (const QJsonValue item : list) {
        if (!item.isDouble())
            return fail(where, QStringLiteral("must be a list of %1 numbers").arg(count));
        result->append(item.toDouble());
    }
    return true;
}

// Needs every id to be registered already, which is why only the second pass calls it. The lookup
// goes to the simulator, so elements with ids from before this load can be referred to as well.
bool Loader::element(const QJsonValue &json, const QString &where, AXElement *result)
{
    if (!json.isString())
        return fail(where, QStringLiteral("must be an element id"));
    const SimulatedElement found = m_sim.elementWithId(json.toString());
    if (!found.isValid())
        return fail(where, QStringLiteral("no element has the id \"") + json.toString() + QLatin1Char('"'));
    *result = found;
    return true;
}

// Kinds that JSON has are converted directly; the others are objects whose single key names the
// kind. It calls itself for list items, so lists can nest and can hold typed values. *result is
// written only on success.
bool Loader::value(const QJsonValue &json, const QString &where, AXValue *result)
{
    switch (json.type()) {
    case QJsonValue::Null:
        *result = AXValue();
        return true;
    case QJsonValue::Bool:
        *result = AXValue(json.toBool());
        return true;
    case QJsonValue::Double:
        *result = AXValue(json.toDouble());
        return true;
    case QJsonValue::String:
        *result = AXValue(json.toString());
        return true;
    case QJsonValue::Array: {
        QList<AXValue> items;
        const QJsonArray list = json.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            AXValue item;
            // The index joins the place, so a fault in the third item of AXChildren is reported at
            // a place ending in .attributes.AXChildren[2].
            if (!value(list.at(i), where + QStringLiteral("[%1]").arg(i), &item))
                return false;
            items.append(item);
        }
        *result = AXValue(items);
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        // An empty object must not get past this test, because the first entry is read below
        // without another check.
        if (object.size() != 1)
            return fail(where, QStringLiteral("a typed value is an object with exactly one key"));
        const QString kind = object.begin().key();
        const QJsonValue content = object.begin().value();
        // Faults in the content name the kind too: {"point": [0]} for AXPosition fails at
        // .attributes.AXPosition.point with "must be a list of 2 numbers".
        const QString inner = where + QLatin1Char('.') + kind;
        QList<double> n;
        if (kind == QStringLiteral("element")) {
            AXElement found;
            if (!element(content, inner, &found))
                return false;
            *result = AXValue(found);
        } else if (kind == QStringLiteral("url")) {
            // StrictMode refuses malformed text that the default tolerant mode would try to
            // repair.
            const QUrl url(content.toString(), QUrl::StrictMode);
            if (!content.isString() || !url.isValid())
                return fail(inner, QStringLiteral("must be a valid address"));
            *result = AXValue(url);
        } else if (kind == QStringLiteral("point")) {
            if (!numbers(content, 2, inner, &n))
                return false;
            *result = AXValue(QPointF(n[0], n[1]));
        } else if (kind == QStringLiteral("size")) {
            if (!numbers(content, 2, inner, &n))
                return false;
            *result = AXValue(QSizeF(n[0], n[1]));
        } else if (kind == QStringLiteral("rect")) {
            if (!numbers(content, 4, inner, &n))
                return false;
            *result = AXValue(QRectF(n[0], n[1], n[2], n[3]));
        } else if (kind == QStringLiteral("range")) {
            // JSON numbers arrive as doubles and the conversion drops any fraction, so [2.9, 4]
            // gives 2 and 4.
            if (!numbers(content, 2, inner, &n))
                return false;
            *result = AXValue(AXRange{qint64(n[0]), qint64(n[1])});
        } else {
            return fail(where, QStringLiteral("unknown kind of value \"") + kind + QLatin1Char('"'));
        }
        return true;
    }
    // Listed so that the switch names every JSON type; it is the one case that reaches the error
    // below.
    case QJsonValue::Undefined:
        break;
    }
    return fail(where, QStringLiteral("unreadable value"));
}

} // namespace

// Puts the path in front of the message from loadData(), as in "mail.json: applications[0].pid:
// must be a whole number above 0".
bool SimulatedAccessibilityFixture::load(SimulatedAccessibility &sim, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const bool loaded = loadData(sim, file.readAll(), error);
    // Reads *error back, which works because loadData() fills it before each false result.
    if (!loaded && error)
        *error = path + QStringLiteral(": ") + *error;
    return loaded;
}

// A syntax fault is reported by its offset and leaves sim untouched, because the loader starts
// only after the text has been parsed. Faults in the content are reported by their place instead.
bool SimulatedAccessibilityFixture::loadData(SimulatedAccessibility &sim, const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("not JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString());
        return false;
    }
    Loader loader(sim);
    const bool loaded = loader.load(document);
    if (!loaded && error)
        *error = loader.error();
    return loaded;
}

} // namespace Platform
