#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A framework parameter that reports itself as a meta-parameter: every value change may affect others
// (a program's worth of persons follows from a few of them), so hosts must not assume independence.
template <typename Base>
class MetaParameter : public Base
{
public:
    using Base::Base;

    bool isMetaParameter() const override { return true; }
};
