#include "editor/Panel.h"

#include "core/PluginProcessor.h"

#include "TollyvandrelResources.h"

Panel::Panel (TollyvandrelAudioProcessor& processor)
    : audioProcessor (&processor)
{
    // Every marker keeps a pointer into this array's storage, so it is complete before the first marker.
    images.add (juce::Drawable::createFromImageData (TollyvandrelResources::figureIdle_svg,
                                                     TollyvandrelResources::figureIdle_svgSize));
    images.add (juce::Drawable::createFromImageData (TollyvandrelResources::figurePose1_svg,
                                                     TollyvandrelResources::figurePose1_svgSize));
    images.add (juce::Drawable::createFromImageData (TollyvandrelResources::figurePose2_svg,
                                                     TollyvandrelResources::figurePose2_svgSize));
    images.add (juce::Drawable::createFromImageData (TollyvandrelResources::figurePose3_svg,
                                                     TollyvandrelResources::figurePose3_svgSize));

    for (int person = 0; person < TollyvandrelAudioProcessor::numPersons; ++person)
    {
        auto* zombie = zombies.add (new Zombie (images.data()));
        const auto position = processor.getPersonPosition (person);

        // A provisional place; the first layout sizes and places every marker.
        zombie->setBounds ((int) (scale * position.x), (int) (scale * position.y), 40, 32);
        zombie->setInterceptsMouseClicks (false, false);
        zombie->setVisible (true);
        addChildComponent (zombie);
    }
}

Panel::~Panel() = default;
