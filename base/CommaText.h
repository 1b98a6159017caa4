#pragma once

#include <string>

#include "base/StringList.h"

// The one-string form of a list of lines, as the settings keep the customisation lines.
//
// Writing: a line holding a character with a code from 1 to 32, a double quote or a comma is
// enclosed in double quotes with inner quotes doubled; lines are joined by commas. A list of
// exactly one empty line is written as "" so that it reads back as that line.
std::string ToCommaText(const StringList& lines);

// Reading: the text ends at its first zero byte. An unquoted item ends at a comma or at any
// character with a code up to 32, so an unquoted item with a space reads as two lines. Two commas
// in a row give an empty line between them; a comma at the very end adds no line, which is why a
// list of several lines whose last is empty loses that line on the way through.
StringList FromCommaText(const std::string& text);
