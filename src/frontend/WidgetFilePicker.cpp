/*
 * Runs a modal file dialog made of widgets in the active scene. Show stores the request, builds
 * the dialog if there is none and lists a folder; the buttons then move the FolderBrowser to
 * another folder or page, and Fill copies its current page into the row widgets. Confirm and
 * Cancel take the callback out of the stored request, hide the dialog and only then call it. The
 * scene owns the widgets and root_ stands for the whole dialog: Lost clears it when the scene
 * destroys them, and a null root_ makes the next Show build again.
 */
#include "frontend/WidgetFilePicker.h"

#include <algorithm>
#include <filesystem>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/Text.h"
#include "scenes/Theme.h"
#include "scenes/WidgetKit.h"

namespace vw {

namespace {

// Tells the picker when the scene takes its dialog down; the back key cancels, as it closes
// the other dialogs.
class PickerRoot : public Component {
 public:
  // Null once the picker is gone, so both methods below test it first.
  WidgetFilePicker* owner = nullptr;
  ~PickerRoot() override {
    if (owner) owner->Lost();
  }

 protected:
  void Update() override {
    if (owner && engine().input().GetKeyDown(KeyCode::Escape)) owner->Cancel();
  }
};

}  // namespace

// The scene may keep the dialog longer than the picker lives; clearing the owner stops PickerRoot
// from calling into a destroyed picker.
WidgetFilePicker::~WidgetFilePicker() {
  if (root_)
    if (PickerRoot* r = root_->GetComponent<PickerRoot>()) r->owner = nullptr;
}

// The row lists must be emptied here because Build appends to them: otherwise row 0 would still be
// the destroyed object after a rebuild.
void WidgetFilePicker::Lost() {
  root_ = nullptr;
  rows_.clear();
  rowTexts_.clear();
}

// A built dialog stays in the scene, hidden, between requests, so a root alone does not mean open.
bool WidgetFilePicker::open() const { return root_ && root_->activeSelf(); }

void WidgetFilePicker::Show(FilePickerRequest request) {
  request_ = std::move(request);
  if (!root_) Build();
  if (!root_) {
    // No scene to show a dialog in: the request ends as cancelled.
    if (auto cancel = std::move(request_.onCancel)) cancel();
    return;
  }
  title_->text = request_.title;
  confirmText_->text = request_.confirmText;
  name_->SetTextWithoutNotify("");
  status_->text = "";
  browser_.SetExtensions(request_.extensions);
  // Where the last request left off; the first starts in the projects folder.
  bool opened = false;
  if (!request_.initialFolder.empty())
    opened = OpenFolder(request_.initialFolder);
  else if (!browser_.folder().empty())
    opened = OpenFolder(browser_.folder());
  else
    opened = OpenProjects();
  if (!opened) {
    // Keep the reason in view over the folder that opens instead.
    const std::string why = status_->text;
    // A successful OpenFolder clears the status line, hence the saved copy. If the home folder
    // fails too, its own error stays in view.
    if (OpenFolder(FolderBrowser::Home())) status_->text = why;
  }
  root_->SetActive(true);
  name_->ActivateInputField();
}

std::string WidgetFilePicker::ProjectsFolder() const {
  return settings_ ? settings_->filepath : Settings().filepath;
}

bool WidgetFilePicker::OpenProjects() {
  const std::string folder = ProjectsFolder();
  std::string error;
  // Creation is tried only when the folder is missing, and its failure goes through Opened to
  // reach the status line like a failed listing.
  if (!FileSystem::IsDirectory(folder) && !FileSystem::CreateDirectories(folder, &error))
    return Opened(false, "Cannot make the projects folder " + folder + ": " + error);
  return OpenFolder(folder);
}

bool WidgetFilePicker::OpenFolder(const std::string& folder) {
  std::string error;
  const bool opened = browser_.Open(folder, error);
  return Opened(opened, error);
}

// Folder changes end here. Success clears the old message and refills the rows; failure leaves the
// rows as they were. Before the first Build status_ is null and Fill returns at once, so a folder
// can be opened with no dialog yet.
bool WidgetFilePicker::Opened(bool opened, const std::string& error) {
  if (status_) status_->text = opened ? "" : error;
  if (opened) Fill();
  return opened;
}

void WidgetFilePicker::Fill() {
  if (!root_) return;
  where_->text = browser_.folder();
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Row i of the current page, null past its last entry: with three entries, rows 0 to 2 show
    // and 3 to 7 are hidden. The slash marks a folder in the label only; Choose works from the
    // plain name.
    const FolderBrowser::Entry* entry = browser_.Row(i);
    rows_[i]->SetActive(entry != nullptr);
    if (entry) rowTexts_[i]->text = entry->name + (entry->folder ? "/" : "");
  }
}

