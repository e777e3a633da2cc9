/*
 * Turns declared options, flags and operands into help text and a parser built on getopt_long.
 * Declarations are stored in two lists, and the position in the option list is also the code
 * getopt_long returns, so it leads back to the declaration and its take. All declarations must
 * therefore be made before Parse or Help is called. Parse hands each value to its take in the
 * order given and ends at the first fault with one line on stderr. The takes at the end write to
 * the tool's own variables and answer with a reason when they refuse.
 */
#include "common/CommandLine.h"

#include <cmath>
#include <cstdio>
#include <getopt.h>
#include <utility>

#include "platform/Numbers.h"

namespace {

constexpr int kHelpColumn = 28; // where each option's help begins
constexpr int kWidth = 79;
// Option i gets the code 256 + i, which keeps it apart from 'h', ':', '?' and the 1 that marks an
// operand.
constexpr int kFirstOptionCode = 256; // above every short option's character
constexpr int kVersionCode = kFirstOptionCode - 1;

// `text` wrapped at kWidth for a start at `column`, every line after the
// first that far in.
std::string Wrapped(const std::string& text, std::size_t column)
{
    std::string out;
    std::size_t at = column;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(' ', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(from, end - from);
        // `at > column` means the line already holds a word; the 1 is the space before the next.
        // At 70, a word of 8 ends at 79 and stays, one of 9 wraps. A word wider than the line is
        // never split but stands on its own.
        if (at > column && at + 1 + word.size() > kWidth) {
            out += "\n" + std::string(column, ' ');
            at = column;
        } else if (at > column) {
            out += ' ';
            ++at;
        }
        out += word;
        at += word.size();
        from = end + 1;
    }
    return out;
}

// Paragraphs (apart by a blank line; a line break within one is a space),
// each wrapped at kWidth.
std::string Paragraphs(const std::string& text)
{
    std::string out;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find("\n\n", from);
        if (end == std::string::npos)
            end = text.size();
        std::string paragraph = text.substr(from, end - from);
        // Trailing line breaks would otherwise become spaces at the paragraph's end.
        while (!paragraph.empty() && paragraph.back() == '\n')
            paragraph.pop_back();
        for (char& c : paragraph)
            if (c == '\n')
                c = ' ';
        out += (out.empty() ? "" : "\n") + Wrapped(paragraph, 0) + "\n";
        from = end + 2;
    }
    return out;
}

// One entry of the list: its left part padded to the help's column.
std::string Entry(const std::string& left, const std::string& help)
{
    std::string line = "  " + left;
    // Keeps at least two spaces before the help. "    --channel N" makes 17 characters with the
    // indent and gets 11 more; "    --settings-of TEST.hol" makes 28, so its help starts on the
    // next line.
    if (line.size() + 2 > kHelpColumn)
        line += "\n" + std::string(kHelpColumn, ' ');
    else
        line += std::string(kHelpColumn - line.size(), ' ');
    return line + Wrapped(help, kHelpColumn) + "\n";
}

// Makes an empty value visible in a message; others appear as typed.
std::string Quoted(const std::string& value)
{
    return value.empty() ? "''" : value;
}

} // namespace

CommandLine::CommandLine(std::string tool, std::string operands, std::string about)
    : m_tool(std::move(tool)), m_operandsSynopsis(std::move(operands)), m_about(std::move(about))
{
}

// `value` must not be empty: an empty one marks a flag, and Parse would then call `set`, which is
// not filled here.
void CommandLine::Option(std::string name, std::string value, std::string help, Take take)
{
    m_options.push_back({std::move(name), std::move(value), std::move(help), std::move(take), {}, true});
}

void CommandLine::Flag(std::string name, std::string help, std::function<void()> set)
{
    m_options.push_back({std::move(name), "", std::move(help), {}, std::move(set), true});
}

