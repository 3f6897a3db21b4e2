// The image boxes: a picture scaled into its box, a hatched placeholder
// while it is decoded, and one with the file's name when it could not be
// loaded.
#pragma once

#include <QImage>
#include <QLabel>

#include "form/controls.h"

namespace kestrel::qt {

class PictureCache;

class PictureBox : public QLabel {
  Q_OBJECT
 public:
  enum class Scale { Stretch, Fit, FitBottom };
  PictureBox(QWidget* parent, Scale scale);
  void SetImage(QImage image);
  const QImage& Image() const { return image_; }
  // The image as drawn (at Opacity()): scaled into the box; null when none.
  const QImage& Shown() const { return shown_; }
  // The name shown on the placeholder of a picture that could not be
  // loaded; empty for none.
  void SetMissing(const QString& fileName);
  const QString& Missing() const { return missing_; }
  // A picture on its way: the box shows a plain hatched placeholder.
  void SetPending(bool pending);
  bool Pending() const { return pending_; }
  void SetOpacity(int percent);
  int Opacity() const { return opacity_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Render();
  Scale scale_;
  QImage image_;
  QImage shown_;
  QString missing_;
  bool pending_ = false;
  int opacity_ = 100;
};

// The box shows the model's picture; `cache` (when given) hands over the
// form of it ready for painting, made off the window's thread.
void BindImage(PictureBox* widget, ImageBox& model, const PictureCache* cache = nullptr);

}  // namespace kestrel::qt
