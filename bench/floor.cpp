// The floor the command-line jobs are measured against: the work no
// implementation of them can avoid. It reads the project file, decodes it
// from CP932 once over the whole buffer, and encodes and writes the output
// the job writes (temporary file, flushed to disk, renamed over the target,
// as the program's own writer does). The published files' text is taken
// ready-made from a folder of UTF-8 copies, so the floor of publishing is the
// load plus the encoding and writing of exactly the bytes publishing writes.
// The jobs that read every cell (a report, a search) have a floor that also
// splits each line into its items (the comma-text rules: items quoted or
// not, a doubled quote inside quotes giving one), and writes to standard
// output the bytes the job prints, taken ready-made from a file.
//
//   kestrel_floor load PROJECT
//   kestrel_floor save PROJECT OUTPUT
//   kestrel_floor publish PROJECT UTF8_FOLDER OUTPUT_FOLDER
//   kestrel_floor split PROJECT [PRINTED]
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

// Splits every line of the text into its items and returns how many there
// are, so that the work cannot be left out.
size_t SplitItems(const std::string& text) {
  size_t items = 0;
  std::string scratch;
  std::vector<std::string_view> cells;
  size_t p = 0;
  const size_t n = text.size();
  while (p < n) {
    size_t lineEnd = text.find('\n', p);
    if (lineEnd == std::string::npos) lineEnd = n;
    const size_t stop = lineEnd > p && text[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
    cells.clear();
    scratch.clear();
    scratch.reserve(stop - p);
    while (p < stop) {
      if (text[p] == '"') {
        const size_t from = scratch.size();
        ++p;
        while (p < stop) {
          const size_t quote = text.find('"', p);
          const size_t run = quote == std::string::npos || quote > stop ? stop : quote;
          scratch.append(text, p, run - p);
          p = run + 1;
          if (run < stop && p < stop && text[p] == '"') {
            scratch += '"';
            ++p;
            continue;
          }
          break;
        }
        cells.push_back(std::string_view(scratch).substr(from));
      } else {
        size_t comma = text.find(',', p);
        if (comma == std::string::npos || comma > stop) comma = stop;
        cells.push_back(std::string_view(text).substr(p, comma - p));
        p = comma;
      }
      if (p < stop && text[p] == ',') ++p;
    }
    items += cells.size();
    p = lineEnd + 1;
  }
  return items;
}

void Print(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    Die("cannot write the standard output");
  }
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
  if (job == "split" && (argc == 3 || argc == 4)) {
    const std::string text = Load(argv[2]);
    if (SplitItems(text) == 0) return 1;
    if (argc == 4) Print(ReadAll(argv[3]));
    return 0;
  }
  std::fputs(
      "usage: kestrel_floor load PROJECT | save PROJECT OUTPUT |"
      " publish PROJECT UTF8_FOLDER OUTPUT_FOLDER | split PROJECT [PRINTED]\n",
      stderr);
  return 2;
}