void CommandLine::Operand(std::string name, std::string help, Take take, bool required)
{
    m_operands.push_back({std::move(name), "", std::move(help), std::move(take), {}, required});
}

void CommandLine::Epilogue(std::string text)
{
    m_epilogue = std::move(text);
}

std::string CommandLine::Help() const
{
    std::string text = "Usage: " + m_tool + " [OPTION]..." +
                       (m_operandsSynopsis.empty() ? "" : " " + m_operandsSynopsis) + "\n" +
                       Paragraphs(m_about);
    if (!m_operands.empty()) {
        text += "\n";
        for (const Declared& d : m_operands)
            text += Entry(d.name, d.help);
    }
    text += "\nOptions:\n";
    for (const Declared& d : m_options)
        text += Entry("    --" + d.name + (d.value.empty() ? "" : " " + d.value), d.help);
    // These two are not in m_options; Parse adds them to its table by hand as well, so a change to
    // one needs the other.
    text += Entry("-h, --help", "print this help and exit");
    text += Entry("    --version", "print the version and exit");
    if (!m_epilogue.empty())
        text += "\n" + Paragraphs(m_epilogue);
    return text;
}

int CommandLine::Fail(int status, const std::string& message) const
{
    std::fprintf(stderr, "%s: %s\n", m_tool.c_str(), message.c_str());
    return status;
}

void CommandLine::Warn(const std::string& message) const
{
    std::fprintf(stderr, "%s: warning: %s\n", m_tool.c_str(), message.c_str());
}

// Codes below 256 belong to no declared option: 'h' is 104 and gives "", while 256 gives the first
// option.
std::string CommandLine::NameOf(int code) const
{
    const int index = code - kFirstOptionCode;
    if (index < 0 || index >= static_cast<int>(m_options.size()))
        return "";
    return "--" + m_options[static_cast<std::size_t>(index)].name;
}

std::string CommandLine::TakeOperand(const std::string& value, std::size_t& taken)
{
    if (taken >= m_operands.size())
        return "unexpected argument " + Quoted(value) + " (see " + m_tool + " --help)";
    // `taken` moves on before the value is checked, which does no harm since a refusal ends the
    // run.
    const Declared& d = m_operands[taken++];
    const std::string reason = d.take(value);
    return reason.empty() ? "" : d.name + " " + Quoted(value) + ": " + reason;
}

