#pragma once

// What the next left click on the view's panes does; set by the panels'
// buttons, None after every screen switch. The values are those the program
// has always used.
enum class InteractionMode : int {
    None = -1,
    PickMinute = 0,
    PickTemplate = 3,
    PickReferenceBeat = 4,
    SimilarBeats = 5,
    PickTrendMinute = 6,
    PickMedianToZoom = 7,
    MarkNoisyPeriod = 9,
    PickMedianToEdit = 10,
    RrCaliper = 11,
    StripMarking = 12,
};