// Takes the same page index that Fill used. A file's row does not answer the request; that still
// needs Confirm.
void WidgetFilePicker::Choose(size_t row) {
  const FolderBrowser::Entry* entry = browser_.Row(row);
  if (!entry) return;
  if (entry->folder)
    OpenFolder((std::filesystem::path(browser_.folder()) / entry->name).string());
  else
    name_->SetText(entry->name);
}

void WidgetFilePicker::Confirm() {
  // Once the dialog is hidden, a further confirm or cancel does nothing, so a request is not
  // answered twice.
  if (!open()) return;
  const FolderBrowser::Outcome outcome = browser_.Confirm(name_->text(), request_.mode);
  switch (outcome.kind) {
    case FolderBrowser::Outcome::Kind::Ignored:
      return;
    case FolderBrowser::Outcome::Kind::Refused:
      status_->text = outcome.text;
      return;
    case FolderBrowser::Outcome::Kind::OpenedFolder:
      name_->SetTextWithoutNotify("");
      // The browser has already moved to the typed folder, so only the message and the rows need
      // bringing up to date.
      Opened(true, "");
      return;
    case FolderBrowser::Outcome::Kind::Chosen:
      break;
  }
  // The callback runs last because it may call Show again: clearing the request or closing after
  // it would wipe out the new dialog.
  auto done = std::move(request_.onSuccess);
  request_ = {};
  Close();
  if (done) done({outcome.text});
}

void WidgetFilePicker::Cancel() {
  if (!open()) return;
  // Same order as in Confirm, for the same reason.
  auto cancel = std::move(request_.onCancel);
  request_ = {};
  Close();
  if (cancel) cancel();
}

// Hides the dialog without destroying it, so the next Show in this scene reuses the widgets.
void WidgetFilePicker::Close() {
  if (name_) name_->SetTextWithoutNotify("");
  if (root_) root_->SetActive(false);
}

