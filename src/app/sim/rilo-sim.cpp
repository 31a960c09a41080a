#include <string>
#include <vector>

#include "app/sim/Runner.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
  // The arguments as UTF-8, as Windows too can give them.
  std::vector<std::string> args = plat::Arguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return SimMain(static_cast<int>(args.size()), pointers.data());
}
