// Makes the sample story that ファイル → サンプルを開く opens: a short story
// of four pages with sections that uses every kind of material (drawn and
// synthesised here, so they are the project's own) and every kind of
// effect, and its project file, written by the program's own writer and
// checked by the editor's own checks.
//
//   kestrel_sample OUT_FOLDER
//
// OUT_FOLDER gets sample.kps, bgp/*.jpg and *.png, cha/*.png and wav/*.wav
// (the build turns the sounds into MP3 files in bgm/ and se/).
#include <png.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/messages.h"
#include "core/editor/action_check.h"
#include "core/materials/material_lists.h"
#include "core/materials/material_report.h"
#include "core/project/save_file.h"
#include "core/scenario/columns.h"
#include "core/text/files.h"

namespace {

using kestrel::Grid;
namespace col = kestrel::col;

constexpr double kPi = 3.14159265358979323846;

struct Rgba {
  double r, g, b, a;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill) : w_(width), h_(height), px_(width * height, fill) {}
  int Width() const { return w_; }
  int Height() const { return h_; }
  // Blends `c` over the pixel, with coverage `alpha` (0 to 1).
  void Blend(int x, int y, Rgba c, double alpha = 1.0) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    Rgba& p = px_[y * w_ + x];
    const double a = std::clamp(c.a * alpha, 0.0, 1.0);
    const double out = a + p.a * (1 - a);
    if (out <= 0) return;
    p.r = (c.r * a + p.r * p.a * (1 - a)) / out;
    p.g = (c.g * a + p.g * p.a * (1 - a)) / out;
    p.b = (c.b * a + p.b * p.a * (1 - a)) / out;
    p.a = out;
  }
  void VerticalGradient(Rgba top, Rgba bottom) {
    for (int y = 0; y < h_; ++y) {
      const double t = static_cast<double>(y) / (h_ - 1);
      const Rgba c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                   top.b + (bottom.b - top.b) * t, 1};
      for (int x = 0; x < w_; ++x) px_[y * w_ + x] = c;
    }
  }
  // A filled ellipse with a soft one-pixel edge.
  void Ellipse(double cx, double cy, double rx, double ry, Rgba c) {
    for (int y = static_cast<int>(cy - ry - 2); y <= cy + ry + 2; ++y) {
      for (int x = static_cast<int>(cx - rx - 2); x <= cx + rx + 2; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        const double d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
        Blend(x, y, c, std::clamp(0.5 - d, 0.0, 1.0));
      }
    }
  }
  void Rect(int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) Blend(x, y, c);
    }
  }
  // Bytes: RGB, or RGBA with `alpha`.
  std::vector<std::uint8_t> Bytes(bool alpha) const {
    std::vector<std::uint8_t> out;
    out.reserve(px_.size() * (alpha ? 4 : 3));
    const auto byte = [](double v) {
      return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
    };
    for (const Rgba& p : px_) {
      out.push_back(byte(p.r));
      out.push_back(byte(p.g));
      out.push_back(byte(p.b));
      if (alpha) out.push_back(byte(p.a * 255));
    }
    return out;
  }

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

bool WriteOut(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  const kestrel::Status written = kestrel::WriteFileAtomic(path.string(), bytes);
  if (!written.ok()) std::fprintf(stderr, "kestrel_sample: %s\n", kestrel::Message(written).c_str());
  return written.ok();
}

bool SavePng(const Canvas& canvas, bool alpha, const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(canvas.Width());
  image.height = static_cast<png_uint_32>(canvas.Height());
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const std::vector<std::uint8_t> pixels = canvas.Bytes(alpha);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return false;
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr)) {
    return false;
  }
  bytes.resize(size);
  return WriteOut(path, bytes);
}

bool SaveJpeg(const Canvas& canvas, const std::filesystem::path& path) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(canvas.Width());
  cinfo.image_height = static_cast<JDIMENSION>(canvas.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 88, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::vector<std::uint8_t> pixels = canvas.Bytes(false);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&pixels[cinfo.next_scanline * canvas.Width() * 3]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  const std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return WriteOut(path, bytes);
}

// ------------------------------------------------------------ pictures

