// The image boxes: a picture scaled into its box, a hatched placeholder
// while it is decoded, and one with the file's name when it could not be
// loaded.
#pragma once

#include <QImage>
#include <QLabel>
#include <functional>
#include <vector>

#include "ui/controls.h"

class QPainter;

namespace kestrel::qt {

class PictureCache;

// What one image box draws, apart from the widget that shows it: the
// stage draws four of them in one widget, an image box draws one.
class ScaledPicture {
 public:
  enum class Scale { Stretch, Fit, FitBottom };
  explicit ScaledPicture(Scale scale) : scale_(scale) {}
  // Each setter says whether what is drawn changed.
  bool SetImage(QImage image);
  bool Resize(QSize box);
  bool SetMissing(const QString& fileName);
  bool SetPending(bool pending);
  bool SetOpacity(int percent);
  const QImage& Image() const { return image_; }
  // The image as drawn (at Opacity()): scaled into the box; null when none.
  const QImage& Shown() const { return shown_; }
  const QString& Missing() const { return missing_; }
  bool Pending() const { return pending_; }
  int Opacity() const { return opacity_; }
  // Draws into `box`, of the size given to Resize, over what lies below.
  void Paint(QPainter& painter, const QRect& box) const;
  // The part of `box` that Paint covers with opaque pixels; empty when
  // what lies below may show anywhere.
  QRect OpaqueBox(const QRect& box) const;

 private:
  void Render();
  // Where the shown image's top left corner lies in `box`.
  QPoint Origin(const QRect& box) const;
  Scale scale_;
  QSize box_;
  QImage image_;
  QImage shown_;
  QString missing_;
  bool pending_ = false;
  int opacity_ = 100;
  // The last images scaled for the box, most recent first, by the image
  // they were made from: showing a page again does not scale its pictures
  // again on the window's thread.
  struct ScaledCopy {
    qint64 from = 0;
    QSize box;
    QImage image;
  };
  static constexpr size_t kKeptScaled = 4;
  std::vector<ScaledCopy> scaled_;
};

class PictureBox : public QLabel {
  Q_OBJECT
 public:
  using Scale = ScaledPicture::Scale;
  PictureBox(QWidget* parent, Scale scale);
  // What the box draws; a change through it shows at the next update().
  ScaledPicture& Scaled() { return picture_; }
  const ScaledPicture& Scaled() const { return picture_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ScaledPicture picture_;
};

// Keeps `picture` showing the model's picture; `cache` (when given) hands
// over the form of it ready for painting, made off the window's thread.
// `changed` runs whenever what `picture` draws changed.
void WatchPicture(QObject* owner, ImageBox& model, const PictureCache* cache,
                  ScaledPicture& picture, std::function<void()> changed);

// The box shows the model's picture.
void BindImage(PictureBox* widget, ImageBox& model, const PictureCache* cache = nullptr);

}  // namespace kestrel::qt
