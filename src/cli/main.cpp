// kestrel-cli: the editor's form on a headless platform, for scripts.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--help") {
    std::puts("usage: kestrel-cli --help");
    return 0;
  }
  std::fputs("kestrel-cli: no command given (see --help)\n", stderr);
  return 1;
}
