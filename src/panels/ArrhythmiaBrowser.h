#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/CArrhythmia.h"
#include "data/RecordingUnits.h"
#include "panels/ThumbnailSelection.h"

class CBeatList;
class CPage;

// What the arrhythmia viewer browses and edits, without its window: its own
// copy of the events of the twelve types, the event shown per type, the
// selection of events of the type shown, the names and print labels, the
// marks for the Arrhythmia Disclosure report, and the moves of events to
// another type or to Normal or Noise, which change the event table in step
// with the copy.
class ArrhythmiaBrowser {
public:
    static constexpr int kTypes = CArrhythmia::kTypes;
    static constexpr int kCapacity = CArrhythmia::kMaxEvents;
    static constexpr int kToNormal = CArrhythmia::kToNormal;
    static constexpr int kToNoise = CArrhythmia::kToNoise;
    // Names slots 0..13 are the types' own, then Normal and Noise; the user's
    // print labels follow from slot 14. These names are what marked events
    // are stored under in the test document.
    static constexpr int kFixedNames = 14;

    // Copies the events of `table`; the user's print labels follow the fixed
    // names. Shows the first event of Isolated VE when it has any, else of the
    // lowest type holding events.
    void Load(const CArrhythmia& table, const std::vector<std::string>& userLabels = {});

    // ---- What is shown --------------------------------------------------
    bool HasEvents() const { return m_hasEvents; }
    int Type() const { return m_type; }
    int Count(int type) const;
    // The event shown of `type` (of the type shown without it).
    int Index(int type) const;
    int Index() const { return Index(m_type); }
    const std::vector<int>& Starts(int type) const { return m_starts[Holds(type) ? type : 0]; }
    const std::vector<int>& Durations(int type) const { return m_durations[Holds(type) ? type : 0]; }
    int CurrentStart() const;
    int CurrentDuration() const;
    const std::vector<std::string>& Names() const { return m_names; }
    int UserLabelCount() const { return static_cast<int>(m_names.size()) - kFixedNames; }
    bool MovedAny() const { return m_movedAny; }
    // Beats were relabelled Normal or Noise by a move.
    bool RelabelledBeats() const { return m_relabelledBeats; }

    // ---- Browsing ---------------------------------------------------------
    // Shows `type` from its first event with nothing selected; false (no
    // change) when it holds no events or is shown already.
    bool SelectType(int type);
    void NextEvent();
    void PreviousEvent();
    // The scroll bar's thumb: the event shown, held within the type.
    void ShowEvent(int index);

    // The strip of an event: it starts half its duration before the event's
    // middle less 4 seconds (not before the recording), the event lies at
    // `offset` in it, and its heart rate is that of trend record `hrRecord`.
    struct Strip {
        int start = 0;
        int offset = 0;
        int hrRecord = 0;
    };
    static Strip StripOf(int startSample, int durationSamples);
    Strip CurrentStrip() const { return StripOf(CurrentStart(), CurrentDuration()); }
    // "Pause time h:mm:ss Hrs." of the pause shown; empty for the other types.
    std::string PauseText() const;
    static std::string PauseText(int durationSamples);

    // ---- Selection of events of the type shown ----------------------------
    // A left click acts on the event shown: plain clears the selection, Shift
    // selects from the anchor (or the first event) to it, Ctrl turns it over.
    void ClickEvent(ThumbnailClick click);
    void SelectAll(bool on);
    void ClearSelection();
    bool IsSelected(int index) const { return m_selection.IsSelected(index); }
    bool IsCurrentSelected() const { return IsSelected(Index()); }
    int SelectedCount() const { return m_selection.SelectedCount(); }
    int Anchor() const { return m_selection.Anchor(); }
    // What a move acts on: the selected events in index order, or the event
    // shown when nothing is selected.
    std::vector<int> EventsToMove() const;

    // ---- Marks for printing (Arrhythmia Disclosure entries) ------------------
    // The entry of event `index` of the type shown, -1 when it is not marked.
    int FindMark(CPage& pages, int index) const;
    int FindCurrentMark(CPage& pages) const { return FindMark(pages, Index()); }
    // False, with nothing added, when the list is full.
    bool MarkCurrent(CPage& pages) const;
    void UnmarkCurrent(CPage& pages) const;
    // The label combo's entries: 0 "Change Label", e > 0 the user label in names slot e + 13.
    // The names slot an entry chooses: the type's own name for entry 0, -1 for none.
    int LabelSlotOfEntry(int entry) const;
    // The entry showing `label` among the user labels, else 0.
    int EntryOfLabel(const std::string& label) const;
    // The print label of the marked event shown becomes the choice of combo
    // entry `entry`; nothing when it is not marked or no entry is chosen.
    void SetCurrentPrintLabel(CPage& pages, int entry) const;
    // Whether an event that a move would act on is marked; their entries go
    // when asked (marks of events that stay are kept). Returns how many went.
    bool AnyMoveMarked(CPage& pages) const;
    int RemoveMarksOfMoves(CPage& pages) const;

    // ---- Renaming ---------------------------------------------------------------
    struct RenameResult {
        int moved = 0;
        // A message for the user ("Attention"): the target is full.
        std::string message;
        // The type shown ran empty and another is shown, or none is left.
        bool typeChanged = false;
        // The target (one of the twelve types) now holds events.
        bool targetHoldsEvents = false;
    };
    // Moves the events a move acts on from the type shown to `target` (0..11,
    // kToNormal or kToNoise) in the copy and in `table`, whose beats of events
    // taken to Normal or Noise are relabelled in `beats`. The type shown as
    // target changes nothing.
    RenameResult Rename(int target, CArrhythmia& table, CBeatList* beats);

private:
    static bool Holds(int type) { return type >= 0 && type < kTypes; }
    // Takes one event of the type shown (the first starting where event
    // `index` starts, as the table takes it) to `target`; false when the
    // target is full.
    void MoveOne(int index, int target, CArrhythmia& table, CBeatList* beats);
    // After the type shown ran empty: the next type holding events, cyclically.
    void ShowNextTypeWithEvents();
    void ClampIndex();

    std::vector<std::string> m_names;
    std::array<std::vector<int>, kTypes> m_starts;
    std::array<std::vector<int>, kTypes> m_durations;
    std::array<int, kTypes> m_index{};
    int m_type = 0;
    bool m_hasEvents = false;
    bool m_movedAny = false;
    bool m_relabelledBeats = false;
    ThumbnailSelection m_selection;
};
