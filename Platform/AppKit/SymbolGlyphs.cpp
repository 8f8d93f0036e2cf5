/*
 * Turns a symbol name into an SVG document by assembling strings. svg() hands the name to body(),
 * which looks for an exact entry in the baseGlyphs() table and otherwise peels one suffix, badge
 * or number off, calls itself on what remains and wraps or extends the result. Until then the
 * drawing is a bare fragment; document() adds the root element and the common stroke settings
 * once, at the end. One unknown part makes the whole name fail with nullopt. The table is built on
 * first use and does not change afterwards.
 */
#include "Platform/AppKit/SymbolGlyphs.h"

#include <QHash>
#include <QRegularExpression>

namespace Platform {

namespace {

// Line width in grid units. document() sets it for the whole drawing and scaled() divides it by
// the scale, so both have to use this constant for full-size and shrunken parts to match.
constexpr double kStrokeWidth = 1.8;

// The lambda fills the table on the first call; later calls return the same constant hash, so
// body() searches it without a copy. A fragment sets no stroke width of its own, because that
// would override the width scaled() puts on the enclosing group. Shapes are outlines unless they
// ask for a currentColor fill, since document() turns filling off for the group.
const QHash<QString, QString> &baseGlyphs()
{
    static const QHash<QString, QString> glyphs = [] {
        // The empty page, x 6 to 18.2 with a folded corner. Entries such as doc.text append their
        // contents to this string, so moving the page means checking those as well.
        const QString document = QStringLiteral("<path d='M6 2.8h8.2l4 4V21.2H6z'/><path d='M14 2.8v4.2h4.2'/>");
        // The straight spokes start at 2.5 and are 2.9 long, so they end at 5.4, exactly where the
        // ring of radius 6.6 around 12 begins. The diagonal ones stop at 7.3 for the same reason.
        const QString gear = QStringLiteral(
            "<circle cx='12' cy='12' r='3'/><circle cx='12' cy='12' r='6.6'/>"
            "<path d='M12 2.5v2.9M12 18.6v2.9M2.5 12h2.9M18.6 12h2.9M5.3 5.3l2 2M16.7 16.7l2 2M5.3 18.7l2-2M16.7 7.3l2-2'/>");
        // The arc flags 1 1 take the long way round clockwise, from the right edge to (17.3, 6.7).
        // That leaves a gap at the upper right, where the second path draws the arrow head.
        const QString refresh = QStringLiteral("<path d='M19.5 12a7.5 7.5 0 1 1-2.2-5.3'/><path d='M17.8 2.8v4.4h-4.4'/>");
        QHash<QString, QString> g;
        g.insert(QStringLiteral("pause"), QStringLiteral("<path d='M9 5.5v13M15 5.5v13'/>"));
        g.insert(QStringLiteral("play"), QStringLiteral("<path d='M8 4.8v14.4L19 12z' fill='currentColor'/>"));
        g.insert(QStringLiteral("stop"), QStringLiteral("<rect x='6' y='6' width='12' height='12' rx='1.5' fill='currentColor'/>"));
        g.insert(QStringLiteral("clock"), QStringLiteral("<circle cx='12' cy='12' r='9.2'/><path d='M12 6.5V12l3.8 2.4'/>"));
        g.insert(QStringLiteral("gear"), gear);
        g.insert(QStringLiteral("gearshape"), gear);
        // Needs its own entry because body() has no rule for a number at the end of a name;
        // without it gearshape.2 would have no drawing.
        g.insert(QStringLiteral("gearshape.2"), gear);
        g.insert(
            QStringLiteral("folder"),
            QStringLiteral("<path d='M2.8 6.2v12.6a1 1 0 0 0 1 1h16.4a1 1 0 0 0 1-1V8.6a1 1 0 0 0-1-1h-8.4l-2-2.4H3.8a1 1 0 0 0-1 1z'/>"));
        g.insert(QStringLiteral("calendar"),
                 QStringLiteral("<rect x='3.2' y='4.8' width='17.6' height='16' rx='2'/><path d='M3.2 9.4h17.6M8 2.8v4M16 2.8v4'/>"));
        g.insert(QStringLiteral("trash"),
                 QStringLiteral("<path d='M3.8 6.4h16.4M9.2 6.4V3.6h5.6v2.8M5.8 6.4l1 14.6h10.4l1-14.6M10 10.2v7M14 10.2v7'/>"));
        g.insert(QStringLiteral("pencil"),
                 QStringLiteral("<path d='M4 20l1.1-4.4L16.2 4.5l3.3 3.3L8.4 18.9z'/><path d='M14 6.7l3.3 3.3'/>"));
        g.insert(QStringLiteral("text.cursor"), QStringLiteral("<path d='M9 3.5h2.2a.8.8 0 0 1 .8.8v15.4a.8.8 0 0 1-.8.8H9M15 "
                                                               "3.5h-2.2a.8.8 0 0 0-.8.8M15 20.5h-2.2a.8.8 0 0 1-.8-.8M9.5 12h5'/>"));
        g.insert(QStringLiteral("eye"),
                 QStringLiteral("<path d='M2 12s3.6-6.6 10-6.6S22 12 22 12s-3.6 6.6-10 6.6S2 12 2 12z'/><circle cx='12' cy='12' r='3'/>"));
        g.insert(QStringLiteral("info"),
                 QStringLiteral("<path d='M12 10.5v8M10 18.5h4M10.2 10.5H12'/><circle cx='12' cy='6' r='1.2' fill='currentColor'/>"));
        g.insert(QStringLiteral("envelope"),
                 QStringLiteral("<rect x='2.8' y='5.5' width='18.4' height='13' rx='1.6'/><path d='M3.4 6.4L12 13l8.6-6.6'/>"));
        g.insert(QStringLiteral("minus"), QStringLiteral("<path d='M5.5 12h13'/>"));
        g.insert(QStringLiteral("plus"), QStringLiteral("<path d='M12 4.5v15M4.5 12h15'/>"));
        g.insert(QStringLiteral("ellipsis"),
                 QStringLiteral("<circle cx='5.5' cy='12' r='1.6' fill='currentColor'/><circle cx='12' cy='12' r='1.6' "
                                "fill='currentColor'/><circle cx='18.5' cy='12' r='1.6' fill='currentColor'/>"));
        g.insert(QStringLiteral("list.bullet"),
                 QStringLiteral("<path d='M9 6.5h11M9 12h11M9 17.5h11'/><circle cx='4.8' cy='6.5' r='1.2' fill='currentColor'/><circle "
                                "cx='4.8' cy='12' r='1.2' fill='currentColor'/><circle cx='4.8' cy='17.5' r='1.2' fill='currentColor'/>"));
        g.insert(QStringLiteral("list.bullet.rectangle"),
                 QStringLiteral("<rect x='2.6' y='3.8' width='18.8' height='16.4' rx='2'/><path d='M10 8.5h7.5M10 12h7.5M10 "
                                "15.5h7.5'/><circle cx='6.8' cy='8.5' r='1' fill='currentColor'/><circle cx='6.8' cy='12' r='1' "
                                "fill='currentColor'/><circle cx='6.8' cy='15.5' r='1' fill='currentColor'/>"));
        g.insert(QStringLiteral("list.star"),
                 QStringLiteral("<path d='M11 6.5h9.5M11 12h9.5M11 17.5h9.5'/><path d='M5.5 3.6l1 2 2.2.3-1.6 1.5.4 2.2-2-1-2 1 "
                                ".4-2.2-1.6-1.5 2.2-.3z' fill='currentColor'/><circle cx='5.5' cy='13.5' r='1' "
                                "fill='currentColor'/><circle cx='5.5' cy='18' r='1' fill='currentColor'/>"));
        g.insert(QStringLiteral("star"),
                 QStringLiteral("<path d='M12 3l2.7 5.6 6.1.9-4.4 4.3 1 6.1L12 17l-5.4 2.9 1-6.1-4.4-4.3 6.1-.9z'/>"));
        g.insert(QStringLiteral("doc"), document);
        g.insert(QStringLiteral("document"), document);
        // The lines run from x 9 to 15, which keeps them inside the page outline they are added
        // to.
        g.insert(QStringLiteral("doc.text"), document + QStringLiteral("<path d='M9 12h6M9 15h6M9 18h4'/>"));
        g.insert(QStringLiteral("doc.zipper"),
                 document + QStringLiteral("<path d='M11 4v2M12 7v2M11 10v2M12 13v2'/><rect x='10' y='16' width='3' height='3'/>"));
        // Outlines hide nothing behind them, so the rear page is drawn only as the left and top
        // edges that stick out from behind the front one.
        g.insert(QStringLiteral("document.on.document"),
                 QStringLiteral("<path d='M8 6.5h7.5l3.7 3.7V21.2H8z'/><path d='M5 17.5V2.8h7.5'/>"));
        // Again only the visible part of the rear square is drawn. The plus is centred in the
        // front square: 7.5 + 13.5 / 2 = 14.25.
        g.insert(QStringLiteral("plus.square.on.square"), QStringLiteral("<rect x='7.5' y='7.5' width='13.5' height='13.5' rx='2'/><path "
                                                                         "d='M4.5 16.5H3V3h13.5v1.5M14.25 10.5v7.5M10.5 14.25H18'/>"));
        g.insert(QStringLiteral("square"), QStringLiteral("<rect x='3.5' y='3.5' width='17' height='17' rx='2.5'/>"));
        g.insert(
            QStringLiteral("tray"),
            QStringLiteral("<path d='M3 13.5l2.5-8h13l2.5 8v6.2a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1z'/><path d='M3 13.5h5l1 2.5h6l1-2.5h5'/>"));
        // Unlike the plain tray, this one has no upper edge, which leaves the space open for the
        // arrow. Its tip ends at y 12, above the dip in the tray at y 16.
        g.insert(QStringLiteral("tray.and.arrow.down"),
                 QStringLiteral("<path d='M3 13.5v6.2a1 1 0 0 0 1 1h16a1 1 0 0 0 1-1v-6.2M3 13.5h5l1 2.5h6l1-2.5h5'/><path d='M12 "
                                "2.8v9M8.5 8.5l3.5 3.5 3.5-3.5'/>"));
        g.insert(QStringLiteral("tray.and.arrow.up"), QStringLiteral("<path d='M3 13.5v6.2a1 1 0 0 0 1 1h16a1 1 0 0 0 1-1v-6.2M3 13.5h5l1 "
                                                                     "2.5h6l1-2.5h5'/><path d='M12 12V3M8.5 6.5L12 3l3.5 3.5'/>"));
        g.insert(QStringLiteral("arrow.up.arrow.down"),
                 QStringLiteral("<path d='M7.5 20V4M4 7.5L7.5 4 11 7.5M16.5 4v16M13 16.5l3.5 3.5 3.5-3.5'/>"));
        g.insert(QStringLiteral("arrow.forward"), QStringLiteral("<path d='M4 12h15.5M13.5 6l6 6-6 6'/>"));
        g.insert(QStringLiteral("arrow.forward.folder"),
                 QStringLiteral("<path d='M2.8 6.2v12.6a1 1 0 0 0 1 1h16.4a1 1 0 0 0 1-1V8.6a1 1 0 0 0-1-1h-8.4l-2-2.4H3.8a1 1 0 0 0-1 "
                                "1z'/><path d='M8 13.5h8M13 10.5l3 3-3 3'/>"));
        g.insert(QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90"), refresh);
        g.insert(QStringLiteral("arrow.triangle.2.circlepath"), refresh);
        g.insert(QStringLiteral("arrow.clockwise"), refresh);
        g.insert(QStringLiteral("dollarsign"), QStringLiteral("<path d='M16.5 7.5c-.6-1.6-2.3-2.6-4.5-2.6-2.6 0-4.3 1.3-4.3 3.2 0 4.3 9 "
                                                              "2.5 9 7 0 2-1.9 3.5-4.7 3.5-2.4 0-4.2-1.1-4.8-2.9M12 2.5v19'/>"));
        g.insert(QStringLiteral("safari"), QStringLiteral("<circle cx='12' cy='12' r='9.3'/><path d='M16 8l-2.6 5.4L8 16l2.6-5.4z'/>"));
        g.insert(
            QStringLiteral("shippingbox"),
            QStringLiteral(
                "<path d='M12 2.8l8.5 4.4v9.6L12 21.2l-8.5-4.4V7.2z'/><path d='M3.5 7.2L12 11.6l8.5-4.4M12 11.6v9.6M7.8 5l8.5 4.4'/>"));
        g.insert(QStringLiteral("archivebox"), QStringLiteral("<rect x='2.8' y='4' width='18.4' height='4.5' rx='1'/><path d='M4.2 "
                                                              "8.5v10.7a1 1 0 0 0 1 1h13.6a1 1 0 0 0 1-1V8.5M9.5 12h5'/>"));
        g.insert(QStringLiteral("cloud"),
                 QStringLiteral("<path d='M7 19h10.5a4.5 4.5 0 0 0 .6-9 6 6 0 0 0-11.5 1.6A3.8 3.8 0 0 0 7 19z'/>"));
        g.insert(QStringLiteral("nosign"), QStringLiteral("<circle cx='12' cy='12' r='9.2'/><path d='M5.5 5.5l13 13'/>"));
        g.insert(QStringLiteral("switch.2"), QStringLiteral("<path d='M3.5 7.5h9M17 7.5h3.5M3.5 16.5H7M11.5 16.5h9'/><circle cx='14.8' "
                                                            "cy='7.5' r='2.3'/><circle cx='9.2' cy='16.5' r='2.3'/>"));
        g.insert(QStringLiteral("timeline.orientation.horizontal"),
                 QStringLiteral("<path d='M3 12h18'/><rect x='4.5' y='7' width='5' height='3' rx='.8'/><rect x='11' y='14' width='8' "
                                "height='3' rx='.8'/>"));
        g.insert(QStringLiteral("timeline.orientation.vertical"),
                 QStringLiteral("<path d='M12 3v18'/><rect x='7' y='4.5' width='3' height='5' rx='.8'/><rect x='14' y='11' width='3' "
                                "height='8' rx='.8'/>"));
        g.insert(QStringLiteral("image"), QStringLiteral("<rect x='2.8' y='4.5' width='18.4' height='15' rx='2'/><circle cx='8.5' cy='9.5' "
                                                         "r='1.7'/><path d='M3.5 17.5l5-5 4 4 3-3 5 5'/>"));
        // Copies the entry inserted just above, so it has to stay after it. Before that insertion
        // value() would return an empty string, and photo would then be found in the table as a
        // blank drawing.
        g.insert(QStringLiteral("photo"), g.value(QStringLiteral("image")));
        g.insert(QStringLiteral("bell"),
                 QStringLiteral("<path d='M6 16.5V11a6 6 0 0 1 12 0v5.5l1.8 2H4.2z'/><path d='M10 20.5a2 2 0 0 0 4 0'/>"));
        g.insert(QStringLiteral("lock.shield"),
                 QStringLiteral("<path d='M12 2.8l7.5 3v6c0 4.6-3.2 8-7.5 9.4-4.3-1.4-7.5-4.8-7.5-9.4v-6z'/><rect x='9' y='11' width='6' "
                                "height='5' rx='.8'/><path d='M10 11V9.6a2 2 0 0 1 4 0V11'/>"));
        g.insert(
            QStringLiteral("network"),
            QStringLiteral(
                "<circle cx='12' cy='12' r='9.2'/><path d='M2.8 12h18.4M12 2.8c-4.6 5-4.6 13.4 0 18.4M12 2.8c4.6 5 4.6 13.4 0 18.4'/>"));
        // The sides end at y 18.2 and the bottom curve drops 3 further to 21.2, matching the
        // vertical radius of the top ellipse. The rear half of the bottom is left out because it
        // would show through.
        g.insert(
            QStringLiteral("cylinder"),
            QStringLiteral("<ellipse cx='12' cy='5.8' rx='7.5' ry='3'/><path d='M4.5 5.8v12.4c0 1.7 3.4 3 7.5 3s7.5-1.3 7.5-3V5.8'/>"));
        g.insert(QStringLiteral("curlybraces"),
                 QStringLiteral("<path d='M8.5 3.5c-2 0-2.8 1-2.8 2.8v3c0 1.5-.8 2.7-2.2 2.7 1.4 0 2.2 1.2 2.2 2.7v3c0 1.8.8 2.8 2.8 "
                                "2.8M15.5 3.5c2 0 2.8 1 2.8 2.8v3c0 1.5.8 2.7 2.2 2.7-1.4 0-2.2 1.2-2.2 2.7v3c0 1.8-.8 2.8-2.8 2.8'/>"));
        g.insert(QStringLiteral("chart.line.uptrend.xyaxis"),
                 QStringLiteral("<path d='M3.5 3v17.5H21'/><path d='M6.5 16l4-5 3.5 3 6-7.5'/>"));
        g.insert(QStringLiteral("tablecells"),
                 QStringLiteral(
                     "<rect x='2.8' y='4' width='18.4' height='16' rx='1.6'/><path d='M2.8 9.3h18.4M2.8 14.6h18.4M9 4v16M15 4v16'/>"));
        g.insert(QStringLiteral("antenna.radiowaves.left.and.right"),
                 QStringLiteral("<circle cx='12' cy='10' r='1.6'/><path d='M12 11.6V21M8.2 6.2a5.4 5.4 0 0 0 0 7.6M15.8 6.2a5.4 5.4 0 0 1 "
                                "0 7.6M5.2 3.2a9.6 9.6 0 0 0 0 13.6M18.8 3.2a9.6 9.6 0 0 1 0 13.6'/>"));
        g.insert(QStringLiteral("applescript"), QStringLiteral("<path d='M7 3.5h10v17H7z'/><path d='M10 8h4M10 11.5h4M10 15h2.5'/>"));
        g.insert(QStringLiteral("waveform.path.ecg"), QStringLiteral("<path d='M2.5 12h4l2-5 3.5 10 3-7 1.5 2h5'/>"));
        // The large-arc flag makes the first shape the three-quarter piece around (11, 13). The
        // quarter has its corner at (14, 10), 3 units right and up, so it looks pulled out.
        g.insert(QStringLiteral("chart.pie"),
                 QStringLiteral("<path d='M11 4.2a8.3 8.3 0 1 0 8.8 8.8H11z'/><path d='M14 2.8v7.2h7.2a7.2 7.2 0 0 0-7.2-7.2z'/>"));
        g.insert(QStringLiteral("doc.plaintext"), document + QStringLiteral("<path d='M8.8 11h6.4M8.8 14h6.4M8.8 17h4.4'/>"));
        const QString person = QStringLiteral("<circle cx='12' cy='8' r='3.6'/><path d='M4.8 20.2c.6-4 3.4-6 7.2-6s6.6 2 7.2 6'/>");
        g.insert(QStringLiteral("person"), person);
        g.insert(QStringLiteral("person.2"),
                 QStringLiteral("<circle cx='9' cy='8.4' r='3.2'/><path d='M2.8 19.8c.5-3.6 2.9-5.4 6.2-5.4s5.7 1.8 6.2 5.4'/>"
                                "<circle cx='16.4' cy='7.6' r='2.7'/><path d='M16.6 13.2c2.6.2 4.3 1.9 4.7 5'/>"));
        g.insert(
            QStringLiteral("exclamationmark.triangle"),
            QStringLiteral("<path d='M12 3.5L21.5 20h-19z'/><path d='M12 9.5v5'/><circle cx='12' cy='17.2' r='1' fill='currentColor'/>"));
        g.insert(QStringLiteral("laptopcomputer"),
                 QStringLiteral("<rect x='4.5' y='5' width='15' height='10.5' rx='1.2'/><path d='M2.5 18.8h19'/>"));
        g.insert(QStringLiteral("puzzlepiece"), QStringLiteral("<path d='M4 8h4a2 2 0 1 1 4 0h4v4a2 2 0 1 1 0 4v4H4v-4a2 2 0 1 0 0-4z'/>"));
        g.insert(QStringLiteral("square.and.arrow.up"),
                 QStringLiteral("<path d='M8.5 9.5H6v11h12v-11h-2.5'/><path d='M12 3v11M8.5 6.5L12 3l3.5 3.5'/>"));
        // The dial is centred at y 13.5 instead of 12, so its top is at 6 and the button at 2.8
        // fits above it.
        g.insert(QStringLiteral("timer"),
                 QStringLiteral("<circle cx='12' cy='13.5' r='7.5'/><path d='M12 13.5V9.2M10 2.8h4M18.2 6.4l1.4-1.4'/>"));
        // The sync pane's pictures.
        g.insert(QStringLiteral("syncPreferences_sync-template"), refresh);
        g.insert(QStringLiteral("syncPreferences_user-template"), person);
        return g;
    }();
    return glyphs;
}

// Shrinks a fragment and then moves it: a point p lands at p × scale + offset, since the rightmost
// transform applies first. With scale 0.5 and offset 12, the grid 0 to 24 becomes 12 to 24, and a
// stroke width of 1.8 / 0.5 = 3.6 is drawn as 1.8 again. body is substituted last, so its text is
// not searched for placeholders by the other arg() calls.
QString scaled(const QString &body, double scale, double x, double y)
{
    // Strokes keep their width when a glyph is drawn smaller.
    return QStringLiteral("<g transform='translate(%1 %2) scale(%3)' stroke-width='%4'>%5</g>")
        .arg(x)
        .arg(y)
        .arg(scale)
        .arg(kStrokeWidth / scale)
        .arg(body);
}

// Returns the fragment for a name, or nullopt if some part of it is unknown. The endings are
// tested on the whole name before a badge in the middle is looked for, so the last suffix is the
// outermost: folder.badge.plus.circle is a circle around the badged folder, not a folder with a
// circled plus.
std::optional<QString> body(const QString &name, int depth = 0)
{
    // Limits the recursion for long names. Depths 0 to 4 are accepted, so a base glyph can carry
    // four nested modifiers and a fifth gives nullopt. The empty test catches what is left of a
    // name that is nothing but a suffix, such as .fill.
    if (depth > 4 || name.isEmpty())
        return std::nullopt;
    const auto &glyphs = baseGlyphs();
    // The exact match comes first because many table names contain dots themselves. It is also
    // where a successful recursion ends: person.2.fill loses its suffix below, and person.2 is
    // then found here.
    if (auto found = glyphs.constFind(name); found != glyphs.constEnd())
        return *found;

    static const QString fill = QStringLiteral(".fill");
    static const QString slash = QStringLiteral(".slash");
    static const QString circle = QStringLiteral(".circle");
    static const QString badgeOnly = QStringLiteral(".badge");
    static const QString badge = QStringLiteral(".badge.");
    if (name.endsWith(fill))
        return body(name.chopped(fill.size()), depth + 1);
    // The stroke is appended after the inner drawing, so it lies on top, running from (3.5, 3.5)
    // to (20.5, 20.5). It is not scaled, and the inner glyph keeps its full size.
    if (name.endsWith(slash)) {
        const auto inner = body(name.chopped(slash.size()), depth + 1);
        if (!inner)
            return std::nullopt;
        return *inner + QStringLiteral("<path d='M3.5 3.5l17 17'/>");
    }
    if (name.endsWith(circle)) {
        const auto inner = body(name.chopped(circle.size()), depth + 1);
        if (!inner)
            return std::nullopt;
        // The offset 12 - 12 × 0.55 = 5.4 keeps the middle in place: 12 × 0.55 + 5.4 = 12. The
        // inner glyph then covers 5.4 to 18.6 in each direction, within the ring of radius 9.5.
        return QStringLiteral("<circle cx='12' cy='12' r='9.5'/>") + scaled(*inner, 0.55, 12 - 12 * 0.55, 12 - 12 * 0.55);
    }
    if (name.endsWith(badgeOnly)) {
        const auto inner = body(name.chopped(badgeOnly.size()), depth + 1);
        if (!inner)
            return std::nullopt;
        // At 0.85 the grid is 20.4 units high, and moving it down by 3.6 puts its lower edge back
        // at 24. The space gained at the top right takes the dot, which spans x 16 to 22 and y 2
        // to 8.
        return scaled(*inner, 0.85, 0, 3.6) + QStringLiteral("<circle cx='19' cy='5' r='3' fill='currentColor'/>");
    }
    // Splits at the first badge marker, so a mark may have a badge of its own. For
    // folder.badge.gear the folder shrinks to 0 to 18.72 and the gear goes into 12 to 24, with
    // some overlap between them. A marker at position 0 has no base and is not accepted; an empty
    // mark fails in the recursive call.
    if (const qsizetype at = name.indexOf(badge); at > 0) {
        const auto base = body(name.left(at), depth + 1);
        const auto mark = body(name.mid(at + badge.size()), depth + 1);
        if (!base || !mark)
            return std::nullopt;
        return scaled(*base, 0.78, 0, 0) + scaled(*mark, 0.5, 12, 12);
    }
    // One or two digits, a dot and a non-empty rest. The Unicode option lets digits of other
    // scripts match too, and a three-digit number does not match at all.
    static const QRegularExpression numbered(QStringLiteral("^(\\d{1,2})\\.(.+)$"), QRegularExpression::UseUnicodePropertiesOption);
    if (const auto match = numbered.match(name); match.hasMatch()) {
        const auto base = body(match.captured(2), depth + 1);
        if (!base)
            return std::nullopt;
        // For 7.calendar the calendar is drawn first and the 7 is centred at x 12 over its lower
        // part. The text turns the stroke off and sets a fill because it would otherwise inherit
        // the group's outline style and be hard to read at this size. arg() applies to the text
        // element alone, not to the base fragment.
        return *base
               + QStringLiteral("<text x='12' y='18.6' font-family='sans-serif' font-size='8.5' font-weight='bold' "
                                "text-anchor='middle' fill='currentColor' stroke='none'>%1</text>")
                     .arg(match.captured(1));
    }
    return std::nullopt;
}

// Makes a complete document of a finished fragment. Call it once per drawing and not on parts,
// since the result has its own root element. The colour has to stay spelled currentColor, because
// SymbolIconEngine replaces exactly that text. The content goes in last, after the stroke width,
// so that arg() does not search it for placeholders.
QString document(const QString &content)
{
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' version='1.2' baseProfile='tiny' viewBox='0 0 24 24' "
                          "width='24' height='24'><g fill='none' stroke='currentColor' stroke-width='%1' "
                          "stroke-linecap='round' stroke-linejoin='round'>%2</g></svg>")
        .arg(kStrokeWidth)
        .arg(content);
}

} // namespace

// Does not fall back to genericSvg(), so the caller can tell an unknown name from a drawn one.
std::optional<QString> SymbolGlyphs::svg(const QString &name)
{
    const auto content = body(name);
    if (!content)
        return std::nullopt;
    return document(*content);
}

// Bypasses the name lookup and therefore has no failure case.
QString SymbolGlyphs::genericSvg()
{
    return document(
        QStringLiteral("<rect x='4' y='4' width='16' height='16' rx='3.5'/><circle cx='12' cy='12' r='2' fill='currentColor'/>"));
}

} // namespace Platform
