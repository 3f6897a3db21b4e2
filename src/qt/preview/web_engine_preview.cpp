// The preview engine module: the preview's Qt WebEngine view (see
// qt/preview_engine.h for why it is a module of its own).
//
// The view and its profile are made on the first page shown, inside the
// host the window gives. The profile keeps its storage (the player's saves)
// in the user's data folder, so saves outlive the editor. The player may go
// full screen: the view then leaves the window and fills the screen until
// the page or Esc ends it.
#include <QLayout>
#include <QPointer>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "qt/preview_engine.h"

namespace kestrel::qt {
namespace {

class WebEnginePreview : public PreviewEngine {
 public:
  ~WebEnginePreview() override { SetHost(nullptr); }

  void SetHost(QWidget* host) override {
    if (!host && view_) {
      // The page must go before its profile; a view shown full screen has
      // left the window and would outlive it.
      delete view_;
    }
    host_ = host;
    fullScreen_ = false;
  }

  void Navigate(const std::string& target) override {
    if (target == "about:blank") {
      // A view that never loaded a page has nothing to unload.
      if (!view_ || view_->url().isEmpty()) return;
      if (fullScreen_) {
        view_->page()->triggerAction(QWebEnginePage::ExitFullScreen);
        SetFullScreen(false);
      }
      view_->setUrl(QUrl("about:blank"));
      return;
    }
    if (!host_) return;
    if (!view_) CreateView();
    // A query after the page's path is the page's own ("?publish=…").
    const QString text = QString::fromStdString(target);
    const qsizetype query = text.lastIndexOf(QLatin1String(".html?"));
    QUrl url = QUrl::fromLocalFile(query < 0 ? text : text.left(query + 5));
    if (query >= 0) url.setQuery(text.mid(query + 6));
    view_->setUrl(url);
  }

  QWidget* View() const override { return view_; }
  bool IsFullScreen() const override { return fullScreen_; }
  void SetLoadedHandler(std::function<void()> loaded) override { loaded_ = std::move(loaded); }

 private:
  void CreateView() {
    if (!profile_) {
      // A named profile is kept on disk; the default one forgets everything
      // when the program ends.
      profile_ = std::make_unique<QWebEngineProfile>(QStringLiteral("preview"));
      const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
      profile_->setPersistentStoragePath(data + QStringLiteral("/preview"));
    }
    view_ = new QWebEngineView(host_);
    view_->setObjectName("WebBrowser");
    auto* page = new QWebEnginePage(profile_.get(), view_);
    view_->setPage(page);
    view_->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    QObject::connect(page, &QWebEnginePage::loadFinished, view_, [this] {
      if (loaded_) loaded_();
    });
    QObject::connect(page, &QWebEnginePage::fullScreenRequested, view_,
                     [this](QWebEngineFullScreenRequest request) {
                       request.accept();
                       SetFullScreen(request.toggleOn());
                     });
    // Esc belongs to the page (the player's menu) except in full screen.
    leaveFullScreen_ = new QShortcut(QKeySequence(Qt::Key_Escape), view_);
    leaveFullScreen_->setContext(Qt::WindowShortcut);
    leaveFullScreen_->setEnabled(false);
    QObject::connect(leaveFullScreen_, &QShortcut::activated, view_,
                     [this] { view_->page()->triggerAction(QWebEnginePage::ExitFullScreen); });
    if (host_ && host_->layout()) host_->layout()->addWidget(view_);
    view_->show();
  }

  void SetFullScreen(bool on) {
    if (!view_ || on == fullScreen_) return;
    fullScreen_ = on;
    if (leaveFullScreen_) leaveFullScreen_->setEnabled(on);
    if (on) {
      view_->setParent(nullptr);
      view_->showFullScreen();
      return;
    }
    view_->showNormal();
    view_->setParent(host_);
    if (host_ && host_->layout()) host_->layout()->addWidget(view_);
    view_->show();
  }

  QPointer<QWidget> host_;
  std::unique_ptr<QWebEngineProfile> profile_;
  QPointer<QWebEngineView> view_;
  QPointer<QShortcut> leaveFullScreen_;
  bool fullScreen_ = false;
  std::function<void()> loaded_;
};

}  // namespace
}  // namespace kestrel::qt

extern "C" Q_DECL_EXPORT void KestrelCreatePreviewEngine(
    std::unique_ptr<kestrel::qt::PreviewEngine>& engine) {
  engine = std::make_unique<kestrel::qt::WebEnginePreview>();
}
