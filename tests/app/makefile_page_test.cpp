// The Makefile page makes its controls when first shown or asked to: until then it keeps the
// makefile and the stale mark it was given, and shows them once made.
#include "app/makefilepage.h"

#include "common/userinput.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case hands the page its state while another tab is in front, checks that no control exists
// yet, then brings the page forward and compares the new controls with that state.
TEST(MakefilePageUnbuilt, ShowsWhatItWasGivenOnceMade)
{
    const std::vector<std::string> makefile{"MCU = attiny85", "all: main.hex"};
    const struct {
        const char* why;
        bool cleared;
        bool stale;
    } cases[] = {
        {"a makefile, stale", false, true},
        {"a makefile, fresh", false, false},
        {"a makefile, then cleared", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QTabWidget pages;
        // The first tab added becomes the current one, so the page under test stays hidden and
        // unbuilt through the calls below.
        pages.addTab(new QWidget, QStringLiteral("Files"));
        auto* page = new MakefilePage(&pages);
        pages.addTab(page, QStringLiteral("Makefile"));
        pages.show();
        QApplication::processEvents();

        page->showMakefile(makefile);
        // The mark is set first in each case, so the fresh case has to take the later false, and
        // clearMakefile has to drop the mark by itself.
        page->showStale(true);
        if (c.cleared)
            page->clearMakefile();
        else
            page->showStale(c.stale);
        ASSERT_FALSE(page->isBuilt());
        EXPECT_EQ(page->findChild<QPlainTextEdit*>(QStringLiteral("MakeEdit")), nullptr);
        EXPECT_EQ(page->isStale(), c.stale);

        pages.setCurrentWidget(page);
        ASSERT_TRUE(page->isBuilt());
        QApplication::processEvents();
        EXPECT_EQ(control<QPlainTextEdit>(*page, "MakeEdit")->toPlainText(),
                  c.cleared ? QString() : QStringLiteral("MCU = attiny85\nall: main.hex"));
        // isVisible also needs every ancestor shown, hence pages.show() above; a label in a hidden
        // window would read false even when stale.
        EXPECT_EQ(control<QLabel>(*page, "StaleMark")->isVisible(), c.stale);
        EXPECT_EQ(page->isStale(), c.stale);

        page->showStale(!c.stale);
        EXPECT_EQ(control<QLabel>(*page, "StaleMark")->isVisible(), !c.stale);
    }
}

} // namespace
