#!/usr/bin/env python3
"""Writes resources/FactoryPrograms.xml, the 32 factory programs embedded in the plug-in.

Usage: python3 tools/generate_factory_programs.py [output-path]

The output is deterministic: every program draws from its own seeded generator, so
changing one recipe leaves every other program's values untouched. Every value written
is a 32-bit float in [0, 1], formatted exactly as juce::XmlElement::setAttribute (double)
formats that float widened to double, so that a program saved by the plug-in and the
factory document look alike and every value reads back as the same float.
"""

import math
import random
import struct
import sys
from dataclasses import dataclass, astuple
from pathlib import Path

NUM_PERSONS = 60

GLOBAL_IDS = (
    "parPopulation", "parPersonSelected", "parGlobalWet", "parGlobalDry", "parRandLower",
    "parRandUpper", "parSolo", "parAllpassSpread", "parPitchAll", "parReverbWet",
    "parReverbSize", "parReverbHighCut", "parReverbLowCut", "parActive", "parBassCut",
)

PERSON_SUFFIXES = (
    "parPitchShift", "parPitchModGain", "parPitchModSpeed", "parDelayTime",
    "parDelayModGain", "parDelayModSpeed", "parPan", "parGain",
)


# ---------------------------------------------------------------------------------------
# Number text, as JUCE writes a double attribute.

def to_float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def _reduce_length_of_float_string(text):
    """Drops redundant zeros from a fixed or scientific number text, like JUCE does."""
    end = len(text)
    trim_start = trim_end = end
    exp_trim_start = exp_trim_end = end
    current = ""

    c = end - 1
    while c > 0:
        current = text[c]

        if current == "0" and c + 1 == trim_start:
            trim_start -= 1
        elif current == ".":
            if trim_start == c + 1 and trim_start != end and text[trim_start] == "0":
                trim_start += 1
            break
        elif current in "eE":
            c_next = c + 1

            if c_next != end:
                if text[c_next] == "-":
                    c_next += 1

                exp_trim_start = c_next

                if c_next != end and text[c_next] == "+":
                    c_next += 1

                exp_trim_end = c_next

            while c_next != end:
                digit = text[c_next]
                c_next += 1
                if digit != "0":
                    break
                exp_trim_end = c_next

            if exp_trim_end == end:
                exp_trim_start = c

            trim_start = c
            trim_end = trim_start

        c -= 1

    if (trim_start != trim_end and current == ".") or exp_trim_start != exp_trim_end:
        if trim_start == trim_end:
            return text[:exp_trim_start] + text[exp_trim_end:]
        if exp_trim_start == exp_trim_end:
            return text[:trim_start] + text[trim_end:]
        if trim_end == exp_trim_start:
            return text[:trim_start] + text[exp_trim_end:]
        return text[:trim_start] + text[trim_end:exp_trim_start] + text[exp_trim_end:]

    return text


def serialise_double(x):
    """The text juce::XmlElement::setAttribute (const Identifier&, double) stores."""
    magnitude = abs(x)

    if magnitude >= 1.0e6 or magnitude <= 1.0e-5:
        return _reduce_length_of_float_string("%.15e" % x)

    if float(int(x)) == x:
        return "%.1f" % x

    if magnitude < 1.0:
        if magnitude >= 1.0e-3:
            places = 16 if magnitude >= 1.0e-1 else 17 if magnitude >= 1.0e-2 else 18
        else:
            places = 19 if magnitude >= 1.0e-4 else 20
    elif magnitude < 1.0e3:
        places = 15 if magnitude < 1.0e1 else 14 if magnitude < 1.0e2 else 13
    else:
        places = 12 if magnitude < 1.0e4 else 11 if magnitude < 1.0e5 else 10

    return _reduce_length_of_float_string("%.*f" % (places, x))


def _check_number_format():
    cases = {
        0.0: "0.0", 1.0: "1.0", 0.5: "0.5", 364.0: "364.0", 1e7: "1.0e7",
        12345678901.0: "1.2345678901e10", 1.2345678901234567: "1.234567890123457",
        0.12345678901234567: "0.1234567890123457", 0.00012345678901234567: "0.0001234567890123457",
        0.000012345678901234567: "0.00001234567890123457",
        0.0000012345678901234567: "1.234567890123457e-6",
        to_float32(5 / 6): "0.8333333134651184", to_float32(1 / 30): "0.03333333507180214",
    }
    for number, text in cases.items():
        assert serialise_double(number) == text, (number, serialise_double(number), text)
        if number != 0.0:
            assert serialise_double(-number) == "-" + text


def parameter_text(value):
    value = to_float32(value)
    assert 0.0 <= value <= 1.0, value
    text = serialise_double(value)
    assert to_float32(float(text)) == value, (value, text)  # a loader narrowing to float gets it back
    return text


