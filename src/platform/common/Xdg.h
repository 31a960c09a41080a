// The desktop's folders for programs' settings and data, after the XDG base directory rules.
#pragma once

#include <string>

namespace plat {

// The folder named by the environment variable `variable` when it holds an absolute path,
// else $HOME/`underHome` when HOME is an absolute path, else "" (none). It ends in '/'.
std::string XdgHome(const char* variable, const char* underHome);

}  // namespace plat
