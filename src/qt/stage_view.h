// The editor's stage in one widget: the stage colour, the background, the
// three characters, the text window's panel and the section lines, drawn
// back to front in one pass. A widget per layer costs Qt its own paint
// event, clip and region work for each of them at every page move; here a
// layer is plain data the stage draws.
#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <vector>

#include "ui/controls.h"
#include "qt/picture_widgets.h"

namespace kestrel::qt {

class PictureCache;

// A layer of the stage, named like the control it shows. Where it lies is
// in the stage's own coordinates.
class StageLayer : public QObject {
  Q_OBJECT
 public:
  bool Visible() const { return visible_; }
  const QRect& Box() const { return box_; }

 protected:
  StageLayer(QWidget* stage, const QString& name);
  // Takes the model's place and visibility, asking the stage to draw
  // again where the layer was and where it is.
  void Place(bool visible, const QRect& box);
  void Changed() const;
  friend class StageView;
  virtual void Paint(QPainter& painter) const = 0;
  // Appends what the layer draws, so that two equal keys draw the same.
  virtual void AppendKey(std::vector<qint64>& key) const;
  // What the layer covers with opaque pixels when it is visible.
  virtual QRect OpaqueBox() const { return {}; }
  // Whether what the layer draws is waiting for something (a picture
  // being decoded).
  virtual bool Waiting() const { return false; }

 private:
  QWidget* stage_;
  bool visible_ = false;
  QRect box_;
};

// One of the pictures: the background or a character.
class StagePicture : public StageLayer {
  Q_OBJECT
 public:
  StagePicture(QWidget* stage, const QString& name, ScaledPicture::Scale scale);
  const ScaledPicture& Scaled() const { return picture_; }

 private:
  friend class StageView;
  void Paint(QPainter& painter) const override;
  void AppendKey(std::vector<qint64>& key) const override;
  QRect OpaqueBox() const override { return picture_.OpaqueBox(Box()); }
  bool Waiting() const override { return picture_.Pending(); }
  ScaledPicture picture_;
};

// A plain coloured area over the pictures: the text window's panel (it may
// let them show through) or a section line.
class StageMark : public StageLayer {
  Q_OBJECT
 public:
  StageMark(QWidget* stage, const QString& name);
  // The colour with the model's opacity as its alpha.
  const QColor& Color() const { return color_; }

 private:
  friend class StageView;
  void Paint(QPainter& painter) const override;
  void AppendKey(std::vector<qint64>& key) const override;
  QColor color_;
};

class StageView : public QWidget {
  Q_OBJECT
 public:
  // `stageColor` fills whatever no picture covers.
  StageView(QWidget* parent, const QRect& geometry, ColorSwatch& stageColor);
  // Layers are drawn in the order they are added. `box` is in the stage's
  // coordinates; a picture's model does not place it.
  StagePicture* AddPicture(const QString& name, ImageBox& model, ScaledPicture::Scale scale,
                           const QRect& box, const PictureCache* cache);
  // `onSheet` is where the mark lies on the stage's parent until its model
  // says otherwise, in the same coordinates.
  StageMark* AddMark(const QString& name, ColorSwatch& model, const QRect& onSheet);
  // How many whole frames of the stage are kept.
  static constexpr size_t kKeptFrames = 6;
  size_t KeptFrames() const { return frames_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Draws every layer over the stage colour.
  void Compose(QPainter& painter, const QRect& area) const;
  QColor color_;
  std::vector<StageLayer*> layers_;
  // The last stages drawn, most recent first: going back to a page shown
  // a moment ago copies its frame instead of drawing the pictures again.
  struct Frame {
    std::vector<qint64> key;
    QImage image;
  };
  std::vector<Frame> frames_;
};

}  // namespace kestrel::qt
