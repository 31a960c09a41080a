// The interface's second file.
#include <string>
