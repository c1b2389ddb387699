#pragma once
// The keyboard page's Screen tab: the frame list shown as thumbnails in
// "screen_view_tab", the count, the pen and background swatches, and the
// editor window. The operations return the codes the main window turns
// into messages.
#include <QObject>
#include <QPointer>
#include <vector>

#include "keyboard/screen/ScreenFrameList.h"
#include "ui/WindowHandle.h"

namespace keyboard {

class CScreenViewControlUI;
class ScreenWnd;

class ScreenTab : public QObject {
  Q_OBJECT
 public:
  static constexpr int kNoTab = -2;

  // page: the device page the tab's controls sit in.
  explicit ScreenTab(QWidget* page);
  ~ScreenTab() override;

  // Geometry from the device; an invalid one keeps the screen features off.
  void SetGeometry(const ScreenGeometry& g);
  const ScreenGeometry& Geometry() const { return m_geometry; }
  bool IsAvailable() const { return m_geometry.IsValid(); }
  // Folders end with a separator.
  void SetFolders(const std::string& user, const std::string& defaults);
  bool IsLoaded() const { return m_loaded; }
  void LoadFrames();

  ScreenFrameList& List() { return m_list; }
  const ScreenFrameList& List() const { return m_list; }
  int AddFrame();
  int DeleteFrame();
  void ClearFrame();
  void ClearAllFrames();
  void InvertFrameMarks();
  void InvertAllFrameMarks();
  bool SaveFrame();
  int SaveAllFrames();
  int ImportImage(const std::string& path);
  int ImportAnimation(const std::string& path);
  int ExportImage(const std::string& path) const;
  int ExportVideo(const std::string& path, int intervalForUse) const;
  void SelectFrame(int index);
  void SetUploadMode(int mode);
  void SetPenColour(uint32_t rgb);
  void SetBackgroundColour(uint32_t rgb);
  void SetTool(int comboIndex);
  void SetBrushSize(int comboIndex);
  // Undo of the last stroke; false when there was none.
  bool Undo();
  // The editor's canvas into the current frame and its thumbnail (end of a stroke).
  void TakeCanvas();
  int UndoDepth() const;
  // Unsaved work: the modified flag or strokes not yet saved.
  bool HasUnsavedChanges() const;

  void ShowEditor(QWidget* owner, ui::HWND mainWnd, int dpi);
  void HideEditor();
  void DestroyEditor();
  ScreenWnd* Editor() const;
  CScreenViewControlUI* Thumbnail(int index) const;

 protected:
  // The editor keeps to its place on the page while the window or the page moves.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Over the page's "screen_editor_slot" when the page shows one; else where it was opened.
  void PlaceEditor();
  QWidget* Find(const char* name) const;
  void RebuildThumbnails();
  void RefreshThumbnail(int index);
  void RefreshAll();
  void ShowCount();
  void ShowSwatches();
  void FillCombos();
  void MarkSaved();
  void ToCanvas(bool clearHistory);

  QPointer<QWidget> m_page;
  ScreenGeometry m_geometry;
  std::string m_user;
  std::string m_defaults;
  ScreenFrameList m_list;
  std::vector<QPointer<CScreenViewControlUI>> m_thumbnails;
  QPointer<ScreenWnd> m_editor;
  QPointer<QWidget> m_slot;  // the editor's place on the page
  int m_tool = 1;
  int m_brush = 1;
  bool m_loaded = false;
  bool m_strokesUnsaved = false;
};

}  // namespace keyboard
