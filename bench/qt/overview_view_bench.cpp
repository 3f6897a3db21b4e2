// The page overview on the large generated project (10,000 pages of three
// sections, every material a real picture file): how long the first screen
// of thumbnails takes, and a frame while scrolling. Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <memory>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "generate.h"
#include "qt/overview_view.h"
#include "scratch_folder.h"

namespace kestrel::bench {
namespace {

struct BigOverview {
  ScratchFolder folder{{"bgp", "cha", "bgm", "se", "xml", "img"}};
  RecordingPlatform platform;
  MainForm form{platform, folder.path()};

  BigOverview() {
    platform.decodePictures = false;
    form.FormCreate({});
    GenerateProject(ProjectShape{}, form);
    form.options.txtTypeRadio.SetItemIndex(1);
    WritePictures(MaterialKind::Bgp, QSize(640, 480), "JPG");
    WritePictures(MaterialKind::Cha, QSize(300, 480), "PNG");
    form.overview.Refresh();
  }
  // Every file of the kind's list, as a picture of that size.
  void WritePictures(MaterialKind kind, QSize size, const char* format) {
    const Grid& list = form.materials.Of(kind);
    for (int r = 0; r < MaterialCount(list); ++r) {
      QImage image(size, QImage::Format_ARGB32);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      painter.fillRect(QRect(QPoint(size.width() / 4, r % 7 * 10), size / 2),
                       QColor::fromHsv(r * 37 % 360, 200, 220));
      painter.end();
      const std::string file(list.Cell(KindInfo(kind).fileColumn, r));
      image.save(QString::fromStdString(MaterialPath(form.programFolder, kind, file)), format);
    }
  }
};

BigOverview& Story() {
  static BigOverview story;
  return story;
}

std::unique_ptr<qt::OverviewView> ShownView(BigOverview& s, qt::PictureCache* pictures) {
  auto view = std::make_unique<qt::OverviewView>(s.form, pictures, nullptr);
  view->resize(940, 600);
  view->show();
  QApplication::processEvents();
  return view;
}

// From a new view to its first screen of thumbnails drawn (pictures
// decoded, nothing cached).
void BM_OverviewFirstScreen(benchmark::State& state) {
  BigOverview& s = Story();
  int drawn = 0;
  for (auto _ : state) {
    // A fresh picture cache: every picture is decoded, on its workers.
    qt::PictureCache pictures;
    auto view = ShownView(s, &pictures);
    view->DrawPendingThumbnails();
    state.PauseTiming();
    drawn = view->Thumbnails().Count();
    view.reset();
    state.ResumeTiming();
  }
  state.counters["thumbnails"] = drawn;
}
BENCHMARK(BM_OverviewFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame while scrolling down a quarter of a row at a time: the paint
// with what is cached, and one turn of thumbnail drawing (its budget).
void BM_OverviewScrollFrame(benchmark::State& state) {
  BigOverview& s = Story();
  qt::PictureCache pictures;
  auto view = ShownView(s, &pictures);
  view->DrawPendingThumbnails();
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(0);
  double worst = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    bar->setValue(bar->value() + qt::OverviewView::kTileHeight / 4);
    view->viewport()->repaint();
    QApplication::processEvents();
    worst = std::max(worst, clock.nsecsElapsed() / 1e6);
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_OverviewScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace
}  // namespace kestrel::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
