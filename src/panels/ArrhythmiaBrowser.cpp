/*
 * Browses the events of an arrhythmia table and moves them between types. Load copies starts and
 * durations into parallel lists per type; browsing, selection and marks then work on the type
 * shown, and Rename changes the copy and the caller's table together, event by event. The
 * selection is sized to the type shown, so it is rebuilt whenever that type changes. Marks are
 * looked up by type name and start sample, so marks of events about to move must be dealt with
 * before Rename.
 */
#include "panels/ArrhythmiaBrowser.h"

#include <algorithm>
#include <iterator>

#include "data/CBeatList.h"
#include "data/CPage.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "platform/Numbers.h"

void ArrhythmiaBrowser::Load(const CArrhythmia& table, const std::vector<std::string>& userLabels)
{
    // The order is fixed: Rename indexes this list by target number and FindMark by type number,
    // and the user labels are found by counting on from kFixedNames.
    m_names.assign(std::begin(CArrhythmia::kTypeNames), std::end(CArrhythmia::kTypeNames));
    m_names.emplace_back(BeatClassName(kBeatNormal));
    m_names.emplace_back(BeatClassName(kBeatNoise));
    m_names.insert(m_names.end(), userLabels.begin(), userLabels.end());
    m_hasEvents = false;
    for (int t = 0; t < kTypes; ++t) {
        // The copy calls below get a bare pointer, so the lists are sized first; the clamp keeps a
        // negative count from becoming a huge size.
        const int n = std::clamp(table.GetCount(t), 0, kCapacity);
        m_starts[t].assign(static_cast<std::size_t>(n), 0);
        m_durations[t].assign(static_cast<std::size_t>(n), 0);
        table.CopyStarts(t, m_starts[t].data());
        table.CopyDurations(t, m_durations[t].data());
        m_index[t] = 0;
        m_hasEvents = m_hasEvents || n > 0;
    }
    m_type = 0;
    // Without Isolated VE the loop runs from the highest type down and does not stop at a hit, so
    // the lowest type with events is the last one written. With no events at all, type 0 stays.
    if (Count(CArrhythmia::kIsolatedVe) > 0)
        m_type = CArrhythmia::kIsolatedVe;
    else
        for (int t = kTypes - 1; t >= 0; --t)
            if (Count(t) > 0)
                m_type = t;
    m_movedAny = false;
    m_relabelledBeats = false;
    // Comes after the type is chosen, because the selection takes its capacity from that type's
    // count.
    ClearSelection();
}

int ArrhythmiaBrowser::Count(int type) const
{
    // An unknown type counts as empty, so callers that test the count first are also protected
    // against a bad array index.
    return Holds(type) ? static_cast<int>(m_starts[type].size()) : 0;
}

int ArrhythmiaBrowser::Index(int type) const
{
    return Holds(type) ? m_index[type] : 0;
}

int ArrhythmiaBrowser::CurrentStart() const
{
    return Count(m_type) > 0 ? m_starts[m_type][static_cast<std::size_t>(Index())] : 0;
}

int ArrhythmiaBrowser::CurrentDuration() const
{
    return Count(m_type) > 0 ? m_durations[m_type][static_cast<std::size_t>(Index())] : 0;
}

// ---- Browsing ---------------------------------------------------------------

bool ArrhythmiaBrowser::SelectType(int type)
{
    // Also turns away a type out of range, whose count is 0.
    if (Count(type) <= 0 || type == m_type)
        return false;
    m_type = type;
    m_index[type] = 0;
    ClearSelection();
    return true;
}

void ArrhythmiaBrowser::NextEvent()
{
    ShowEvent(Index() + 1);
}

void ArrhythmiaBrowser::PreviousEvent()
{
    ShowEvent(Index() - 1);
}

void ArrhythmiaBrowser::ShowEvent(int index)
{
    // The inner max keeps the upper bound at 0 for an empty type; std::clamp needs its bounds in
    // order.
    m_index[m_type] = std::clamp(index, 0, std::max(Count(m_type) - 1, 0));
}

void ArrhythmiaBrowser::ClampIndex()
{
    ShowEvent(Index());
}

ArrhythmiaBrowser::Strip ArrhythmiaBrowser::StripOf(int startSample, int durationSamples)
{
    Strip strip;
    // An event near the start of the recording gives a negative value here, so the strip starts at
    // 0 and the event lies left of the middle. An event longer than the strip starts before it, so
    // its offset is held at 0.
    strip.start = std::max(startSample + durationSamples / 2 - kStripSamples / 2, 0);
    strip.offset = std::max(startSample - strip.start, 0);
    // The heart rate is looked up at the end of the strip, not at the event.
    strip.hrRecord = RecordOf(SamplePosition(strip.start) + kStripSamples);
    return strip;
}

