/*
 * Checks that a step which throws ends the idle work with one reported message, and that the work
 * resumes on Wake() but not on input.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/IdlePump.h"
#include "support/FakeReporter.h"

namespace {

void Spin()
{
    // A fixed number of passes, because a step that returns true keeps asking for more.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(IdlePump, AFailingStepStopsTheWorkWithAMessageInsteadOfLeavingTheLoop)
{
    testsupport::FakeReporter reporter;
    int calls = 0;
    IdlePump pump([&](long) -> bool {
        ++calls;
        // Only the third call throws, so calls after Wake() can pass 3.
        if (calls == 3)
            throw std::runtime_error("out of memory");
        return true;
    });
    Spin();
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(pump.IsRunning());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find("out of memory"), std::string::npos);

    // Input does not start the failed work again; a new start does.
    QEvent press(QEvent::KeyPress);
    QCoreApplication::sendEvent(&pump, &press);
    Spin();
    EXPECT_EQ(calls, 3);
    pump.Wake();
    Spin();
    EXPECT_GT(calls, 3);
}
