#pragma once

#include <string>

#include "platform/UserReporter.h"

// The program's messages in a tool whose user reads one line: each question
// answered as on a terminal (No, Cancel), nothing shown, the last message
// kept on one line for the tool to tell when it fails. Installed for the
// life of the object.
class QuietReporter : public UserReporter {
public:
    QuietReporter() : m_previous(SetReporter(this)) {}
    ~QuietReporter() override { SetReporter(m_previous); }
    QuietReporter(const QuietReporter&) = delete;
    QuietReporter& operator=(const QuietReporter&) = delete;

    int Report(const std::string& text, const std::string& title, int buttonSet) override;
    // The last message, its lines joined; empty when there was none.
    const std::string& Last() const { return m_last; }
    // A message on one line: its line breaks as single spaces, none at its end.
    static std::string OneLine(const std::string& text);

private:
    UserReporter* m_previous;
    std::string m_last;
};
