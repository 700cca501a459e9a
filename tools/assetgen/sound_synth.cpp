/*
 * Parses voice lines, renders them into a buffer of doubles, levels the mix and converts it to 16
 * bits. SoundRenderVoice adds to what the buffer already holds, so a caller runs it once per voice
 * on one buffer and calls SoundLevelTo only when the mix is complete, then SoundTo16. Phase,
 * filter memories and noise seed are local to one call, so a voice renders the same whatever was
 * rendered before it.
 */
#include "tools/assetgen/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "host/host_true_peak.h"

namespace {

// Each part must be a number to its last character: "4x" and "4,,7" fail, while a trailing comma
// as in "4," passes because getline yields no empty last part.
bool parseNumbers(const std::string& text, std::vector<double>& out) {
  out.clear();
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    try {
      size_t used = 0;
      out.push_back(std::stod(part, &used));
      if (used != part.size()) return false;
    } catch (...) {
      return false;
    }
  }
  return !out.empty();
}

// The correction that takes the step out of a naive square or saw edge (PolyBLEP).
double blep(double t, double dt) {
  // t is the phase in 0..1 and dt its step per sample, so only the samples next to the wrap are
  // changed. At t = 0 the result is -1, which puts a saw at 2 * 0 - 1 + 1 = 0, the middle of its
  // jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// A one-pole low-pass step toward x with the cutoff in Hz.
double onePole(double& state, double x, double cutoff, double rate) {
  // The cap at 0.45 of the rate (9922.5 Hz at 22050) keeps a at or below about 0.94, whatever
  // cutoff the voice line asks for.
  const double a = 1 - std::exp(-2 * std::numbers::pi * std::min(cutoff, rate * 0.45) / rate);
  state += a * (x - state);
  return state;
}

}  // namespace

// A blank or comment-only line gives an empty list, which callers can skip; a '#' inside a word
// stays part of it.
std::vector<std::string> SoundSplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::stringstream in(line);
  std::string w;
  while (in >> w && w[0] != '#') words.push_back(w);
  return words;
}

bool SoundParseVoice(const std::vector<std::string>& words, SoundVoice& v, std::string& error) {
  // Starts from the defaults, so nothing of an earlier voice survives in v. A key given twice
  // keeps its last value.
  v = SoundVoice();
  bool fromGiven = false;
  for (const std::string& word : words) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) return (error = "expected key=value: " + word, false);
    const std::string key = word.substr(0, eq);
    const std::string value = word.substr(eq + 1);
    if (key == "wave") {
      static const std::pair<const char*, SoundVoice::Wave> kWaves[] = {
          {"sine", SoundVoice::Wave::kSine},     {"triangle", SoundVoice::Wave::kTriangle},
          {"square", SoundVoice::Wave::kSquare}, {"saw", SoundVoice::Wave::kSaw},
          {"noise", SoundVoice::Wave::kNoise}};
      bool found = false;
      for (const auto& [name, wave] : kWaves) {
        if (value == name) v.wave = wave, found = true;
      }
      if (!found) return (error = "unknown wave: " + value, false);
      continue;
    }
    std::vector<double> n;
    if (!parseNumbers(value, n)) return (error = "bad number in " + word, false);
    const auto one = [&](double& field, double lo, double hi) {
      if (n.size() != 1 || n[0] < lo || n[0] > hi) return (error = "out of range: " + word, false);
      field = n[0];
      return true;
    };
    // With a single number, front and back are the same element: lowpass=4000 sets both ends to
    // 4000, a steady cutoff.
    const auto two = [&](double& a, double& b, double hi) {
      if (n.size() > 2 || n[0] < 0 || n.back() < 0 || n[0] > hi || n.back() > hi) {
        return (error = "out of range: " + word, false);
      }
      a = n[0];
      b = n.back();
      return true;
    };
    bool ok = true;
    if (key == "at") ok = one(v.at, 0, 10);
    else if (key == "length") ok = one(v.length, 0.001, 10);
    else if (key == "from") ok = one(v.from, 0.01, 20000), fromGiven = true;
    else if (key == "to") ok = one(v.to, 0.01, 20000);
    else if (key == "steps") v.steps = n;
    else if (key == "steprate") ok = one(v.stepRate, 0.001, 10);
    else if (key == "vibrato") ok = two(v.vibratoRate, v.vibratoDepth, 100);
    else if (key == "duty") ok = one(v.duty, 0.01, 0.99);
    else if (key == "attack") ok = one(v.attack, 0, 10);
    else if (key == "hold") ok = one(v.hold, 0, 10);
    else if (key == "shape") ok = one(v.shape, 0, 16);
    else if (key == "level") ok = one(v.level, 0, 4);
    else if (key == "lowpass") ok = two(v.lowpassFrom, v.lowpassTo, 20000);
    else if (key == "highpass") ok = one(v.highpass, 1, 20000);
    else if (key == "tremolo") ok = two(v.tremoloRate, v.tremoloDepth, 100);
    else if (key == "seed") {
      double s = 0;
      // The range check comes before the cast, as converting a double outside u32 is undefined; a
      // double holds every u32 exactly.
      ok = one(s, 0, 4294967295.0);
      v.seed = static_cast<u32>(s);
    } else return (error = "unknown key: " + key, false);
    if (!ok) return false;
  }
  if (v.length <= 0) return (error = "a voice needs a length", false);
  // Without this the default of 440 would hold each noise value for a period of that pitch.
  if (v.wave == SoundVoice::Wave::kNoise && !fromGiven) v.from = 0;  // white: a new value every sample
  return true;
}

