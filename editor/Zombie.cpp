#include "editor/Zombie.h"

namespace
{
    // Poses only: a selected person never stands still.
    constexpr std::array<int, Zombie::numFrames> poseSequence { 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 2, 3, 2, 1, 2, 3,
                                                                3, 2, 2, 3, 3, 3, 2, 1, 1, 1, 2, 2, 3, 3, 2, 1 };
} // namespace

Zombie::Zombie (juce::Drawable* const* figures)
    : images (figures)
    , frameTable (poseSequence)
{
}

Zombie::~Zombie() { stopTimer(); }

void Zombie::paint (juce::Graphics& g)
{
    if (images == nullptr || images[0] == nullptr)
        return;

    auto* figure = selected ? images[frameTable[(size_t) (frame & (numFrames - 1))]] : images[0];
    const float alpha = selected ? 1.0f : opacity;

    // A faded-out neighbour would cost a transparency layer that shows nothing.
    if (figure == nullptr || alpha <= 0.0f)
        return;

    // The figures are shared by every marker, so each fits them to its own size right before drawing.
    figure->setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    figure->draw (g, alpha, {});
}

void Zombie::timerCallback()
{
    if (selected)
        frame = (frame + 1) & (numFrames - 1);

    repaint();
}
