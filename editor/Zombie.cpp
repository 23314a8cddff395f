/*
 * Keeps the given figure-storage pointer and stops the timer when destroyed.
 */
#include "editor/Zombie.h"

Zombie::Zombie (juce::Drawable** figures)
    : images (figures)
{
}

Zombie::~Zombie() { stopTimer(); }

void Zombie::timerCallback() {}
