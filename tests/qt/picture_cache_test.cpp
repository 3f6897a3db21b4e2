// Pictures decoded on worker threads: a slow one never holds up the window,
// the cache answers from memory until the file changes, and keeps within
// its budget.
#include <QImage>
#include <QTabWidget>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <future>
#include <vector>

#include "core/imaging/picture.h"
#include "qt/picture_cache.h"
#include "qt/picture_widgets.h"
#include "qt/qt_fixture.h"
#include "qt/qt_text.h"
#include "qt/stage_view.h"
#include "support/tables.h"

namespace kestrel::testing {
namespace {

void SaveColour(const std::string& path, QColor colour, QSize size) {
  QImage image(size, QImage::Format_RGBA8888);
  image.fill(colour);
  ASSERT_TRUE(image.save(qt::ToQ(path)));
}

// The colour of a pixel of a decoded picture, in either layout.
QColor ColourAt(const Picture& p, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * p.width + x) * 4;
  if (p.layout == PixelLayout::kRgba) {
    return QColor(p.pixels[at], p.pixels[at + 1], p.pixels[at + 2], p.pixels[at + 3]);
  }
  QRgb word;
  std::memcpy(&word, p.pixels.data() + at, 4);
  return QColor::fromRgba(qUnpremultiply(word));
}

// Waits (a bounded while) for every answer of `cache` to arrive.
void Settle(const qt::PictureCache& cache) {
  for (int i = 0; i < 500 && cache.Busy(); ++i) QTest::qWait(10);
  QApplication::processEvents();
}

// A decoder that holds every picture until the test lets it go.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<int> entered = 0;
  qt::PictureCache::Decoder Decoder() {
    return [this](const std::string& path) {
      ++entered;
      opened.wait_for(std::chrono::seconds(20));
      return DecodePictureFile(path);
    };
  }
};

using SlowPicture = WindowTest;

TEST_F(SlowPicture, TheWindowAnswersWhileABackgroundIsDecoded) {
  Gate gate;
  platform.Pictures().SetDecoder(gate.Decoder());
  SaveColour(folder / "bgp/huge.png", QColor(200, 30, 30), QSize(64, 48));
  AppendListRow(form->project.EditMaterials().BGPMaterialGrid, {"huge", "huge.png"});
  form->materialTab.RefillAllChoices();
  form->project.EditPage().SetCell(col::kBgp, 1, "huge");
  form->editor.SetMainDataToEdit();

  auto* stage = Find<qt::StagePicture>("BGPImage");
  EXPECT_TRUE(stage->Scaled().Pending()) << "the hatched placeholder stands while the picture is decoded";
  EXPECT_TRUE(stage->Scaled().Image().isNull());
  // The event loop runs and the window takes input while the worker waits.
  bool ticked = false;
  QTimer::singleShot(10, [&] { ticked = true; });
  QTest::qWait(50);
  EXPECT_TRUE(ticked);
  EXPECT_EQ(gate.entered, 1);
  QTest::keyClick(window.get(), Qt::Key_F5);
  EXPECT_EQ(window->MainPage()->currentIndex(), kOptionSheet);
  EXPECT_TRUE(stage->Scaled().Pending());

  gate.open.set_value();
  SettlePictures();
  EXPECT_FALSE(stage->Scaled().Pending());
  ASSERT_FALSE(stage->Scaled().Image().isNull());
  EXPECT_EQ(stage->Scaled().Image().pixelColor(10, 10), QColor(200, 30, 30));
}

struct Cache : ::testing::Test {
  TempFolder folder;
  std::atomic<int> decoded = 0;
  qt::PictureCache::Decoder Counting() {
    return [this](const std::string& path) {
      ++decoded;
      return DecodePictureFile(path, {}, PixelLayout::kPremultipliedArgb);
    };
  }
  // The colour in the middle of the picture `cache` gives for `path`,
  // waiting for it; invalid for a refusal.
  QColor Fetch(qt::PictureCache& cache, const std::string& path, bool* atOnce = nullptr) {
    QColor colour;
    bool answered = false;
    cache.Request(path, [&](qt::PictureCache::Decoded picture) {
      answered = true;
      if (!picture) return;
      const Picture& p = **picture;
      colour = ColourAt(p, p.width / 2, p.height / 2);
      // What the window paints is the same picture.
      const QImage shown = cache.Shown(&p);
      if (!shown.isNull()) {
        EXPECT_EQ(shown.pixelColor(p.width / 2, p.height / 2), colour);
      }
    });
    if (atOnce) *atOnce = answered;
    Settle(cache);
    EXPECT_TRUE(answered) << path;
    return colour;
  }
};