# ---------------------------------------------------------------------------------------
# A person, and the sound-side units the recipes think in. Each helper maps a quantity
# onto the normalised value that produces it in the engine; values beyond a range clamp.

@dataclass
class Voice:
    pitch_shift: float = 0.5
    pitch_mod_gain: float = 0.0
    pitch_mod_speed: float = 0.0
    delay_time: float = 0.0
    delay_mod_gain: float = 0.0
    delay_mod_speed: float = 0.0
    pan: float = 0.5
    gain: float = 0.5


def clamp01(v):
    return min(1.0, max(0.0, v))


def shift(hz):
    """Frequency shift, -80 to +80 Hz."""
    return clamp01(0.5 + hz / 160.0)


def wobble(hz):
    """Peak swing of the frequency-shift modulation in Hz (at 44.1 kHz; about 70 Hz at most)."""
    return clamp01(hz * 2.0 * math.pi / (0.01 * 44100.0))


def wobble_rate(hz):
    """Rate of the frequency-shift modulation, 0.2 to 2.8 Hz."""
    return clamp01((max(hz, 0.2) - 0.2) / 2.6) ** (1.0 / 3.0)


def delay(ms):
    """Delay, 0 to 333 ms."""
    return clamp01(ms * 3.0 / 1000.0)


def swing(samples):
    """Depth of the delay modulation, 0 to 550 samples."""
    return clamp01(samples / 550.0)


def swing_rate(hz):
    """Rate of the delay modulation, 0.1 to 2.1 Hz."""
    return clamp01((max(hz, 0.1) - 0.1) / 2.0) ** 0.25


def pan(position):
    """Stereo place, -1 hard left to +1 hard right."""
    return clamp01(0.5 + 0.5 * position)


def level(g):
    """Voice gain, 0.1 to 0.5."""
    return clamp01((g - 0.1) / 0.4)


def place(i, population, rng):
    """Where person i sits along a program's gradient, 0 to 1. Persons beyond the
    population take random places on the same gradient, so raising the population
    fills it in instead of extending it."""
    if i < population:
        return i / (population - 1) if population > 1 else 0.5
    return rng.random()


def jitter(rng, amount):
    return rng.uniform(-amount, amount)


def each_person(recipe):
    """Turns a recipe for one person, recipe(i, rng, population), into one for all 60."""
    return lambda rng, population: [recipe(i, rng, population) for i in range(NUM_PERSONS)]


# ---------------------------------------------------------------------------------------
# Recipes.

# Person 0 of "Many Monks" as it has always shipped; the rest of the crowd is drawn around it.
MONK_LEADER = Voice(0.7773972749710083, 0.0, 0.09924300014972687, 0.3079850077629089,
                    0.1612800061702728, 0.1458220034837723, 0.6567567586898804, 0.5)
MONKS_IN_CHOIR = 49  # persons 49 to 59 stay at the defaults: a plain centred voice each


def many_monks(i, rng, population):
    if i == 0:
        return MONK_LEADER
    if i >= MONKS_IN_CHOIR:
        return Voice()
    return Voice(
        pitch_shift=shift(rng.triangular(-45, 45, 0)),
        pitch_mod_gain=0.0 if rng.random() < 0.5 else wobble(rng.uniform(1, 4)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.3)),
        delay_time=delay(rng.uniform(15, 330)),
        delay_mod_gain=swing(rng.uniform(40, 140)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.15)),
        pan=rng.uniform(0.08, 0.92),
        gain=0.5)


def brommered_hall(i, rng, population):
    # Reflections arrive denser early and quieter late, as in a large room.
    t = place(i, population, rng)
    return Voice(
        pitch_shift=shift(jitter(rng, 6)),
        pitch_mod_gain=wobble(rng.uniform(0.5, 2)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.3, 0.8)),
        delay_time=delay(8 + 140 * t ** 1.5 + jitter(rng, 4)),
        delay_mod_gain=swing(rng.uniform(10, 60)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.4)),
        pan=pan(jitter(rng, 1)),
        gain=level(0.45 - 0.3 * t))


def stadium_chant(i, rng, population):
    return Voice(
        pitch_shift=shift(rng.triangular(-25, 25, 0)),
        pitch_mod_gain=wobble(rng.uniform(0, 4)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.6)),
        delay_time=delay(rng.uniform(40, 333)),
        delay_mod_gain=swing(rng.uniform(30, 200)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.3)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.25, 0.5)))


