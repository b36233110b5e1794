#pragma once

#include <cstdint>

namespace tw
{

/** The toolkit's colours as 32-bit ARGB values.

    They are plain integers rather than juce::Colour objects because JUCE 7's
    Colour is not constexpr: constants of it would be initialised at static
    construction time in an unspecified order. Wrap one in juce::Colour where
    it is painted.
*/
namespace palette
{
constexpr uint32_t darkest           = 0xff0b0c0f; // help-bar badge letter, editor base
constexpr uint32_t background        = 0xff0c0d10; // editor background under the backdrop
constexpr uint32_t scopeTop          = 0xff0d1013;
constexpr uint32_t scopeBottom       = 0xff101215;
constexpr uint32_t well              = 0xff0f1013; // wells of sliders and buttons
constexpr uint32_t knobShadow        = 0xff111215;
constexpr uint32_t knobDeep          = 0xff131417;
constexpr uint32_t readoutBottom     = 0xff131418;
constexpr uint32_t iconPressedTop    = 0xff141519;
constexpr uint32_t panelBottom       = 0xff151417;
constexpr uint32_t buttonDeep        = 0xff15161a;
constexpr uint32_t panel             = 0xff17181c;
constexpr uint32_t comboDeep         = 0xff18191d;
constexpr uint32_t comboBody         = 0xff1a1b1f;
constexpr uint32_t iconBottom        = 0xff1a1b20;
constexpr uint32_t warmDarkBottom    = 0xff1c1510;
constexpr uint32_t knobMid           = 0xff1c1d21;
constexpr uint32_t buttonBody        = 0xff1c1d22;
constexpr uint32_t panelTop          = 0xff1d1c1f;
constexpr uint32_t iconPressedBottom = 0xff1d1e22;
constexpr uint32_t raised            = 0xff1d1e23;
constexpr uint32_t line              = 0xff24252b; // lines and tracks
constexpr uint32_t warmDarkTop       = 0xff2a1d14;
constexpr uint32_t iconTop           = 0xff2a2b31;
constexpr uint32_t knobCap           = 0xff2b2c31;
constexpr uint32_t outline           = 0xff2d2e33;
constexpr uint32_t knobTrack         = 0xff363840;
constexpr uint32_t buttonEdge        = 0xff3a3a3d;
constexpr uint32_t toggleEdge        = 0xff3e3d3c;
constexpr uint32_t knobLight         = 0xff4a4a4f;
constexpr uint32_t sliderLine        = 0xff55504a;
constexpr uint32_t dimmed            = 0xff6a5d50;
constexpr uint32_t dimText           = 0xff6d665e;
constexpr uint32_t mutedText         = 0xffa09689;
constexpr uint32_t secondaryText     = 0xffa29684;
constexpr uint32_t emphasisedTitle   = 0xffcbb89f;
constexpr uint32_t captionText       = 0xffd0bfa6;
constexpr uint32_t valueNumber       = 0xffebd9c3;
constexpr uint32_t knobHighlight     = 0xffeccfa6;
constexpr uint32_t text              = 0xfff3e7d8; // primary text
constexpr uint32_t warmHighlight     = 0xffe6a56e;
constexpr uint32_t brandMark         = 0xffd9a679;
constexpr uint32_t knobGlow          = 0xffd4874b;
constexpr uint32_t copper            = 0xffc9783f; // the main fill colour
constexpr uint32_t deepCopper        = 0xffb0602c;
constexpr uint32_t black             = 0xff000000;
constexpr uint32_t white             = 0xffffffff;
} // namespace palette

/** Role aliases: what a colour means rather than where it is used. */
namespace roles
{
constexpr uint32_t windowBackground = palette::background;
constexpr uint32_t panel            = palette::panel;
constexpr uint32_t line             = palette::line;
constexpr uint32_t well             = palette::well;
constexpr uint32_t captionText      = palette::captionText;
constexpr uint32_t text             = palette::text;
constexpr uint32_t mutedText        = palette::mutedText;
} // namespace roles

} // namespace tw
