#include "editor/Panel.h"

#include "core/PluginProcessor.h"
#include "editor/EditorColours.h"
#include "editor/ParameterGestures.h"

#include "TollyvandrelResources.h"

namespace
{
    // 45 x 60 / 44: the figures' proportions at a height of 45.
    constexpr float markerWidthAtScale1 = 61.363636f;
    constexpr float markerHeightAtScale1 = 45.0f;

    // Neighbours within this margin around the selected marker fade with their squared distance to its centre.
    constexpr int fadeMargin = 20;
    constexpr float fadePerSquaredPixel = 0.001f;

    // A click picks only a marker whose centre is nearer than 100 pixels.
    constexpr int farthestClickSquared = 10000;

    std::unique_ptr<juce::Drawable> makeFigure (const char* data, int size)
    {
        return juce::Drawable::createFromImageData (data, (size_t) size);
    }

    void startAnimating (Zombie& zombie)
    {
        zombie.selected = true;
        zombie.stopTimer();
        zombie.startTimer (Zombie::framePeriodMs);
    }
} // namespace

Panel::Panel (TollyvandrelAudioProcessor* processor)
    : audioProcessor (processor)
{
    // The field covers every pixel, so the window never paints its background beneath it: that spares every
    // paint reaching the field, animation ticks included, a scaled draw of the background image.
    setOpaque (true);

    // Always four entries, so that every marker may index all of them; a figure that did not decode stays null.
    images.add (makeFigure (TollyvandrelResources::figureIdle_svg, TollyvandrelResources::figureIdle_svgSize));
    images.add (makeFigure (TollyvandrelResources::figurePose1_svg, TollyvandrelResources::figurePose1_svgSize));
    images.add (makeFigure (TollyvandrelResources::figurePose2_svg, TollyvandrelResources::figurePose2_svgSize));
    images.add (makeFigure (TollyvandrelResources::figurePose3_svg, TollyvandrelResources::figurePose3_svgSize));

    for (int i = 0; i < numMarkers; ++i)
    {
        auto* zombie = zombies.add (std::make_unique<Zombie> (images.data()));

        // A provisional place until the first layout sizes and places the markers.
        const auto position = audioProcessor->getPersonPosition (i);
        zombie->setBounds ((int) (scale * position.x), (int) (scale * position.y), 40, 32);
        zombie->setInterceptsMouseClicks (false, false);
        zombie->setVisible (true);
        addChildComponent (zombie);
    }
}

Panel::~Panel() { endDragGestures(); }

int Panel::selectedMarker() const
{
    const int s = audioProcessor->getPersonSelected();
    return juce::isPositiveAndBelow (s, zombies.size()) ? s : -1;
}

int Panel::shownPopulation() const { return juce::jlimit (0, zombies.size(), audioProcessor->getPopulation()); }

void Panel::resized()
{
    zombieWidth = (int) (scale * markerWidthAtScale1);
    zombieHeight = (int) (scale * markerHeightAtScale1);

    const int n = shownPopulation();
    const float width = (float) getWidth();
    const float height = (float) getHeight();
    const float halfWidth = (float) (zombieWidth / 2);
    const float halfHeight = (float) (zombieHeight / 2);

    for (int i = 0; i < n; ++i)
    {
        const auto position = audioProcessor->getPersonPosition (i);
        const int left = (int) (position.x * width - halfWidth);
        const int top = (int) ((1.0f - position.y) * height - halfHeight);
        auto* zombie = zombies.getUnchecked (i);
        zombie->setBounds (left, top, zombieWidth, zombieHeight);
        zombie->setVisible (true);
    }

    for (int i = n; i < zombies.size(); ++i)
        zombies.getUnchecked (i)->setVisible (false);
}

void Panel::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.fillAll (EditorColours::displayField);

    const int width = getWidth();
    const int height = getHeight();
    const float stepX = (float) width * 0.125f;
    const float stepY = (float) height * 0.125f;

    // Positions accumulate in float and truncate to whole pixels; the lines may not move by one.
    int k = 0;

    for (float x = stepX; x < (float) width; x += stepX, ++k)
    {
        g.setColour (EditorColours::gridLines[k & 1]);
        g.fillRect ((int) x, 0, 1, height);
    }

    k = 0;

    for (float y = stepY; y < (float) height; y += stepY, ++k)
    {
        g.setColour (EditorColours::gridLines[k & 1]);
        g.fillRect (0, (int) y, width, 1);
    }

    const int n = shownPopulation();

    if (n < 1)
        return;

    // Only a marker whose opacity really changes is repainted, so a paint in which nothing moved asks for no
    // further painting. Without a selected marker nothing is near it, and every marker is fully opaque.
    const int s = selectedMarker();
    const auto box = s >= 0 ? zombies.getUnchecked (s)->getBounds().expanded (fadeMargin) : juce::Rectangle<int>();
    const auto centre = box.getCentre();

    for (int i = 0; i < n; ++i)
    {
        if (i == s)
            continue;

        auto& zombie = *zombies.getUnchecked (i);
        const auto p = zombie.getBounds().getCentre();
        float fade = 1.0f;

        if (box.contains (p))
        {
            const int dx = centre.x - p.x;
            const int dy = centre.y - p.y;
            fade = juce::jmin (1.0f, (float) (dx * dx + dy * dy) * fadePerSquaredPixel);
        }

        if (fade != zombie.opacity)
        {
            zombie.opacity = fade;
            zombie.repaint();
        }
    }
}

