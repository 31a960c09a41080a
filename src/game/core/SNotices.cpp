/*
 * Keeps the notices in one list; callers of TitleNotices hold a reference, so they see later
 * additions and clearing.
 */
#include "game/core/SNotices.h"

#include <algorithm>

namespace {

std::vector<std::string> Notices;

}  // namespace

const std::vector<std::string>& TitleNotices() { return Notices; }

void AddTitleNotice(const std::string& text) {
  if (std::find(Notices.begin(), Notices.end(), text) == Notices.end()) Notices.push_back(text);
}

void ClearTitleNotices() { Notices.clear(); }
