/*
 * Connects the frames page to a ScreenFrameList and a floating ScreenWnd editor. Page actions call
 * the list, push the current frame into the editor's canvas and refresh the thumbnails; the
 * canvas's undo history is cleared only when the frame is selected anew. Canvas edits return
 * through TakeCanvas and Undo. Widgets are found by object name on each use, so any of them may be
 * absent. An event filter on a placeholder widget and its ancestors keeps the editor window over
 * the placeholder and shows or hides it with the page.
 */
#include "keyboard/screen/ScreenTab.h"

#include <QComboBox>
#include <QEvent>
#include <QScreen>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>

#include "keyboard/screen/CScreenViewControlUI.h"
#include "keyboard/screen/ScreenEditorGeometry.h"
#include "keyboard/screen/ScreenWnd.h"
#include "ui/ControlName.h"
#include "ui/NotifyPump.h"
#include "ui/OptionGroup.h"
#include "ui/ResourceManager.h"

namespace keyboard {

namespace {
// One column: the thumbnails stand beside the editor's place.
constexpr int kColumns = 1;
// Object name of the placeholder widget that the editor window is positioned over.
constexpr char kEditorSlot[] = "screen_editor_slot";
constexpr int kThumbWidth = 150;
constexpr int kBrushSizes = 5;
// Thumbnails are named with this prefix and their index through ControlName::Make.
constexpr char kPrefix[] = "frame_option_";

// The colour becomes six hex digits, zero-padded and lower case: 0x00FF00 gives "#00ff00".
QString Swatch(uint32_t rgb) {
  return QString("background-color: #%1; border: 1px solid #5a6270; border-radius: 3px;")
      .arg(rgb & 0xFFFFFF, 6, 16, QChar('0'));
}
}  // namespace

ScreenTab::ScreenTab(QWidget* page) : QObject(page), m_page(page) {}

ScreenTab::~ScreenTab() { DestroyEditor(); }

QWidget* ScreenTab::Find(const char* name) const {
  return m_page ? m_page->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
}

void ScreenTab::SetGeometry(const ScreenGeometry& g) {
  // An unchanged geometry keeps everything. A changed one drops the editor, whose canvas was
  // created for the old size, and marks the frames for reloading.
  if (g == m_geometry) return;
  m_geometry = g;
  m_loaded = false;
  DestroyEditor();
}

void ScreenTab::SetFolders(const std::string& user, const std::string& defaults) {
  // Folder changes only mark the frames for reloading; the editor stays.
  if (user == m_user && defaults == m_defaults) return;
  m_user = user;
  m_defaults = defaults;
  m_loaded = false;
}

void ScreenTab::FillCombos() {
  auto& rm = ui::ResourceManager::Instance();
  auto fill = [](QComboBox* combo, const QStringList& items, int current) {
    if (!combo) return;
    // Signals are blocked so that refilling does not report index changes as user choices.
    const QSignalBlocker quiet(combo);
    // The selection survives a refill with the same item count, such as a language change.
    // Otherwise the given default is selected.
    const int keep = combo->count() == items.size() ? combo->currentIndex() : current;
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(keep);
  };
  // Items named by a text id follow a language change.
  auto fillIds = [&](QComboBox* combo, const QStringList& ids, int current) {
    fill(combo, ids, current);
    for (int i = 0; combo && i < ids.size(); ++i) rm.SetItemTextId(combo, i, ids[i]);
  };
  fillIds(qobject_cast<QComboBox*>(Find("Screen_tool_combo_Select")), {"screen_tool_pen", "screen_tool_eraser"}, 0);
  QStringList sizes;
  // Item i - 1 reads as size i, which matches SetBrushSize's index + 1.
  for (int i = 1; i <= kBrushSizes; ++i) sizes << rm.GetText("screen_brush_size").replace("%d", QString::number(i));
  fill(qobject_cast<QComboBox*>(Find("Pixel_size_combo_Select")), sizes, 0);
  fillIds(qobject_cast<QComboBox*>(Find("screen_mode_combo_Select")), {"screen_mode_30", "screen_mode_80"},
          m_list.Limit() == ScreenFrameList::kLimitFewFrames ? 0 : 1);
}

void ScreenTab::LoadFrames() {
  FillCombos();
  // The mode is read before m_list is replaced, because a new list starts at the 80-frame limit.
  const int mode = m_list.Limit() == ScreenFrameList::kLimitFewFrames ? 0 : 1;
  m_list = ScreenFrameList(m_geometry, m_user, m_defaults);
  m_list.SetUploadMode(mode);
  if (m_geometry.IsValid()) m_list.Load();
  m_loaded = true;
  m_strokesUnsaved = false;
  RebuildThumbnails();
  // Selecting frame 0 also sends it to the canvas and clears the canvas's undo history.
  SelectFrame(0);
}

ScreenWnd* ScreenTab::Editor() const { return m_editor.data(); }

CScreenViewControlUI* ScreenTab::Thumbnail(int index) const {
  return index >= 0 && index < static_cast<int>(m_thumbnails.size()) ? m_thumbnails[index].data() : nullptr;
}

void ScreenTab::RebuildThumbnails() {
  for (auto& t : m_thumbnails)
    if (t) delete t.data();
  m_thumbnails.clear();
  QWidget* container = Find("screen_view_tab");
  if (!container) return;
  auto* grid = qobject_cast<QGridLayout*>(container->layout());
  if (!grid) {
    // Any non-grid layout is replaced by the grid.
    delete container->layout();
    grid = new QGridLayout(container);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(8);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  const int w = m_geometry.IsValid() ? m_geometry.width : 240;
  const int h = m_geometry.IsValid() ? m_geometry.height : 135;
  // For 240 x 135 the height is 150 · 137 / 242, which truncates to 84.
  const int thumbHeight = kThumbWidth * (h + 2) / (w + 2);
  for (int i = 0; i < m_list.Count(); ++i) {
    auto* t = new CScreenViewControlUI(container);
    t->setObjectName(ui::ControlName::Make(kPrefix, i));
    t->setFixedSize(kThumbWidth, thumbHeight);
    // With one column, frame i goes to row i, column 0.
    grid->addWidget(t, i / kColumns, i % kColumns);
    t->SetFrame(m_list.Frames()[i]);
    m_thumbnails.push_back(t);
  }
  ui::NotifyPump::Attach(container);
  ShowCount();
}

void ScreenTab::RefreshThumbnail(int index) {
  if (CScreenViewControlUI* t = Thumbnail(index)) t->SetFrame(m_list.Frames()[index]);
}

void ScreenTab::RefreshAll() {
  for (int i = 0; i < m_list.Count(); ++i) RefreshThumbnail(i);
}

void ScreenTab::ShowCount() {
  if (auto* label = qobject_cast<QLabel*>(Find("frame_count_label"))) label->setText(QString::number(m_list.Count()));
}

void ScreenTab::ShowSwatches() {
  if (QWidget* pen = Find("Pen_Color_Opation")) pen->setStyleSheet(Swatch(m_list.Current().PenColour()));
  if (QWidget* bk = Find("Bkground_Color_Opation")) bk->setStyleSheet(Swatch(m_list.Current().BackgroundColour()));
}

void ScreenTab::ToCanvas(bool clearHistory) {
  if (!m_editor || !m_editor->Canvas()) return;
  if (clearHistory)
    m_editor->Canvas()->SetFrame(m_list.Current());
  else
    m_editor->Canvas()->ReplaceFrame(m_list.Current());
}

int ScreenTab::AddFrame() {
  // Without the thumbnail container no frame is added, so each frame keeps a thumbnail.
  if (!Find("screen_view_tab")) return kNoTab;
  const int r = m_list.Add();
  if (r != 0) return r;
  RebuildThumbnails();
  // Add leaves the selection unchanged. Reselecting re-syncs the canvas, clears its undo history
  // and refreshes the swatches and the undo button.
  SelectFrame(m_list.CurrentIndex());
  return 0;
}

int ScreenTab::DeleteFrame() {
  const int r = m_list.Delete();
  if (r != 0) return r;
  RebuildThumbnails();
  // The list has already reset its selection to 0; this syncs the page and canvas with it.
  SelectFrame(0);
  return 0;
}

void ScreenTab::SelectFrame(int index) {
  // An out-of-range index keeps the current frame, which is then reshown.
  m_list.Select(index);
  for (int i = 0; i < static_cast<int>(m_thumbnails.size()); ++i)
    if (m_thumbnails[i]) ui::OptionGroup::SetChecked(m_thumbnails[i], i == m_list.CurrentIndex());
  ShowSwatches();
  ToCanvas(true);
  // The canvas history was just cleared, so there is nothing to undo.
  if (QWidget* undo = Find("screen_undo_btn")) undo->setEnabled(false);
}

void ScreenTab::ClearFrame() {
  m_list.ClearCurrent();
  ToCanvas(false);
  RefreshThumbnail(m_list.CurrentIndex());
}

void ScreenTab::ClearAllFrames() {
  m_list.ClearAll();
  // The editor is dropped and rebuilt with the current frame by the next ShowEditor.
  DestroyEditor();
  RefreshAll();
}

void ScreenTab::InvertFrameMarks() {
  m_list.InvertCurrent();
  ToCanvas(false);
}

void ScreenTab::InvertAllFrameMarks() {
  m_list.InvertAll();
  ToCanvas(false);
}

bool ScreenTab::SaveFrame() {
  const bool ok = m_list.SaveCurrent();
  if (ok) MarkSaved();
  return ok;
}

int ScreenTab::SaveAllFrames() {
  const int saved = m_list.SaveAll();
  // Only a complete save clears the unsaved state. A result of -1, 0 or a partial count leaves it
  // set.
  if (saved == m_list.Count()) MarkSaved();
  return saved;
}

void ScreenTab::MarkSaved() {
  m_list.SetModified(false);
  m_strokesUnsaved = false;
  // Saved work needs no undo to be left safely.
  if (m_editor && m_editor->Canvas()) m_editor->Canvas()->ClearHistory();
  if (QWidget* undo = Find("screen_undo_btn")) undo->setEnabled(false);
}

int ScreenTab::ImportImage(const std::string& path) {
  const int r = m_list.ImportPicture(path);
  if (r != 0) return r;
  ToCanvas(false);
  RefreshThumbnail(m_list.CurrentIndex());
  return 0;
}

int ScreenTab::ImportAnimation(const std::string& path) {
  const int r = m_list.ImportAnimation(path);
  if (r != 0) return r;
  RebuildThumbnails();
  // The list has made the last imported frame current.
  SelectFrame(m_list.CurrentIndex());
  return 0;
}

int ScreenTab::ExportImage(const std::string& path) const { return m_list.ExportPicture(path); }

int ScreenTab::ExportVideo(const std::string& path, int intervalForUse) const {
  return m_list.ExportVideo(path, intervalForUse);
}

void ScreenTab::SetUploadMode(int mode) { m_list.SetUploadMode(mode); }

void ScreenTab::SetPenColour(uint32_t rgb) {
  m_list.Current().SetPenColour(rgb);
  ShowSwatches();
  ToCanvas(false);
}

void ScreenTab::SetBackgroundColour(uint32_t rgb) {
  m_list.Current().SetBackgroundColour(rgb);
  ShowSwatches();
  ToCanvas(false);
  RefreshThumbnail(m_list.CurrentIndex());
}

void ScreenTab::SetTool(int comboIndex) {
  // Combo index 0 is the pen and every other index the eraser, matching the order FillCombos
  // gives.
  m_tool = comboIndex == 0 ? ScreenCanvas::kPen : ScreenCanvas::kEraser;
  if (m_editor && m_editor->Canvas()) m_editor->Canvas()->SetTool(m_tool);
}

void ScreenTab::SetBrushSize(int comboIndex) {
  // A negative index, as for a combo with nothing selected, gives size 1.
  m_brush = std::max(0, comboIndex) + 1;
  if (m_editor && m_editor->Canvas()) m_editor->Canvas()->SetBrushSize(m_brush);
}

bool ScreenTab::Undo() {
  if (!m_editor || !m_editor->Canvas() || !m_editor->Canvas()->Undo()) return false;
  // The canvas holds the undone frame, so it is copied back into the list.
  m_list.Current() = m_editor->Canvas()->Frame();
  RefreshThumbnail(m_list.CurrentIndex());
  // The button stays enabled while steps remain.
  if (QWidget* undo = Find("screen_undo_btn")) undo->setEnabled(m_editor->Canvas()->UndoDepth() > 0);
  return true;
}

void ScreenTab::TakeCanvas() {
  if (!m_editor || !m_editor->Canvas()) return;
  // The canvas frame replaces the list's current frame. Strokes are tracked apart from the list's
  // modified flag, and HasUnsavedChanges combines both.
  m_list.Current() = m_editor->Canvas()->Frame();
  m_strokesUnsaved = true;
  RefreshThumbnail(m_list.CurrentIndex());
}

int ScreenTab::UndoDepth() const {
  return m_editor && m_editor->Canvas() ? m_editor->Canvas()->UndoDepth() : 0;
}

bool ScreenTab::HasUnsavedChanges() const { return m_list.IsModified() || m_strokesUnsaved; }

void ScreenTab::ShowEditor(QWidget* owner, ui::HWND mainWnd, int dpi) {
  if (!m_geometry.IsValid()) return;
  if (!m_editor) {
    auto* wnd = new ScreenWnd(owner);
    // A failed creation deletes the window, so m_editor stays null and nothing is shown.
    if (!wnd->CreateEditor(owner, mainWnd, m_geometry.width, m_geometry.height, dpi)) {
      delete wnd;
      return;
    }
    m_editor = wnd;
    wnd->Canvas()->SetTool(m_tool);
    wnd->Canvas()->SetBrushSize(m_brush);
    ToCanvas(true);
    m_slot = Find(kEditorSlot);
    // The placeholder takes the editor's outer size, so the page layout reserves room for the
    // window.
    if (m_slot) m_slot->setFixedSize(wnd->frameGeometry().size());
    // The place moves on screen when any widget it sits in moves (a row opened above it
    // moves the panel, not the place within it), so all of them are watched, up to the window.
    for (QWidget* w = m_slot ? m_slot.data() : m_page.data(); w; w = w->parentWidget()) w->installEventFilter(this);
  }
  m_editor->show();
  // The window is shown before it is placed.
  PlaceEditor();
  m_editor->raise();
}

void ScreenTab::PlaceEditor() {
  QWidget* slot = m_slot;
  if (!m_editor || !slot || !slot->isVisible()) return;
  const QRect work = m_editor->screen() ? m_editor->screen()->availableGeometry() : QRect();
  // The editor's top-left is placed at the placeholder's top-left in global coordinates.
  const QRect wanted(slot->mapToGlobal(QPoint(0, 0)), m_editor->frameGeometry().size());
  // Without a valid screen area the position is used unclamped.
  const QRect placed = work.isValid() ? ScreenEditorGeometry::KeepInside(wanted, work) : wanted;
  // The window is moved only when its position actually differs.
  if (m_editor->frameGeometry().topLeft() != placed.topLeft()) m_editor->move(placed.topLeft());
}

bool ScreenTab::eventFilter(QObject* watched, QEvent* event) {
  // Pointers only: hide events also come while the page is being destroyed.
  const bool slot = m_slot && watched == m_slot.data();
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      if (m_editor && m_editor->isVisible()) PlaceEditor();
      break;
    // The editor belongs to the frames page: it goes with its place (the
    // upload page, another device, the window to the tray) and comes back with it.
    case QEvent::Show:
      // Only showing or hiding the placeholder itself toggles the editor. Ancestor show events
      // only re-place it.
      if (slot && m_editor && !m_editor->isVisible()) m_editor->show();
      if (m_editor && m_editor->isVisible()) PlaceEditor();
      break;
    case QEvent::Hide:
      if (slot && m_editor) m_editor->hide();
      break;
    default:
      break;
  }
  // Events are never consumed; they continue to their targets.
  return QObject::eventFilter(watched, event);
}

void ScreenTab::HideEditor() {
  if (m_editor) m_editor->hide();
}

void ScreenTab::DestroyEditor() {
  if (!m_editor) return;
  ScreenWnd* wnd = m_editor;
  // The member is cleared before Close, so anything run during closing sees no editor. deleteLater
  // defers deletion until control returns to the event loop.
  m_editor = nullptr;
  wnd->Close(0);
  wnd->deleteLater();
}

}  // namespace keyboard
