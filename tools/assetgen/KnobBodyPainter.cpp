/*
 * Builds the knob body picture in four layers, each painted over the last: a blurred shadow, the
 * body with its grooved skirt and top rim light, the cap with radial hairlines and a sheen, then a
 * thin edge ring on the cap. All geometry scales with the body radius around the centre c, and the
 * helpers share only the Graphics context, so their call order decides which layer covers which.
 * Every GrainNoise uses a fixed seed, so a given side always yields the same pixels.
 */
#include "tools/assetgen/KnobBodyPainter.h"

#include "tools/assetgen/GrainNoise.h"

#include <cmath>

namespace assetgen
{
    namespace
    {
        // Square bounds of a circle, as the ellipse calls take them; centre 30 and radius 22.5
        // give x 7.5 and width 45.
        juce::Rectangle<float> disc (float cx, float cy, float radius)
        {
            return { cx - radius, cy - radius, 2.0f * radius, 2.0f * radius };
        }

        /** A blurred, slightly lowered disc under the body, kept well inside the picture. */
        juce::Image shadow (int side, float c, float radius)
        {
            // The disc goes into an image of its own because the kernel blurs whole images, not
            // paths; it sits 5% of the radius lower and 1% larger than the body.
            juce::Image disc1 (juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
            {
                juce::Graphics g (disc1);
                g.setColour (juce::Colour (0xff0a0604u).withAlpha (0.55f));
                g.fillEllipse (disc (c, c + 0.05f * radius, 1.01f * radius));
            }

            // At least one pixel; for side 60 the radius is 22.5, so blur is 1.125, rounded to 1,
            // giving an odd 3-tap kernel centred on each pixel.
            const auto blur = juce::jmax (1.0f, 0.05f * radius);
            juce::ImageConvolutionKernel kernel (juce::roundToInt (blur) * 2 + 1);
            kernel.createGaussianBlur (blur);
            juce::Image result (juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
            // The disc reaches about 0.9 of the side from the top edge, so the blur's spill stays
            // inside the picture.
            kernel.applyToImage (result, disc1, disc1.getBounds());
            return result;
        }

        void paintBody (juce::Graphics& g, float c, float radius)
        {
            // Lighter at the body's top, near black at its bottom.
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff4a4a4fu), c - radius,
                                                               juce::Colour (0xff131417u), c + radius));
            g.fillEllipse (disc (c, c, radius));

            // The knurled skirt: fine concentric grooves between the body's edge and the cap.
            GrainNoise noise (0x6b0d7u);
            const auto grooves = 14;

            for (int i = 0; i < grooves; ++i)
            {
                // Radii from 0.93 of the radius (i = 0) to about 0.99 (i = 13); the alternating
                // white and black rings, each faint with noisy alpha, read as shallow ridges.
                const auto r = radius * (0.93f + 0.065f * (float) i / (float) grooves);
                const auto light = (i % 2 == 0);
                g.setColour ((light ? juce::Colours::white : juce::Colours::black)
                                 .withAlpha (0.025f + 0.02f * noise.unit()));
                g.drawEllipse (disc (c, c, r), juce::jmax (0.6f, radius * 0.006f));
            }

            // Both x values are 0, so the gradient is vertical: full at the body's top, clear at
            // the centre line, lighting only the upper half of the rim stroke.
            juce::ColourGradient rim (juce::Colours::white.withAlpha ((juce::uint8) 0x47), 0.0f, c - radius,
                                      juce::Colours::white.withAlpha (0.0f), 0.0f, c, false);
            g.setGradientFill (rim);
            g.drawEllipse (disc (c, c, 0.97f * radius), 0.05f * radius);
        }

        void paintCap (juce::Graphics& g, float c, float radius)
        {
            // The cap covers 0.92 of the radius, leaving the grooves, which start at 0.93, visible
            // around it.
            const auto rc = 0.92f * radius;

            // A dark disc a little lower and larger than the cap, painted first so the cap seems
            // to stand above the skirt.
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x38));
            g.fillEllipse (disc (c, c + 0.03f * radius, rc + 0.025f * radius));

            // Radial (last argument true), its centre up and left of the middle, with a mid stop
            // at 0.55 so the cap darkens away from the light.
            juce::ColourGradient cap (juce::Colour (0xff2b2c31u), c - 0.35f * rc, c - 0.45f * rc,
                                      juce::Colour (0xff111215u), c + 0.6f * rc, c + 0.9f * rc, true);
            cap.addColour (0.55, juce::Colour (0xff1c1d21u));
            g.setGradientFill (cap);
            g.fillEllipse (disc (c, c, rc));

            // Spun-metal finish: faint radial hairlines, brighter in two opposite wedges
            // where a light from the upper left would catch them.
            GrainNoise noise (0x51a7e5u);
            const auto lines = 360;
            const juce::Path capOutline = [&] { juce::Path p; p.addEllipse (disc (c, c, rc)); return p; }();

            // The clip holds until paintCap returns, so the hairlines and sheen stay on the cap
            // while paintCapEdge is not clipped.
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (capOutline);

            for (int i = 0; i < lines; ++i)
            {
                // Each line sits in its own one-degree slot, jittered by up to one slot.
                const auto angle = juce::MathConstants<float>::twoPi * ((float) i + noise.unit()) / (float) lines;
                // Angle 0 points up and grows clockwise, so the peaks of 1 fall up-left and
                // down-right; straight up gives cos(pi/4)^6 = 0.125.
                const auto catchLight = std::pow (std::abs (std::cos (angle + juce::MathConstants<float>::pi / 4.0f)), 6.0f);
                const auto alpha = 0.012f + 0.05f * catchLight * noise.unit();
                g.setColour (juce::Colours::white.withAlpha (alpha));
                // Lines start at 8% of the cap radius, leaving the centre plain.
                g.drawLine (c + 0.08f * rc * std::sin (angle), c - 0.08f * rc * std::cos (angle),
                            c + rc * std::sin (angle), c - rc * std::cos (angle),
                            juce::jmax (0.5f, rc * 0.004f));
            }

            juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.07f), c, c - rc,
                                        juce::Colours::white.withAlpha (0.0f), c, c, false);
            g.setGradientFill (sheen);
            g.fillEllipse (disc (c, c, rc));
        }

        void paintCapEdge (juce::Graphics& g, float c, float radius)
        {
            const auto rc = 0.92f * radius;
            g.setColour (juce::Colour (0xff8e7e71u).withAlpha ((juce::uint8) 0x8c));
            // The stroke is centred just inside the cap's edge, so it straddles it.
            g.drawEllipse (disc (c, c, rc - 0.008f * radius), juce::jmax (0.016f * radius, 1.0f));
        }
    }

    juce::Image paintKnobBody (int side)
    {
        juce::Image image (juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        const auto c = 0.5f * (float) side;
        // Side 60 gives c = 30 and radius 22.5.
        const auto radius = 0.375f * (float) side;

        // Drawn first so every later layer covers it.
        g.drawImageAt (shadow (side, c, radius), 0, 0);
        paintBody (g, c, radius);
        paintCap (g, c, radius);
        paintCapEdge (g, c, radius);
        return image;
    }
}
