// Notices for the player about problems the game met and works around (a best-score file it
// cannot read): short lines in the bitmap font's characters, which the title shows one at a
// time on its notice line (TNoticeLine), so that a player who never looks at standard error
// learns of them too.
#pragma once

#include <string>
#include <vector>

// The notices of this run, in the order they came.
const std::vector<std::string>& TitleNotices();
// Adds a notice, unless the same one is there already.
void AddTitleNotice(const std::string& text);
// Forgets every notice (start-up begins so).
void ClearTitleNotices();
