// The preview's web engine as the shell sees it. Qt WebEngine is heavy: a
// program linked with it loads the library and, through the library's own
// start-up routine, an OpenGL driver before the first window opens (tens of
// megabytes, also in sessions that never open the preview). So the engine
// lives in a module of its own (src/qt/preview/), loaded when the preview
// shows its first page.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace kestrel::qt {

class PreviewEngine {
 public:
  virtual ~PreviewEngine() = default;
  // The widget the view fills (its layout takes the view), or nullptr when
  // the window goes away (the view goes with it).
  virtual void SetHost(QWidget* host) = 0;
  // A file to show, or "about:blank" to unload the page.
  virtual void Navigate(const std::string& target) = 0;
  // Nothing until a page was shown.
  virtual QWidget* View() const = 0;
  virtual bool IsFullScreen() const = 0;
  // Called each time a page has finished loading.
  virtual void SetLoadedHandler(std::function<void()> loaded) = 0;
};

// The module's entry point, looked up by this name.
inline constexpr const char* kPreviewEngineEntry = "KestrelCreatePreviewEngine";
using PreviewEngineEntry = void (*)(std::unique_ptr<PreviewEngine>& engine);

}  // namespace kestrel::qt
