// The stage drawn in one widget looks as the stage built from one widget
// per layer did, through every change of what its models show, also when
// it draws a page again from a frame it kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <memory>

#include "ui/controls.h"
#include "core/imaging/picture.h"
#include "qt/binders.h"
#include "qt/picture_cache.h"
#include "qt/picture_widgets.h"
#include "qt/stage_view.h"
#include "support/temp_folder.h"

namespace kestrel::qt {
namespace {

// A picture of one colour; `alpha` below 255 gives it transparency, and
// `hole` leaves its left half clear.
std::shared_ptr<const Picture> Plain(int width, int height, QColor colour, int alpha = 255,
                                     bool hole = false) {
  auto p = std::make_shared<Picture>();
  p->width = width;
  p->height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int a = hole && x < width / 2 ? 0 : alpha;
      p->pixels.insert(p->pixels.end(), {static_cast<std::uint8_t>(colour.red()),
                                     static_cast<std::uint8_t>(colour.green()),
                                     static_cast<std::uint8_t>(colour.blue()),
                                     static_cast<std::uint8_t>(a)});
    }
  }
  return p;
}

struct Models {
  ColorSwatch stage;
  ImageBox background, figure;
  ColorSwatch panel, line;
};

TEST(StageView, DrawsAsOneWidgetPerLayerDidThroughEveryChange) {
  Models m;
  m.stage.SetColor(0x336699);
  m.panel.SetColor(0xFFFFFF);
  m.panel.SetOpacity(60);
  m.line.SetColor(0x0000FF);

  // The stage as it was built before: a coloured panel holding picture
  // boxes, with the window's panel and a line over it on the sheet.
  QWidget sheet;
  sheet.resize(200, 160);
  SwatchWidget plain(&sheet, false);
  plain.setGeometry(10, 20, 160, 120);
  BindSwatch(&plain, m.stage);
  PictureBox plainBackground(&plain, PictureBox::Scale::Stretch);
  plainBackground.setGeometry(0, 0, 160, 120);
  BindImage(&plainBackground, m.background);
  PictureBox plainFigure(&plain, PictureBox::Scale::FitBottom);
  plainFigure.setGeometry(40, 0, 80, 120);
  BindImage(&plainFigure, m.figure);
  SwatchWidget plainPanel(&sheet, false, true);
  plainPanel.setGeometry(20, 100, 140, 30);
  BindSwatch(&plainPanel, m.panel);
  SwatchWidget plainLine(&sheet, false, true);
  plainLine.setGeometry(20, 90, 140, 1);
  BindSwatch(&plainLine, m.line);

  QWidget other;
  other.resize(200, 160);
  StageView stage(&other, QRect(10, 20, 160, 120), m.stage);
  stage.AddPicture("background", m.background, ScaledPicture::Scale::Stretch,
                   QRect(0, 0, 160, 120), nullptr);
  stage.AddPicture("figure", m.figure, ScaledPicture::Scale::FitBottom, QRect(40, 0, 80, 120),
                   nullptr);
  stage.AddMark("panel", m.panel, QRect(20, 100, 140, 30));
  stage.AddMark("line", m.line, QRect(20, 90, 140, 1));
  sheet.show();
  other.show();

  const auto sky = Plain(160, 120, QColor(40, 120, 230));
  const auto sea = Plain(64, 48, QColor(10, 160, 90));  // scaled up
  const auto hero = Plain(30, 60, QColor(230, 60, 40), 255, true);
  const auto ghost = Plain(30, 60, QColor(90, 40, 200), 128);
  struct Step {
    const char* name;
    void (*change)(Models&, const std::shared_ptr<const Picture>* pictures);
  };
  const std::shared_ptr<const Picture> pictures[] = {sky, sea, hero, ghost};
  const Step steps[] = {
      {"the stage colour alone", [](Models&, auto) {}},
      {"a background", [](Models& m, auto p) { m.background.SetPicture(p[0], "sky.png"); }},
      {"a figure with a clear half",
       [](Models& m, auto p) { m.figure.SetPicture(p[2], "hero.png"); }},
      {"the figure leaving", [](Models& m, auto) { m.figure.SetOpacity(40); }},
      {"another background, scaled",
       [](Models& m, auto p) { m.background.SetPicture(p[1], "sea.png"); }},
      {"a half transparent figure", [](Models& m, auto p) {
         m.figure.SetOpacity(100);
         m.figure.SetPicture(p[3], "ghost.png");
       }},
      {"a background on its way", [](Models& m, auto) { m.background.SetPending("big.png"); }},
      {"a missing background", [](Models& m, auto) { m.background.SetMissing("big.png"); }},
      {"the panel hidden, the line red", [](Models& m, auto) {
         m.panel.SetVisible(false);
         m.line.SetColor(0xFF0000);
       }},
      {"another stage colour", [](Models& m, auto) { m.stage.SetColor(0x000000); }},
      {"the first page again", [](Models& m, auto p) {
         m.stage.SetColor(0x336699);
         m.panel.SetVisible(true);
         m.line.SetColor(0x0000FF);
         m.background.SetPicture(p[0], "sky.png");
         m.figure.SetPicture(p[2], "hero.png");
         m.figure.SetOpacity(40);
       }},
      {"the panel moved", [](Models& m, auto) { m.panel.SetGeometry(Rect{20, 60, 140, 70}); }},
      {"no pictures", [](Models& m, auto) {
         m.background.ClearPicture();
         m.figure.ClearPicture();
       }},
  };
  const QRect box(10, 20, 160, 120);
  for (const Step& step : steps) {
    step.change(m, pictures);
    QApplication::processEvents();
    EXPECT_EQ(other.grab(box).toImage(), sheet.grab(box).toImage()) << step.name;
    EXPECT_LE(stage.KeptFrames(), StageView::kKeptFrames);
  }
}

