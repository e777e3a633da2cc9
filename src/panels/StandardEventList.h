#pragma once

class QComboBox;

// The standard-event list box of the review and one-minute panels:
// "Standard Events", then the twelve events of the table in their order.
void FillStandardEventList(QComboBox& combo);
// The list box's width that shows each of those entries whole, as its style
// draws it: any of them may be the one on show.
int StandardEventListWidth(const QComboBox& combo);
