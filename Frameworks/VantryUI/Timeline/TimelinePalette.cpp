/*
 * Maps a widget's palette to the timeline's colours and picks an element's fill from them. The
 * selection and highlight washes are made translucent when the palette is read, so that what was
 * painted below them stays visible. The fill takes an element's own colour first, then falls back
 * by kind, and fades last, so the fade applies whichever way the colour was found.
 */
#include "Frameworks/VantryUI/Timeline/TimelinePalette.h"

#include "Frameworks/VantryUI/Timeline/TimelineElement.h"

#include <QHash>

namespace VantryUI {

TimelinePalette TimelinePalette::from(const QPalette &palette)
{
    TimelinePalette p;
    p.background = palette.color(QPalette::Base);
    p.rowBackground = palette.color(QPalette::AlternateBase);
    p.grid = palette.color(QPalette::Mid);
    p.text = palette.color(QPalette::Text);
    p.secondaryText = palette.color(QPalette::PlaceholderText);
    p.selection = palette.color(QPalette::Highlight);
    p.selection.setAlphaF(0.25);
    p.selectionBorder = palette.color(QPalette::Highlight);
    p.highlight = palette.color(QPalette::Highlight);
    p.highlight.setAlphaF(0.12);
    p.hover = palette.color(QPalette::Text);
    p.currentTime = QColor(0xe5, 0x3e, 0x30);
    p.taskActivity = QColor(0x8a, 0x8f, 0x98);
    p.appActivity = QColor(0x9d, 0xa9, 0xb8);
    p.calendarEvent = QColor(0x6f, 0x9b, 0xd1);
    p.integrationEvent = QColor(0xa3, 0x86, 0xc9);
    return p;
}

QColor TimelinePalette::fill(const AlignedTimelineElement &element) const
{
    QColor color;
    // An rgb of 0 means that no colour was found, which includes fully transparent black.
    if (element.rgb)
        color = QColor::fromRgba(element.rgb);
    else {
        switch (element.element.kind()) {
        case TimelineElement::Kind::appActivity: {
            // Unassigned activities keep one muted hue per application, so apps stay apart.
            const auto id = element.element.appActivity()->activity.applicationID.rawValue;
            // The remainder is taken before the cast, so a hash too large for an int still gives a
            // hue from 0 to 359: 725 becomes 5. Two applications can share a hue.
            color = QColor::fromHsv(int(qHash(id) % 360), 60, 200);
            break;
        }
        case TimelineElement::Kind::taskActivity:
        case TimelineElement::Kind::batchTaskPreview:
            color = taskActivity;
            break;
        case TimelineElement::Kind::calendarEvent:
            color = calendarEvent;
            break;
        case TimelineElement::Kind::integrationEvent:
            color = integrationEvent;
            break;
        }
    }
    // Multiplies the alpha rather than setting it, so a colour at 0.5 fades to 0.125.
    if (element.dimmed)
        color.setAlphaF(color.alphaF() * dimmedOpacity);
    return color;
}

} // namespace VantryUI