void SoundRenderVoice(const SoundVoice& v, double rate, std::vector<double>& out) {
  const size_t first = static_cast<size_t>(std::llround(v.at * rate));
  const size_t count = static_cast<size_t>(std::llround(v.length * rate));
  // The buffer grows but never shrinks, so voices may come in any order. At 22050 Hz, at=0.02
  // length=0.2 starts at sample 441 and needs 441 + 4410 = 4851 samples.
  if (out.size() < first + count) out.resize(first + count, 0);
  double phase = 0, lp1 = 0, lp2 = 0, hpState = 0;
  double noise = 0;
  u32 seed = v.seed ? v.seed : 1;
  const double decayFrom = v.attack + v.hold;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double u = t / v.length;
    // Equal times give equal pitch ratios: 880 to 1320 passes about 1078 Hz halfway, not 1100. A
    // zero at either end would break the power, so it holds from instead.
    double hz = v.to > 0 && v.from > 0 ? v.from * std::pow(v.to / v.from, u) : v.from;
    double semis = 0;
    // With steps=0,4,7 and steprate 0.05, t = 0.12 picks index 2 (7 semitones) and t = 0.16 wraps
    // to index 0.
    if (!v.steps.empty()) semis += v.steps[static_cast<size_t>(t / v.stepRate) % v.steps.size()];
    if (v.vibratoRate > 0) semis += v.vibratoDepth * std::sin(2 * std::numbers::pi * v.vibratoRate * t);
    hz *= std::pow(2.0, semis / 12);
    const double dt = hz / rate;
    double s = 0;
    switch (v.wave) {
      case SoundVoice::Wave::kSine: s = std::sin(2 * std::numbers::pi * phase); break;
      case SoundVoice::Wave::kTriangle: s = 1 - 4 * std::abs(phase - 0.5); break;
      case SoundVoice::Wave::kSaw: s = 2 * phase - 1 - blep(phase, dt); break;
      case SoundVoice::Wave::kSquare: {
        // Less its mean, so that a narrow pulse carries no offset into the mix.
        s = (phase < v.duty ? 1 : -1) - (2 * v.duty - 1);
        // The upward edge sits at phase 0 and the downward one at phase = duty. Adding 1 - duty
        // and wrapping moves the latter to 0, where blep expects an edge; its sign is reversed
        // because the step goes down.
        s += blep(phase, dt);
        s -= blep(std::fmod(phase + 1 - v.duty, 1.0), dt);
        break;
      }
      case SoundVoice::Wave::kNoise: {
        // Held for a period of the pitch when one is given, so that noise can be tuned.
        const bool fresh = hz <= 0 || phase + dt >= 1 || i == 0;
        // phase + dt >= 1 marks the last sample of a period; at 2205 Hz and a rate of 22050 a new
        // value comes about every ten samples. The first sample draws one too, or the voice would
        // open with silence.
        if (fresh) {
          seed = seed * 1664525u + 1013904223u;
          // The upper 24 bits give a value from -1 to just below 1; the line above relies on
          // unsigned wrap-around.
          noise = static_cast<double>(seed >> 8) / 8388608.0 - 1;
        }
        s = noise;
        break;
      }
    }
    phase += hz > 0 ? dt : 0;
    // Removes whole cycles, however many one step covers, since the waveforms and blep need a
    // phase within 0..1.
    phase -= std::floor(phase);
    if (v.lowpassFrom > 0) {
      const double cutoff =
          v.lowpassTo > 0 ? v.lowpassFrom * std::pow(v.lowpassTo / v.lowpassFrom, u) : v.lowpassFrom;
      s = onePole(lp2, onePole(lp1, s, cutoff, rate), cutoff, rate);
    }
    // The high-pass is the signal less its own low-passed part.
    if (v.highpass > 0) s -= onePole(hpState, s, v.highpass, rate);
    double env = 1;
    // An attack of 0 never enters this branch, so nothing divides by zero. With attack 0.1, hold
    // 0.1, length 0.5 and shape 2, t = 0.35 is halfway down the decay and gives 0.5^2 = 0.25. When
    // attack and hold fill the length there is no decay and the voice ends abruptly.
    if (t < v.attack) env = t / v.attack;
    else if (t >= decayFrom && v.length > decayFrom) env = std::pow(1 - (t - decayFrom) / (v.length - decayFrom), v.shape);
    // The factor starts at 1 and dips to 1 - depth: a depth of 0.4 swings between 1 and 0.6.
    if (v.tremoloRate > 0) env *= 1 - v.tremoloDepth * 0.5 * (1 - std::cos(2 * std::numbers::pi * v.tremoloRate * t));
    out[first + i] += s * env * v.level;
  }
}

