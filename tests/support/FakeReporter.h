#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/UserReporter.h"

namespace testsupport {

// Records every message and answers from a queue (OK when it is empty).
// Installs itself for its lifetime.
class FakeReporter : public UserReporter {
public:
    struct Message {
        std::string text;
        std::string title;
        int buttonSet;
    };

    FakeReporter() : m_previous(SetReporter(this)) {}
    ~FakeReporter() override { SetReporter(m_previous); }

    int Report(const std::string& text, const std::string& title, int buttonSet) override
    {
        messages.push_back({text, title, buttonSet});
        if (answers.empty())
            return kResultOk;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }

    std::vector<Message> messages;
    std::deque<int> answers;

private:
    UserReporter* m_previous;
};

}  // namespace testsupport
