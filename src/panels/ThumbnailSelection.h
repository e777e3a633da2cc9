#pragma once

#include <vector>

// What a left click on a thumbnail asks for, by the mouse key flags of the
// click: 1 plain, 9 with Ctrl, 5 with Shift; any other combination (Ctrl and
// Shift together among them) asks for nothing.
enum class ThumbnailClick { None, Plain, Ctrl, Shift };
ThumbnailClick ClickOfKeyFlags(unsigned keyFlags);

// The Ctrl and Shift selection of the thumbnails of a screen (templates on the
// classification screen, the beats of one template on the similar-beats
// screen): which items are selected and the anchor a Shift click extends from.
class ThumbnailSelection {
public:
    explicit ThumbnailSelection(int capacity = 0);

    // Room for `capacity` items; those at or past it are dropped, and so is an
    // anchor past the end.
    void Resize(int capacity);
    int Capacity() const { return static_cast<int>(m_selected.size()); }

    bool IsSelected(int index) const;
    int SelectedCount() const { return m_count; }
    // -1 when there is none.
    int Anchor() const { return m_anchor; }

    // Nothing selected, no anchor.
    void Clear();
    // Ctrl click: the item becomes the anchor and turns over; false for an
    // item outside the selection's room (nothing changes).
    bool Toggle(int index);
    // Shift click: only the items from the anchor to `index` (either way
    // round); without an anchor from the first item, which becomes the anchor.
    bool SelectRange(int index);

    // The selected items below `limit` in ascending order; the selection and
    // the anchor are cleared.
    std::vector<int> TakeSelected(int limit);

    // A click on item `index` as the screens take it: a plain click drops the
    // selection and opens the item; Ctrl turns it over, Shift selects the
    // range, and both redraw. `multiSelection` is the view's flag afterwards:
    // on while anything is selected.
    struct ClickResult {
        enum class Action { None, Open, Redraw } action = Action::None;
        bool multiSelection = false;
    };
    ClickResult Click(ThumbnailClick click, int index);

private:
    bool Holds(int index) const { return index >= 0 && index < Capacity(); }

    std::vector<bool> m_selected;
    int m_count = 0;
    int m_anchor = -1;
};
