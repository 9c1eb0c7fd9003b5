// What a message shows of text read from a file: control bytes escaped, the rest as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Report.h"

TEST(EscapeControlBytes, ShowsEveryControlByteEscapedAndKeepsTheRest) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Tomatoes", "Tomatoes"},
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},     // retitles the terminal
        {"a\x1b[2Jb", "a\\x1b[2Jb"},                    // clears the screen
        {"line\nnext\r\t", "line\\x0anext\\x0d\\x09"},  // one message stays one line
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {std::string("\xc2\x9b") + "31m", "\\xc2\\x9b31m"},  // the one-byte CSI, as UTF-8
        {"caf\xc3\xa9 \xe6\x97\xa5 \xc2\xa0", "caf\xc3\xa9 \xe6\x97\xa5 \xc2\xa0"},  // kept
        {"\\x1b", "\\x1b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(engine::EscapeControlBytes(c.text), c.shown);
    }
}
