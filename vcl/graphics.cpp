/*
 * Holds the attributes of fonts, pens, brushes and pictures and reports changes through each
 * object's OnChange hook, which may be unset. New values are stored before the hook runs, so a
 * handler reads the new state. Font setters stay silent when the value is equal; pens, brushes and
 * pictures report every call.
 */
#include "graphics.h"

#include <utility>

#include "platform.h"
#include "sysutils.h"

namespace vcl {

TFont::TFont() = default;

void TFont::Changed() {
  if (OnChange) {
    OnChange();
  }
}

void TFont::SetName(const std::string& name) {
  if (name_ != name) {
    name_ = name;
    Changed();
  }
}

void TFont::SetHeight(int height) {
  if (height_ != height) {
    height_ = height;
    Changed();
  }
}

void TFont::SetColor(TColor color) {
  if (color_ != color) {
    color_ = color;
    Changed();
  }
}

void TFont::SetStyle(TFontStyles style) {
  if (style_ != style) {
    style_ = style;
    Changed();
  }
}

void TFont::SetCharset(int charset) {
  if (charset_ != charset) {
    charset_ = charset;
    Changed();
  }
}

// Reports once after all five attributes are in place, so the hook never sees a half-copied font;
// it runs even when nothing differs.
void TFont::Assign(const TFont& source) {
  name_ = source.name_;
  height_ = source.height_;
  color_ = source.color_;
  style_ = source.style_;
  charset_ = source.charset_;
  Changed();
}

void TPen::SetColor(TColor color) {
  color_ = color;
  if (OnChange) {
    OnChange();
  }
}

void TPen::SetWidth(int width) {
  width_ = width;
  if (OnChange) {
    OnChange();
  }
}

void TPen::Assign(const TPen& source) {
  color_ = source.color_;
  width_ = source.width_;
  if (OnChange) {
    OnChange();
  }
}

void TBrush::SetColor(TColor color) {
  color_ = color;
  if (OnChange) {
    OnChange();
  }
}

void TBrush::Assign(const TBrush& source) {
  color_ = source.color_;
  if (OnChange) {
    OnChange();
  }
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const std::string& path) {
  std::shared_ptr<const PictureData> data = platform::LoadPicture(path);
  if (data == nullptr) {
    throw Exception("Cannot open file \"" + path + "\"");
  }
  // Replaced only after a successful load: on failure the exception leaves the old picture in
  // place and the hook uncalled.
  data_ = std::move(data);
  if (OnChange) {
    OnChange();
  }
}

// Shares the loaded bitmap instead of copying its pixels; a later load into either picture
// replaces only that one's pointer.
void TPicture::Assign(const TPicture& source) {
  data_ = source.data_;
  if (OnChange) {
    OnChange();
  }
}

bool TPicture::Empty() const {
  return data_ == nullptr;
}

int TPicture::Width() const {
  return Empty() ? 0 : platform::PictureSize(*data_).width;
}

int TPicture::Height() const {
  return Empty() ? 0 : platform::PictureSize(*data_).height;
}

}  // namespace vcl
