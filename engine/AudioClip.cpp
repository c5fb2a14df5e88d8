// Loading of clips: WAV files through the content folder, synthesised tones checked at load time
// and rendered once, when first wanted (assets are shared read-only by every world).
#include "engine/AudioClip.h"

#include <filesystem>
#include <atomic>
#include <mutex>

#include "engine/Serialize.h"

namespace engine {

// Turns a clip's "file" and "synth" members into samples and hands them out through
// AudioClip::pcm(). A WAV file is decoded while its definition is read, so a bad file fails there;
// tones are only checked at that point, and the first pcm() call renders them. The rendered
// samples sit in a block that copies of the tones share, guarded by a once flag, so concurrent
// callers get one result. length(), samples(), channels() and frequency() go through pcm() as
// well, so even asking for a clip's length can set off the rendering.
template <>
struct FieldTraits<AudioClipFile> {
  static void Copy(AudioClipFile& d, const AudioClipFile& s, const CloneContext&) { d = s; }
  static void Read(AudioClipFile& d, const Json& j, ReadContext& ctx) {
    d = AudioClipFile{};
    if (j.is_null()) return;
    // The lines below rely on Fail not returning: they take j as a string and ctx.content as
    // present.
    if (!j.is_string()) ctx.Fail("expected the path of a WAV file in the content folder, found " + JsonKind(j));
    d.path = j.get<std::string>();
    if (!ctx.content) ctx.Fail("a sound file cannot be read here (no content folder)");
    std::vector<uint8_t> bytes;
    try {
      bytes = ctx.content->LoadBytes(d.path);
    } catch (const AuthoringError& e) {
      ctx.Fail(e.what());
    }
    std::string error;
    if (!DecodeWav(bytes, d.pcm, error)) ctx.Fail(d.path + ": " + error + "; convert it to 16-bit PCM, mono or stereo");
  }
  static void Write(const AudioClipFile& s, Json& j, const WriteContext&) {
    if (s.path.empty()) j = nullptr;
    else j = s.path;
  }
};

namespace {

void ReadTone(SynthTone& t, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail("a tone is an object with wave, frequency, duration, attack, release, volume, sweep");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    ReadContext::Scope s(ctx, k);
    const Json& v = it.value();
    auto number = [&](float& out) {
      out = ReadFloat(v, ctx);
    };
    if (k == "wave") {
      if (!v.is_string() || !ParseSynthWave(v.get<std::string>(), t.wave))
        ctx.Fail("expected one of \"sine\", \"square\", \"saw\", \"triangle\", \"noise\"");
    } else if (k == "frequency") number(t.frequency);
    else if (k == "duration") number(t.duration);
    else if (k == "attack") number(t.attack);
    else if (k == "release") number(t.release);
    else if (k == "volume") number(t.volume);
    else if (k == "sweep") number(t.sweep);
    else if (k == "seed") {
      // The range is tested in 64 bits before narrowing, since 4294967296 would otherwise become
      // seed 0. Negative and fractional numbers are not unsigned and fail here too.
      if (!v.is_number_unsigned() || v.get<uint64_t>() > UINT32_MAX) ctx.Fail("expected a whole number from 0 to 4294967295");
      t.seed = v.get<uint32_t>();
    } else {
      ctx.Fail("unknown member of a tone (wave, frequency, duration, attack, release, volume, sweep, seed)");
    }
  }
  // Runs after the loop, once every member given is in place; those left out keep the defaults of
  // SynthTone.
  if (std::string why = CheckSynthTone(t); !why.empty()) ctx.Fail(why);
}

Json WriteTone(const SynthTone& t) {
  return Json{{"wave", SynthWaveName(t.wave)}, {"frequency", t.frequency}, {"duration", t.duration},
              {"attack", t.attack},           {"release", t.release},     {"volume", t.volume},
              {"sweep", t.sweep},             {"seed", t.seed}};
}

}  // namespace

struct AudioClipSynth::Rendered {
  std::once_flag once;
  PcmData pcm;
  // Lets NeedsRendering look without waiting on the once flag.
  std::atomic<bool> done{false};
};

const PcmData& AudioClipSynth::pcm() const {
  static const PcmData none;
  if (!rendered) return none;
  // If Synthesize throws, the flag stays unset and the next call tries again.
  std::call_once(rendered->once, [this] {
    rendered->pcm = Synthesize(tones);
    // Stored after pcm is filled: with the acquire load in NeedsRendering, a thread that sees true
    // also sees the samples.
    rendered->done.store(true, std::memory_order_release);
  });
  return rendered->pcm;
}

bool AudioClipSynth::NeedsRendering() const { return rendered && !rendered->done.load(std::memory_order_acquire); }

template <>
struct FieldTraits<AudioClipSynth> {
  // The copy shares the rendered block, so whichever copy is asked first renders for the others.
  static void Copy(AudioClipSynth& d, const AudioClipSynth& s, const CloneContext&) { d = s; }
  static void Read(AudioClipSynth& d, const Json& j, ReadContext& ctx) {
    d = AudioClipSynth{};
    if (j.is_null()) return;
    if (j.is_object()) {
      d.tones.emplace_back();
      ReadTone(d.tones.back(), j, ctx);
    } else if (j.is_array()) {
      if (j.empty()) ctx.Fail("a list of tones needs at least one tone");
      d.tones.resize(j.size());
      for (size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
        ReadTone(d.tones[i], j[i], ctx);
      }
    } else {
      ctx.Fail("expected a tone or a list of tones, found " + JsonKind(j));
    }
    float total = 0;
    // Each tone has passed its own check, but they play in sequence, so their sum is limited as
    // well.
    for (auto& t : d.tones) total += t.duration;
    if (total > kSynthMaxSeconds)
      ctx.Fail("the tones last " + std::to_string(total) + " s in all; at most " +
               std::to_string(static_cast<int>(kSynthMaxSeconds)) + " s");
    d.rendered = std::make_shared<AudioClipSynth::Rendered>();
  }
  static void Write(const AudioClipSynth& s, Json& j, const WriteContext&) {
    if (s.tones.empty()) j = nullptr;
    else if (s.tones.size() == 1) j = WriteTone(s.tones[0]);
    else {
      j = Json::array();
      for (auto& t : s.tones) j.push_back(WriteTone(t));
    }
  }
};

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, PcmData pcm) {
  auto c = std::make_shared<AudioClip>();
  c->assetType = TypeRegistry::FindByType(typeid(AudioClip));
  c->name_ = std::move(name);
  c->direct_ = std::move(pcm);
  return c;
}

std::string AudioClip::name() const {
  if (!name_.empty()) return name_;
  // stem() drops only the last extension: "sounds/hit.wav" gives "hit", "sounds/hit.loop.wav"
  // gives "hit.loop".
  if (!file_.path.empty()) return std::filesystem::path(file_.path).stem().string();
  return std::filesystem::path(assetPath).stem().string();
}

const PcmData& AudioClip::pcm() const {
  // A file wins over tones when both are given; direct_ is reached only with neither, as in clips
  // from Create.
  if (!file_.path.empty()) return file_.pcm;
  if (!synth_.tones.empty()) return synth_.pcm();
  return direct_;
}

bool AudioClip::Prefetch() const {
  if (synth_.tones.empty() || !synth_.NeedsRendering()) return false;
  synth_.pcm();
  return true;
}

ENGINE_ASSET(AudioClip);

}  // namespace engine
