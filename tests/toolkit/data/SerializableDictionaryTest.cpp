// The dictionary's list form: order, the length mismatch and repeated keys, and its JSON text.
#include <gtest/gtest.h>

#include "engine/Serialize.h"
#include "toolkit/data/DataSerialize.h"
#include "toolkit/data/SerializableDictionary.h"

using Nerak::Toolkit::SerializableDictionary;
using Nerak::Toolkit::SerializationError;

namespace {

using Dict = SerializableDictionary<std::string, std::string>;

std::string Write(const Dict& d) { return engine::ToJson(d).dump(); }

Dict Read(const std::string& text, bool strict) {
  Dict d;
  engine::ReadContext ctx;
  ctx.file = "test";
  ctx.strict = strict;
  engine::FromJson(d, engine::Json::parse(text), ctx);
  return d;
}

TEST(SerializableDictionaryTest, WritesParallelListsInFirstAddedOrderAndRoundTrips) {
  Dict d;
  d.Set("zeta", "1");
  d.Set("alpha", "2");
  d.Set("zeta", "3");  // an update keeps the place
  const std::string text = Write(d);
  EXPECT_EQ(text, R"({"keys":["zeta","alpha"],"values":["3","2"]})");
  Dict back = Read(text, false);
  EXPECT_TRUE(back == d);
  EXPECT_EQ(Write(back), text);
}

TEST(SerializableDictionaryTest, MismatchedListsAndRepeatedKeysFailTheRead) {
  try {
    Read(R"({"keys":["a","b"],"values":["1"]})", false);
    FAIL() << "no error";
  } catch (const SerializationError& e) {
    EXPECT_STREQ(e.what(),
                 "there are 2 keys and 1 values after deserialization. Make sure that both key and value types "
                 "are serializable.");
  }
  EXPECT_THROW(Read(R"({"keys":["a","a"],"values":["1","2"]})", false), SerializationError);
  // an element of the wrong kind fails the dictionary as a whole in a save file...
  EXPECT_THROW(Read(R"({"keys":["a",3],"values":["1","2"]})", false), SerializationError);
  // ...and is an authoring error with its place in content
  try {
    Read(R"({"keys":["a"],"values":["1","2"]})", true);
    FAIL() << "no error";
  } catch (const engine::AuthoringError& e) {
    EXPECT_NE(std::string(e.what()).find("there are 1 keys and 2 values"), std::string::npos) << e.what();
  }
  // missing lists read as empty; unknown members are ignored in save files only
  EXPECT_EQ(Read(R"({"other":1})", false).Count(), 0u);
  EXPECT_THROW(Read(R"({"other":1})", true), engine::AuthoringError);
}

}  // namespace