Canvas Morning() {
  Canvas c(640, 480, {0, 0, 0, 1});
  c.VerticalGradient({120, 180, 240, 1}, {250, 220, 190, 1});
  c.Ellipse(500, 110, 46, 46, {255, 240, 170, 1});
  for (int i = 0; i < 5; ++i) c.Ellipse(90 + i * 120, 120 + (i % 2) * 30, 60, 18, {255, 255, 255, 0.8});
  // Hills.
  for (int x = 0; x < 640; ++x) {
    const int top = static_cast<int>(360 + 30 * std::sin(x / 90.0));
    for (int y = top; y < 480; ++y) c.Blend(x, y, {90, 160, 90, 1});
  }
  return c;
}

Canvas Room() {
  Canvas c(640, 480, {0, 0, 0, 1});
  c.VerticalGradient({236, 222, 196, 1}, {214, 196, 166, 1});
  c.Rect(0, 360, 640, 480, {150, 104, 70, 1});  // floor
  c.Rect(380, 70, 580, 250, {90, 70, 50, 1});   // window frame
  c.Rect(390, 80, 570, 240, {150, 200, 245, 1});
  c.Rect(476, 80, 484, 240, {90, 70, 50, 1});
  c.Rect(60, 250, 260, 370, {120, 80, 50, 1});  // desk
  c.Rect(70, 230, 140, 250, {220, 60, 60, 1});  // a book
  return c;
}

Canvas Night() {
  Canvas c(640, 480, {0, 0, 0, 1});
  c.VerticalGradient({10, 16, 48, 1}, {40, 40, 90, 1});
  unsigned seed = 7;
  for (int i = 0; i < 90; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>(seed % 640);
    seed = seed * 1103515245u + 12345u;
    const int y = static_cast<int>(seed % 300);
    c.Ellipse(x, y, 1.2, 1.2, {255, 255, 230, 0.9});
  }
  c.Ellipse(120, 90, 34, 34, {250, 250, 220, 1});
  c.Ellipse(136, 80, 30, 30, {14, 20, 56, 1});  // a crescent
  for (int x = 0; x < 640; ++x) {
    const int top = static_cast<int>(380 + 20 * std::sin(x / 60.0 + 1));
    for (int y = top; y < 480; ++y) c.Blend(x, y, {20, 30, 40, 1});
  }
  return c;
}

// A figure standing at the bottom of its 300 × 480 box: hair, face, body;
// the mouth and eyes say the mood.
enum class Mood { Smile, Sad, Plain };
Canvas Figure(Rgba hair, Rgba clothes, Mood mood) {
  Canvas c(300, 480, {0, 0, 0, 0});
  c.Ellipse(150, 390, 95, 130, clothes);       // body
  c.Ellipse(150, 175, 82, 92, hair);           // hair behind
  c.Ellipse(150, 190, 66, 74, {252, 224, 200, 1});  // face
  c.Ellipse(150, 130, 70, 30, hair);           // fringe
  const Rgba ink{60, 40, 40, 1};
  const double eyeY = mood == Mood::Sad ? 196 : 190;
  c.Ellipse(124, eyeY, 6, mood == Mood::Smile ? 3 : 7, ink);
  c.Ellipse(176, eyeY, 6, mood == Mood::Smile ? 3 : 7, ink);
  for (int i = -14; i <= 14; ++i) {
    const double t = i / 14.0;
    const double bend = mood == Mood::Smile ? 6 * (1 - t * t) : mood == Mood::Sad ? -5 * (1 - t * t) : 0;
    c.Ellipse(150 + i, 228 + bend, 1.6, 1.6, {180, 70, 70, 1});
  }
  c.Ellipse(116, 214, 10, 5, {250, 170, 170, 0.6});  // cheeks
  c.Ellipse(184, 214, 10, 5, {250, 170, 170, 0.6});
  return c;
}

// ------------------------------------------------------------ sounds

constexpr int kRate = 22050;

void WriteLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Wav(const std::vector<double>& samples) {
  std::string out = "RIFF";
  WriteLe(out, static_cast<std::uint32_t>(36 + samples.size() * 2), 4);
  out += "WAVEfmt ";
  WriteLe(out, 16, 4);
  WriteLe(out, 1, 2);  // PCM
  WriteLe(out, 1, 2);  // mono
  WriteLe(out, kRate, 4);
  WriteLe(out, kRate * 2, 4);
  WriteLe(out, 2, 2);
  WriteLe(out, 16, 2);
  out += "data";
  WriteLe(out, static_cast<std::uint32_t>(samples.size() * 2), 4);
  for (double s : samples) {
    const auto v = static_cast<std::int16_t>(std::clamp(s, -1.0, 1.0) * 32000);
    WriteLe(out, static_cast<std::uint16_t>(v), 2);
  }
  return out;
}

