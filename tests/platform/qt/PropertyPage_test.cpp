/*
 * Checks when two widgets act on being shown or closed: a page initialises on its first show in a
 * run and again only after BeginRun, and a combo box signals the closing of its list from the
 * event loop.
 */
#include "platform/qt/PropertyPage.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/qt/CloseUpComboBox.h"

namespace {

class CountingPage : public PropertyPage {
public:
    CountingPage() : PropertyPage(QStringLiteral("Counting")) {}
    int inits = 0;

protected:
    bool OnInitDialog() override
    {
        ++inits;
        return true;
    }
};

TEST(PropertyPage, FillsItselfOncePerRunOfTheSheet)
{
    CountingPage page;
    EXPECT_EQ(page.windowTitle(), "Counting");
    EXPECT_FALSE(page.IsActiveInRun());
    page.show();
    page.hide();
    page.show(); // another tab and back: the edits stay
    EXPECT_EQ(page.inits, 1);
    EXPECT_TRUE(page.IsActiveInRun());

    QSignalSpy modified(&page, &PropertyPage::modifiedChanged);
    page.SetModified();
    page.SetModified();
    // The second call finds the page already modified and emits nothing.
    EXPECT_EQ(modified.count(), 1);
    EXPECT_TRUE(page.OnApply());
    EXPECT_FALSE(page.IsModified());

    page.hide();
    page.BeginRun();
    EXPECT_FALSE(page.IsActiveInRun());
    page.show();
    EXPECT_EQ(page.inits, 2);
}

TEST(CloseUpComboBox, SaysSoWhenItsListClosesWithTheChosenItemCurrent)
{
    CloseUpComboBox combo;
    combo.addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    std::vector<int> seen;
    QObject::connect(&combo, &CloseUpComboBox::closedUp, [&] { seen.push_back(combo.currentIndex()); });

    combo.showPopup();
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // This only moves the list's highlight; the Return key below commits row 2 to the combo and
    // closes the list.
    list->setCurrentIndex(combo.model()->index(2, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    // The slot runs directly on emission, so an empty vector here shows that the signal is
    // deferred until events are processed.
    EXPECT_TRUE(seen.empty()) << "said once control is back in the event loop";
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 2);

    // Closed without a choice: the signal all the same.
    combo.showPopup();
    combo.hidePopup();
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 2u);
    // Index 2 is still current from the first choice, as hiding the list changes nothing.
    EXPECT_EQ(seen[1], 2);
}

} // namespace
