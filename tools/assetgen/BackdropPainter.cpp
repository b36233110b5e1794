/*
 * Paints the editor's backdrop procedurally, building it in layers. The strands go into their own
 * transparent layer so they can be blurred on their own. An opaque image then gets a base
 * gradient, the radial glows, the blurred and the sharp strand layers, and a vignette. Grain is
 * then added pixel by pixel. One GrainNoise, passed by reference, feeds the strands first and the
 * grain after, so changing how many values the strands draw also shifts the grain.
 */
#include "tools/assetgen/BackdropPainter.h"

#include "tools/assetgen/GrainNoise.h"

#include <cmath>

namespace assetgen
{
    namespace
    {
        const juce::Colour copper { 0xffc9783fu };
        const juce::Colour amber { 0xffe6a56eu };
        const juce::Colour deepCopper { 0xffb0602cu };

        struct Glow
        {
            float x, y, radius;   // fractions of the width (x, radius) and height (y)
            juce::Colour colour;
            float alpha;
        };

        void paintBase (juce::Graphics& g, float w, float h)
        {
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff17120fu), 0.0f,
                                                               juce::Colour (0xff0a0a0cu), h));
            g.fillRect (0.0f, 0.0f, w, h);
        }

        void paintGlows (juce::Graphics& g, float w, float h)
        {
            // Each glow fills the whole picture with a radial gradient, and the glows stack in
            // order on top of one another.
            const Glow glows[] = {
                { 0.24f, 0.10f, 0.55f, copper,     0.20f },
                { 0.80f, 0.02f, 0.42f, amber,      0.11f },
                { 0.56f, 0.30f, 0.36f, deepCopper, 0.13f },
                { 0.08f, 0.46f, 0.30f, deepCopper, 0.07f },
                { 0.92f, 0.40f, 0.26f, copper,     0.06f },
            };

            for (const auto& glow : glows)
            {
                const juce::Point<float> centre (glow.x * w, glow.y * h);
                // The radius is a share of the width. For a 1600-wide picture, 0.55 gives 880
                // pixels, reached along the x axis.
                const auto radius = glow.radius * w;
                juce::ColourGradient fill (glow.colour.withAlpha (glow.alpha), centre,
                                           glow.colour.withAlpha (0.0f), centre.translated (radius, 0.0f), true);
                // A stop at 45 % of the radius holds 35 % of the alpha, so the glow drops quickly
                // near its centre and lingers faint towards its rim.
                fill.addColour (0.45, glow.colour.withAlpha (glow.alpha * 0.35f));
                g.setGradientFill (fill);
                g.fillRect (0.0f, 0.0f, w, h);
            }
        }

        /** One wavy line across the picture, a sum of two slow sines. */
        juce::Path strand (float w, float baseY, float amplitude, float phase, float wavelength)
        {
            juce::Path path;
            // 160 steps give 161 points, from x = 0 to x = w inclusive.
            const auto steps = 160;

            for (int i = 0; i <= steps; ++i)
            {
                const auto x = w * (float) i / (float) steps;
                // The second sine has 0.37 of the wavelength and 0.45 of the amplitude, adding a
                // faster ripple on top of the slow wave.
                const auto y = baseY
                             + amplitude * std::sin (x / wavelength + phase)
                             + 0.45f * amplitude * std::sin (x / (0.37f * wavelength) + 1.7f * phase);
                if (i == 0)
                    path.startNewSubPath (x, y);
                else
                    path.lineTo (x, y);
            }

            return path;
        }

        void paintStrands (juce::Graphics& g, float w, float h, GrainNoise& noise)
        {
            const auto count = 46;

            for (int i = 0; i < count; ++i)
            {
                // t runs from 0 for the first strand to 1 for the 46th.
                const auto t = (float) i / (float) (count - 1);
                // Strands start near 8 % of the height and end near 50 %, each moved by up to 3 %.
                // At h = 1000 the first sits near 80 and the last near 500.
                const auto baseY = h * (0.08f + 0.42f * t + 0.03f * noise.signedUnit());
                const auto amplitude = h * (0.05f + 0.05f * noise.unit());
                const auto phase = 0.9f * t + 0.25f * noise.signedUnit();
                const auto wavelength = w * (0.16f + 0.02f * noise.signedUnit());
                // Strands fade towards the lower half, where the editor's controls sit.
                const auto alpha = (0.05f + 0.05f * noise.unit()) * (1.0f - 0.8f * t);
                // Strands 0, 3, 6 and so on are amber, and the rest are copper.
                const auto colour = (i % 3 == 0 ? amber : copper).withAlpha (alpha);

                g.setColour (colour);
                g.strokePath (strand (w, baseY, amplitude, phase, wavelength),
                              juce::PathStrokeType (1.0f + 1.2f * noise.unit(), juce::PathStrokeType::curved,
                                                    juce::PathStrokeType::rounded));
            }
        }

        void paintVignette (juce::Graphics& g, float w, float h)
        {
            // Only the lower 55 % darkens, from clear to 0.55 black at the bottom edge.
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::transparentBlack, h * 0.45f,
                                                               juce::Colours::black.withAlpha (0.55f), h));
            g.fillRect (0.0f, h * 0.45f, w, h * 0.55f);

            const juce::Point<float> centre (w * 0.5f, h * 0.35f);
            // The side darkening is centred above the middle and stays clear out to 55 % of its
            // radius, then darkens to 0.5 at the radius. For w = 1600 the radius is 1200 and it
            // stays clear to 660.
            juce::ColourGradient sides (juce::Colours::transparentBlack, centre,
                                        juce::Colours::black.withAlpha (0.5f), centre.translated (w * 0.75f, 0.0f), true);
            sides.addColour (0.55, juce::Colours::transparentBlack);
            g.setGradientFill (sides);
            g.fillRect (0.0f, 0.0f, w, h);
        }

        juce::Image blurred (const juce::Image& image, float radius)
        {
            // The kernel size is 2 * round(radius) + 1, so a radius of 6 gives 13.
            juce::ImageConvolutionKernel kernel (juce::roundToInt (radius) * 2 + 1);
            kernel.createGaussianBlur (radius);
            // The target is a new, cleared image with the source's format and size, so the kernel
            // writes into empty pixels.
            juce::Image result (image.getFormat(), image.getWidth(), image.getHeight(), true);
            kernel.applyToImage (result, image, image.getBounds());
            return result;
        }

        void addGrain (juce::Image& image, GrainNoise& noise)
        {
            // The pixels are changed in place through readWrite bitmap data.
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

            for (int y = 0; y < image.getHeight(); ++y)
            {
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    // One value between -2.2 and +2.2 levels shifts all three channels of a pixel
                    // alike, so the grain has no colour.
                    const auto grain = 2.2f * noise.signedUnit();
                    const auto c = pixels.getPixelColour (x, y);
                    const auto shift = [grain] (juce::uint8 v)
                    {
                        // Clamping keeps the shifted value within 0 to 255 at the ends of the
                        // range.
                        return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) v + grain));
                    };
                    pixels.setPixelColour (x, y, juce::Colour (shift (c.getRed()), shift (c.getGreen()),
                                                               shift (c.getBlue())));
                }
            }
        }
    }

    juce::Image paintBackdrop (int width, int height)
    {
        const auto w = (float) width;
        const auto h = (float) height;
        // A fixed seed is used, so the sequence the strands and grain draw from starts the same on
        // every run.
        GrainNoise noise (0x5e1f1a7u);

        // The strands have their own transparent layer so that a blurred copy can be made without
        // blurring the glows.
        juce::Image strands (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (strands);
            paintStrands (g, w, h, noise);
        }

        // The final image is RGB with no alpha, since the backdrop is fully opaque and is saved as
        // a JPEG.
        juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            paintBase (g, w, h);
            paintGlows (g, w, h);
            // A soft copy under a sharp one gives the strands a faint halo.
            g.drawImageAt (blurred (strands, 6.0f), 0, 0);
            g.drawImageAt (strands, 0, 0);
            paintVignette (g, w, h);
        }

        addGrain (image, noise);
        return image;
    }
}