std::optional<int> CommandLine::Parse(int argc, char** argv)
{
    // The entries point into the names held by m_options, so that list must not change while the
    // loop below runs.
    std::vector<option> longs;
    for (std::size_t i = 0; i < m_options.size(); ++i)
        longs.push_back({m_options[i].name.c_str(),
                         m_options[i].value.empty() ? no_argument : required_argument, nullptr,
                         kFirstOptionCode + static_cast<int>(i)});
    longs.push_back({"help", no_argument, nullptr, 'h'});
    longs.push_back({"version", no_argument, nullptr, kVersionCode});
    // getopt_long finds the end of the table by this entry of zeros.
    longs.push_back({nullptr, 0, nullptr, 0});

    // "-": operands come in their place among the options, so that the
    // options are taken in the order given; ":": a missing value is told
    // apart from an unknown option. The messages are ours.
    opterr = 0;
    // In glibc 0, unlike 1, makes getopt start afresh, so the leading "-" is read again and Parse
    // can run more than once.
    optind = 0;
    std::size_t taken = 0;
    const std::string see = " (see " + m_tool + " --help)";
    for (;;) {
        int index = -1;
        const int code = getopt_long(argc, argv, "-:h", longs.data(), &index);
        if (code == -1)
            break;
        // optind has already moved past the argument just read, hence the - 1.
        const std::string given = argv[optind - 1];
        if (code == 'h') {
            std::fputs(Help().c_str(), stdout);
            return 0;
        }
        if (code == kVersionCode) {
            std::printf("%s %s\n", m_tool.c_str(), HOLTER_VERSION);
            return 0;
        }
        // With the leading "-" an operand arrives as code 1 with its text in optarg.
        if (code == 1) {
            const std::string fault = TakeOperand(optarg, taken);
            if (!fault.empty())
                return Fail(kBadUsage, fault);
            continue;
        }
        if (code == ':') {
            const std::string name = NameOf(optopt);
            // Only declared long options take a value, so optopt is one of their codes and the
            // index is in range.
            const Declared& d = m_options[static_cast<std::size_t>(optopt - kFirstOptionCode)];
            return Fail(kBadUsage, name + " needs a value (" + d.value + ")" + see);
        }
        if (code == '?') {
            // For a flag written with a value, as in --records=yes, optopt holds the flag's code
            // and so has a name. For an unknown short option it is the character, for an unknown
            // long one 0.
            if (!NameOf(optopt).empty())
                return Fail(kBadUsage, NameOf(optopt) + " takes no value" + see);
            if (optopt != 0 && given.rfind("--", 0) != 0)
                return Fail(kBadUsage, std::string("unknown option -") + static_cast<char>(optopt) + see);
            // Drops the value: "--foo=3" is told as "--foo". Without a "=" the whole argument is
            // kept.
            return Fail(kBadUsage, "unknown option " + given.substr(0, given.find('=')) + see);
        }
        const Declared& d = m_options[static_cast<std::size_t>(code - kFirstOptionCode)];
        if (d.value.empty()) {
            d.set();
            continue;
        }
        const std::string reason = d.take(optarg);
        // Names the option in full, though getopt_long also accepts a clear abbreviation such as
        // --chan.
        if (!reason.empty())
            return Fail(kBadUsage, "--" + d.name + " " + Quoted(optarg) + ": " + reason);
    }
    // What follows "--".
    for (int i = optind; i < argc; ++i) {
        const std::string fault = TakeOperand(argv[i], taken);
        if (!fault.empty())
            return Fail(kBadUsage, fault);
    }
    // Operands are filled in order, so those from `taken` on got no value; only a required one is
    // a fault.
    for (std::size_t i = taken; i < m_operands.size(); ++i)
        if (m_operands[i].required)
            return Fail(kBadUsage, "missing " + m_operands[i].name + see);
    return std::nullopt;
}

CommandLine::Take CommandLine::Text(std::string& target)
{
    // The target is held by reference here and in the takes below, so the variable must live until
    // Parse has returned.
    return [&target](const std::string& value) -> std::string {
        if (value.empty())
            return "an empty value";
        target = value;
        return "";
    };
}

CommandLine::Take CommandLine::Whole(int& target, int min, int max)
{
    return [&target, min, max](const std::string& value) -> std::string {
        // Read into a local first, so a refused value leaves the target and its default as they
        // were.
        int v = 0;
        if (!ParseInt(value, v) || v < min || v > max)
            return StrFormat("not a whole number from %d to %d", min, max);
        target = v;
        return "";
    };
}

CommandLine::Take CommandLine::Real(double& target, double min, double max)
{
    return [&target, min, max](const std::string& value) -> std::string {
        double v = 0.0;
        // The finite check is needed for NaN, which is neither below min nor above max.
        if (!ParseDouble(value, v) || !std::isfinite(v) || v < min || v > max)
            return StrFormat("not a number from %g to %g", min, max);
        target = v;
        return "";
    };
}

CommandLine::Take CommandLine::Choice(std::string& target, std::vector<std::string> choices)
{
    // The choices are moved into the take, which outlives this call. The list for the message
    // grows during the search and is used only when nothing matched.
    return [&target, choices = std::move(choices)](const std::string& value) -> std::string {
        std::string list;
        for (const std::string& c : choices) {
            if (c == value) {
                target = value;
                return "";
            }
            list += (list.empty() ? "" : ", ") + c;
        }
        return "not one of " + list;
    };
}
