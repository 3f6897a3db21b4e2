// The floor the command-line jobs are measured against: the work no
// implementation of them can avoid. It reads the project file, decodes it
// from CP932 once over the whole buffer, and encodes and writes the output
// the job writes (temporary file, flushed to disk, renamed over the target,
// as the program's own writer does). The published files' text is taken
// ready-made from a folder of UTF-8 copies, so the floor of publishing is the
// load plus the encoding and writing of exactly the bytes publishing writes.
//
//   kestrel_floor load PROJECT
//   kestrel_floor save PROJECT OUTPUT
//   kestrel_floor publish PROJECT UTF8_FOLDER OUTPUT_FOLDER
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "kestrel_floor: %s (%s)\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

std::string ReadAll(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die("cannot open " + path);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, 0, SEEK_SET);
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) Die("cannot read " + path);
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".tmp~";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Die("cannot create " + temp);
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0) Die("cannot write " + temp);
    put += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) Die("cannot write " + temp);
  if (std::rename(temp.c_str(), path.c_str()) != 0) Die("cannot rename " + temp);
}

std::string Convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) Die("iconv_open");
  std::string out(in.size() * 2 + 16, '\0');
  char* inp = const_cast<char*>(in.data());
  size_t inleft = in.size();
  char* outp = out.data();
  size_t outleft = out.size();
  if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) Die("iconv");
  iconv_close(cd);
  out.resize(static_cast<size_t>(outp - out.data()));
  return out;
}

std::string Load(const std::string& project) {
  return Convert("UTF-8", "CP932", ReadAll(project));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string job = argc > 1 ? argv[1] : "";
  if (job == "load" && argc == 3) {
    const std::string text = Load(argv[2]);
    return text.empty() ? 1 : 0;
  }
  if (job == "save" && argc == 4) {
    WriteAll(argv[3], Convert("CP932", "UTF-8", Load(argv[2])));
    return 0;
  }
  if (job == "publish" && argc == 5) {
    const std::string text = Load(argv[2]);
    if (text.empty()) return 1;
    const std::string from = std::string(argv[3]) + "/";
    const std::string to = std::string(argv[4]) + "/";
    for (const char* name : {"bgp.xml", "bgm.xml", "cha.xml", "se.xml", "data.xml"}) {
      WriteAll(to + name, Convert("CP932", "UTF-8", ReadAll(from + name)));
    }
    return 0;
  }
  std::fputs(
      "usage: kestrel_floor load PROJECT | save PROJECT OUTPUT |"
      " publish PROJECT UTF8_FOLDER OUTPUT_FOLDER\n",
      stderr);
  return 2;
}
