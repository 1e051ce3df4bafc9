// SPDX-License-Identifier: GPL-3.0-or-later
//
// Colours, fonts, pens, brushes and pictures: free-standing objects whose
// attributes are copied into a control when given to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vcl {

// A colour number: red in the lowest byte, then green, then blue. Numbers
// with the top byte 0xFF name a colour of the system's palette.
using TColor = uint32_t;

constexpr TColor RGB(unsigned r, unsigned g, unsigned b) {
  return r | (g << 8) | (b << 16);
}

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clMoneyGreen = RGB(192, 220, 192);
constexpr TColor clSkyBlue = RGB(166, 202, 240);
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clWindowText = 0xFF000008;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2 };
using TFontStyles = unsigned;

enum TFontCharset : int { DEFAULT_CHARSET = 1, RUSSIAN_CHARSET = 204 };

// A font description. Height below zero is the character height in pixels
// without the internal leading (the em size); above zero, the cell height.
class TFont {
 public:
  TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  int Height() const { return height_; }
  void SetHeight(int height);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  int Charset() const { return charset_; }
  void SetCharset(int charset);

  // Copies every attribute, but not the change hook.
  void Assign(const TFont& source);

  // Called after every change; a control uses it to follow its font.
  std::function<void()> OnChange;

 private:
  void Changed();

  std::string name_ = "MS Sans Serif";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
  int charset_ = DEFAULT_CHARSET;
};

class TPen {
 public:
  TPen() = default;
  TPen(const TPen&) = delete;
  TPen& operator=(const TPen&) = delete;

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  void Assign(const TPen& source);

  std::function<void()> OnChange;

 private:
  TColor color_ = clBlack;
  int width_ = 1;
};

class TBrush {
 public:
  TBrush() = default;
  TBrush(const TBrush&) = delete;
  TBrush& operator=(const TBrush&) = delete;

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  void Assign(const TBrush& source);

  std::function<void()> OnChange;

 private:
  TColor color_ = clWhite;
};

struct PictureData;

// A bitmap. Pictures are loaded from the program's compiled-in resources
// (paths beginning with ":/"); a sharper variant for a screen at twice the
// scale is picked up by itself where one exists ("name@2x.png").
class TPicture {
 public:
  TPicture();
  ~TPicture();
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // Throws Exception when the picture cannot be read.
  void LoadFromFile(const std::string& path);
  void Assign(const TPicture& source);
  bool Empty() const;
  // Size in pixels at 96 dots per inch.
  int Width() const;
  int Height() const;

  std::function<void()> OnChange;

  const PictureData* Data() const { return data_.get(); }

 private:
  // A button hands its glyph on to the platform, which keeps it while shown.
  friend class TSpeedButton;
  std::shared_ptr<const PictureData> data_;
};

}  // namespace vcl
