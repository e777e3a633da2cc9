#pragma once

#include <string>

#include "download/RecorderClock.h"
#include "download/RecorderLink.h"
#include "platform/SerialRecorderPort.h"
#include "platform/UserReporter.h"

class QWidget;

// The serial port, tick clock and messages the view's recorder link works with.
struct RecorderLinkParts {
    // The download's own messages: "Verdana" size 3 at 0.15 / 0.4 of the main
    // window with the information icon.
    class DownloadMessages : public UserReporter {
    public:
        int Report(const std::string& text, const std::string& title, int buttonSet) override;
        // A text that names files, in UTF-8: shown in the same form.
        int ReportUtf8(const std::string& utf8Text, const std::string& title, int buttonSet, float xFraction,
                       float yFraction, int iconId) override;
    };
    // The toolkit's plain message box with OK only, under the application's name.
    class PlainBox : public UserReporter {
    public:
        explicit PlainBox(QWidget* parent) : m_parent(parent) {}
        int Report(const std::string& text, const std::string& title, int buttonSet) override;

    private:
        QWidget* m_parent;
    };

    explicit RecorderLinkParts(QWidget* view) : plainBox(view), link(port, clock, messages) {}
    SerialRecorderPort port;
    SystemTickClock clock;
    DownloadMessages messages;
    PlainBox plainBox;
    RecorderLink link;
};
