#pragma once
// The screen editor's drawing surface: the frame on a zoomed grid, painted
// with a square brush by the pen (sets pixels in the pen colour) or the
// eraser (unsets set pixels in the background colour), with undo per stroke.
#include <QImage>
#include <QWidget>
#include <algorithm>

#include "keyboard/screen/ScreenFrame.h"
#include "keyboard/screen/StrokeHistory.h"

namespace keyboard {

class ScreenCanvas : public QWidget {
  Q_OBJECT
 public:
  static constexpr QRgb kGridColour = 0x323232;
  enum Tool { kEraser = 0, kPen = 1 };

  explicit ScreenCanvas(QWidget* parent = nullptr);

  // The frame to edit; forgets the undo history (its first undo gives back this frame).
  void SetFrame(const ScreenFrame& frame);
  // The same frame changed by the page (clear, import, colours): the undo history stays.
  void ReplaceFrame(const ScreenFrame& frame);
  const ScreenFrame& Frame() const { return m_frame; }
  ScreenFrame& Frame() { return m_frame; }
  // The tool and its pointer: a pencil whose tip is the hot spot, or an eraser block.
  void SetTool(int tool);
  int GetTool() const { return m_tool; }
  void SetBrushSize(int size) { m_brush = std::max(1, size); }
  int GetBrushSize() const { return m_brush; }
  int UndoDepth() const { return m_history.Depth(); }
  void ClearHistory() { m_history.Clear(); }
  bool Undo();
  // Screen pixels per frame pixel: the widget's height / H.
  int CellSize() const;
  // Paints the brush whose top-left cell is (x, y), clipped to the frame.
  void PaintBrush(int x, int y);

 signals:
  void StrokeStarted();
  void StrokeEnded();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void EndStroke();

  ScreenFrame m_frame;
  StrokeHistory m_history;
  int m_tool = kPen;
  int m_brush = 1;
  bool m_drawing = false;
  QPoint m_lastCell{-10, -10};
  QImage m_picture;  // the composed grid, kept between paints
};

}  // namespace keyboard