void Panel::mouseDown (const juce::MouseEvent& event)
{
    const int n = shownPopulation();

    if (n > 0)
    {
        const auto p = event.getMouseDownPosition();
        int best = farthestClickSquared;
        int index = -1;

        for (int i = 0; i < n; ++i)
        {
            const auto bounds = zombies.getUnchecked (i)->getBounds();

            if (! bounds.contains (p))
                continue;

            const auto offset = bounds.getCentre() - p;
            const int d = offset.x * offset.x + offset.y * offset.y;

            // Strictly nearer only: on equal distances the lower person keeps the click.
            if (d < best)
            {
                best = d;
                index = i;
            }
        }

        // The previously selected marker goes on animating until the editor's poll calls selectPerson.
        if (index >= 0)
        {
            startAnimating (*zombies.getUnchecked (index));

            // A click is a user's choice like a knob turned: the host records it as automation.
            const ParameterGestures gesture (audioProcessor->valueTreeState, { "parPersonSelected" });
            audioProcessor->setPersonSelected (index);
        }
    }

    const int s = selectedMarker();

    if (s >= 0)
        dragStart = zombies.getUnchecked (s)->getBounds().getCentre();
}

void Panel::mouseDrag (const juce::MouseEvent& event)
{
    const int s = selectedMarker();
    const int width = getWidth();
    const int height = getHeight();

    if (s < 0 || width <= 0 || height <= 0)
        return;

    const int halfWidth = zombieWidth / 2;
    const int halfHeight = zombieHeight / 2;
    const auto allowed = getLocalBounds().expanded (halfWidth, halfHeight);
    const auto offset = event.getOffsetFromDragStart();

    // Keeping the bounds within the field grown by half a marker keeps the centre, and so the values, on it.
    const auto bounds = juce::Rectangle<int> (dragStart.x + offset.x - halfWidth, dragStart.y + offset.y - halfHeight,
                                              zombieWidth, zombieHeight)
                            .constrainedWithin (allowed);
    zombies.getUnchecked (s)->setBounds (bounds);

    juce::String xId, yId;
    audioProcessor->getAxisParameterIds (xId, yId);
    const auto prefix = "P" + juce::String (s) + "_";
    const auto centre = bounds.getCentre();
    auto& tree = audioProcessor->valueTreeState;

    auto* xParameter = tree.getParameter (prefix + xId);
    auto* yParameter = tree.getParameter (prefix + yId);
    holdDragGestures (xParameter, yParameter);

    // x first; the vertical axis grows upwards.
    if (xParameter != nullptr)
        xParameter->setValueNotifyingHost ((float) centre.x / (float) width);

    if (yParameter != nullptr)
        yParameter->setValueNotifyingHost (1.0f - (float) centre.y / (float) height);
}

void Panel::mouseUp (const juce::MouseEvent&) { endDragGestures(); }

void Panel::holdDragGestures (juce::AudioProcessorParameter* x, juce::AudioProcessorParameter* y)
{
    // The selection or the axis may change during a drag: the gestures then move to the new pair.
    if (draggedParameters[0] == x && draggedParameters[1] == y)
        return;

    endDragGestures();
    draggedParameters[0] = x;
    draggedParameters[1] = y;

    for (auto* parameter : draggedParameters)
        if (parameter != nullptr)
            parameter->beginChangeGesture();
}

void Panel::endDragGestures()
{
    for (auto* parameter : draggedParameters)
        if (parameter != nullptr)
            parameter->endChangeGesture();

    draggedParameters[0] = draggedParameters[1] = nullptr;
}

void Panel::selectPerson (int index)
{
    if (! juce::isPositiveAndBelow (index, zombies.size()))
        return;

    auto& chosen = *zombies.getUnchecked (index);
    startAnimating (chosen);
    chosen.repaint();

    for (auto* zombie : zombies)
    {
        if (zombie != &chosen && zombie->selected)
        {
            zombie->selected = false;
            zombie->stopTimer();
            zombie->repaint();
        }
    }
}