std::string ArrhythmiaBrowser::PauseText() const
{
    return m_type == CArrhythmia::kPause && Count(m_type) > 0 ? PauseText(CurrentDuration()) : std::string();
}

std::string ArrhythmiaBrowser::PauseText(int durationSamples)
{
    int hours = 0, minutes = 0, seconds = 0;
    CSettings::SamplesToHms(durationSamples, hours, minutes, seconds);
    return StrFormat("Pause time %d:%02d:%02d Hrs.", hours, minutes, seconds);
}

// ---- Selection ----------------------------------------------------------------

void ArrhythmiaBrowser::ClearSelection()
{
    m_selection = ThumbnailSelection(Count(m_type));
}

void ArrhythmiaBrowser::ClickEvent(ThumbnailClick click)
{
    if (Count(m_type) > 0)
        m_selection.Click(click, Index());
}

void ArrhythmiaBrowser::SelectAll(bool on)
{
    // Clearing first matters: Toggle would otherwise deselect event 0 if it was already selected.
    ClearSelection();
    if (!on || Count(m_type) <= 0)
        return;
    // From the first event, which becomes the anchor, to the last.
    m_selection.Toggle(0);
    m_selection.SelectRange(Count(m_type) - 1);
}

std::vector<int> ArrhythmiaBrowser::EventsToMove() const
{
    std::vector<int> events;
    if (Count(m_type) <= 0)
        return events;
    // Scanning upwards gives ascending indexes, which Rename relies on when it corrects for events
    // already removed.
    for (int i = 0; i < m_selection.Capacity(); ++i)
        if (m_selection.IsSelected(i))
            events.push_back(i);
    if (events.empty())
        events.push_back(Index());
    return events;
}

// ---- Marks ------------------------------------------------------------------------

int ArrhythmiaBrowser::FindMark(CPage& pages, int index) const
{
    if (index < 0 || index >= Count(m_type))
        return -1;
    // The type number doubles as its names slot. Events of one type with the same start sample
    // find the same entry.
    return pages.FindPage(CPage::kArrhythmiaEvent, m_starts[m_type][static_cast<std::size_t>(index)], -1,
                          m_names[static_cast<std::size_t>(m_type)], -1);
}

bool ArrhythmiaBrowser::MarkCurrent(CPage& pages) const
{
    return Count(m_type) > 0 &&
           pages.AddArrhythmiaPage(m_names[static_cast<std::size_t>(m_type)], CurrentStart());
}

void ArrhythmiaBrowser::UnmarkCurrent(CPage& pages) const
{
    const int entry = FindCurrentMark(pages);
    if (entry >= 0)
        pages.RemovePage(entry);
}

int ArrhythmiaBrowser::LabelSlotOfEntry(int entry) const
{
    if (entry == 0)
        return m_type;
    // User labels start at slot 14, so entry 1 gives 1 + 14 - 1 = 14. With two user labels, entry
    // 3 is out of range and gives -1.
    if (entry > 0 && entry <= UserLabelCount())
        return entry + kFixedNames - 1;
    return -1;
}

int ArrhythmiaBrowser::EntryOfLabel(const std::string& label) const
{
    // The reverse of LabelSlotOfEntry: slot 15 gives entry 2. The first of two equal labels wins.
    for (int slot = kFixedNames; slot < static_cast<int>(m_names.size()); ++slot)
        if (m_names[static_cast<std::size_t>(slot)] == label)
            return slot - kFixedNames + 1;
    return 0;
}

void ArrhythmiaBrowser::SetCurrentPrintLabel(CPage& pages, int entry) const
{
    const int slot = LabelSlotOfEntry(entry);
    const int mark = FindCurrentMark(pages);
    if (slot >= 0 && mark >= 0)
        pages.SetPrintLabel(mark, m_names[static_cast<std::size_t>(slot)]);
}

bool ArrhythmiaBrowser::AnyMoveMarked(CPage& pages) const
{
    const std::vector<int> events = EventsToMove();
    return std::any_of(events.begin(), events.end(), [&](int i) { return FindMark(pages, i) >= 0; });
}