def hello_planet(i, rng, population):
    return Voice(
        pitch_shift=shift(rng.uniform(-60, 60)),
        pitch_mod_gain=wobble(rng.uniform(0, 10)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 1.5)),
        delay_time=delay(rng.uniform(0, 333)),
        delay_mod_gain=swing(rng.uniform(0, 300)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 1.0)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.2, 0.5)))


def alien_ripper(i, rng, population):
    return Voice(
        pitch_shift=shift(rng.choice((-1, 1)) * rng.uniform(45, 80)),
        pitch_mod_gain=wobble(rng.uniform(20, 60)),
        pitch_mod_speed=wobble_rate(rng.uniform(1.0, 2.8)),
        delay_time=delay(rng.uniform(0, 60)),
        delay_mod_gain=swing(rng.uniform(100, 400)),
        delay_mod_speed=swing_rate(rng.uniform(0.8, 2.0)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.3, 0.5)))


def bodiless_robot(i, rng, population):
    # Nothing moves: fixed shifts on a 20 Hz grid over evenly spaced short combs ring metallic.
    side = 1 if i % 2 else -1
    return Voice(
        pitch_shift=shift(rng.choice((-60, -40, -20, 20, 40, 60))),
        delay_time=delay(2.5 * (i % 12 + 1)),
        pan=pan(side * rng.uniform(0.3, 0.9)),
        gain=level(0.3))


def busted_larynx(i, rng, population):
    # Fast, deep jitter of both pitch and delay, close to the centre: a rough, cracking voice.
    return Voice(
        pitch_shift=shift(rng.triangular(-15, 15, 0)),
        pitch_mod_gain=wobble(rng.uniform(8, 25)),
        pitch_mod_speed=wobble_rate(rng.uniform(1.5, 2.8)),
        delay_time=delay(rng.uniform(0, 25)),
        delay_mod_gain=swing(rng.uniform(50, 250)),
        delay_mod_speed=swing_rate(rng.uniform(1.0, 2.1)),
        pan=rng.uniform(0.35, 0.65),
        gain=level(rng.uniform(0.3, 0.5)))


def choirish(i, rng, population):
    return Voice(
        pitch_shift=shift(rng.triangular(-8, 8, 0)),
        pitch_mod_gain=wobble(rng.uniform(1, 4)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.8)),
        delay_time=delay(rng.uniform(10, 70)),
        delay_mod_gain=swing(rng.uniform(20, 100)),
        delay_mod_speed=swing_rate(rng.uniform(0.15, 0.5)),
        pan=rng.uniform(0.1, 0.9),
        gain=level(rng.uniform(0.35, 0.45)))


def descender(i, rng, population):
    # Each later voice is lower than the one before: a falling cascade, weaving across.
    t = place(i, population, rng)
    return Voice(
        pitch_shift=shift(-(5 + 70 * t) + jitter(rng, 3)),
        pitch_mod_gain=wobble(rng.uniform(1, 3)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.5)),
        delay_time=delay(10 + 300 * t),
        delay_mod_gain=swing(rng.uniform(10, 40)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.3)),
        pan=pan(0.9 * math.cos(3 * math.pi * t)),
        gain=level(0.45 - 0.2 * t))


def evil_snake(i, rng, population):
    # Delay grows along the body while the pan slithers from side to side.
    t = place(i, population, rng)
    return Voice(
        pitch_shift=shift(rng.triangular(-40, 10, -15)),
        pitch_mod_gain=wobble(rng.uniform(5, 15)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.6, 1.2)),
        delay_time=delay(5 + 250 * t),
        delay_mod_gain=swing(rng.uniform(200, 500)),
        delay_mod_speed=swing_rate(rng.uniform(0.3, 0.8)),
        pan=pan(0.9 * math.sin(4 * math.pi * t)),
        gain=level(rng.uniform(0.3, 0.5)))


def fat_pack(i, rng, population):
    # Tight unison: barely detuned, short delays, spread wide for width rather than echo.
    return Voice(
        pitch_shift=shift(rng.triangular(-4, 4, 0)),
        pitch_mod_gain=wobble(rng.uniform(0.5, 2)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.6)),
        delay_time=delay(rng.uniform(3, 35)),
        delay_mod_gain=swing(rng.uniform(10, 60)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.5)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.4, 0.5)))


GATED_LAYERS = (-30, 30, -15, 15, -7, 7, 0, 0, -45, 45)


def gated_layer(i, rng, population):
    # Mirrored pairs of fixed shifts, hard left and right, stacked a few milliseconds apart.
    layer = i % len(GATED_LAYERS)
    side = 1 if layer % 2 else -1
    return Voice(
        pitch_shift=shift(GATED_LAYERS[layer] + jitter(rng, 1)),
        pitch_mod_gain=wobble(rng.uniform(0, 1)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.4)),
        delay_time=delay(6 * (layer // 2) + rng.uniform(0, 2)),
        delay_mod_gain=swing(rng.uniform(0, 20)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.3)),
        pan=pan(side * rng.uniform(0.7, 0.9)),
        gain=level(rng.uniform(0.4, 0.5)))


