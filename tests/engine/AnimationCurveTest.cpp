// Curve evaluation, editing and its content forms.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/AnimationCurve.h"
#include "engine/Serialize.h"

using namespace engine;

namespace {

// Checks AnimationCurve in three areas: evaluation over a table of curves and times, adding keys,
// and reading and writing its JSON. Keyframe arguments go time, value, in tangent, out tangent.
// The loading and round-trip tests go through the Load helper, which reads under the fixed file
// name curve.json, so the expected error texts begin with that name.
TEST(AnimationCurve, Evaluates) {
  const AnimationCurve stepped({Keyframe(0, 1, 0, INFINITY), Keyframe(1, 5, 0, 0)});
  // a bump: leaves 0 rising at slope 2, comes back to 0 at slope -2
  const AnimationCurve bump({Keyframe(0, 0, 0, 2), Keyframe(1, 0, -2, 0)});
  // a ramp of n keys of slope 1 (a long one is searched another way than a short one)
  auto ramp = [](int n) {
    // Each key lies on the line value = time with matching slopes, so the right answer inside the
    // ramp is t itself, whatever n is.
    std::vector<Keyframe> k;
    for (int i = 0; i < n; ++i) k.emplace_back(float(i), float(i), 1.f, 1.f);
    return AnimationCurve(k);
  };
  // a jump at t = 1: two keys at the same time, the later one holds from there
  const AnimationCurve jump({Keyframe(0, 0), Keyframe(1, 0), Keyframe(1, 5), Keyframe(2, 5)});
  struct Case {
    const char* what;
    AnimationCurve curve;
    float t, expected;
  };
  // Two values worked out: the bump at 0.5 is 0.125 * 2 + (-0.125) * (-2) = 0.5, and the line from
  // (2, 10) to (4, 0) is three quarters down at 3.5, so 10 - 7.5 = 2.5.
  const Case cases[] = {
      {"no keys", AnimationCurve(), 0.3f, 0.f},
      {"one key, before", AnimationCurve({Keyframe(2, 7)}), -5.f, 7.f},
      {"one key, after", AnimationCurve({Keyframe(2, 7)}), 50.f, 7.f},
      {"linear, before the first key", AnimationCurve::Linear(0, 0, 1, 10), -1.f, 0.f},
      {"linear, middle", AnimationCurve::Linear(0, 0, 1, 10), 0.5f, 5.f},
      {"linear, quarter", AnimationCurve::Linear(0, 0, 1, 10), 0.25f, 2.5f},
      {"linear, after the last key", AnimationCurve::Linear(0, 0, 1, 10), 3.f, 10.f},
      {"linear over another span", AnimationCurve::Linear(2, 10, 4, 0), 3.5f, 2.5f},
      {"ease in-out, middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"ease in-out, quarter (3s^2 - 2s^3)", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"tangents shape the inside", bump, 0.5f, 0.5f},
      {"constant", AnimationCurve::Constant(0, 1, 3), 0.7f, 3.f},
      {"infinite tangent holds the value", stepped, 0.99f, 1.f},
      {"NaN time gives the first key", AnimationCurve::Linear(0, 4, 1, 10), NAN, 4.f},
      {"three keys, second segment", AnimationCurve({Keyframe(0, 0, 0, 1), Keyframe(1, 1, 1, 1), Keyframe(2, 2, 1, 0)}),
       1.5f, 1.5f},
      {"eight keys, last segment", ramp(8), 6.25f, 6.25f},
      {"twenty keys, first segment", ramp(20), 0.5f, 0.5f},
      {"twenty keys, a late segment", ramp(20), 17.75f, 17.75f},
      {"twenty keys, on a key", ramp(20), 9.f, 9.f},
      {"a jump, before it", jump, 0.99f, 0.f},
      {"a jump, at it", jump, 1.f, 5.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

// AddKey returns the index where the key ends up, not the order of adding: time 0 goes in at 0 and
// pushes time 1 along, then 0.5 lands between them at 1.
TEST(AnimationCurve, KeysStayInTimeOrder) {
  AnimationCurve c;
  EXPECT_EQ(c.AddKey(1, 10), 0);
  EXPECT_EQ(c.AddKey(0, 0), 0);
  EXPECT_EQ(c.AddKey(0.5f, 3), 1);
  EXPECT_EQ(c.AddKey(1, 20), 2);  // same time: replaced
  ASSERT_EQ(c.length(), 3u);
  EXPECT_EQ(c.keys[2].value, 20.f);
  // The constructor sorts as well, so keys may be handed over in any order.
  EXPECT_EQ(AnimationCurve({Keyframe(1, 1), Keyframe(0, 0)}).keys.front().time, 0.f);
}

// Reads into an empty curve. An AuthoringError from Read passes through to the caller, which the
// refusal cases rely on.
AnimationCurve Load(const std::string& text) {
  ReadContext ctx;
  ctx.file = "curve.json";
  AnimationCurve c;
  FieldTraits<AnimationCurve>::Read(c, Json::parse(text), ctx);
  return c;
}

TEST(AnimationCurve, LoadsBothFormsAndRefusesBadKeys) {
  AnimationCurve full = Load(R"({"keys": [{"time": 1, "value": 2, "inTangent": 3, "outTangent": 4},
                                          {"time": 0, "value": 5}]})");
  ASSERT_EQ(full.length(), 2u);
  EXPECT_EQ(full.keys[0], Keyframe(0, 5, 0, 0));  // sorted on load
  EXPECT_EQ(full.keys[1], Keyframe(1, 2, 3, 4));
  // The short list form must give the same curve, with a two-number key getting zero tangents.
  EXPECT_EQ(Load(R"([[1, 2, 3, 4], [0, 5]])"), full);
  // JSON has no number for infinity, so it is written as a text.
  EXPECT_TRUE(std::isinf(Load(R"([[0, 1, 0, "Infinity"], [1, 2]])").keys[0].outTangent));

  struct Bad {
    const char* json;
    const char* message;
  };
  // Messages are compared whole, so rewording one in the reader means changing it here too. The
  // index in keys[1] counts from zero.
  const Bad bad[] = {
      {R"([[0, 1, 2]])", "curve.json: keys[0]: a key is [time, value] or [time, value, inTangent, outTangent], found a list of 3"},
      {R"({"keys": [[0, 1], {"time": 1, "valeu": 2}]})",
       "curve.json: keys[1]: unknown field \"valeu\" for Keyframe (fields: time, value, inTangent, outTangent)"},
      {R"({"keys": [{"time": "soon"}]})", "curve.json: keys[0].time: expected a number, found a text"},
      {R"({"key": []})", "curve.json: unknown member \"key\" of a curve (keys)"},
      {R"(7)", "curve.json: expected a curve ({\"keys\": [...]} or a list of keys), found a whole number"},
  };
  for (const Bad& b : bad) {
    try {
      Load(b.json);
      // Reached only when Load returns normally; without it, accepted bad input would pass
      // unnoticed.
      ADD_FAILURE() << "accepted " << b.json;
    } catch (const AuthoringError& e) {
      EXPECT_EQ(std::string(e.what()), b.message);
    }
  }
}

TEST(AnimationCurve, WritesWhatItReads) {
  // Has an infinite tangent of each sign, the values plain JSON numbers can't carry.
  AnimationCurve c({Keyframe(0, 1, 0, INFINITY), Keyframe(0.5f, 2, -1, 1), Keyframe(1, 0, -INFINITY, 0)});
  Json once = ToJson(c);
  AnimationCurve back = Load(once.dump());
  // Compares the written texts, so a second write must match the first exactly.
  EXPECT_EQ(ToJson(back).dump(), once.dump());
  EXPECT_EQ(back.keys.size(), 3u);
  // isinf holds for both signs, so the sign is checked separately.
  EXPECT_TRUE(std::isinf(back.keys[2].inTangent) && back.keys[2].inTangent < 0);
}

}  // namespace