TEST_F(Cache, AnswersFromMemoryUntilTheFileChanges) {
  qt::PictureCache cache(qt::PictureCache::kDefaultBudget, Counting());
  const std::string path = folder / "a.png";
  SaveColour(path, Qt::red, QSize(8, 8));
  bool atOnce = true;
  EXPECT_EQ(Fetch(cache, path, &atOnce), QColor(Qt::red));
  EXPECT_FALSE(atOnce) << "decoded on a worker";
  EXPECT_EQ(Fetch(cache, path, &atOnce), QColor(Qt::red));
  EXPECT_TRUE(atOnce) << "held";
  EXPECT_EQ(decoded, 1);

  // Replaced by another picture (another size, another inode).
  SaveColour(folder / "b.png", Qt::blue, QSize(9, 9));
  std::filesystem::rename(folder / "b.png", path);
  EXPECT_EQ(Fetch(cache, path, &atOnce), QColor(Qt::blue));
  EXPECT_FALSE(atOnce);
  EXPECT_EQ(decoded, 2);

  // Gone: refused at once, and no longer held.
  std::filesystem::remove(path);
  EXPECT_FALSE(Fetch(cache, path, &atOnce).isValid());
  EXPECT_TRUE(atOnce);
  SaveColour(path, Qt::green, QSize(9, 9));
  EXPECT_EQ(Fetch(cache, path), QColor(Qt::green));
  EXPECT_EQ(decoded, 3);
}

TEST_F(Cache, KeepsWithinItsBudgetDroppingTheLeastRecentlyUsed) {
  // 32 x 32 pictures take 4 KB, painted through their own pixels: two fit.
  qt::PictureCache cache(10 * 1024, Counting());
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    SaveColour(folder / name, Qt::gray, QSize(32, 32));
  }
  Fetch(cache, folder / "a.png");
  Fetch(cache, folder / "b.png");
  Fetch(cache, folder / "a.png");  // a is now the most recently used
  Fetch(cache, folder / "c.png");
  EXPECT_TRUE(cache.Holds(folder / "a.png"));
  EXPECT_FALSE(cache.Holds(folder / "b.png"));
  EXPECT_TRUE(cache.Holds(folder / "c.png"));
  EXPECT_LE(cache.HeldBytes(), 10u * 1024);

  // A picture larger than the whole budget is shown but never kept.
  SaveColour(folder / "big.png", Qt::gray, QSize(128, 128));
  EXPECT_EQ(Fetch(cache, folder / "big.png"), QColor(Qt::gray));
  EXPECT_FALSE(cache.Holds(folder / "big.png"));
  EXPECT_TRUE(cache.Holds(folder / "c.png"));
}

TEST_F(Cache, PicturesPreparedAheadAreAnsweredAtOnceAndRequestsShareOneDecode) {
  qt::PictureCache cache(qt::PictureCache::kDefaultBudget, Counting());
  SaveColour(folder / "next.png", Qt::yellow, QSize(8, 8));
  SaveColour(folder / "both.png", Qt::cyan, QSize(8, 8));
  cache.Prepare({folder / "next.png", folder / "missing.png"});
  Settle(cache);
  EXPECT_TRUE(cache.Holds(folder / "next.png"));
  bool atOnce = false;
  EXPECT_EQ(Fetch(cache, folder / "next.png", &atOnce), QColor(Qt::yellow));
  EXPECT_TRUE(atOnce);

  int answers = 0;
  for (int i = 0; i < 3; ++i) {
    cache.Request(folder / "both.png", [&](qt::PictureCache::Decoded p) { answers += p ? 1 : 0; });
  }
  Settle(cache);
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(decoded, 2);
}

