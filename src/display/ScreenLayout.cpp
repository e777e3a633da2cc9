/*
 * Maps a screen mode to its layout file and the panes it needs, and converts between layout text
 * and pane fractions. The parser splits the text into trimmed lines, checks the count, then each
 * pane in turn, and stops at the first fault with a message. The writer puts out the same form,
 * count first.
 */
#include "display/ScreenLayout.h"

#include <cmath>
#include <string_view>

#include "platform/Numbers.h"

namespace {

using Pane = std::array<float, 4>;

// Dropping '\r' too lets a file with CRLF line ends parse like one with bare newlines. The result
// is a view into the argument's text and must not outlive it.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string LayoutFileForScreen(int screenMode)
{
    switch (screenMode) {
    case 0:
        return "Idle.cfg";
    case 2:
        return "FullDisclosure.cfg";
    case 3:
    case 4:
    case 5:
        return "Oneminute.cfg";
    case 6:
        return "BeatSelection.cfg";
    case 7:
        return "TemplateClassification.cfg";
    case 8:
        return "TemplateSimilarBeats.cfg";
    case 9:
        return "Review.cfg";
    case 10:
        return "ViewMedians.cfg";
    default:
        return "";
    }
}

int RequiredPaneCount(int screenMode)
{
    switch (screenMode) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return 3;
    case 7:
        return 17;
    case 8:
        return 31;
    case 9:
        return 7;
    case 10:
        return 13;
    default:
        return 1;
    }
}

bool ParseScreenLayout(const std::string& text, int requiredPanes, ScreenLayout& out, std::string& error)
{
    // Blank lines are left out, so they may stand anywhere and pane k is still entry k + 1.
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, end));
        if (!line.empty())
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    int count = 0;
    if (lines.empty() || !ParseInt(lines[0], count)) {
        error = "no pane count";
        return false;
    }
    if (count < 1 || count > kMaxLayoutPanes) {
        error = StrFormat("pane count %d outside 1..%d", count, kMaxLayoutPanes);
        return false;
    }
    if (count < requiredPanes) {
        error = StrFormat("%d panes where the screen needs %d", count, requiredPanes);
        return false;
    }
    // Only a shortfall is refused; lines after the announced panes are ignored.
    if (static_cast<int>(lines.size()) < count + 1) {
        error = StrFormat("%d panes announced, %d given", count, static_cast<int>(lines.size()) - 1);
        return false;
    }
    ScreenLayout layout;
    for (int k = 0; k < count; ++k) {
        std::string_view line = lines[static_cast<std::size_t>(k) + 1];
        Pane pane{};
        for (int f = 0; f < 4; ++f) {
            const auto comma = line.find(',');
            // The first three fields must end at a comma and the fourth must not: "0, 0, 1" fails
            // at its third field, "0, 0, 1, 1, 1" at its fourth. NaN would slip through both range
            // comparisons, hence the finite check.
            if ((f < 3) == (comma == std::string_view::npos) ||
                !ParseFloat(Trim(line.substr(0, comma)), pane[static_cast<std::size_t>(f)]) ||
                !std::isfinite(pane[static_cast<std::size_t>(f)]) ||
                pane[static_cast<std::size_t>(f)] < 0.0f || pane[static_cast<std::size_t>(f)] > 1.0f) {
                error = StrFormat("pane %d: four fractions 0..1 expected", k);
                return false;
            }
            line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
        }
        if (!(pane[0] < pane[2]) || !(pane[1] < pane[3])) {
            error = StrFormat("pane %d is empty", k);
            return false;
        }
        layout.panes.push_back(pane);
    }
    // `out` is written only here, so a refused text leaves the caller's layout as it was.
    out = std::move(layout);
    return true;
}

std::string FormatScreenLayout(const ScreenLayout& layout)
{
    std::string text = StrFormat("%d\n", static_cast<int>(layout.panes.size()));
    // Six significant digits are kept, so a third is read back as 0.333333.
    for (const Pane& p : layout.panes)
        text += StrFormat("%.6g, %.6g, %.6g, %.6g\n", p[0], p[1], p[2], p[3]);
    return text;
}
