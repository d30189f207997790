// Sound recipes (*.snd): text that the synthesiser renders into mono samples.
//   length SECONDS   loop   rate HZ   seed N
//   level rms=DB peak=DB          loudest-300-ms RMS target and peak ceiling (dBFS)
//   reverb mix=M size=S damp=D
//   tone|noise|additive KEY=VALUE ...   one sound event
//   seq step=S notes="a2 . c3 - x" gen=tone|noise|additive KEY=VALUE ...
// Event keys (a value "A~B" is drawn at random for each instance):
//   at dur vol a d s r exp          start, length, volume, envelope, exponential decay
//   repeat=N every=T | scatter=N span=FROM,TO   instances
//   lp lpto lpmod=RATE,OCTAVES hp bp q formant=F1,F2,.. formantto=.. formantq
//   trem=RATE,DEPTH
//   tone: wave=sine|triangle|saw|square|pulse freq to vib=RATE,DEPTH detune=CENTS voices=N
//   noise: color=white|pink|brown
//   additive: freq partials=RATIO:AMP,... decay damp inharm
// A looping recipe is rendered as one period of a periodic signal: events that fill the
// whole length keep whole cycles, everything else wraps around, and every filter and the
// reverb run in their steady state, so the end joins the start without a step.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/assetc/SourceText.h"

namespace assetkit {

struct SoundEvent {
    std::string generator;
    std::map<std::string, std::string> params;
    int line = 0;
};

struct SoundRecipe {
    double length = 1.0;
    bool loop = false;
    int rate = 44100;
    uint32_t seed = 1;
    double rmsTarget = -18.0;   // dBFS of the loudest 300 ms
    double peakCeiling = -1.0;  // dBFS
    double reverbMix = 0.0, reverbSize = 0.5, reverbDamp = 0.5;
    std::vector<SoundEvent> events;
};

struct SoundLevels {
    double peakDb = -200;
    double rmsDb = -200;        // whole sound
    double loudestRmsDb = -200; // loudest 300 ms window
};

SoundRecipe parseRecipe(const SourceText& source);
// Renders and normalises; throws SourceError (with the recipe's line) for bad values.
std::vector<float> renderRecipe(const SoundRecipe& recipe, const std::string& name);
SoundLevels measureLevels(const std::vector<float>& samples, int rate);

}  // namespace assetkit