// The window's pictures come from the cache, as here.
TEST(StageView, ShowingAnEarlierPageAgainUsesWhatItKept) {
  testing::TempFolder folder;
  PictureCache cache(PictureCache::kDefaultBudget, [](const std::string& path) {
    const bool red = path.ends_with("a.png");
    // Half the stage's size: shown scaled.
    return Result<Picture>::Ok(*Plain(32, 24, red ? QColor(200, 0, 0) : QColor(0, 200, 0)));
  });
  const auto fetch = [&](const char* name) {
    folder.Write(name, "x");
    const std::string path = folder / name;
    std::shared_ptr<const Picture> picture;
    cache.Request(path, [&](PictureCache::Decoded decoded) {
      if (decoded) picture = *decoded;
    });
    for (int i = 0; !picture && i < 500; ++i) QTest::qWait(10);
    EXPECT_NE(picture, nullptr) << name;
    return std::pair{picture, path};
  };
  const auto [a, aPath] = fetch("a.png");
  const auto [b, bPath] = fetch("b.png");

  ColorSwatch colour;
  ImageBox background;
  QWidget sheet;
  StageView stage(&sheet, QRect(0, 0, 64, 48), colour);
  const StagePicture* layer =
      stage.AddPicture("background", background, ScaledPicture::Scale::Stretch,
                       QRect(0, 0, 64, 48), &cache);
  background.SetPicture(a, aPath);
  (void)stage.grab();
  const qint64 scaledFirst = layer->Scaled().Shown().cacheKey();
  background.SetPicture(b, bPath);
  (void)stage.grab();
  EXPECT_EQ(stage.KeptFrames(), 2u);
  background.SetPicture(a, aPath);
  EXPECT_EQ(stage.grab().toImage().pixelColor(5, 5), QColor(200, 0, 0));
  EXPECT_EQ(stage.KeptFrames(), 2u) << "the page shown before came from its frame";
  EXPECT_EQ(layer->Scaled().Shown().cacheKey(), scaledFirst) << "and its picture was not scaled again";
  // A picture on its way is drawn but not kept: it changes again soon.
  background.SetPending("c.png");
  (void)stage.grab();
  EXPECT_EQ(stage.KeptFrames(), 2u);
}

}  // namespace
}  // namespace kestrel::qt