SoundLevel SoundMeasure(const std::vector<double>& pcm, double rate) {
  SoundLevel level;
  // Silence before and after, so that every sample has its neighbours to measure from.
  std::vector<double> padded(kHostTruePeakReach - 1, 0.0);
  padded.insert(padded.end(), pcm.begin(), pcm.end());
  padded.resize(padded.size() + kHostTruePeakReach, 0.0);
  const size_t window = std::max<size_t>(1, static_cast<size_t>(rate * 0.05));
  double sum = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    // Because of the padding, padded.data() + i lies kHostTruePeakReach - 1 samples before pcm[i].
    level.peak = std::max(level.peak, HostTruePeakFrom(padded.data() + i, 1));
    sum += pcm[i] * pcm[i];
    // Keeps a running sum of the last window squares instead of summing each window anew. Rounding
    // can leave it slightly below zero, hence the clamp before the root.
    if (i >= window) sum -= pcm[i - window] * pcm[i - window];
    if (i + 1 >= window) level.loudness = std::max(level.loudness, std::sqrt(std::max(sum, 0.0) / window));
  }
  // Shorter than a window: the whole of it.
  if (pcm.size() < window && !pcm.empty()) level.loudness = std::sqrt(sum / static_cast<double>(pcm.size()));
  return level;
}

void SoundLevelTo(std::vector<double>& pcm, double rate, double loudness) {
  const SoundLevel level = SoundMeasure(pcm, rate);
  // Silence, or an empty buffer, has nothing to scale and would divide by zero below.
  if (level.peak <= 0) return;
  // The smaller gain wins. Loudness 0.1 with peak 0.8 asks for 5.05, but the drive limit allows
  // 1.498 / 0.8, about 1.87, so such a sound ends quieter than the target.
  const double gain = std::min(loudness / level.loudness, kSoundDrive * kSoundCeiling / level.peak);
  // Above the knee the level bends softly towards the ceiling, which it never reaches.
  constexpr double knee = kSoundCeiling / 2, room = kSoundCeiling - knee;
  // The curve leaves the knee with slope 1, so there is no kink at 0.3745; the largest driven
  // value, 1.498, comes out at about 0.747.
  for (double& s : pcm) {
    const double v = std::abs(s * gain);
    s = std::copysign(v > knee ? knee + room * std::tanh((v - knee) / room) : v, s);
  }
  const double over = SoundMeasure(pcm, rate).peak / kSoundCeiling;
  if (over > 1) {
    // Plain scaling keeps the bent shape, at the cost of some loudness.
    for (double& s : pcm) s /= over;
  }
}

std::vector<i16> SoundTo16(const std::vector<double>& pcm) {
  std::vector<i16> out(pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i) {
    // Clamping happens before the narrowing, which would otherwise wrap: -1.2 becomes -32767, and
    // -32768 is never produced.
    out[i] = static_cast<i16>(std::clamp<long>(std::lround(pcm[i] * 32767), -32767, 32767));
  }
  return out;
}
