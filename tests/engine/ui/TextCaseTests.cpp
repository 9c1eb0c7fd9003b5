#include <gtest/gtest.h>

#include "engine/ui/Text.h"

using engine::Text;
using engine::TextCase;

// Title case capitalises the first letter of every word and line when drawn; the text itself
// stays as it was set.
TEST(TextCase, TitleCaseDrawsEveryWordCapitalisedAndKeepsTheText) {
    struct Case {
        const char* text;
        const char* shown;
    };
    for (Case c : {Case{"level \ncompleted", "Level \nCompleted"}, Case{"level 12", "Level 12"},
                   Case{"Failed", "Failed"}, Case{"", ""}, Case{"a  b", "A  B"},
                   Case{"line\nbreak", "Line\nBreak"}, Case{"3x more", "3x More"}}) {
        SCOPED_TRACE(c.text);
        Text text(c.text);
        EXPECT_EQ(text.DisplayText(), c.text) << "written as it is by default";
        text.SetCase(TextCase::TitleCase);
        EXPECT_EQ(text.DisplayText(), c.shown);
        EXPECT_EQ(text.GetText(), c.text);
    }
}
