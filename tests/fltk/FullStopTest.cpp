/*
 * Checks which message endings make the error box text gain a full stop.
 */
#include <gtest/gtest.h>

#include "fltk/Application.h"

TEST(ErrorBoxText, AppendsAFullStopAfterCharactersThatSortAfterIt) {
    // The byte value of the last character decides: '/' (0x2F) is above '.' (0x2E) and gains a
    // stop, ',' (0x2C) is below and doesn't. 0xE9 must count as unsigned.
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Can't find Ondrelle.dat", "Can't find Ondrelle.dat."},
        {"Change resolution failed!", "Change resolution failed!"},
        {"Already a sentence.", "Already a sentence."},
        {"", ""},
        {"ends in a digit 7", "ends in a digit 7."},
        {"ends in a slash/", "ends in a slash/."},
        {"ends in a comma,", "ends in a comma,"},
        {"ends in a dash-", "ends in a dash-"},
        {"ends in a bracket)", "ends in a bracket)"},
        {"high byte \xe9", "high byte \xe9."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fltk::WithFullStop(c.message), c.shown) << c.message;
    }
}