def ghost_maker(i, rng, population):
    # Quiet, late voices whose pitch glides slowly and deeply.
    return Voice(
        pitch_shift=shift(rng.uniform(-40, 40)),
        pitch_mod_gain=wobble(rng.uniform(15, 40)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.5)),
        delay_time=delay(rng.uniform(80, 333)),
        delay_mod_gain=swing(rng.uniform(200, 550)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.3)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.15, 0.3)))


def lost_in_the_wash(i, rng, population):
    return Voice(
        pitch_shift=shift(rng.triangular(-15, 15, 0)),
        pitch_mod_gain=wobble(rng.uniform(3, 10)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.5)),
        delay_time=delay(rng.uniform(30, 333)),
        delay_mod_gain=swing(rng.uniform(150, 450)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.35)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.25, 0.45)))


def mental_breakage(i, rng, population):
    # Two halves that disagree: a shrill fast warble on the left, a low, seasick echo on the right.
    if i % 2 == 0:
        return Voice(
            pitch_shift=shift(rng.uniform(40, 80)),
            pitch_mod_gain=wobble(rng.uniform(30, 60)),
            pitch_mod_speed=wobble_rate(rng.uniform(2.0, 2.8)),
            delay_time=delay(rng.uniform(0, 20)),
            pan=rng.uniform(0, 0.15),
            gain=level(rng.uniform(0.4, 0.5)))
    return Voice(
        pitch_shift=shift(-rng.uniform(40, 80)),
        pitch_mod_gain=wobble(rng.uniform(0, 5)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.5)),
        delay_time=delay(rng.uniform(50, 150)),
        delay_mod_gain=swing(rng.uniform(400, 550)),
        delay_mod_speed=swing_rate(rng.uniform(1.5, 2.1)),
        pan=rng.uniform(0.85, 1),
        gain=level(rng.uniform(0.4, 0.5)))


def metal_ear_box(i, rng, population):
    # Millisecond delays and no movement: a comb of resonances, the sound of a small tin box.
    return Voice(
        pitch_shift=shift(jitter(rng, 2)),
        delay_time=delay(rng.uniform(0.3, 8)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.3, 0.5)))


def monster_pan(i, rng, population):
    # Left to right in index order with rising delay: the low voices stride across the image.
    t = place(i, population, rng)
    return Voice(
        pitch_shift=shift(-rng.uniform(20, 60)),
        pitch_mod_gain=wobble(rng.uniform(3, 8)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.5)),
        delay_time=delay(10 + 200 * t),
        delay_mod_gain=swing(rng.uniform(50, 200)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.3)),
        pan=t,
        gain=level(rng.uniform(0.35, 0.5)))


def mouse_delirium(i, rng, population):
    return Voice(
        pitch_shift=shift(rng.uniform(20, 80)),
        pitch_mod_gain=wobble(rng.uniform(25, 60)),
        pitch_mod_speed=wobble_rate(rng.uniform(1.8, 2.8)),
        delay_time=delay(rng.uniform(0, 40)),
        delay_mod_gain=swing(rng.uniform(50, 250)),
        delay_mod_speed=swing_rate(rng.uniform(1.2, 2.1)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.3, 0.45)))


# Three creatures; persons beyond the population are relatives of one of them.
NEW_SPECIES = (
    dict(shift_hz=35, wobble_hz=20, wobble_hz_rate=1.2, delay_ms=0, swing=0, swing_hz=0.1, pan=0.3),
    dict(shift_hz=-50, wobble_hz=8, wobble_hz_rate=0.3, delay_ms=40, swing=150, swing_hz=0.5, pan=0.7),
    dict(shift_hz=70, wobble_hz=40, wobble_hz_rate=2.5, delay_ms=15, swing=0, swing_hz=0.1, pan=0.5),
)


def new_species_1(i, rng, population):
    kind = NEW_SPECIES[i % len(NEW_SPECIES)]
    related = i >= len(NEW_SPECIES)
    vary = (lambda amount: jitter(rng, amount)) if related else (lambda amount: 0.0)
    return Voice(
        pitch_shift=shift(kind["shift_hz"] + vary(8)),
        pitch_mod_gain=wobble(kind["wobble_hz"] + vary(4)),
        pitch_mod_speed=wobble_rate(kind["wobble_hz_rate"] + vary(0.2)),
        delay_time=delay(kind["delay_ms"] + abs(vary(15))),
        delay_mod_gain=swing(kind["swing"] + abs(vary(30))),
        delay_mod_speed=swing_rate(kind["swing_hz"]),
        pan=clamp01(kind["pan"] + vary(0.2)),
        gain=level(0.45))


