#pragma once
// The keyboard screen's frames, their files and their operations, free of
// widgets: the page shows what this holds and turns its codes into messages.
// Files live in the user device folder: "ScreenFrame.json" and one bitmap per
// frame under "ScreenFamres".
#include <string>
#include <vector>

#include "keyboard/screen/FrameIndex.h"
#include "keyboard/screen/ScreenFrame.h"
#include "keyboard/screen/ScreenGeometry.h"

namespace keyboard {

class ScreenFrameList {
 public:
  static constexpr int kLimitFewFrames = 30;
  static constexpr int kLimitManyFrames = 80;
  static constexpr int kAtLimit = -1;
  static constexpr int kLastFrame = -1;

  // One empty frame until a geometry is given.
  ScreenFrameList() { m_frames.emplace_back(); }
  // folder and defaults end with a separator; the defaults hold "ScreenFrame.json" and "midefault.bmp".
  ScreenFrameList(const ScreenGeometry& g, std::string folder, std::string defaults);

  const ScreenGeometry& Geometry() const { return m_geometry; }
  int Count() const { return static_cast<int>(m_frames.size()); }
  int CurrentIndex() const { return m_current; }
  const std::vector<ScreenFrame>& Frames() const { return m_frames; }
  ScreenFrame& Current() { return m_frames[m_current]; }
  const ScreenFrame& Current() const { return m_frames[m_current]; }
  ScreenFrame& At(int i) { return m_frames[i]; }
  int Limit() const { return m_limit; }
  // Upload mode: 0 keeps at most 30 frames, anything else 80.
  void SetUploadMode(int mode) { m_limit = mode ? kLimitManyFrames : kLimitFewFrames; }
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

  // Reads the list and the pictures. An unreadable list is kept as ".bad" and
  // the shipped defaults take its place; pictures already in the folder are
  // never overwritten by the default picture. At least one frame results.
  void Load();
  // Appends a blank frame; kAtLimit when the count has reached the limit.
  int Add();
  // Removes the current frame (and its entry in the list file); kLastFrame for the only one.
  int Delete();
  void Select(int index);
  void ClearCurrent();
  // Every frame blank; the list file emptied.
  void ClearAll();
  void InvertCurrent() { Current().InvertMarks(); }
  void InvertAll();

  // The current frame's picture and entry; false when a file was not written.
  bool SaveCurrent();
  // Every frame; the number saved, or -1 when the count is over the limit (nothing written).
  int SaveAll();

  // ScreenMedia codes; the frames change only on success.
  int ImportPicture(const std::string& path);
  int ImportAnimation(const std::string& path);
  int ExportPicture(const std::string& path) const;
  int ExportVideo(const std::string& path, int intervalForUse) const;

  std::string ListPath() const { return m_folder + FrameIndex::kFileName; }
  std::string PicturePath(int index) const;

 private:
  ScreenFrame Blank() const {
    return m_geometry.IsValid() ? ScreenFrame(m_geometry.width, m_geometry.height) : ScreenFrame();
  }
  bool SaveFrame(int index, std::vector<FrameEntry>& entries);
  void InstallDefaults(std::vector<FrameEntry>* entries);

  ScreenGeometry m_geometry;
  std::string m_folder;
  std::string m_defaults;
  std::vector<ScreenFrame> m_frames;
  int m_current = 0;
  int m_limit = kLimitManyFrames;
  bool m_modified = false;
};

}  // namespace keyboard