// The painted form of a picture is the raster engine's own: opaque pixels
// as RGB32, others premultiplied exactly as Qt's converter makes them.
TEST(PaintableImage, MatchesQtsOwnConversion) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> rgba;
    QImage::Format format;
  };
  const Case cases[] = {
      {"opaque", {10, 20, 30, 255, 255, 0, 128, 255, 0, 0, 0, 255}, QImage::Format_RGB32},
      {"translucent",
       {10, 20, 30, 255, 255, 0, 128, 128, 200, 100, 50, 0, 255, 255, 255, 1, 90, 180, 7, 254,
        33, 66, 99, 77},
       QImage::Format_ARGB32_Premultiplied},
  };
  for (const Case& c : cases) {
    Picture p;
    p.width = 2;
    p.height = static_cast<int>(c.rgba.size() / 8);
    p.pixels = c.rgba;
    const QImage made = qt::PaintableImage(p);
    ASSERT_EQ(made.format(), c.format) << c.name;
    const QImage expected =
        QImage(p.pixels.data(), p.width, p.height, p.width * 4, QImage::Format_RGBA8888)
            .convertToFormat(c.format);
    EXPECT_EQ(made, expected) << c.name;
  }
  Picture torn;
  torn.layout = PixelLayout::kPremultipliedArgb;
  torn.width = 4;
  torn.height = 4;
  torn.pixels.resize(8);
  EXPECT_TRUE(qt::PaintableImage(torn).isNull()) << "fewer bytes than the size says";
  EXPECT_TRUE(qt::PaintableImage(std::make_shared<const Picture>(torn)).isNull());
}

// A file decoded straight to the painted layout is shown through its own
// pixels, and they are what the conversion of its RGBA decoding makes.
TEST_F(Cache, ThePaintedLayoutIsTheConvertedRgbaShownWithoutACopy) {
  QImage translucent(256, 3, QImage::Format_ARGB32);
  for (int x = 0; x < 256; ++x) {
    translucent.setPixel(x, 0, qRgba(x, 255 - x, (x * 7) % 256, x));  // every alpha
    translucent.setPixel(x, 1, qRgba(255, 128, 1, 255 - x));
    translucent.setPixel(x, 2, qRgba(x, x, x, 255));
  }
  QImage opaque(40, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) opaque.setPixel(x, y, qRgb(x * 6, y * 8, 200));
  }
  struct Case {
    const char* file;
    const QImage& image;
    QImage::Format painted;
  };
  const Case cases[] = {
      {"translucent.png", translucent, QImage::Format_ARGB32_Premultiplied},
      {"opaque.png", opaque, QImage::Format_RGB32},
      {"solid alpha.png", opaque.convertToFormat(QImage::Format_ARGB32), QImage::Format_RGB32},
      {"photo.jpg", opaque, QImage::Format_RGB32},
  };
  for (const Case& c : cases) {
    const std::string path = folder / c.file;
    ASSERT_TRUE(c.image.save(qt::ToQ(path))) << c.file;
    const auto rgba = DecodePictureFile(path);
    const auto painted = DecodePictureFile(path, {}, PixelLayout::kPremultipliedArgb);
    ASSERT_TRUE(rgba && painted) << c.file;
    const auto shared = std::make_shared<const Picture>(*painted);
    const QImage shown = qt::PaintableImage(shared);
    EXPECT_EQ(shown.format(), c.painted) << c.file;
    EXPECT_EQ(shown.constBits(), shared->pixels.data()) << c.file << ": no copy";
    EXPECT_EQ(shown, qt::PaintableImage(*rgba)) << c.file;
    EXPECT_EQ(shown, qt::PaintableImage(*painted)) << c.file << ": the copy is the same";
  }
  // The image keeps the picture while it is shown.
  std::weak_ptr<const Picture> gone;
  QImage kept;
  {
    auto picture = std::make_shared<const Picture>(
        *DecodePictureFile(folder / "opaque.png", {}, PixelLayout::kPremultipliedArgb));
    gone = picture;
    kept = qt::PaintableImage(std::move(picture));
  }
  EXPECT_FALSE(gone.expired());
  EXPECT_EQ(kept.pixelColor(39, 29), QColor(39 * 6, 29 * 8, 200));
  kept = QImage();
  EXPECT_TRUE(gone.expired());
}

}  // namespace
}  // namespace kestrel::testing