def new_species_2(i, rng, population):
    # Four interleaved clusters of shift, each a sub-species of its own.
    centre = (-50, -20, 25, 60)[i % 4]
    return Voice(
        pitch_shift=shift(centre + jitter(rng, 5)),
        pitch_mod_gain=wobble(rng.uniform(5, 25)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.4, 2.0)),
        delay_time=delay(rng.uniform(0, 150)),
        delay_mod_gain=swing(rng.uniform(0, 200)),
        delay_mod_speed=swing_rate(rng.uniform(0.2, 1.0)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.25, 0.45)))


def ocean_deep(i, rng, population):
    # Low, far and slow: long delays swaying like swell.
    return Voice(
        pitch_shift=shift(-rng.uniform(20, 80)),
        pitch_mod_gain=wobble(rng.uniform(2, 8)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.3)),
        delay_time=delay(rng.uniform(100, 333)),
        delay_mod_gain=swing(rng.uniform(250, 550)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.2)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.3, 0.5)))


def slow_mirror(rng, population):
    # Pairs of persons mirror each other in pan and in shift around a centred axis person:
    # the last person of the population, and person 59 for the persons beyond it.
    axes = {population - 1, NUM_PERSONS - 1} if population % 2 else {NUM_PERSONS - 1}
    voices = []
    partner = None
    for i in range(NUM_PERSONS):
        if i in axes:
            voices.append(Voice(
                pitch_mod_gain=wobble(rng.uniform(2, 4)),
                pitch_mod_speed=wobble_rate(0.2),
                delay_mod_gain=swing(rng.uniform(50, 100)),
                delay_mod_speed=swing_rate(0.1),
                gain=level(0.4)))
        elif partner is None:
            partner = Voice(
                pitch_shift=shift(rng.uniform(5, 40)),
                pitch_mod_gain=wobble(rng.uniform(2, 6)),
                pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.35)),
                delay_time=delay(rng.uniform(20, 250)),
                delay_mod_gain=swing(rng.uniform(50, 200)),
                delay_mod_speed=swing_rate(rng.uniform(0.1, 0.2)),
                pan=rng.uniform(0, 0.4),
                gain=level(rng.uniform(0.35, 0.45)))
            voices.append(partner)
        else:
            mirrored = Voice(*astuple(partner))
            mirrored.pitch_shift = 1.0 - partner.pitch_shift
            mirrored.pan = 1.0 - partner.pan
            voices.append(mirrored)
            partner = None
    return voices


def spin_up(i, rng, population):
    # Every later voice is higher and the voices go twice round the stereo image.
    t = place(i, population, rng)
    return Voice(
        pitch_shift=shift(5 + 75 * t),
        pitch_mod_gain=wobble(rng.uniform(2, 6)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.5, 1.0)),
        delay_time=delay(5 + 250 * t),
        delay_mod_gain=swing(rng.uniform(20, 80)),
        delay_mod_speed=swing_rate(rng.uniform(0.3, 0.7)),
        pan=pan(0.9 * math.sin(4 * math.pi * t)),
        gain=level(0.45 - 0.15 * t))


def up_tilt(i, rng, population):
    # Shift rises from left to right: the whole ensemble tilted upward.
    t = place(i, population, rng)
    return Voice(
        pitch_shift=shift(5 + 55 * t),
        pitch_mod_gain=wobble(rng.uniform(1, 3)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.4)),
        delay_time=delay(rng.uniform(0, 60)),
        delay_mod_gain=swing(rng.uniform(10, 50)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.3)),
        pan=pan(-0.9 + 1.8 * t),
        gain=level(rng.uniform(0.4, 0.5)))


def down_fire(i, rng, population):
    # A salvo of flickering voices, each later one lower; the delays stand still so that
    # the shifts alone carry the fall.
    t = place(i, population, rng)
    side = 1 if i % 2 else -1
    return Voice(
        pitch_shift=shift(-(10 + 70 * t)),
        pitch_mod_gain=wobble(rng.uniform(10, 25)),
        pitch_mod_speed=1.0,
        delay_time=t,
        delay_mod_gain=0.0,
        delay_mod_speed=0.0,
        pan=pan(side * 0.8 * t),
        gain=level(rng.uniform(0.4, 0.5)))


