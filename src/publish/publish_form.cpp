// Publishing.
#include "publish/publish_form.h"

#include "form/main_form.h"

namespace kestrel {

Publisher::Publisher(MainForm& form) : f(form) {
  PublishBtn.onClick = [this] { PublishBtnClick(); };
}

Status Publisher::Publish() { return Status::Ok(); }

void Publisher::ShowPlayerPage() { f.platform.Web().Navigate(f.programFolder + "kpw.html"); }

void Publisher::UnloadPlayerPage() { f.platform.Web().Navigate("about:blank"); }

}  // namespace kestrel