void WidgetFilePicker::Build() {
  Scene* scene = engine_.activeScene();
  if (!scene) return;
  WidgetKit kit(*scene, (settings_ ? *settings_ : Settings()).InterfaceScale(engine_.services()));
  using Style = TextStyle;
  const Style text{Theme::kFontBody, Theme::kInk, TextAnchor::MiddleLeft, false, false, 10};
  auto styled = [&](int size, Color color) {
    Style s = text;
    s.size = size;
    s.color = color;
    return s;
  };
  // Bands of the panel in units of one list row: `top` counts from the top edge, a negative
  // one from the bottom edge (-1 the lowest), so that on a screen too low for the whole panel
  // the name field and the buttons stay in view and the list gives way under them.
  const float row = kit.Px(46), pad = kit.Px(16), width = kit.Px(680), gap = kit.Px(Theme::kGap);
  // Six bands besides the rows: title, folder buttons and folder path above, status, name and
  // answer buttons below. With Px(46) = 46 and Px(16) = 16 the full height is 32 + 46 * 14 = 676.
  const float height =
      std::min(pad * 2 + row * (kRows + 6), static_cast<float>(engine_.services().screenHeight) - kit.Px(24));
  auto band = [&](const char* name, RectTransform& parent, float top, float x0, float x1) -> RectTransform& {
    RectTransform& rt = kit.Element(name, &parent);
    // x0 and x1 are fractions of the parent's width. An edge on the panel's side gets the full
    // padding, an inner one a gap, so neighbours in a band stand two gaps apart.
    const float left = x0 == 0 ? pad : gap, right = x1 == 1 ? -pad : -gap;
    if (top >= 0) {
      rt.Stretch({x0, 1}, {x1, 1}, {left, -pad - row * (top + 1) + gap}, {right, -pad - row * top - gap});
    } else {
      // Turns -1, -2, -3 into 0, 1, 2 bands above the bottom padding.
      const float b = -top - 1;
      rt.Stretch({x0, 0}, {x1, 0}, {left, pad + row * b + gap}, {right, pad + row * (b + 1) - gap});
    }
    return rt;
  };
  Style buttonText = styled(Theme::kFontList, Theme::kInk);
  buttonText.align = TextAnchor::MiddleCenter;
  buttonText.bold = true;
  auto button = [&](const char* name, RectTransform& parent, float top, float x0, float x1,
                    const std::string& label, Color face) -> Button& {
    return kit.PushButton(band(name, parent, top, x0, x1), label, face, buttonText);
  };

  // The cover takes every press outside the panel, so nothing behind the dialog changes.
  RectTransform& cover = kit.ModalCover(kDialog, nullptr);
  cover.sortOrder = 1000;
  // Must sit on the object that becomes root_, since the picker's destructor looks for it there.
  cover.gameObject().AddComponent<PickerRoot>().owner = this;
  RectTransform& panel = kit.Element("Picker Panel", &cover);
  panel.Place({0.5f, 0.5f}, {0, 0}, {width, height});
  kit.Face(panel, Theme::kWindow, Theme::kRadiusDialog);

  Style title = styled(Theme::kFontTitle, Theme::kInk);
  title.bold = true;
  title_ = &kit.Label(band("Picker Title", panel, 0, 0, 1), "", title);
  // Listeners run long after Build returns, so they copy this pointer and capture none of the
  // locals by reference.
  WidgetFilePicker* self = this;
  button("Picker Up", panel, 1, 0, 0.2f, "Up", Theme::kRow).onClick.AddListener([self] {
    std::string error;
    const bool opened = self->browser_.OpenParent(error);
    self->Opened(opened, error);
  });
  button("Picker Projects", panel, 1, 0.2f, 0.5f, "Projects", Theme::kRow).onClick.AddListener([self] {
    self->OpenProjects();
  });
  button("Picker Home", panel, 1, 0.5f, 0.72f, "Home", Theme::kRow).onClick.AddListener([self] {
    self->OpenFolder(FolderBrowser::Home());
  });
  // Paging reports no error, so it goes straight to Fill and leaves the status line alone.
  button("Picker Previous", panel, 1, 0.72f, 0.86f, "<", Theme::kRow).onClick.AddListener([self] {
    self->browser_.PreviousPage();
    self->Fill();
  });
  button("Picker Next", panel, 1, 0.86f, 1, ">", Theme::kRow).onClick.AddListener([self] {
    self->browser_.NextPage();
    self->Fill();
  });
  where_ = &kit.Label(band("Picker Folder", panel, 2, 0, 1), "", styled(Theme::kFontNote, Theme::kDim));
  for (int i = 0; i < kRows; ++i) {
    // Rows 0 to 7 take bands 3 to 10; at full height the three bottom bands follow as 11 to 13.
    RectTransform& rt = band("Picker Row", panel, 3 + static_cast<float>(i), 0, 1);
    kit.Face(rt, Theme::kRow, Theme::kRadiusSmall);
    rowTexts_.push_back(&kit.Label(rt, "", styled(Theme::kFontList, Theme::kInk)));
    const size_t index = static_cast<size_t>(i);
    rt.gameObject().AddComponent<Button>().onClick.AddListener([self, index] { self->Choose(index); });
    rows_.push_back(&rt.gameObject());
  }
  status_ = &kit.Label(band("Picker Status", panel, -3, 0, 1), "", styled(Theme::kFontNote, Theme::kError));
  RectTransform& field = band("Picker Name", panel, -2, 0, 1);
  name_ = &kit.TextField(field, Theme::kDarkField, text, "Label");
  name_->placeholder = &kit.Label(field, "File name", styled(Theme::kFontBody, Theme::kDim));
  // Of the ways the field's edit ends (Return, Escape, a press elsewhere) only Return answers.
  name_->onSubmit.AddListener([self](const std::string&) { self->Confirm(); });
  button("Picker Cancel", panel, -1, 0, 0.5f, "Cancel", Theme::kRow).onClick.AddListener([self] {
    self->Cancel();
  });
  Button& confirm = button("Picker Confirm", panel, -1, 0.5f, 1, "", Theme::kAccent);
  confirm.onClick.AddListener([self] { self->Confirm(); });
  // PushButton hands back only the button, so its label is looked up among the children for Show
  // to set per request.
  confirmText_ = confirm.gameObject().GetComponentInChildren<Text>();
  root_ = &cover.gameObject();
  root_->SetActive(false);
}

}  // namespace vw
