#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The command line of one of the project's tools. Each option is declared
// once, with the name of its value, its help and the check that takes its
// value; the help, the parser's messages and the man page's list agree
// because they come from the one declaration. Every tool has -h/--help
// (usage on stdout, status 0) and --version ("<tool> <version>", status 0).
// A fault of the command line is told in one line on stderr, "<tool>:
// <what>", with status 2; a fault of the work is the tool's, with status 1.
class CommandLine {
public:
    static constexpr int kFailed = 1;   // the work could not be done
    static constexpr int kBadUsage = 2; // an unknown option, a missing or bad value

    // Takes an option's or an operand's value: "" when taken, else why not
    // ("not a whole number from 0 to 2").
    using Take = std::function<std::string(const std::string& value)>;

    // `operands` as the usage line names them ("SAMPLE.ecg"), `about` the
    // help's first paragraphs. The help wraps every text at 79 columns;
    // paragraphs are apart by a blank line.
    CommandLine(std::string tool, std::string operands, std::string about);

    // --name VALUE (or --name=VALUE); `take` is called for each occurrence, in
    // the order given, so that a later option overrides an earlier one.
    void Option(std::string name, std::string value, std::string help, Take take);
    // --name without a value.
    void Flag(std::string name, std::string help, std::function<void()> set);
    // The operands in their order; the optional ones after the required.
    void Operand(std::string name, std::string help, Take take, bool required = true);
    // Paragraphs after the list of options (what the tool writes, its exit status).
    void Epilogue(std::string text);

    // Reads the arguments. The status to end with when the run ends here (0
    // after --help or --version, kBadUsage after a fault, told), or nothing
    // for the tool to go on.
    std::optional<int> Parse(int argc, char** argv);

    std::string Help() const;
    const std::string& Tool() const { return m_tool; }
    // "<tool>: <message>" on stderr; returns `status`.
    int Fail(int status, const std::string& message) const;
    // "<tool>: warning: <message>" on stderr.
    void Warn(const std::string& message) const;

    // The takes of the usual values.
    static Take Text(std::string& target); // any value but an empty one
    static Take Whole(int& target, int min, int max);
    static Take Real(double& target, double min, double max);
    static Take Choice(std::string& target, std::vector<std::string> choices);

private:
    struct Declared {
        std::string name;  // without the dashes
        std::string value; // "" for a flag
        std::string help;
        Take take;
        std::function<void()> set;
        bool required = true; // operands
    };
    // Takes the next operand: "", or the fault to tell.
    std::string TakeOperand(const std::string& value, std::size_t& taken);
    // "--name" of the option getopt_long gave `code` for; "" when none.
    std::string NameOf(int code) const;

    std::string m_tool;
    std::string m_operandsSynopsis;
    std::string m_about;
    std::string m_epilogue;
    std::vector<Declared> m_options;
    std::vector<Declared> m_operands;
};
