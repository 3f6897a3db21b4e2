// Runs the built kestrel-cli as a black box: no shell, standard output and
// standard error captured in files of a temporary folder.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include "core/text/win32_paths.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/text/system_calls.h"
#include "support/temp_folder.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace kestrel::testing {

struct CliRun {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out, err;
};

// Sets or removes a variable of this process's environment, which the
// programs it starts inherit.
inline void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
  ::_putenv_s(name, value);
  ::SetEnvironmentVariableA(name, value);
#else
  ::setenv(name, value, 1);
#endif
}

inline void UnsetEnv(const char* name) {
#ifdef _WIN32
  ::_putenv_s(name, "");
  ::SetEnvironmentVariableA(name, nullptr);
#else
  ::unsetenv(name);
#endif
}

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

#ifdef _WIN32
// One argument as CommandLineToArgvW reads it back: quoted, with the
// backslashes before a quote doubled.
inline std::wstring QuotedArgument(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    quoted += c;
  }
  quoted.append(2 * slashes, L'\\');
  return quoted + L"\"";
}

inline CliRun RunCli(const std::vector<std::string>& args) {
  TempFolder scratch;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const auto create = [&](const std::string& path) {
    return ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  const std::string outPath = scratch / "stdout", errPath = scratch / "stderr";
  HANDLE out = create(outPath), err = create(errPath);
  std::wstring line = QuotedArgument(WidePath(std::string(KESTREL_CLI)).substr(4));
  for (const std::string& arg : args) {
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, arg.data(), static_cast<int>(arg.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, arg.data(), static_cast<int>(arg.size()), wide.data(), size);
    line += L" " + QuotedArgument(wide);
  }
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = INVALID_HANDLE_VALUE;
  start.hStdOutput = out;
  start.hStdError = err;
  PROCESS_INFORMATION process{};
  CliRun run;
  if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                       &process)) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(process.hProcess, &code)) run.status = static_cast<int>(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(out);
  ::CloseHandle(err);
  run.out = ReadWhole(outPath);
  run.err = ReadWhole(errPath);
  return run;
}
#else
inline CliRun RunCli(const std::vector<std::string>& args) {
  TempFolder scratch;
  const std::string outPath = scratch / "stdout", errPath = scratch / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> words = {KESTREL_CLI};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  CliRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, KESTREL_CLI, &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadWhole(outPath);
  run.err = ReadWhole(errPath);
  return run;
}
#endif

}  // namespace kestrel::testing
