/*
 * Holds the frames in memory and mirrors them to a list file of FrameEntry records (picture name,
 * pen, background) plus one bitmap per frame, named after the frame's index. Load reads the list
 * and the bitmaps. When the list cannot be read, the shipped defaults are installed first. The
 * save methods write bitmaps and rewrite entries by index. Imports go through ScreenMedia and set
 * m_modified. The list always holds at least one frame.
 */
#include "keyboard/screen/ScreenFrameList.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>

#include "keyboard/screen/BmpFile.h"
#include "keyboard/screen/FrameInterval.h"
#include "keyboard/screen/ScreenMedia.h"

namespace keyboard {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

ScreenFrameList::ScreenFrameList(const ScreenGeometry& g, std::string folder, std::string defaults)
    : m_geometry(g), m_folder(std::move(folder)), m_defaults(std::move(defaults)) {
  // Starts with one blank frame, so Current() has a frame to return before Load.
  m_frames.push_back(Blank());
}

std::string ScreenFrameList::PicturePath(int index) const {
  std::string full;
  FrameIndex::ResolvePicture(m_folder, FrameIndex::PictureEntry(index), &full);
  return full;
}

// If the shipped list cannot be read, the list installed is empty. Otherwise each entry is renamed
// to the picture name of its own index. The default picture is copied only to indices that have no
// file yet, and the renamed list is written as the user's list.
void ScreenFrameList::InstallDefaults(std::vector<FrameEntry>* entries) {
  entries->clear();
  if (FrameIndex::Read(m_defaults + FrameIndex::kFileName, static_cast<size_t>(m_limit), entries) !=
      FrameIndex::ReadResult::Ok)
    entries->clear();
  QDir().mkpath(Q(m_folder + FrameIndex::kPictureFolder));
  const QString picture = Q(m_defaults + FrameIndex::kDefaultPicture);
  for (size_t i = 0; i < entries->size(); ++i) {
    FrameEntry& e = (*entries)[i];
    e.picture = FrameIndex::PictureEntry(static_cast<int>(i));
    const QString target = Q(PicturePath(static_cast<int>(i)));
    // A picture the user already has stays.
    if (!QFileInfo::exists(target)) QFile::copy(picture, target);
  }
  FrameIndex::Write(ListPath(), *entries);
}

void ScreenFrameList::Load() {
  m_frames.clear();
  m_current = 0;
  // With an invalid geometry nothing is read, and the list is left with one empty frame.
  if (!m_geometry.IsValid()) {
    m_frames.push_back(Blank());
    return;
  }
  std::vector<FrameEntry> entries;
  if (FrameIndex::Read(ListPath(), static_cast<size_t>(m_limit), &entries) != FrameIndex::ReadResult::Ok)
    InstallDefaults(&entries);
  for (const FrameEntry& e : entries) {
    // An entry whose picture cannot be found or read still yields a blank frame. This keeps each
    // frame at the same index as its entry. Pen and background are taken only together with a
    // picture.
    ScreenFrame f = Blank();
    std::string full;
    ScreenMedia::Colours colours;
    if (FrameIndex::ResolvePicture(m_folder, e.picture, &full) &&
        ScreenMedia::ReadPicture(full, m_geometry, &colours) == ScreenMedia::kOk) {
      f.SetAll(colours);
      f.SetPenColour(e.pen);
      // Applied after SetAll, when every pixel is set, so the new background recolours no pixel.
      f.SetBackgroundColour(e.background);
    }
    m_frames.push_back(std::move(f));
  }
  if (m_frames.empty()) m_frames.push_back(Blank());
  m_modified = false;
}

int ScreenFrameList::Add() {
  if (Count() >= m_limit) return kAtLimit;
  m_frames.push_back(Blank());
  return 0;
}

int ScreenFrameList::Delete() {
  if (Count() <= 1 || m_current < 0 || m_current >= Count()) return kLastFrame;
  std::vector<FrameEntry> entries;
  // The file entry is removed only when the list reads and holds that index. The in-memory frame
  // is removed in every case that passes the count check.
  if (FrameIndex::Read(ListPath(), static_cast<size_t>(kLimitManyFrames), &entries) == FrameIndex::ReadResult::Ok &&
      m_current < static_cast<int>(entries.size())) {
    entries.erase(entries.begin() + m_current);
    FrameIndex::Write(ListPath(), entries);
  }
  m_frames.erase(m_frames.begin() + m_current);
  // The selection returns to the first frame whatever was deleted.
  m_current = 0;
  return 0;
}

void ScreenFrameList::Select(int index) {
  if (index >= 0 && index < Count()) m_current = index;
}

void ScreenFrameList::ClearCurrent() { Current().Clear(); }

void ScreenFrameList::ClearAll() {
  for (ScreenFrame& f : m_frames) f.Clear();
  // The list file is written empty.
  FrameIndex::Write(ListPath(), {});
}

void ScreenFrameList::InvertAll() {
  for (ScreenFrame& f : m_frames) f.InvertMarks();
}

bool ScreenFrameList::SaveFrame(int index, std::vector<FrameEntry>& entries) {
  QDir().mkpath(Q(m_folder + FrameIndex::kPictureFolder));
  const ScreenFrame& f = m_frames[index];
  const bool written = BmpFile::Write(PicturePath(index), f);
  // The entry goes at the frame's index, or is appended when the list is shorter. For example,
  // saving frame 5 against 3 entries writes entry 3. In SaveAll the list starts empty, so frame i
  // always lands at entry i.
  const size_t slot = std::min(entries.size(), static_cast<size_t>(index));
  if (slot == entries.size()) entries.emplace_back();
  entries[slot] = FrameEntry{FrameIndex::PictureEntry(index), f.PenColour(), f.BackgroundColour()};
  return written;
}

bool ScreenFrameList::SaveCurrent() {
  std::vector<FrameEntry> entries;
  // The read's result is not checked: the current entry is overwritten or appended on whatever
  // entries were read.
  FrameIndex::Read(ListPath(), static_cast<size_t>(kLimitManyFrames), &entries);
  const bool picture = SaveFrame(m_current, entries);
  const bool list = FrameIndex::Write(ListPath(), entries);
  return picture && list;
}

int ScreenFrameList::SaveAll() {
  if (Count() > m_limit) return -1;
  std::vector<FrameEntry> entries;
  int saved = 0;
  for (int i = 0; i < Count(); ++i) saved += SaveFrame(i, entries) ? 1 : 0;
  // A failed list write reports 0 even if pictures were written.
  if (!FrameIndex::Write(ListPath(), entries)) return 0;
  return saved;
}

int ScreenFrameList::ImportPicture(const std::string& path) {
  ScreenMedia::Colours colours;
  const int result = ScreenMedia::ReadPicture(path, m_geometry, &colours);
  if (result != ScreenMedia::kOk) return result;
  Current().SetAll(colours);
  m_modified = true;
  return ScreenMedia::kOk;
}

int ScreenFrameList::ImportAnimation(const std::string& path) {
  std::vector<ScreenMedia::Colours> read;
  // The room passed in is the limit minus the current count. Imported frames are appended after
  // the existing ones and the last of them becomes current.
  const int result = ScreenMedia::ReadAnimation(path, m_geometry, m_limit - Count(), &read);
  if (result != ScreenMedia::kOk) return result;
  for (const auto& colours : read) {
    m_frames.push_back(Blank());
    m_frames.back().SetAll(colours);
  }
  m_current = Count() - 1;
  m_modified = true;
  return ScreenMedia::kOk;
}

int ScreenFrameList::ExportPicture(const std::string& path) const { return ScreenMedia::WritePicture(path, Current()); }

int ScreenFrameList::ExportVideo(const std::string& path, int intervalForUse) const {
  // The interval setting is converted to a frame rate by FrameInterval.
  return ScreenMedia::WriteVideo(path, m_frames, FrameInterval::FramesPerSecond(intervalForUse));
}

}  // namespace keyboard
