// A console that starts a program as a console's shell starts a desktop (GUI) program on
// Windows: the program gets no console and no standard handles (unless one is named here), and
// the console waits for it. Then what the console's screen shows is written out, so that a test
// can see what the program printed into it.
//
//   console_parent SCREEN [--stdout FILE | --no-console] PROGRAM [ARGS...]
//
// SCREEN receives the screen's lines in UTF-8, each ending in "\n", trailing blanks dropped,
// blank lines at the end left out. With --stdout, the program's standard output is FILE (made
// anew), as `PROGRAM > FILE` in the console's shell gives it. With --no-console there is no
// console (as for a program started from the desktop), and SCREEN stays empty. The exit status
// is the program's; 125 when the console or the program cannot be had.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text, int n) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, n, out.data(), size, nullptr, nullptr);
  return out;
}

int Fail(const char* what) {
  std::fprintf(stderr, "console_parent: %s (error %lu)\n", what, GetLastError());
  return 125;
}

// The command line of the program: ARGS quoted as CommandLineToArgvW splits them again (the
// arguments here hold no quotes or trailing backslashes).
std::wstring CommandLine(int from, int argc, wchar_t** argv) {
  std::wstring line;
  for (int i = from; i < argc; ++i) {
    if (i > from) line += L' ';
    line += L'"';
    line += argv[i];
    line += L'"';
  }
  return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int next = 2;
  const wchar_t* stdout_file = nullptr;
  bool console = true;
  if (argc > 3 && std::wstring(argv[2]) == L"--stdout") {
    stdout_file = argv[3];
    next = 4;
  } else if (argc > 2 && std::wstring(argv[2]) == L"--no-console") {
    console = false;
    next = 3;
  }
  if (argc <= next) {
    std::fputs("usage: console_parent SCREEN [--stdout FILE | --no-console] PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  // A console of its own, wide enough that no line of the program's wraps.
  FreeConsole();
  HANDLE screen = INVALID_HANDLE_VALUE;
  if (console) {
    if (!AllocConsole()) return Fail("no console");
    screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return Fail("no screen");
    SetConsoleScreenBufferSize(screen, COORD{200, 300});
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;  // all none, but what --stdout names
  HANDLE file = INVALID_HANDLE_VALUE;
  if (stdout_file) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    file = CreateFileW(stdout_file, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail("cannot make the --stdout file");
    startup.hStdOutput = file;
  }
  std::wstring command = CommandLine(next, argc, argv);
  PROCESS_INFORMATION process{};
  // DETACHED_PROCESS: no console, as Windows starts a GUI program.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, stdout_file != nullptr, DETACHED_PROCESS,
                      nullptr, nullptr, &startup, &process))
    return Fail("cannot start the program");
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 125;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);

  std::string text;
  if (console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) return Fail("cannot read the screen");
    std::string blank_lines;
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
      std::wstring line(static_cast<size_t>(info.dwSize.X), L' ');
      DWORD got = 0;
      if (!ReadConsoleOutputCharacterW(screen, line.data(), info.dwSize.X, COORD{0, y}, &got))
        return Fail("cannot read the screen");
      line.resize(got);
      while (!line.empty() && line.back() == L' ') line.pop_back();
      if (line.empty()) {
        blank_lines += '\n';
        continue;
      }
      text += blank_lines + Utf8(line.data(), static_cast<int>(line.size())) + '\n';
      blank_lines.clear();
    }
  }
  FILE* out = _wfopen(argv[1], L"wb");
  if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0)
    return Fail("cannot write the screen");
  return static_cast<int>(status);
}
