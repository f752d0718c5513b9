// The comma text that carries the port list from the registry listing to the port box:
// joining a list of names into one text and splitting it back into the box's items.
#pragma once

#include <string>
#include <vector>

namespace ports {

// Joins the items with ",". An item holding a character from 0 to 32, a double quote
// or a comma is quoted (double quotes inside doubled); others go as they are. A list
// of one empty item gives "\"\"", so that it stays distinguishable from no items.
std::string JoinCommaText(const std::vector<std::string>& items);

// Splits at every comma and keeps the pieces as they are: quoted forms are not undone.
// A trailing comma gives a final empty piece; an empty text gives no pieces.
std::vector<std::string> SplitCommaText(const std::string& text);

}  // namespace ports
