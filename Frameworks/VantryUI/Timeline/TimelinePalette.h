#pragma once

#include <QColor>
#include <QPalette>

namespace VantryUI {

struct AlignedTimelineElement;

// The timeline's own colours, from the widget's palette, in one place. Project and calendar
// colours come with the elements.
struct TimelinePalette {
    QColor background;
    QColor rowBackground;
    QColor grid;
    QColor text;
    QColor secondaryText;
    QColor selection;
    QColor selectionBorder;
    QColor highlight;
    QColor hover;
    QColor currentTime;
    QColor taskActivity;
    QColor appActivity;
    QColor calendarEvent;
    QColor integrationEvent;
    double dimmedOpacity = 0.25;

    static TimelinePalette from(const QPalette &palette);
    // An element's fill: its project's colour, else a stable colour of its application, else
    // the colour of its kind; faded when the search excludes it.
    QColor fill(const AlignedTimelineElement &element) const;
};

} // namespace VantryUI
