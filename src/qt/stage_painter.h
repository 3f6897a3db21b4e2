// The one painter of the stage. The editor's stage (through its layers, at
// the stage's own size) and the page overview's thumbnails (a stage scene,
// scaled) draw with the same geometry and the same strokes: a picture
// fitted into its box, the hatch of a picture that cannot be read or is on
// its way, the text window's panel and the text in it.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <string>

#include "core/materials/stage_geometry.h"
#include "core/materials/stage_scene.h"

class QPainter;

namespace kestrel::qt {

inline constexpr QSize kStageSize{kStageWidth, kStageHeight};

inline QRect StageQRect(const StageRect& box) { return {box.x, box.y, box.width, box.height}; }

// Where a picture of `shown` size stands in `box`: centred across, and on
// the box's bottom (a character) or centred down.
QPoint FittedOrigin(const QRect& box, QSize shown, bool onBottom);

// A picture that cannot be read: its name on a hatched area. `scale` is
// the size the stage is drawn at (1 for the editor's stage): the frame
// follows it, and a small stage gets a label small enough to fit.
void PaintMissingPicture(QPainter& painter, const QRect& box, const QString& name,
                         double scale = 1.0);
// A picture still being decoded: a quiet hatch, no name.
void PaintPendingPicture(QPainter& painter, const QRect& box);
// The colour of the text window's panel at `opacity` percent.
QColor PanelColor(int color, int opacity);

// Where the painter gets a material's picture, scaled to the size it is
// drawn at.
class PictureSource {
 public:
  enum class Answer { Ready, Missing, Pending };
  virtual ~PictureSource() = default;
  // The picture of `path` fitted into `size` (aspect kept) in `image`;
  // Missing for a file that cannot be read, Pending while it is decoded.
  virtual Answer Picture(const std::string& path, QSize size, QImage& image) = 0;
};

// Paints `scene` into `target` (any size; the stage is scaled to it), as
// the editor's stage shows it: a missing picture is hatched; a picture not
// decoded yet is left out. False when something was left out.
bool PaintStageScene(QPainter& painter, const QRect& target, const StageScene& scene,
                     const std::string& programFolder, PictureSource& pictures, bool tenLineText);

}  // namespace kestrel::qt