def pouring(i, rng, population):
    # A run of close echoes that rise as they go, with quick small bubbles in the delay.
    t = place(i, population, rng)
    return Voice(
        pitch_shift=shift(2 + 23 * t),
        pitch_mod_gain=wobble(rng.uniform(2, 6)),
        pitch_mod_speed=wobble_rate(rng.uniform(1.0, 2.0)),
        delay_time=delay(5 + 120 * t + jitter(rng, 3)),
        delay_mod_gain=swing(rng.uniform(10, 60)),
        delay_mod_speed=swing_rate(rng.uniform(1.0, 2.0)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.35, 0.5)))


ALIEN_VOICES = ((55, 0.2), (-45, 0.8), (70, 0.35), (-65, 0.65))


def alien_vocal(i, rng, population):
    shift_hz, place_lr = ALIEN_VOICES[i % len(ALIEN_VOICES)]
    return Voice(
        pitch_shift=shift(shift_hz + jitter(rng, 5)),
        pitch_mod_gain=wobble(rng.uniform(10, 20)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.5, 1.2)),
        delay_time=delay(rng.uniform(0, 30)),
        delay_mod_gain=swing(rng.uniform(30, 100)),
        delay_mod_speed=swing_rate(rng.uniform(0.3, 0.6)),
        pan=clamp01(place_lr + jitter(rng, 0.05)),
        gain=level(0.45))


def bearing_down(i, rng, population):
    # Each later person is nearer, lower, louder and closer to the centre: something approaching.
    t = place(i, population, rng)
    side = 1 if i % 2 else -1
    return Voice(
        pitch_shift=shift(-(10 + 30 * t)),
        pitch_mod_gain=wobble(rng.uniform(2, 5)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.4)),
        delay_time=delay(300 - 280 * t),
        delay_mod_gain=swing(rng.uniform(30, 100)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.25)),
        pan=pan(side * 0.9 * (1 - t)),
        gain=level(0.3 + 0.2 * t))


SLAP_DELAYS_MS = (60, 80, 100, 120, 150, 180, 200)


def slap_happy(i, rng, population):
    side = 1 if i % 2 else -1
    return Voice(
        pitch_shift=shift(rng.triangular(-5, 15, 5)),
        delay_time=delay(rng.choice(SLAP_DELAYS_MS) + jitter(rng, 3)),
        delay_mod_gain=swing(rng.uniform(0, 20)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.3)),
        pan=pan(side * rng.uniform(0.6, 0.9)),
        gain=level(rng.uniform(0.4, 0.5)))


def complex_reflection(i, rng, population):
    # Irregular early reflections, later ones weaker.
    ms = rng.uniform(1, 80)
    return Voice(
        pitch_shift=shift(jitter(rng, 2)),
        pitch_mod_gain=wobble(rng.uniform(0, 1)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.2, 0.5)),
        delay_time=delay(ms),
        delay_mod_gain=swing(rng.uniform(5, 40)),
        delay_mod_speed=swing_rate(rng.uniform(0.1, 0.3)),
        pan=rng.uniform(0, 1),
        gain=level(0.5 - 0.3 * ms / 80))


def bubble_rap(i, rng, population):
    return Voice(
        pitch_shift=shift(rng.uniform(-20, 20)),
        pitch_mod_gain=wobble(rng.uniform(15, 35)),
        pitch_mod_speed=wobble_rate(rng.uniform(2.0, 2.8)),
        delay_time=delay(rng.uniform(0, 50)),
        delay_mod_gain=swing(rng.uniform(20, 100)),
        delay_mod_speed=swing_rate(rng.uniform(1.5, 2.1)),
        pan=rng.uniform(0, 1),
        gain=level(rng.uniform(0.3, 0.45)))


def stir(i, rng, population):
    # Voices placed round the pot, each swirling its delay at a moderate pace.
    t = place(i, population, rng)
    return Voice(
        pitch_shift=shift(jitter(rng, 10)),
        pitch_mod_gain=wobble(rng.uniform(3, 8)),
        pitch_mod_speed=wobble_rate(rng.uniform(0.5, 1.2)),
        delay_time=delay(20 + 100 * t + jitter(rng, 5)),
        delay_mod_gain=swing(rng.uniform(150, 350)),
        delay_mod_speed=swing_rate(rng.uniform(0.5, 1.0)),
        pan=pan(0.9 * math.cos(2 * math.pi * t)),
        gain=level(rng.uniform(0.35, 0.45)))


# ---------------------------------------------------------------------------------------
# The bank. Global columns: population and selected person as whole numbers; wet, dry,
# randomiser bounds, spread, common frequency, reverb wet, size, high cut and low cut as
# normalised values; bass cut on/off; display axis mode 0, 1 or 2.

@dataclass
class Program:
    name: str
    persons: int
    selected: int
    wet: float
    dry: float
    rand_lower: float
    rand_upper: float
    spread: float
    frequency: float
    reverb_wet: float
    reverb_size: float
    high_cut: float
    low_cut: float
    bass_cut: bool
    axis: int
    voices: object


