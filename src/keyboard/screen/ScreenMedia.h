#pragma once
// Pictures, GIFs and videos for the keyboard screen. The only module that
// touches OpenCV: every call is caught and every outcome is a result code.
// Imports are bounded: a size cap on the file, the dimensions checked before
// decoding where the header tells them, nothing above 4096 x 4096, each frame
// fitted to the screen at once, and an animation that would pass the room
// left adds nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "keyboard/screen/ScreenFrame.h"
#include "keyboard/screen/ScreenGeometry.h"

namespace keyboard {

class ScreenMedia {
 public:
  enum Result {
    kOk = 0,
    kCannotOpen = -1,     // missing, unreadable or not a picture / video
    kTooLarge = -2,       // file or dimensions over the caps
    kTooManyFrames = -3,  // the animation does not fit the room left
    kWriteFailed = -4,
    kBadGeometry = -5,
  };
  static constexpr int kMaxDimension = 4096;
  static constexpr int64_t kMaxPictureBytes = 64ll << 20;
  static constexpr int64_t kMaxVideoBytes = 1ll << 30;

  using Colours = std::vector<uint32_t>;  // W x H of 0xRRGGBB, row after row

  // A picture (jpg, bmp, png, ...) fitted to the screen.
  static int ReadPicture(const std::string& path, const ScreenGeometry& g, Colours* out);
  // Every frame of a GIF or video, fitted; kTooManyFrames as soon as more than `room` frames come.
  static int ReadAnimation(const std::string& path, const ScreenGeometry& g, int room, std::vector<Colours>* out);
  // The frame as a picture; the format follows the extension.
  static int WritePicture(const std::string& path, const ScreenFrame& frame);
  // The frames as an XVID AVI at the given frame rate.
  static int WriteVideo(const std::string& path, const std::vector<ScreenFrame>& frames, double fps);

  // Turns a width x height picture the screen's way: when the geometry says
  // so transposed and then flipped top to bottom, then resized to W x H by
  // nearest neighbour. Empty on failure.
  static Colours Fit(const Colours& picture, int width, int height, const ScreenGeometry& g);
  // Width and height from the header of a PNG, BMP, GIF or JPEG file; false
  // when the bytes are none of these or the header is cut short.
  static bool PeekDimensions(const std::string& head, int* width, int* height);
};

}  // namespace keyboard