// A tune: notes (semitones from A4, -99 a rest) of `beat` seconds each, a
// soft organ tone with a fading envelope, over a quiet fifth below.
std::vector<double> Tune(const std::vector<int>& notes, double beat, int bassNote) {
  std::vector<double> out;
  for (int note : notes) {
    const int n = static_cast<int>(beat * kRate);
    const double f = 440.0 * std::pow(2.0, note / 12.0);
    const double fb = 440.0 * std::pow(2.0, bassNote / 12.0);
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double env = std::min(1.0, t * 30) * std::exp(-t * 2.5);
      double s = note == -99 ? 0
                             : env * (0.5 * std::sin(2 * kPi * f * t) +
                                      0.2 * std::sin(4 * kPi * f * t));
      s += 0.12 * std::sin(2 * kPi * fb * (static_cast<double>(out.size()) / kRate));
      out.push_back(s * 0.6);
    }
  }
  return out;
}

std::vector<double> Bell() {
  std::vector<double> out;
  for (int i = 0; i < kRate * 3 / 2; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::exp(-t * 3);
    out.push_back(env * (0.5 * std::sin(2 * kPi * 880 * t) + 0.3 * std::sin(2 * kPi * 2217 * t) +
                         0.15 * std::sin(2 * kPi * 3520 * t)));
  }
  return out;
}

std::vector<double> Knock() {
  std::vector<double> out(kRate / 2, 0.0);
  unsigned seed = 3;
  for (int k : {0, 1}) {
    const int start = k * kRate / 5;
    for (int i = 0; i < kRate / 10; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const double noise = ((seed >> 9) & 0xFFFF) / 32768.0 - 1;
      const double t = static_cast<double>(i) / kRate;
      out[start + i] += std::exp(-t * 60) * (0.6 * std::sin(2 * kPi * 140 * t) + 0.3 * noise);
    }
  }
  return out;
}

// ------------------------------------------------------------ the story

// One section row as a new page's row, with its page and section numbers.
void SectionRow(Grid& t, int row, int page, int section, int sections, const std::string& points) {
  t.SetCell(col::kSection, row, std::to_string(section));
  t.SetCell(col::kSectionCount, row, std::to_string(sections));
  t.SetCell(col::kPage, row, std::to_string(page));
  t.SetCell(col::kSectionPoints, row, points);
  for (int c : {col::kEffectBar, col::kEffectColor, col::kStageColor}) t.SetCell(c, row, "0");
  t.SetCell(col::kWindowColor, row, "16777215");
  t.SetCell(col::kWindowAlpha, row, "70");
  t.SetCell(col::kTxtSpeed, row, "30");
  t.SetCell(col::kActionSpeed, row, "30");
  t.SetCell(col::kActionWait, row, "50");
}

void Set(Grid& t, int row, std::initializer_list<std::pair<int, const char*>> cells) {
  for (const auto& [column, value] : cells) t.SetCell(column, row, value);
}