PROGRAMS = (
    Program("Many Monks", 50, 2, 0.465, 0.366, 0.000, 1.000, 0.285, 0.500, 0.531, 0.447, 0.776, 0.104, False, 0, each_person(many_monks)),
    Program("Brommered Hall", 32, 0, 0.492, 0.329, 0.000, 1.000, 0.491, 0.500, 0.322, 0.431, 0.353, 0.000, False, 0, each_person(brommered_hall)),
    Program("Stadium Chant", 50, 0, 0.427, 0.000, 0.000, 1.000, 0.610, 0.500, 0.502, 0.680, 0.558, 0.000, False, 0, each_person(stadium_chant)),
    Program("Hello Planet!", 60, 0, 0.465, 0.000, 0.000, 1.000, 1.000, 0.500, 0.633, 0.918, 0.804, 0.260, False, 0, each_person(hello_planet)),
    Program("Alien Ripper", 35, 0, 0.500, 0.000, 0.000, 1.000, 0.225, 0.500, 0.000, 0.500, 1.000, 0.000, False, 0, each_person(alien_ripper)),
    Program("Bodiless Robot", 44, 0, 0.465, 0.310, 0.000, 1.000, 0.000, 0.500, 0.376, 0.111, 1.000, 0.000, False, 0, each_person(bodiless_robot)),
    Program("Busted Larynx", 40, 0, 0.443, 0.209, 0.000, 1.000, 0.000, 0.500, 0.000, 0.500, 1.000, 0.000, True, 0, each_person(busted_larynx)),
    Program("Choirish", 40, 0, 0.500, 0.000, 0.000, 1.000, 0.000, 0.500, 0.460, 0.338, 0.791, 0.229, False, 0, each_person(choirish)),
    Program("Descender", 45, 0, 0.500, 0.000, 0.000, 1.000, 0.600, 0.345, 0.409, 0.718, 1.000, 0.347, False, 1, each_person(descender)),
    Program("Evil Snake", 45, 0, 0.428, 0.212, 0.000, 1.000, 0.655, 0.599, 0.267, 0.000, 1.000, 0.000, False, 0, each_person(evil_snake)),
    Program("Fat Pack", 45, 0, 0.500, 0.000, 0.012, 1.000, 0.115, 0.500, 0.352, 0.395, 1.000, 0.457, False, 0, each_person(fat_pack)),
    Program("Gated Layer", 10, 0, 0.356, 0.430, 0.000, 1.000, 0.245, 0.500, 0.782, 0.033, 0.676, 0.242, False, 0, each_person(gated_layer)),
    Program("Ghost Maker", 40, 0, 0.500, 0.000, 0.000, 1.000, 0.765, 0.880, 0.398, 0.631, 0.684, 0.409, False, 0, each_person(ghost_maker)),
    Program("Lost in the Wash", 45, 0, 0.531, 0.000, 0.000, 1.000, 0.595, 0.500, 0.580, 0.884, 0.327, 0.258, False, 0, each_person(lost_in_the_wash)),
    Program("Mental Breakage", 2, 0, 0.445, 0.352, 0.000, 1.000, 0.545, 0.500, 0.000, 0.500, 1.000, 0.000, False, 0, each_person(mental_breakage)),
    Program("Metal Ear Box", 35, 22, 0.500, 0.000, 0.000, 1.000, 0.315, 0.500, 0.669, 0.000, 0.911, 0.169, True, 0, each_person(metal_ear_box)),
    Program("Monster Pan", 45, 15, 0.440, 0.000, 0.000, 1.000, 0.395, 0.345, 0.278, 0.744, 0.998, 0.000, False, 0, each_person(monster_pan)),
    Program("Mouse Delirium", 32, 0, 0.503, 0.000, 0.000, 1.000, 0.000, 1.000, 0.000, 0.500, 1.000, 0.000, False, 0, each_person(mouse_delirium)),
    Program("New species 1", 3, 0, 0.500, 0.420, 0.000, 1.000, 0.000, 0.500, 0.000, 0.500, 1.000, 0.000, False, 0, each_person(new_species_1)),
    Program("New species 2", 60, 0, 0.516, 0.004, 0.000, 1.000, 0.310, 0.285, 0.487, 0.160, 1.000, 0.376, False, 0, each_person(new_species_2)),
    Program("Ocean Deep", 60, 0, 0.500, 0.000, 0.000, 1.000, 1.000, 0.000, 0.558, 0.796, 0.664, 0.000, False, 0, each_person(ocean_deep)),
    Program("Slow Mirror", 21, 20, 0.444, 0.395, 0.000, 1.000, 0.495, 0.500, 0.000, 0.500, 1.000, 0.000, False, 0, slow_mirror),
    Program("Spin up", 20, 0, 0.522, 0.000, 0.000, 1.000, 0.000, 0.500, 0.000, 0.500, 1.000, 0.000, False, 0, each_person(spin_up)),
    Program("Up Tilt", 13, 0, 0.561, 0.000, 0.000, 1.000, 0.000, 0.500, 0.000, 0.500, 1.000, 0.000, False, 0, each_person(up_tilt)),
    Program("Down Fire", 11, 5, 0.561, 0.000, 0.000, 0.000, 0.000, 0.500, 0.000, 0.500, 1.000, 0.000, False, 2, each_person(down_fire)),
    Program("Pouring", 17, 7, 0.491, 0.211, 0.253, 0.400, 0.070, 0.500, 0.246, 0.570, 0.824, 0.211, False, 0, each_person(pouring)),
    Program("Alien Vocal", 4, 3, 0.324, 0.326, 0.000, 1.000, 0.000, 0.500, 0.176, 0.219, 0.543, 0.211, False, 0, each_person(alien_vocal)),
    Program("Bearing Down", 6, 4, 0.491, 0.104, 0.000, 1.000, 0.492, 0.324, 0.211, 0.395, 0.681, 0.000, False, 1, each_person(bearing_down)),
    Program("Slap Happy", 14, 10, 0.385, 0.328, 0.000, 0.000, 0.141, 0.641, 0.029, 0.711, 1.000, 0.000, True, 0, each_person(slap_happy)),
    Program("Complex Reflection", 27, 1, 0.491, 0.387, 0.000, 1.000, 0.000, 0.500, 0.176, 0.254, 0.402, 0.000, True, 0, each_person(complex_reflection)),
    Program("Bubble Rap", 13, 0, 0.385, 0.316, 0.246, 0.246, 0.387, 0.481, 0.246, 0.289, 0.684, 0.105, False, 0, each_person(bubble_rap)),
    Program("Stir", 12, 7, 0.385, 0.352, 0.000, 0.000, 0.246, 0.465, 0.316, 0.352, 0.859, 0.035, False, 0, each_person(stir)),
)