int ArrhythmiaBrowser::RemoveMarksOfMoves(CPage& pages) const
{
    int removed = 0;
    // The search is repeated after each removal until it finds nothing, so several entries for one
    // event all go and no entry number is used after the list has changed. Call this before
    // Rename: afterwards the moved events are no longer in the type shown and their marks cannot
    // be found from here.
    for (int i : EventsToMove())
        for (int entry = FindMark(pages, i); entry >= 0; entry = FindMark(pages, i)) {
            pages.RemovePage(entry);
            ++removed;
        }
    return removed;
}

// ---- Renaming ------------------------------------------------------------------------

ArrhythmiaBrowser::RenameResult ArrhythmiaBrowser::Rename(int target, CArrhythmia& table, CBeatList* beats)
{
    RenameResult result;
    // A move into the type shown would take events out and put them back
    // elsewhere in the same list: nothing to do.
    if (!m_hasEvents || target == m_type || target < 0 || target > kToNoise)
        return result;
    const bool toType = target < kTypes;
    const bool selection = SelectedCount() > 0;
    // Taken once, before anything moves. For events 3, 5 and 8 the loop below passes 3, 4 and 6,
    // as each removal shifts the rest down.
    const std::vector<int> events = EventsToMove();
    // Normal and Noise hold no list here, so they have room for everything. If the target has two
    // places left and five events are selected, n is 2: the first two move, and the message
    // reports it.
    const int room = toType ? kCapacity - Count(target) : static_cast<int>(events.size());
    const int n = std::min(static_cast<int>(events.size()), room);
    const std::string& name = m_names[static_cast<std::size_t>(target)];
    if (toType && !selection && n < 1)
        result.message = StrFormat(
            "Maximum limit has been reached for %s.\nHence cannot rename the arrhythmia", name.c_str());
    else if (toType && n < static_cast<int>(events.size()))
        result.message =
            StrFormat("Only %d of the arrhythmias selected for editing could be renamed.\nMaximum "
                      "limit has been reached for %s.\nHence cannot rename the remaining",
                      n, name.c_str());
    // Each event removed moves the later ones down by one.
    for (int k = 0; k < n; ++k)
        MoveOne(events[static_cast<std::size_t>(k)] - k, target, table, beats);
    result.moved = n;
    // A single move keeps the anchor while it still stands on an event.
    if (selection)
        ClearSelection();
    else
        m_selection.Resize(Count(m_type));
    result.targetHoldsEvents = toType && Count(target) > 0;
    // The type shown must not stay empty while another holds events.
    if (Count(m_type) == 0) {
        ShowNextTypeWithEvents();
        result.typeChanged = true;
    }
    // Needed last, for whichever type is now shown: moving the last of five events leaves index 4
    // with four events, and it drops to 3.
    ClampIndex();
    return result;
}

// Rename has already limited the number of calls to the room in the target and ruled out the type
// shown as target, so source and target lists differ.
void ArrhythmiaBrowser::MoveOne(int index, int target, CArrhythmia& table, CBeatList* beats)
{
    std::vector<int>& starts = m_starts[m_type];
    std::vector<int>& durations = m_durations[m_type];
    const int start = starts[static_cast<std::size_t>(index)];
    // The table takes the first event of the type starting there: so does the copy.
    const auto first = std::find(starts.begin(), starts.end(), start) - starts.begin();
    const int duration = durations[static_cast<std::size_t>(first)];
    starts.erase(starts.begin() + first);
    durations.erase(durations.begin() + first);
    if (target < kTypes) {
        std::vector<int>& to = m_starts[target];
        // Keeps the target ordered by start, provided it was so already; an equal start goes after
        // those present. Into 100, 300, 500 a start of 300 goes at position 2. The duration takes
        // the same position, since the two lists are matched by index.
        const auto k = std::upper_bound(to.begin(), to.end(), start) - to.begin();
        to.insert(to.begin() + k, start);
        m_durations[target].insert(m_durations[target].begin() + k, duration);
    } else {
        m_relabelledBeats = true;
    }
    // The table identifies the event by start sample and type, not by index, so it needs the type
    // it is leaving.
    table.MoveEvent(start, m_type, target, beats);
    m_movedAny = true;
}

void ArrhythmiaBrowser::ShowNextTypeWithEvents()
{
    // With twelve types, type 10 is followed by 11, then 0, 1 and so on. The last step comes back
    // to the type that ran empty.
    for (int step = 1; step <= kTypes; ++step) {
        const int t = (m_type + step) % kTypes;
        if (Count(t) > 0) {
            m_type = t;
            ClearSelection();
            return;
        }
    }
    // No type has events left; the cleared flag makes further Rename calls return at once.
    m_hasEvents = false;
    ClearSelection();
}
