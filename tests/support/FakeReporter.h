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
        // Where the box stands (the standard call's place unless the caller gave one).
        float xFraction = 0.25f;
        float yFraction = 0.4f;
        // Shown in the toolkit's plain box rather than the program's own.
        bool plain = false;
        // The system icon asked for (0 when the caller named none).
        int icon = 0;
        // The text is UTF-8, not Windows-1252.
        bool utf8 = false;
    };

    FakeReporter() : m_previous(SetReporter(this)) {}
    ~FakeReporter() override { SetReporter(m_previous); }

    int Report(const std::string& text, const std::string& title, int buttonSet) override
    {
        return Record({text, title, buttonSet});
    }
    int ReportAt(const std::string& text, const std::string& title, int buttonSet, float xFraction,
                 float yFraction) override
    {
        return Record({text, title, buttonSet, xFraction, yFraction});
    }
    int ReportWithIcon(const std::string& text, const std::string& title, int buttonSet, float xFraction,
                       float yFraction, int iconId) override
    {
        return Record({text, title, buttonSet, xFraction, yFraction, false, iconId});
    }
    int ReportUtf8(const std::string& utf8Text, const std::string& title, int buttonSet, float xFraction,
                   float yFraction, int iconId) override
    {
        return Record({utf8Text, title, buttonSet, xFraction, yFraction, false, iconId, true});
    }
    void ReportPlain(const std::string& text) override { Record({text, "", kButtonsOk, 0.25f, 0.4f, true}); }

    // The texts of the messages so far, and then none.
    std::vector<std::string> TakeTexts()
    {
        std::vector<std::string> texts;
        for (const auto& m : messages)
            texts.push_back(m.text);
        messages.clear();
        return texts;
    }

    std::vector<Message> messages;
    std::deque<int> answers;

private:
    int Record(const Message& message)
    {
        messages.push_back(message);
        if (answers.empty())
            return kResultOk;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }

    UserReporter* m_previous;
};

} // namespace testsupport