SEED_BASE = 0x7011  # program k draws from random.Random(SEED_BASE + k)


# ---------------------------------------------------------------------------------------
# Writing.

def xml_escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
                .replace('"', "&quot;"))


def global_values(program):
    # Population and selected person live on the range 0 to 60.
    return {
        "parPopulation": program.persons / 60.0,
        "parPersonSelected": program.selected / 60.0,
        "parGlobalWet": program.wet,
        "parGlobalDry": program.dry,
        "parRandLower": program.rand_lower,
        "parRandUpper": program.rand_upper,
        "parSolo": 0.0,
        "parAllpassSpread": program.spread,
        "parPitchAll": program.frequency,
        "parReverbWet": program.reverb_wet,
        "parReverbSize": program.reverb_size,
        "parReverbHighCut": program.high_cut,
        "parReverbLowCut": program.low_cut,
        "parActive": 1.0,
        "parBassCut": 1.0 if program.bass_cut else 0.0,
    }


def program_element(index, program):
    voices = program.voices(random.Random(SEED_BASE + index), program.persons)
    assert len(voices) == NUM_PERSONS

    indent = " " * (len("<program") + len(str(index)) + 2)
    globals_ = global_values(program)
    lines = ['<program%d currentProgram="%d" currentName="%s"' % (index, index, xml_escape(program.name))]
    lines.append(" ".join('%s="%s"' % (name, parameter_text(globals_[name])) for name in GLOBAL_IDS))
    for person, voice in enumerate(voices):
        lines.append(" ".join('P%d_%s="%s"' % (person, suffix, parameter_text(value))
                              for suffix, value in zip(PERSON_SUFFIXES, astuple(voice))))
    lines.append('parAxis="%s"/>' % parameter_text(program.axis / 2.0))
    return "  " + ("\n" + "  " + indent).join(lines)


def document():
    assert len(PROGRAMS) == 32
    parts = ['<?xml version="1.0" encoding="UTF-8"?>', "<presets>"]
    parts += [program_element(index, program) for index, program in enumerate(PROGRAMS)]
    parts.append("</presets>")
    return "\n".join(parts) + "\n"


def main():
    _check_number_format()
    default_path = Path(__file__).resolve().parent.parent / "resources" / "FactoryPrograms.xml"
    path = Path(sys.argv[1]) if len(sys.argv) > 1 else default_path
    path.write_bytes(document().encode("utf-8"))


if __name__ == "__main__":
    main()