void AddMaterial(Grid& list, std::vector<std::string> cells) {
  const int row = list.RowCount() - 1;
  list.SetRow(row, std::move(cells));
  list.SetRowCount(row + 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kestrel_sample OUT_FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  bool ok = SaveJpeg(Morning(), out / "bgp/sample_morning.jpg") &&
            SavePng(Room(), false, out / "bgp/sample_room.png") &&
            SaveJpeg(Night(), out / "bgp/sample_night.jpg") &&
            SavePng(Figure({90, 60, 50, 1}, {230, 120, 150, 1}, Mood::Smile), true,
                    out / "cha/sample_hina_smile.png") &&
            SavePng(Figure({90, 60, 50, 1}, {230, 120, 150, 1}, Mood::Sad), true,
                    out / "cha/sample_hina_sad.png") &&
            SavePng(Figure({40, 40, 60, 1}, {90, 130, 200, 1}, Mood::Plain), true,
                    out / "cha/sample_sora.png") &&
            WriteOut(out / "wav/sample_theme.wav",
                     Wav(Tune({3, 7, 10, 7, 5, 3, 5, 7, 10, 12, 10, 7, 5, 3, -99, 3}, 0.4, -21))) &&
            WriteOut(out / "wav/sample_night.wav",
                     Wav(Tune({-2, 1, 5, 1, 0, -4, -2, -99, -2, 1, 5, 8, 5, 1, -2, -99}, 0.5, -26))) &&
            WriteOut(out / "wav/sample_bell.wav", Wav(Bell())) &&
            WriteOut(out / "wav/sample_knock.wav", Wav(Knock()));
  if (!ok) return 1;

  kestrel::MaterialLists lists;
  AddMaterial(lists.BGPMaterialGrid, {"朝の丘", "sample_morning.jpg"});
  AddMaterial(lists.BGPMaterialGrid, {"部屋", "sample_room.png"});
  AddMaterial(lists.BGPMaterialGrid, {"夜空", "sample_night.jpg"});
  AddMaterial(lists.charaMaterialGrid, {"ひな", "笑顔", "sample_hina_smile.png"});
  AddMaterial(lists.charaMaterialGrid, {"ひな", "しょんぼり", "sample_hina_sad.png"});
  AddMaterial(lists.charaMaterialGrid, {"そら", "ふつう", "sample_sora.png"});
  AddMaterial(lists.BGMMaterialGrid, {"朝のテーマ", "sample_theme.mp3"});
  AddMaterial(lists.BGMMaterialGrid, {"夜のテーマ", "sample_night.mp3"});
  AddMaterial(lists.SEMaterialGrid, {"ベル", "sample_bell.mp3"});
  AddMaterial(lists.SEMaterialGrid, {"ノック", "sample_knock.mp3"});

  // Ten-line text, four pages: 2, 2, 2 and 1 sections.
  Grid t(col::kPageColumns, 8);
  t.SetCell(col::kLoadCheck, 0, "0");
  t.SetCell(col::kTxtType, 0, "1");
  SectionRow(t, 1, 1, 1, 2, "20");
  SectionRow(t, 2, 1, 2, 2, "20");
  SectionRow(t, 3, 2, 1, 2, "20");
  SectionRow(t, 4, 2, 2, 2, "20");
  SectionRow(t, 5, 3, 1, 2, "20");
  SectionRow(t, 6, 3, 2, 2, "20");
  SectionRow(t, 7, 4, 1, 1, "0");
  t.SetCell(col::kPageCount, 1, "4");
  // Page 1: morning on the hill; ひな fades in with the theme, そら cuts in
  // with a bell and the screen shakes.
  Set(t, 1, {{col::kBgp, "朝の丘"}, {col::kBgpAct, "フェードイン"}, {col::kBgm, "朝のテーマ"},
             {col::kBgmAct, "フェードイン"}, {col::kEffectKind, "フェード"},
             {col::kEffectPattern, "イン"}, {col::kEffectBar, "15"},
             {col::kLeftName, "ひな"}, {col::kLeftPattern, "笑顔"}, {col::kLeftAct, "フェードイン"},
             {col::kText, "ひな\\n「おはよう！　今日はいい天気だね」\\n\\nそら\\n「……ああ、まぶしいくらいだ」"
                          "\\n（Ctrl+→ で次のページ、Alt+→ で次のセクションへ）"}});
  Set(t, 2, {{col::kBgp, "朝の丘"}, {col::kBgpAct, "キープ"}, {col::kBgm, "朝のテーマ"},
             {col::kBgmAct, "キープ"}, {col::kSe, "ベル"}, {col::kEffectKind, "シェイク"},
             {col::kEffectType, " 横 "}, {col::kEffectBar, "5"},
             {col::kLeftName, "ひな"}, {col::kLeftPattern, "笑顔"}, {col::kLeftAct, "キープ"},
             {col::kRightName, "そら"}, {col::kRightPattern, "ふつう"}, {col::kRightAct, "カットイン"}});
  // Page 2: the room, scrolled in; ひな looks sad, then leaves behind a
  // curtain.
  Set(t, 3, {{col::kBgp, "部屋"}, {col::kBgpAct, "カットイン"}, {col::kBgm, "朝のテーマ"},
             {col::kBgmAct, "キープ"}, {col::kSe, "ノック"}, {col::kEffectKind, "スクロール"},
             {col::kEffectPattern, "イン"}, {col::kEffectType, " ← "}, {col::kEffectBar, "10"},
             {col::kCenterName, "ひな"}, {col::kCenterPattern, "しょんぼり"},
             {col::kCenterAct, "カットイン"},
             {col::kLeftName, "ひな"}, {col::kLeftPattern, "笑顔"}, {col::kLeftAct, "カットアウト"},
             {col::kRightName, "そら"}, {col::kRightPattern, "ふつう"}, {col::kRightAct, "キープ"},
             {col::kText, "ひな\\n「宿題、まだ終わってないんだ……」\\n\\nそら\\n「手伝うよ。夜までには終わるさ」"
                          "\\n\\nこうして二人は、机に向かった。"}});
  Set(t, 4, {{col::kBgp, "部屋"}, {col::kBgpAct, "キープ"}, {col::kBgm, "朝のテーマ"},
             {col::kBgmAct, "フェードアウト"}, {col::kEffectKind, "カーテン"},
             {col::kEffectPattern, "アウト"}, {col::kEffectType, " ↓ "}, {col::kEffectBar, "10"},
             {col::kEffectColor, "0"}, {col::kCenterName, "ひな"},
             {col::kCenterPattern, "しょんぼり"}, {col::kCenterAct, "フェードアウト"},
             {col::kRightName, "そら"}, {col::kRightPattern, "ふつう"}, {col::kRightAct, "フェードアウト"}});
  // Page 3: the night sky in a fog, the night theme, then slices.
  Set(t, 5, {{col::kBgp, "夜空"}, {col::kBgpAct, "フェードイン"}, {col::kBgm, "夜のテーマ"},
             {col::kBgmAct, "カットイン"}, {col::kEffectKind, "フォグ"},
             {col::kEffectPattern, "イン"}, {col::kEffectType, "縦横"}, {col::kEffectBar, "20"},
             {col::kLeftName, "ひな"}, {col::kLeftPattern, "笑顔"}, {col::kLeftAct, "フェードイン"},
             {col::kRightName, "そら"}, {col::kRightPattern, "ふつう"}, {col::kRightAct, "フェードイン"},
             {col::kText, "ひな\\n「終わった！　見て、星がきれい」\\n\\nそら\\n「ほんとだ。……また明日な」"
                          "\\n\\n（F12 で公開して遊べます。Shift+F12 は今のページから）"}});
  Set(t, 6, {{col::kBgp, "夜空"}, {col::kBgpAct, "フェードアウト"}, {col::kBgm, "夜のテーマ"},
             {col::kBgmAct, "カットアウト"}, {col::kEffectKind, "スライス"},
             {col::kEffectPattern, "アウト"}, {col::kEffectType, " → "}, {col::kEffectBar, "10"},
             {col::kLeftName, "ひな"}, {col::kLeftPattern, "笑顔"}, {col::kLeftAct, "カットアウト"},
             {col::kRightName, "そら"}, {col::kRightPattern, "ふつう"}, {col::kRightAct, "フェードアウト"},
             {col::kStageColor, "4194304"}});
  // Page 4: a pause on a dark stage, and the end.
  Set(t, 7, {{col::kEffectKind, "ウェイト"}, {col::kEffectBar, "20"}, {col::kStageColor, "4194304"},
             {col::kText, "\\n\\n　　　　　　　　　　　　おしまい"}});

  // The editor's own checks: the sample must pass them.
  const std::vector<std::string> problems = kestrel::ActionCheckMessages(t);
  if (!problems.empty()) {
    for (const std::string& p : problems) std::fprintf(stderr, "kestrel_sample: %s\n", p.c_str());
    return 1;
  }
  if (!kestrel::UnregisteredMaterials(t, lists).empty()) {
    std::fputs("kestrel_sample: a page uses a material the lists do not hold\n", stderr);
    return 1;
  }
  const auto bytes = kestrel::ComposeProjectFileBytes(t, lists);
  if (!bytes) {
    std::fprintf(stderr, "kestrel_sample: %s\n", kestrel::Message(bytes).c_str());
    return 1;
  }
  return WriteOut(out / "sample.kps", *bytes) ? 0 : 1;
}
